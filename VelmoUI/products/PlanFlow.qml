pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Templates as T
import Velmo.Design
import Velmo.UI

// "Plan with Nobi" in the flow frame: the line-up, where it sells and what buying unlocks, then
// drafts by Nobi or by hand. Built afresh each time the products screen opens it.
NobiFlowShell {
    id: root

    required property PlanFlowModel model

    title: model.title
    steps: model.steps
    current: model.current
    guardrails: model.guardrails
    mood: model.mood
    onCloseRequested: root.model.close()

    Column {
        width: parent.width
        spacing: 16

        Text {
            width: parent.width
            text: "What do you want to sell?"
            font: BrandFonts.displayHeading(30, -0.03)
            color: Theme.fg
            wrapMode: Text.WordWrap
        }
        Text {
            width: parent.width
            text: "Subscriptions renew until cancelled. One-time purchases are kept forever. Consumables (credits, coins) are used up and bought again."
            font: BrandFonts.text(12.5, Font.Normal)
            color: Theme.mute
            wrapMode: Text.WordWrap
        }

        RoundRect {
            width: parent.width
            height: lineupEditor.implicitHeight + 24
            radius: 12
            color: Theme.pill
            ProductLineupEditor {
                id: lineupEditor
                objectName: "lineupEditor"
                x: 12
                y: 12
                width: parent.width - 24
                model: root.model.lineup
            }
        }
        Text {
            objectName: "priceProblem"
            visible: text.length > 0
            width: parent.width
            text: root.model.priceProblem
            font: BrandFonts.text(11.5, Font.Normal)
            color: Theme.warningText
            wrapMode: Text.WordWrap
        }

        Column {
            width: parent.width
            spacing: 6
            Text {
                text: "Where"
                font: BrandFonts.text(13, Font.DemiBold)
                color: Theme.fg
            }
            // "All countries" or "All except some…", one segment each.
            RoundRect {
                objectName: "wherePicker"
                width: 300
                height: 30
                radius: 9
                color: Theme.pill
                border.width: 1
                border.color: Theme.line
                Row {
                    anchors.fill: parent
                    anchors.margins: 3
                    Repeater {
                        model: root.model.whereLabels
                        T.AbstractButton {
                            id: segment
                            required property string modelData
                            required property int index
                            readonly property bool selected: root.model.everywhere === (index === 0)
                            objectName: index === 0 ? "whereAll" : "whereExcept"
                            width: parent.width / 2
                            height: parent.height
                            hoverEnabled: true
                            onClicked: root.model.everywhere = index === 0
                            background: RoundRect {
                                radius: 7
                                color: segment.selected ? Theme.base : (segment.hovered ? Theme.line : "transparent")
                                border.width: segment.selected ? 1 : 0
                                border.color: Theme.inkBorder
                            }
                            contentItem: Text {
                                text: segment.modelData
                                font: BrandFonts.text(12.5, segment.selected ? Font.DemiBold : Font.Medium)
                                color: segment.selected ? Theme.fg : Theme.mute
                                horizontalAlignment: Text.AlignHCenter
                                verticalAlignment: Text.AlignVCenter
                                elide: Text.ElideRight
                            }
                        }
                    }
                }
            }
            Item {
                visible: !root.model.everywhere
                width: parent.width
                height: Math.max(exclusion.implicitHeight, choose.height)
                Text {
                    id: exclusion
                    objectName: "exclusionLine"
                    anchors.verticalCenter: parent.verticalCenter
                    width: parent.width - choose.width - 12
                    text: root.model.exclusionLine
                    font: BrandFonts.text(12, Font.Normal)
                    color: Theme.mute
                    wrapMode: Text.WordWrap
                }
                PillButton {
                    id: choose
                    objectName: "chooseCountries"
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    style: "line"
                    size: 12
                    text: "Choose…"
                    enabled: root.model.canChooseCountries
                    onClicked: root.model.chooseCountries()
                }
            }
        }

        InterviewQuestion {
            objectName: "paidQuestion"
            width: parent.width
            question: root.model.paidQuestion
            hint: root.model.paidHint
            answer: root.model.paid
            onEdited: answer => root.model.paid = answer
        }

        Text {
            objectName: "planError"
            visible: text.length > 0
            width: parent.width
            text: root.model.error
            font: BrandFonts.text(12.5, Font.Medium)
            color: Theme.dangerText
            wrapMode: Text.WordWrap
        }
    }

    // The ways on, kept in view under the form.
    actions: [
        Item {
            width: parent.width
            height: Math.max(caption.implicitHeight, buttons.height)
            Text {
                id: caption
                anchors.verticalCenter: parent.verticalCenter
                width: parent.width - buttons.width - 16
                text: root.model.actionCaption
                font: BrandFonts.text(11.5, Font.Normal)
                color: Theme.mute
                wrapMode: Text.WordWrap
            }
            Row {
                id: buttons
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                spacing: 8
                PillButton {
                    objectName: "writeMyself"
                    style: "line"
                    size: 13
                    text: root.model.writeTitle
                    enabled: root.model.actionsEnabled
                    ToolTip.visible: hovered
                    ToolTip.text: root.model.writeTip
                    onClicked: root.model.writeMyself()
                }
                PillButton {
                    objectName: "draftWithNobi"
                    style: "accent"
                    size: 13
                    text: root.model.draftTitle
                    enabled: root.model.actionsEnabled
                    onClicked: root.model.startDraft()
                }
            }
        }
    ]

    ConfirmDialog {
        objectName: "replaceDrafts"
        shown: root.model.confirming
        confirmation: root.model.confirmation
        onConfirmed: root.model.confirm()
        onCancelled: root.model.cancelConfirmation()
    }

    // A repeater rather than a loader: Qt 6.4's loader refuses to create a component of a file
    // whose components are bound, so the country picker would never open.
    Repeater {
        model: root.model.choosingCountries && root.model.countryPicker !== null ? 1 : 0
        delegate: Item {
            CountryPicker {
                shown: true
                model: root.model.countryPicker
            }
        }
    }
}
