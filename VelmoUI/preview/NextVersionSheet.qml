pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Velmo.Design
import Velmo.UI

// Picks the next marketing version: three bumps of the live number or a custom one. The opener's
// model does the work and closes the sheet.
RoundRect {
    id: root

    required property NextVersionSheetModel model
    readonly property color tint: Theme.palette.body
    readonly property color accentText: Theme.dark ? Theme.palette.belly : Theme.palette.text
    readonly property color selectedFill: Qt.rgba(tint.r, tint.g, tint.b, Theme.dark ? 0.2 : 0.12)

    implicitWidth: 560
    implicitHeight: column.implicitHeight + 48
    color: Theme.glass
    radius: 22

    component Radio: Text {
        property bool on
        text: on ? "◉" : "○"
        font: BrandFonts.text(15, Font.Normal)
        color: on ? root.tint : Theme.mute
    }

    Column {
        id: column
        x: 24
        y: 24
        width: parent.width - 48
        spacing: 16

        Column {
            width: parent.width
            spacing: 6
            Text {
                width: parent.width
                text: root.model.title
                wrapMode: Text.Wrap
                font: BrandFonts.displayHeading(24, -0.03)
                color: Theme.fg
            }
            Text {
                width: parent.width
                text: root.model.subtitle
                wrapMode: Text.Wrap
                font: BrandFonts.text(12.5, Font.Normal)
                color: Theme.mute
            }
        }

        Column {
            width: parent.width
            spacing: 8
            Repeater {
                model: root.model.choices
                delegate: RoundRect {
                    id: choiceRow
                    required property versionChoice modelData
                    objectName: "versionChoice" + modelData.kind
                    width: parent?.width ?? 0
                    height: choiceBody.implicitHeight + 24
                    radius: 14
                    color: modelData.selected ? root.selectedFill : Theme.pill
                    border.width: modelData.selected ? 1.5 : 0
                    Accessible.role: Accessible.RadioButton
                    Accessible.checked: modelData.selected
                    activeFocusOnTab: true
                    KeyClick.onClicked: root.model.choose(choiceRow.modelData.kind)
                    border.color: root.tint
                    Row {
                        id: choiceBody
                        x: 12
                        y: 12
                        width: parent.width - 24
                        spacing: 10
                        Radio { on: choiceRow.modelData.selected }
                        Column {
                            width: parent.width - 30
                            spacing: 3
                            Flow {
                                width: parent.width
                                spacing: 8
                                Text {
                                    text: choiceRow.modelData.name
                                    font: BrandFonts.text(13, Font.DemiBold)
                                    color: Theme.fg
                                }
                                Text {
                                    text: choiceRow.modelData.move
                                    font: BrandFonts.mono(11.5, Font.DemiBold)
                                    color: root.accentText
                                }
                                Text {
                                    visible: choiceRow.modelData.recommended
                                    text: "Recommended for listing changes"
                                    font: BrandFonts.text(10.5, Font.DemiBold)
                                    color: Theme.successText
                                }
                            }
                            Text {
                                width: parent.width
                                text: choiceRow.modelData.detail
                                wrapMode: Text.Wrap
                                font: BrandFonts.text(12, Font.Normal)
                                color: Theme.mute
                            }
                        }
                    }
                    MouseArea {
                        anchors.fill: parent
                        onClicked: root.model.choose(choiceRow.modelData.kind)
                    }
                }
            }
            RoundRect {
                width: parent.width
                height: customRow.implicitHeight + 24
                radius: 14
                color: root.model.useCustom ? root.selectedFill : Theme.pill
                Accessible.role: Accessible.RadioButton
                Accessible.checked: root.model.useCustom
                activeFocusOnTab: true
                KeyClick.onClicked: root.model.useCustom = true
                MouseArea {
                    anchors.fill: parent
                    onClicked: root.model.useCustom = true
                }
                Row {
                    id: customRow
                    x: 12
                    y: 12
                    spacing: 10
                    Radio {
                        anchors.verticalCenter: parent.verticalCenter
                        on: root.model.useCustom
                    }
                    Text {
                        anchors.verticalCenter: parent.verticalCenter
                        text: "Custom"
                        font: BrandFonts.text(13, Font.DemiBold)
                        color: Theme.fg
                    }
                    TextField {
                        objectName: "customVersion"
                        width: 140
                        text: root.model.custom
                        placeholderText: root.model.customPlaceholder
                        font: BrandFonts.text(12.5, Font.Normal)
                        // The text first: the choice's change redraws the field from the model.
                        onTextEdited: {
                            root.model.custom = text
                            root.model.useCustom = true
                        }
                    }
                }
            }
        }

        Text {
            width: parent.width
            text: root.model.hint
            wrapMode: Text.Wrap
            font: BrandFonts.text(11.5, Font.Normal)
            color: Theme.mute
        }

        Text {
            objectName: "versionMessage"
            visible: root.model.message.length > 0
            width: parent.width
            text: root.model.message
            wrapMode: Text.Wrap
            font: BrandFonts.text(12, Font.Normal)
            color: Theme.dangerText
        }

        Row {
            width: parent.width
            spacing: 10
            Text {
                width: parent.width - cancelButton.width - createButton.width - 20
                anchors.verticalCenter: parent.verticalCenter
                text: root.model.footnote
                wrapMode: Text.Wrap
                font: BrandFonts.text(11, Font.Normal)
                color: Theme.mute
            }
            PillButton {
                id: cancelButton
                style: "quiet"
                size: 13
                text: "Cancel"
                onClicked: root.model.cancel()
            }
            PillButton {
                id: createButton
                objectName: "createVersion"
                style: "ink"
                size: 13
                text: root.model.createTitle
                enabled: root.model.canCreate
                // PillButton draws no disabled look of its own.
                opacity: enabled ? 1 : 0.45
                onClicked: root.model.startCreate()
            }
        }
    }
}
