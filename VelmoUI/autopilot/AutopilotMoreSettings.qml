pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Velmo.Design
import Velmo.UI

// The launch's App Store settings: the short age-rating questionnaire, content rights, the
// countries and the release after approval. Untouched answers read as the defaults.
Column {
    id: root

    required property AutopilotFlowModel flow

    topPadding: 8
    spacing: 14

    AutopilotSectionHeader { title: "Age rating" }
    Text {
        width: root.width
        text: "Answer for what's in the app. You can fine-tune the full questionnaire later."
        font: BrandFonts.text(12, Font.Normal)
        color: Theme.mute
        wrapMode: Text.WordWrap
    }
    Repeater {
        model: root.flow.ageLevelLabels
        delegate: Item {
            id: level
            required property string modelData
            required property int index
            width: root.width
            height: Math.max(levelLabel.implicitHeight, levels.height)
            Text {
                id: levelLabel
                anchors.verticalCenter: parent.verticalCenter
                width: parent.width - levels.width - 12
                text: level.modelData
                font: BrandFonts.text(12.5, Font.Normal)
                color: Theme.fg
                wrapMode: Text.WordWrap
            }
            StudioSegments {
                id: levels
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                namePrefix: "ageLevel" + level.index + "_"
                titles: root.flow.ageLevelChoices
                current: root.flow.ageLevelIndexes[level.index] ?? 0
                segmentWidth: 78
                onChosen: choice => root.flow.setAgeLevel(level.index, choice)
            }
        }
    }
    Repeater {
        model: root.flow.ageFlagLabels
        delegate: AutopilotToggle {
            required property string modelData
            required property int index
            objectName: "ageFlag" + index
            width: root.width
            text: modelData
            on: root.flow.ageFlags[index] ?? false
            onToggled: wanted => root.flow.setAgeFlag(index, wanted)
        }
    }
    AutopilotToggle {
        objectName: "thirdPartyContent"
        width: root.width
        text: "Shows or uses music, video, images or text you don't own"
        on: root.flow.thirdPartyContent
        onToggled: wanted => root.flow.thirdPartyContent = wanted
    }

    AutopilotSectionHeader { title: "Where and when" }
    AutopilotToggle {
        objectName: "allCountries"
        width: root.width
        text: "Sell in every country (and new ones automatically)"
        on: root.flow.allCountries
        onToggled: wanted => root.flow.allCountries = wanted
    }
    Column {
        spacing: 2
        Text {
            text: "After approval"
            font: BrandFonts.text(12.5, Font.Normal)
            color: Theme.fg
        }
        Repeater {
            model: root.flow.releaseLabels
            delegate: RadioButton {
                id: choice
                required property string modelData
                required property int index
                objectName: "release" + index
                text: modelData
                checked: root.flow.releaseIndex === index
                onClicked: root.flow.releaseIndex = index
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
        }
    }
}
