pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Velmo.Design
import Velmo.UI

// The new product page sheet: the draft's name, audience, promotional text (typed or one of the
// assistant's takes), deep link and screenshot choice; kept on this computer or created at once.
Sheet {
    id: sheet

    // Null while the sheet is torn down (the repeater holding it clears it first): the bindings
    // below read it with a stand-in value then.
    required property ProductPageDraftSheetModel model

    shown: true
    title: "Product page"
    sheetWidth: 600
    onDismissed: sheet.model.cancel()

    component FieldLabel: Row {
        id: label
        property string label
        property string hint
        spacing: 8
        Text {
            id: labelText
            text: label.label
            font: BrandFonts.text(12.5, Font.DemiBold)
            color: Theme.fg
        }
        Text {
            anchors.baseline: labelText.baseline
            text: label.hint
            font: BrandFonts.text(11, Font.Normal)
            color: Theme.mute
        }
    }

    Column {
        width: parent.width
        spacing: 14

        Column {
            width: parent.width
            spacing: 5
            FieldLabel {
                label: "Name"
                hint: "Only you see this: “Runners”, “Spring campaign”"
            }
            ProductField {
                objectName: "draftName"
                width: parent.width
                placeholderText: "Name"
                text: sheet.model?.name ?? ""
                onTextEdited: sheet.model.name = text
            }
        }
        Column {
            width: parent.width
            spacing: 5
            FieldLabel {
                label: "Who is it for?"
                hint: "Helps Nobi write for them. Not shown on the App Store."
            }
            ProductField {
                objectName: "draftAudience"
                width: parent.width
                placeholderText: "e.g. people training for a marathon"
                text: sheet.model?.audience ?? ""
                onTextEdited: sheet.model.audience = text
            }
        }
        Column {
            width: parent.width
            spacing: 5
            FieldLabel {
                label: "Promotional text"
                hint: sheet.model?.counterText ?? ""
            }
            TextArea {
                id: promo
                objectName: "draftPromo"
                width: parent.width
                height: 70
                padding: 6
                wrapMode: TextEdit.Wrap
                font: BrandFonts.text(13, Font.Normal)
                color: Theme.fg
                text: sheet.model?.promotionalText ?? ""
                onTextChanged: if (sheet.model && text !== sheet.model.promotionalText) sheet.model.promotionalText = text
                background: RoundRect {
                    radius: 10
                    color: Theme.field
                    border.width: 1
                    border.color: sheet.model?.overLimit ? Theme.danger : Theme.line
                }
            }
        }
        Row {
            spacing: 10
            PillButton {
                objectName: "writeWithNobi"
                text: sheet.model?.writeTitle ?? ""
                style: "soft"
                size: 12
                enabled: sheet.model?.canWrite ?? false
                onClicked: sheet.model.startWriting()
            }
            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: "Three takes aimed at this audience."
                font: BrandFonts.text(11.5, Font.Normal)
                color: Theme.mute
            }
        }
        Repeater {
            model: sheet.model?.takes ?? []
            RoundRect {
                id: take
                required property string modelData
                required property int index
                objectName: "take-" + index
                width: parent.width
                implicitHeight: takeText.implicitHeight + 20
                radius: 10
                color: modelData === sheet.model?.promotionalText ? Qt.rgba(Theme.palette.body.r, Theme.palette.body.g, Theme.palette.body.b, 0.14) : Theme.pill
                Accessible.role: Accessible.RadioButton
                Accessible.name: modelData
                Accessible.checked: modelData === sheet.model?.promotionalText
                activeFocusOnTab: true
                KeyClick.onClicked: sheet.model.chooseTake(take.index)
                Text {
                    id: takeText
                    x: 10
                    y: 10
                    width: parent.width - 20
                    wrapMode: Text.Wrap
                    text: take.modelData
                    font: BrandFonts.text(12.5, Font.Normal)
                    color: Theme.fg
                }
                MouseArea {
                    anchors.fill: parent
                    cursorShape: Qt.PointingHandCursor
                    onClicked: sheet.model.chooseTake(take.index)
                }
            }
        }
        Column {
            width: parent.width
            spacing: 5
            FieldLabel {
                label: "Deep link (optional)"
                hint: "Opens this place in the app for people who already have it (iOS 18+)"
            }
            ProductField {
                objectName: "draftDeepLink"
                width: parent.width
                placeholderText: "myapp://running"
                text: sheet.model?.deepLink ?? ""
                onTextEdited: sheet.model.deepLink = text
            }
        }
        CheckBox {
            id: live
            objectName: "useLiveScreenshots"
            leftPadding: 0
            text: "Start with the screenshots from your live version"
            checked: sheet.model?.useLiveScreenshots ?? false
            onToggled: sheet.model.useLiveScreenshots = checked
            font: BrandFonts.text(12.5, Font.Normal)
            // The sheet does not pass the window's palette on: the box takes the theme's colours itself.
            palette.base: Theme.field
            palette.text: Theme.fg
            palette.mid: Theme.mute
            palette.light: Theme.pill
            contentItem: Text {
                leftPadding: live.indicator.width + 6
                text: live.text
                font: live.font
                color: Theme.fg
                verticalAlignment: Text.AlignVCenter
            }
        }
        Text {
            objectName: "draftError"
            width: parent.width
            visible: (sheet.model?.error ?? "").length > 0
            text: sheet.model?.error ?? ""
            wrapMode: Text.Wrap
            font: BrandFonts.text(12, Font.Normal)
            color: Theme.dangerText
        }
    }

    buttons: [
        PillButton {
            objectName: "createPage"
            text: "Create in App Store Connect"
            style: "ink"
            size: 13
            enabled: sheet.model?.canCreate ?? false
            hoverEnabled: true
            ToolTip.visible: hovered
            ToolTip.text: sheet.model?.createHelp ?? ""
            onClicked: sheet.model.create()
        },
        PillButton {
            objectName: "saveDraft"
            text: "Save as draft · this computer"
            style: "line"
            size: 13
            enabled: sheet.model?.canSave ?? false
            onClicked: sheet.model.saveDraft()
        },
        PillButton {
            objectName: "cancelDraft"
            text: "Cancel"
            style: "quiet"
            size: 13
            onClicked: sheet.model.cancel()
        }
    ]
}
