pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Velmo.Design
import Velmo.UI

// Above the What's New takes: what changed in the store listing since the live version, and what
// changed in the app itself, which the takes are written from.
RoundRect {
    id: panel

    required property TextFieldEditorModel model

    implicitHeight: content.implicitHeight + 24
    radius: 12
    color: Theme.pill

    Column {
        id: content
        x: 12
        y: 12
        width: panel.width - 24
        spacing: 8

        Text {
            width: parent.width
            text: panel.model.whatsNewTitle
            wrapMode: Text.Wrap
            font: BrandFonts.text(13, Font.Bold)
            color: Theme.fg
        }
        Repeater {
            model: panel.model.storeChangeLines
            delegate: Text {
                required property string modelData
                width: content.width
                text: "• " + modelData
                wrapMode: Text.Wrap
                font: BrandFonts.text(12, Font.Normal)
                color: Theme.mute
            }
        }
        Text {
            visible: panel.model.storeChangeLines.length === 0
            width: parent.width
            text: "No listing changes since the version on the App Store."
            wrapMode: Text.Wrap
            font: BrandFonts.text(12, Font.Normal)
            color: Theme.mute
        }
        Text {
            topPadding: 2
            text: "And in the app itself?"
            font: BrandFonts.text(12, Font.DemiBold)
            color: Theme.fg
        }
        FlowRow {
            width: parent.width
            spacing: 8
            Repeater {
                model: [
                    { key: "fixes", title: "Bug fixes and improvements" },
                    { key: "features", title: "New features" },
                    { key: "none", title: "No app changes" }
                ]
                delegate: PillButton {
                    required property var modelData
                    objectName: "release-" + modelData.key
                    text: modelData.title
                    size: 12
                    style: panel.model.releaseKind === modelData.key ? "ink" : "line"
                    onClicked: panel.model.releaseKind = modelData.key
                }
            }
        }
        // One to three lines, then the features scroll.
        TextBox {
            visible: panel.model.releaseKind === "features"
            width: parent.width
            radius: 8
            color: Theme.field
            border.width: 1
            border.color: Theme.line
            minimumLines: 1
            maximumLines: 3
            input.objectName: "releaseFeatures"
            padding: 8
            text: panel.model.releaseFeatures
            placeholderText: "What's new? e.g. grading history, faster card scans, iPad support"
            font: BrandFonts.text(12.5, Font.Normal)
            onTextChanged: if (text !== panel.model.releaseFeatures) panel.model.releaseFeatures = text
        }
        Text {
            visible: panel.model.releaseKind === ""
            width: parent.width
            text: "Pick one so Nobi writes about this update, not the app in general."
            wrapMode: Text.Wrap
            font: BrandFonts.text(11.5, Font.Normal)
            color: Theme.warningText
        }
    }
}
