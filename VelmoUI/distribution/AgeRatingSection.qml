pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Velmo.Design
import Velmo.UI

// The age-rating questionnaire: a level for each content question, a switch for each yes/no
// question, and Save, which stages every answer for the next apply.
Column {
    id: section

    required property DistributionModel model

    spacing: 10

    component Badge: RoundRect {
        implicitWidth: badgeText.implicitWidth + 14
        implicitHeight: badgeText.implicitHeight + 4
        radius: height / 2
        color: Qt.rgba(Theme.warning.r, Theme.warning.g, Theme.warning.b, 0.16)
        Text {
            id: badgeText
            anchors.centerIn: parent
            text: "Not answered"
            font: BrandFonts.text(10.5, Font.Bold)
            color: Theme.warningText
        }
    }

    Text {
        objectName: "noAgeRating"
        visible: !section.model.hasAgeRating
        width: parent.width
        wrapMode: Text.Wrap
        text: "No age rating questionnaire found for this app yet."
        font: BrandFonts.text(12.5, Font.Normal)
        color: Theme.mute
    }

    // The questionnaire, built only for an app that has one.
    Repeater {
        model: section.model.hasAgeRating ? 1 : 0
        delegate: Column {
            width: section.width
            spacing: 10

            Text {
                objectName: "ageHeader"
                width: parent.width
                wrapMode: Text.Wrap
                text: section.model.ageHeader
                font: BrandFonts.text(12, Font.Normal)
                color: Theme.mute
            }

            Repeater {
                model: section.model.levelRows
                delegate: Item {
                    id: levelRow
                    required property ageLevelRow modelData
                    objectName: "level-" + modelData.key
                    // A row the repeater is taking down has no parent for a moment.
                    width: parent ? parent.width : 0
                    height: Math.max(picker.height, label.implicitHeight)

                    Row {
                        anchors.verticalCenter: parent.verticalCenter
                        width: parent.width - picker.width - 12
                        spacing: 8
                        Text {
                            id: label
                            anchors.verticalCenter: parent.verticalCenter
                            width: Math.min(implicitWidth, parent.width - (badge.visible ? badge.width + 8 : 0))
                            elide: Text.ElideRight
                            text: levelRow.modelData.label
                            font: BrandFonts.text(12.5, Font.Normal)
                            color: Theme.fg
                        }
                        Badge {
                            id: badge
                            objectName: "badge-" + levelRow.modelData.key
                            anchors.verticalCenter: parent.verticalCenter
                            visible: levelRow.modelData.unanswered
                        }
                    }
                    ComboBox {
                        id: picker
                        objectName: "picker-" + levelRow.modelData.key
                        anchors.right: parent.right
                        anchors.verticalCenter: parent.verticalCenter
                        width: 190
                        model: levelRow.modelData.options
                        currentIndex: levelRow.modelData.index
                        font: BrandFonts.text(12.5, Font.Normal)
                        delegate: PlainChoice { comboBox: picker }
                        onActivated: index => section.model.setLevel(levelRow.modelData.key, levelRow.modelData.values[index])
                        palette.text: Theme.fg
                        palette.buttonText: Theme.fg
                        palette.dark: Theme.fg
                        background: RoundRect {
                            implicitHeight: 28
                            radius: 8
                            color: Theme.field
                            border.width: 1
                            border.color: Theme.line
                        }
                    }
                }
            }

            Rectangle {
                width: parent.width
                height: 1
                color: Theme.line
            }

            Repeater {
                model: section.model.toggleRows
                delegate: Row {
                    id: toggleRow
                    required property ageToggleRow modelData
                    objectName: "yesNo-" + modelData.key
                    width: parent ? parent.width : 0
                    spacing: 8
                    OnOffSwitch {
                        objectName: "toggle-" + toggleRow.modelData.key
                        anchors.verticalCenter: parent.verticalCenter
                        checked: toggleRow.modelData.on
                        text: toggleRow.modelData.label
                        onToggled: section.model.setYesNo(toggleRow.modelData.key, checked)
                    }
                    Badge {
                        objectName: "badge-" + toggleRow.modelData.key
                        anchors.verticalCenter: parent.verticalCenter
                        visible: toggleRow.modelData.unanswered
                    }
                }
            }

            Item {
                width: parent.width
                height: Math.max(summary.implicitHeight, save.implicitHeight)
                Text {
                    id: summary
                    objectName: "ageSummary"
                    anchors.verticalCenter: parent.verticalCenter
                    width: parent.width - save.width - 12
                    wrapMode: Text.Wrap
                    text: section.model.ageSummaryText
                    font: BrandFonts.text(12, Font.Normal)
                    color: Theme.warningText
                }
                PillButton {
                    id: save
                    objectName: "saveAge"
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    style: "ink"
                    size: 12
                    text: "Save"
                    enabled: section.model.canSaveAge
                    onClicked: section.model.saveAge()
                }
            }
        }
    }
}
