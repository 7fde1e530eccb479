pragma ComponentBehavior: Bound
import QtQuick
import Velmo.Design
import Velmo.UI

// The app's accessibility declarations, one device family at a time: answers filled from the
// code scan or by hand, saved as a draft in App Store Connect or published after a question.
Sticker {
    id: card

    readonly property AccessibilityCardModel model: accessibility
    readonly property color highlight: Theme.dark ? Theme.palette.belly : Theme.palette.text

    implicitHeight: column.implicitHeight + 36
    radius: 22
    outline: 2
    shadow: 5
    fill: Theme.glass

    AccessibilityCardModel {
        id: accessibility
        app: App
    }

    Column {
        id: column
        x: 18
        y: 18
        width: card.width - 36
        spacing: 10

        Item {
            width: parent.width
            height: Math.max(title.implicitHeight, familyPicker.visible ? familyPicker.height : 0)
            Row {
                anchors.verticalCenter: parent.verticalCenter
                spacing: 10
                Text {
                    id: title
                    text: "Accessibility"
                    font: BrandFonts.display(17, Font.Bold)
                    color: Theme.fg
                }
                Text {
                    objectName: "accessibilityStatus"
                    anchors.baseline: title.baseline
                    text: accessibility.status
                    font: BrandFonts.text(11, Font.DemiBold)
                    color: accessibility.published ? Theme.successText : Theme.mute
                }
            }
            AnswerSegments {
                id: familyPicker
                objectName: "familyPicker"
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                visible: accessibility.familyLabels.length >= 2
                width: 86 * accessibility.familyLabels.length
                labels: accessibility.familyLabels
                values: accessibility.familyLabels.map((label, i) => i)
                current: accessibility.familyIndex
                namePrefix: "family-"
                names: accessibility.familyLabels
                onChosen: value => accessibility.chooseFamily(value)
            }
        }

        Text {
            width: parent.width
            wrapMode: Text.Wrap
            text: "Shown on your App Store page. Only say Yes if people can do every common task with the feature: first launch, sign-in, the main job, purchases and settings."
            font: BrandFonts.text(12, Font.Normal)
            color: Theme.mute
        }

        Row {
            visible: accessibility.canFill
            width: parent.width
            spacing: 8
            PillButton {
                id: fillButton
                objectName: "fillFromCode"
                anchors.verticalCenter: parent.verticalCenter
                style: "soft"
                size: 12
                text: "Fill from Xcode project"
                onClicked: accessibility.fill()
            }
            Text {
                anchors.verticalCenter: parent.verticalCenter
                width: parent.width - fillButton.width - 8
                wrapMode: Text.Wrap
                text: "A starting point from your code. Check each one on a device."
                font: BrandFonts.text(11.5, Font.Normal)
                color: Theme.mute
            }
        }

        Repeater {
            model: accessibility.rows
            delegate: Item {
                id: featureRow
                required property accessibilityRow modelData
                objectName: "feature-" + modelData.key
                width: column.width
                height: Math.max(texts.implicitHeight, answer.height)

                Column {
                    id: texts
                    width: parent.width - answer.width - 12
                    spacing: 2
                    Text {
                        width: parent.width
                        text: featureRow.modelData.title
                        font: BrandFonts.text(12.5, Font.DemiBold)
                        color: Theme.fg
                    }
                    Text {
                        width: parent.width
                        wrapMode: Text.Wrap
                        text: featureRow.modelData.note
                        font: BrandFonts.text(11.5, Font.Normal)
                        color: featureRow.modelData.fromCode ? card.highlight : Theme.mute
                    }
                }
                AnswerSegments {
                    id: answer
                    anchors.right: parent.right
                    width: 130
                    labels: featureRow.modelData.answer < 0 ? ["\u2014", "No", "Yes"] : ["No", "Yes"]
                    values: featureRow.modelData.answer < 0 ? [-1, 0, 1] : [0, 1]
                    current: featureRow.modelData.answer
                    namePrefix: featureRow.modelData.key + "-"
                    onChosen: value => accessibility.answer(featureRow.modelData.key, value)
                }
            }
        }

        Item {
            width: parent.width
            height: Math.max(notes.implicitHeight, buttons.implicitHeight)
            Column {
                id: notes
                anchors.verticalCenter: parent.verticalCenter
                width: parent.width - buttons.width - 12
                Text {
                    objectName: "accessibilityMessage"
                    visible: text !== ""
                    width: parent.width
                    wrapMode: Text.Wrap
                    text: accessibility.message
                    font: BrandFonts.text(12, Font.Normal)
                    color: card.highlight
                }
                Text {
                    objectName: "accessibilityError"
                    visible: text !== ""
                    width: parent.width
                    wrapMode: Text.Wrap
                    text: accessibility.error
                    font: BrandFonts.text(12, Font.Normal)
                    color: Theme.dangerText
                }
            }
            Row {
                id: buttons
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                spacing: 8
                PillButton {
                    objectName: "saveDraft"
                    style: "line"
                    size: 12
                    text: "Save draft"
                    enabled: accessibility.canSave
                    onClicked: accessibility.saveDraft()
                }
                PillButton {
                    objectName: "publish"
                    style: "accent"
                    size: 12
                    text: accessibility.publishTitle
                    enabled: accessibility.canSave
                    onClicked: accessibility.askPublish()
                }
            }
        }
    }

    ConfirmDialog {
        shown: accessibility.confirmingPublish
        confirmation: accessibility.publishConfirmation
        onConfirmed: accessibility.confirmPublish()
        onCancelled: accessibility.cancelPublish()
    }
}
