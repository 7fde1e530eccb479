pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Dialogs
import Velmo.Design
import Velmo.UI

// The app previews of one set: what App Store Connect holds, the rules, and the upload of a
// checked video, which goes to App Store Connect at once.
RoundRect {
    id: section

    property alias locale: previews.locale
    property alias displayType: previews.displayType
    readonly property AppPreviewModel model: previews
    property bool choosing: false

    implicitHeight: column.implicitHeight + 28
    radius: 16
    color: Theme.pill

    AppPreviewModel {
        id: previews
        app: App
    }

    Column {
        id: column
        x: 14
        y: 14
        width: section.width - 28
        spacing: 8

        Item {
            width: parent.width
            height: Math.max(title.implicitHeight, upload.height)
            Text {
                id: title
                anchors.verticalCenter: parent.verticalCenter
                width: parent.width - upload.width - 12
                elide: Text.ElideRight
                text: previews.title
                font: BrandFonts.display(16, Font.Bold)
                color: Theme.fg
            }
            PillButton {
                id: upload
                objectName: "uploadPreviewButton"
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                style: "line"
                size: 12
                text: previews.uploadTitle
                enabled: previews.canUpload
                onClicked: section.choosing = true
            }
        }
        Text {
            width: parent.width
            wrapMode: Text.Wrap
            text: previews.hint
            font: BrandFonts.text(11.5, Font.Normal)
            color: Theme.mute
        }
        Text {
            objectName: "previewNotice"
            visible: text !== ""
            width: parent.width
            wrapMode: Text.Wrap
            text: previews.notice
            font: BrandFonts.text(12, Font.Normal)
            color: Theme.mute
        }
        Repeater {
            model: previews.existing
            delegate: Text {
                required property string modelData
                width: column.width
                elide: Text.ElideRight
                textFormat: Text.PlainText
                text: "▶\uFE0E " + modelData
                font: BrandFonts.mono(11.5, Font.Medium)
                color: Theme.fg
            }
        }
        Text {
            visible: text !== ""
            text: previews.emptyNote
            font: BrandFonts.text(12, Font.Normal)
            color: Theme.mute
        }
        // What the last pick came to, brought into view when it arrives.
        Column {
            id: sentences
            visible: implicitHeight > 0
            width: parent.width
            spacing: 8
            Repeater {
                model: previews.problems
                delegate: Text {
                    required property string modelData
                    width: sentences.width
                    wrapMode: Text.Wrap
                    text: "✕ " + modelData
                    font: BrandFonts.text(12, Font.Normal)
                    color: Theme.dangerText
                }
            }
            Text {
                visible: text !== ""
                width: parent.width
                wrapMode: Text.Wrap
                text: previews.message
                font: BrandFonts.text(12, Font.Normal)
                color: Theme.dark ? Theme.palette.belly : Theme.palette.text
            }
            Text {
                visible: text !== ""
                width: parent.width
                wrapMode: Text.Wrap
                text: previews.error
                font: BrandFonts.text(12, Font.Normal)
                color: Theme.dangerText
            }
        }
    }

    KeepInView {
        id: sentencesInView
        target: sentences
        sentence: previews.problems.join("\n") + previews.message + previews.error
    }

    // A repeater rather than a loader: Qt 6.4's loader refuses to create a component of a file
    // whose components are bound, so the file picker would never open.
    Repeater {
        model: section.choosing ? 1 : 0
        delegate: Item {
            FileChooser {
                nameFilters: previews.nameFilters
                onAccepted: {
                    section.choosing = false
                    sentencesInView.expect()
                    previews.choose(selectedFile)
                }
                onRejected: section.choosing = false
                Component.onCompleted: openOrCancel()
            }
        }
    }

    ConfirmDialog {
        shown: previews.confirmShown
        confirmation: previews.confirmation
        onConfirmed: previews.confirmUpload()
        onCancelled: previews.cancelUpload()
    }
}
