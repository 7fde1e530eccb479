pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Velmo.Design
import Velmo.UI

// How the version goes live after approval and its phased release: staged with "Save" while the
// version is being prepared; a live version's rollout is paused, resumed or completed at once.
Sticker {
    id: card

    readonly property ReleaseCardModel model: release
    readonly property color accentText: Theme.dark ? Theme.palette.belly : Theme.palette.text

    implicitHeight: column.implicitHeight + 36
    radius: 22
    outline: 2
    shadow: 5
    fill: Theme.glass

    ReleaseCardModel {
        id: release
        app: App
        active: card.visible
    }

    component Choice: RadioButton {
        id: choice
        required property int value
        checked: release.type === value
        onClicked: release.type = value
        font: BrandFonts.text(12.5, Font.Normal)
        leftPadding: 0
        topPadding: 3
        bottomPadding: 3
        indicator: RoundRect {
            implicitWidth: 16
            implicitHeight: 16
            y: (choice.height - height) / 2
            radius: 8
            color: Theme.field
            border.width: 1.5
            border.color: choice.checked ? Theme.fg : Theme.line
            RoundRect {
                anchors.centerIn: parent
                width: 8
                height: 8
                radius: 4
                color: Theme.fg
                visible: choice.checked
            }
        }
        contentItem: Text {
            leftPadding: choice.indicator.width + 8
            text: choice.text
            font: choice.font
            color: Theme.fg
            verticalAlignment: Text.AlignVCenter
        }
    }

    Column {
        id: column
        x: 18
        y: 18
        width: card.width - 36
        spacing: 10

        Text {
            text: release.title
            font: BrandFonts.display(17, Font.Bold)
            color: Theme.fg
        }

        Column {
            visible: release.editable
            width: parent.width
            spacing: 10

            Text {
                text: "When approved"
                font: BrandFonts.text(12.5, Font.DemiBold)
                color: Theme.fg
            }
            Column {
                Choice { objectName: "releaseAutomatically"; value: 0; text: "Release automatically" }
                Choice { objectName: "releaseManually"; value: 1; text: "I'll release it manually" }
                Choice { objectName: "releaseOnDate"; value: 2; text: "Release on a date" }
            }
            Column {
                visible: release.type === 2
                width: parent.width
                spacing: 4
                Row {
                    spacing: 8
                    Text {
                        anchors.verticalCenter: parent.verticalCenter
                        text: "No earlier than"
                        font: BrandFonts.text(12.5, Font.Normal)
                        color: Theme.fg
                    }
                    TextField {
                        id: dateField
                        objectName: "earliestDate"
                        width: 320 - x
                        text: Qt.formatDateTime(release.date, "yyyy-MM-dd HH:mm")
                        font: BrandFonts.text(12.5, Font.Normal)
                        color: acceptableInput ? Theme.fg : Theme.dangerText
                        // Only moments from now on.
                        readonly property date typed: Date.fromLocaleString(Qt.locale("C"), text, "yyyy-MM-dd HH:mm")
                        readonly property bool acceptableInput: !isNaN(typed.getTime()) && typed.getTime() >= Date.now()
                        onEditingFinished: if (acceptableInput) release.date = typed
                        background: RoundRect {
                            implicitHeight: 28
                            radius: 6
                            color: Theme.field
                            border.width: 1
                            border.color: Theme.line
                        }
                    }
                }
                Text {
                    text: release.dateText
                    font: BrandFonts.text(11.5, Font.Normal)
                    color: Theme.mute
                }
                Text {
                    width: parent.width
                    wrapMode: Text.Wrap
                    text: "If approval comes later than this, it's released as soon as it's approved."
                    font: BrandFonts.text(11.5, Font.Normal)
                    color: Theme.mute
                }
            }
            Row {
                width: parent.width
                spacing: 8
                OnOffSwitch {
                    id: phased
                    objectName: "phasedSwitch"
                    anchors.top: parent.top
                    checked: release.phasedOn
                    enabled: !release.working && release.loaded
                    onToggled: release.phasedOn = checked
                }
                Column {
                    width: parent.width - phased.width - 8
                    spacing: 2
                    opacity: phased.enabled ? 1 : 0.5
                    Text {
                        text: "Phased release over 7 days"
                        font: BrandFonts.text(12.5, Font.DemiBold)
                        color: Theme.fg
                    }
                    Text {
                        width: parent.width
                        wrapMode: Text.Wrap
                        text: "Automatic updates roll out gradually (1% \u2192 100%). Anyone can still download it manually. You can pause for up to 30 days."
                        font: BrandFonts.text(11.5, Font.Normal)
                        color: Theme.mute
                    }
                }
            }
            Item {
                width: parent.width
                height: save.implicitHeight
                PillButton {
                    id: save
                    objectName: "saveRelease"
                    anchors.right: parent.right
                    style: "ink"
                    size: 12
                    text: "Save"
                    enabled: release.loaded
                    onClicked: release.save()
                }
            }
            SendWithApply {
                width: parent.width
                app: App
                saved: release.message
            }
        }

        Column {
            visible: !release.editable
            width: parent.width
            spacing: 8
            Text {
                objectName: "liveNote"
                width: parent.width
                wrapMode: Text.Wrap
                text: release.liveNote
                font: BrandFonts.text(release.rollingOut ? 12.5 : 12, Font.Normal)
                color: release.rollingOut ? Theme.fg : Theme.mute
            }
            Row {
                visible: release.rollingOut
                spacing: 8
                enabled: !release.working
                PillButton {
                    objectName: release.phasedState === "PAUSED" ? "resumeRelease" : "pauseRelease"
                    style: "line"
                    size: 12
                    text: release.phasedState === "PAUSED" ? "Resume" : "Pause"
                    onClicked: release.phasedState === "PAUSED" ? release.resume() : release.pause()
                }
                PillButton {
                    objectName: "releaseToEveryone"
                    style: "accent"
                    size: 12
                    text: "Release to everyone now"
                    onClicked: release.releaseToEveryone()
                }
            }
            Text {
                visible: text !== ""
                width: parent.width
                wrapMode: Text.Wrap
                text: release.message
                font: BrandFonts.text(12, Font.Normal)
                color: card.accentText
            }
        }

        Text {
            objectName: "releaseError"
            visible: text !== ""
            width: parent.width
            wrapMode: Text.Wrap
            text: release.error
            font: BrandFonts.text(12, Font.Normal)
            color: Theme.dangerText
        }
    }
}
