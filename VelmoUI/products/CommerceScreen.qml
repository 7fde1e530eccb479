pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Velmo.Design
import Velmo.UI

// The in-app purchases section: the imported products in two groups beside the panel of the
// picked one, the stored plan's drafts, and the ways to plan and create products.
Item {
    id: root
    objectName: "commerceScreen"

    readonly property color accentInk: Theme.dark ? Theme.palette.belly : Theme.palette.text
    // The list column and a panel of at least 420 side by side; narrower, the panel goes below.
    readonly property bool wide: width >= 440 + 14 + 420
    readonly property real listWidth: wide ? 440 : width

    implicitHeight: screen.available ? content.implicitHeight : placeholder.implicitHeight

    CommerceScreenModel {
        id: screen
        app: App
    }

    PlaceholderSlot {
        id: placeholder
        width: root.width
        shown: !screen.available
    }

    component SectionTitle: Text {
        font: BrandFonts.display(16, Font.Bold)
        color: Theme.fg
    }

    component ProductSection: Column {
        id: section
        property string title
        property var rows: []
        signal picked(string itemID)
        spacing: 8
        visible: rows.length > 0
        SectionTitle {
            text: section.title
        }
        Repeater {
            model: section.rows
            ProductListRow {
                required property productRow modelData
                product: modelData
                width: section.width
                onPicked: section.picked(modelData.id)
            }
        }
    }

    Column {
        id: content
        width: root.width
        visible: screen.available
        spacing: 18

        Rise {
            width: parent.width
            height: header.height
            Item {
                id: header
                width: parent.width
                height: Math.max(headerText.implicitHeight, planButton.height)
                Column {
                    id: headerText
                    anchors.bottom: parent.bottom
                    width: parent.width - planButton.width - 14
                    spacing: 8
                    Text {
                        objectName: "eyebrow"
                        text: screen.eyebrow
                        font: BrandFonts.monoCapsLabel
                        color: root.accentInk
                    }
                    Text {
                        objectName: "headline"
                        width: parent.width
                        wrapMode: Text.Wrap
                        text: screen.title
                        font: BrandFonts.displayHeading(46, -0.045)
                        color: Theme.fg
                    }
                }
                PillButton {
                    id: planButton
                    objectName: "planButton"
                    anchors.right: parent.right
                    anchors.bottom: parent.bottom
                    style: "ink"
                    size: 13
                    text: screen.planButtonTitle
                    ToolTip.visible: hovered
                    ToolTip.text: screen.planTooltip
                    onClicked: screen.startPlanning()
                }
            }
        }

        Text {
            objectName: "planSummary"
            visible: text.length > 0
            width: parent.width
            wrapMode: Text.Wrap
            maximumLineCount: 3
            elide: Text.ElideRight
            text: screen.summary
            font: BrandFonts.text(13, Font.Normal)
            color: Theme.mute
        }

        Flow {
            width: parent.width
            spacing: 14

            Column {
                id: listColumn
                width: root.listWidth
                spacing: 10
                Text {
                    objectName: "emptyNote"
                    visible: text.length > 0
                    width: parent.width
                    wrapMode: Text.Wrap
                    text: screen.emptyNote
                    font: BrandFonts.text(13, Font.Normal)
                    color: Theme.mute
                }
                Row {
                    spacing: 8
                    PillButton {
                        objectName: "newSubscription"
                        style: "line"
                        size: 12
                        text: "+ New subscription…"
                        onClicked: screen.startNewSubscription()
                    }
                    PillButton {
                        objectName: "newInAppPurchase"
                        style: "line"
                        size: 12
                        text: "+ New in-app purchase…"
                        onClicked: screen.startNewInAppPurchase()
                    }
                }
                ProductSection {
                    objectName: "subscriptions"
                    width: parent.width
                    title: "Subscriptions"
                    rows: screen.subscriptions
                    onPicked: itemID => screen.select(itemID)
                }
                ProductSection {
                    objectName: "oneTime"
                    width: parent.width
                    title: "One-time"
                    rows: screen.oneTime
                    onPicked: itemID => screen.select(itemID)
                }
                // Billing grace period: shown for a linked app while connected.
                GracePeriodCard {
                    width: parent.width
                }
            }

            // Made while there is a product to show.
            Repeater {
                model: screen.hasItems ? 1 : 0
                delegate: CommerceDetailPanel {
                    // Room on the right for the card's shadow.
                    width: (root.wide ? root.width - root.listWidth - 14 : root.width) - 6
                    model: screen.panel
                }
            }
        }

        Column {
            objectName: "drafts"
            visible: screen.showsDrafts
            width: parent.width
            spacing: 10
            Text {
                text: screen.draftsTitle
                font: BrandFonts.display(17, Font.Bold)
                color: Theme.fg
            }
            Repeater {
                model: screen.rationale
                Text {
                    required property string modelData
                    width: root.width
                    wrapMode: Text.Wrap
                    text: modelData
                    font: BrandFonts.text(12, Font.Normal)
                    color: Theme.mute
                }
            }
            Repeater {
                model: screen.drafts
                DraftCard {
                    required property draftRow modelData
                    draft: modelData
                    width: root.width
                    onSetUp: screen.setUpDraft(modelData.productID)
                    onRemove: screen.deleteDraft(modelData.productID)
                }
            }
        }

        Text {
            width: parent.width
            wrapMode: Text.Wrap
            text: screen.note
            font: BrandFonts.text(11.5, Font.Normal)
            color: Theme.mute
        }
    }

    NewProductSheetHost {
        model: screen.productSheet
    }

    PlanFlowHost {
        model: screen.planFlow
    }
}
