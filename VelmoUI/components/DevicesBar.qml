pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Templates as T
import Velmo.Design
import Velmo.UI

// Which devices the project's app runs on, where that list came from, and the card that sets it.
Item {
    id: root

    // The project whose devices are shown.
    property QtObject project: App.project
    readonly property DevicesBarModel model: bar
    readonly property color tint: Qt.rgba(Theme.palette.body.r, Theme.palette.body.g, Theme.palette.body.b,
                                          Theme.dark ? 0.2 : 0.12)
    readonly property color accentText: Theme.dark ? Theme.palette.belly : Theme.palette.text

    DevicesBarModel {
        id: bar
        app: App
        project: root.project
    }

    visible: bar.shown
    implicitWidth: compactRow.count > 0 ? compactRow.itemAt(0).implicitWidth
                                        : card.count > 0 ? card.itemAt(0).implicitWidth : 0
    implicitHeight: compactRow.count > 0 ? compactRow.itemAt(0).implicitHeight
                                         : card.count > 0 ? card.itemAt(0).implicitHeight : 0

    // Only the form shown is built.
    Repeater {
        id: compactRow
        model: bar.shown && !bar.editorShown ? 1 : 0
        delegate: Row {
            objectName: "devicesCompactRow"
            spacing: 8

            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: bar.runsOnText
                font: BrandFonts.text(12, Font.Normal)
                color: Theme.mute
            }
            Repeater {
                model: bar.familyNames
                RoundRect {
                    id: chip
                    required property string modelData
                    // Unparented as the row goes.
                    anchors.verticalCenter: parent ? parent.verticalCenter : undefined
                    implicitWidth: chipText.implicitWidth + 18
                    implicitHeight: chipText.implicitHeight + 6
                    radius: height / 2
                    color: root.tint
                    Text {
                        id: chipText
                        anchors.centerIn: parent
                        text: chip.modelData
                        font: BrandFonts.text(12, Font.DemiBold)
                        color: Theme.fg
                    }
                }
            }
            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: bar.sourceText
                font: BrandFonts.text(11, Font.Normal)
                color: Theme.mute
            }
            T.AbstractButton {
                objectName: "devicesChange"
                anchors.verticalCenter: parent.verticalCenter
                implicitWidth: changeText.implicitWidth
                implicitHeight: changeText.implicitHeight
                hoverEnabled: true
                contentItem: Text {
                    id: changeText
                    text: bar.changeTitle
                    font: BrandFonts.text(12, Font.DemiBold)
                    color: root.accentText
                }
                onClicked: bar.change()
            }
        }
    }

    Repeater {
        id: card
        model: bar.shown && bar.editorShown ? 1 : 0
        delegate: RoundRect {
            objectName: "devicesEditor"
            width: root.width
            implicitWidth: 420
            implicitHeight: column.implicitHeight + 28
            radius: 16
            color: Theme.dark ? "#1B1A36" : Theme.palette.tile

            Column {
                id: column
                x: 14
                y: 14
                width: parent.width - 28
                spacing: 10

                Text {
                    width: parent.width
                    text: bar.title
                    font: BrandFonts.display(16, Font.Bold)
                    color: Theme.fg
                    wrapMode: Text.Wrap
                }
                Text {
                    width: parent.width
                    text: bar.explanation
                    font: BrandFonts.text(12, Font.Normal)
                    color: Theme.mute
                    wrapMode: Text.Wrap
                }
                Flow {
                    width: parent.width
                    spacing: 8
                    Repeater {
                        model: bar.choices
                        T.AbstractButton {
                            id: choice
                            required property int index
                            required property string name
                            required property string label
                            required property bool picked
                            objectName: "deviceChoice " + name
                            implicitWidth: choiceText.implicitWidth + 24
                            implicitHeight: choiceText.implicitHeight + 12
                            hoverEnabled: true
                            background: RoundRect {
                                radius: height / 2
                                color: choice.picked ? Theme.palette.body : Theme.pill
                            }
                            contentItem: Text {
                                id: choiceText
                                text: choice.label
                                font: BrandFonts.text(12.5, Font.DemiBold)
                                color: choice.picked ? Theme.palette.onAccent : Theme.fg
                                horizontalAlignment: Text.AlignHCenter
                                verticalAlignment: Text.AlignVCenter
                            }
                            onClicked: bar.toggle(index)
                        }
                    }
                }
                Item {
                    width: parent.width
                    height: Math.max(needs.implicitHeight, buttons.implicitHeight)

                    Text {
                        id: needs
                        anchors.left: parent.left
                        anchors.right: buttons.left
                        anchors.rightMargin: 8
                        anchors.verticalCenter: parent.verticalCenter
                        visible: text !== ""
                        text: bar.needsText
                        font: BrandFonts.mono(10.5, Font.Medium)
                        color: Theme.mute
                        wrapMode: Text.Wrap
                        maximumLineCount: 2
                        elide: Text.ElideRight
                    }
                    Row {
                        id: buttons
                        anchors.right: parent.right
                        anchors.verticalCenter: parent.verticalCenter
                        spacing: 8
                        // Made only while it shows: a hidden pill costs a third of a shown one.
                        Repeater {
                            model: bar.cancelShown ? 1 : 0
                            delegate: PillButton {
                                objectName: "devicesCancel"
                                text: bar.cancelTitle
                                style: "quiet"
                                size: 12
                                onClicked: bar.cancel()
                            }
                        }
                        PillButton {
                            objectName: "devicesSave"
                            text: bar.saveTitle
                            style: "accent"
                            size: 12
                            enabled: bar.canSave
                            onClicked: bar.save()
                        }
                    }
                }
            }
        }
    }
}
