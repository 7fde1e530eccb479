pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Velmo.Design
import Velmo.UI

// The line-up being planned, one row per product (its kind or period, name, price and, for a
// subscription, its trial), and the menu that adds one. Every keystroke goes to the line-up's
// model; nothing is checked here.
Column {
    id: editor

    property ProductLineupEditorModel model

    spacing: 8

    component RowField: ProductField {
        font: BrandFonts.text(12, Font.Normal)
    }
    component RowChoice: ProductChoice {
        font: BrandFonts.text(12, Font.Normal)
    }
    // One item of the add menu; the disabled one is the group's heading.
    component AddItem: MenuItem {
        id: item
        property real inset: 0
        implicitHeight: 28
        leftPadding: 10 + inset
        contentItem: Text {
            text: item.text
            font: BrandFonts.text(12.5, item.enabled ? Font.Normal : Font.DemiBold)
            color: item.enabled ? Theme.fg : Theme.mute
            verticalAlignment: Text.AlignVCenter
        }
        background: RoundRect {
            radius: 6
            color: item.highlighted ? Theme.line : "transparent"
        }
    }

    Text {
        objectName: "lineupEmpty"
        visible: editor.model.isEmpty
        text: editor.model.emptyNote
        font: BrandFonts.text(12, Font.Normal)
        color: Theme.mute
    }

    Repeater {
        model: editor.model
        delegate: Item {
            id: row
            required property int index
            required property string kind
            required property int periodIndex
            required property string name
            required property string price
            required property int trialIndex
            required property string quantity
            required property string unit
            readonly property bool subscription: kind === "subscription"

            objectName: "lineupRow" + index
            width: editor.width
            height: 30

            // The kind column keeps one width, so the later columns line up.
            Item {
                id: kindColumn
                width: 150
                height: parent.height
                RowChoice {
                    objectName: "period"
                    visible: row.kind === "subscription"
                    width: parent.width
                    anchors.verticalCenter: parent.verticalCenter
                    model: editor.model.periodLabels
                    currentIndex: row.periodIndex
                    onActivated: index => editor.model.setPeriodIndex(row.index, index)
                }
                Text {
                    visible: row.kind === "unlock"
                    anchors.verticalCenter: parent.verticalCenter
                    text: "One-time"
                    font: BrandFonts.text(12, Font.Medium)
                    color: Theme.fg
                }
                Row {
                    visible: row.kind === "consumable"
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 8
                    RowField {
                        objectName: "quantity"
                        width: 60
                        placeholderText: "100"
                        text: row.quantity
                        onTextEdited: editor.model.setQuantity(row.index, text)
                    }
                    RowField {
                        objectName: "unit"
                        width: 82
                        placeholderText: "credits"
                        text: row.unit
                        onTextEdited: editor.model.setUnit(row.index, text)
                    }
                }
            }

            RowField {
                id: nameField
                objectName: "name"
                x: kindColumn.width + 8
                anchors.verticalCenter: parent.verticalCenter
                width: Math.max(120, row.width - x - 8 - priceBox.width - 8 - (row.subscription ? trial.width + 8 : 0)
                                     - remove.width)
                placeholderText: "Name (optional)"
                text: row.name
                onTextEdited: editor.model.setName(row.index, text)
            }

            Row {
                id: priceBox
                x: nameField.x + nameField.width + 8
                anchors.verticalCenter: parent.verticalCenter
                spacing: 2
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    text: "$"
                    font: BrandFonts.text(12, Font.Normal)
                    color: Theme.mute
                }
                RowField {
                    objectName: "price"
                    width: 70
                    placeholderText: "price"
                    text: row.price
                    onTextEdited: editor.model.setPrice(row.index, text)
                }
            }

            RowChoice {
                id: trial
                objectName: "trial"
                visible: row.subscription
                x: priceBox.x + priceBox.width + 8
                anchors.verticalCenter: parent.verticalCenter
                width: 130
                model: editor.model.trialLabels
                currentIndex: row.trialIndex
                onActivated: index => editor.model.setTrialIndex(row.index, index)
            }

            // A filled circle with a cross, in the muted colour.
            RoundRect {
                id: remove
                objectName: "removeProduct"
                x: (row.subscription ? trial.x + trial.width : priceBox.x + priceBox.width) + 8
                anchors.verticalCenter: parent.verticalCenter
                width: 16
                height: 16
                radius: 8
                color: removeHover.hovered ? Theme.fg : Theme.mute
                Text {
                    anchors.centerIn: parent
                    text: "✕"
                    font: BrandFonts.text(8.5, Font.Bold)
                    color: Theme.base
                }
                ToolTip.visible: removeHover.hovered
                ToolTip.text: "Remove this product"
                HoverHandler {
                    id: removeHover
                    cursorShape: Qt.PointingHandCursor
                }
                TapHandler { onTapped: editor.model.remove(row.index) }
                Accessible.role: Accessible.Button
                Accessible.name: "Remove this product"
                activeFocusOnTab: true
                KeyClick.onClicked: editor.model.remove(row.index)
            }
        }
    }

    Text {
        id: addButton
        objectName: "addProduct"
        text: "+ Add a product"
        font: BrandFonts.text(12, Font.DemiBold)
        color: addHover.hovered ? Theme.fg : Theme.palette.body
        HoverHandler {
            id: addHover
            cursorShape: Qt.PointingHandCursor
        }
        TapHandler { onTapped: addButton.openMenu() }
        Accessible.role: Accessible.ButtonMenu
        Accessible.name: text
        activeFocusOnTab: true
        KeyClick.onClicked: addButton.openMenu()

        // Made the first time it opens: most plans never add a product this way.
        property Menu menu: null
        function openMenu() {
            if (!menu)
                menu = addMenuMaker.createObject(addButton)
            menu.popup(addButton, 0, addButton.height + 4)
        }

        Component {
            id: addMenuMaker
            Menu {
                id: addMenu
                objectName: "addMenu"
                width: 300
                padding: 5
                background: RoundRect {
                    radius: 10
                    color: Theme.base
                    border.width: 1
                    border.color: Theme.line
                }
                AddItem {
                    text: "Subscription (renews)"
                    enabled: false
                }
                AddItem {
                    objectName: "addPeriod0"
                    text: editor.model.periodLabels[0]
                    inset: 14
                    onTriggered: editor.model.addSubscription(0)
                }
                AddItem {
                    objectName: "addPeriod1"
                    text: editor.model.periodLabels[1]
                    inset: 14
                    onTriggered: editor.model.addSubscription(1)
                }
                AddItem {
                    objectName: "addPeriod2"
                    text: editor.model.periodLabels[2]
                    inset: 14
                    onTriggered: editor.model.addSubscription(2)
                }
                AddItem {
                    objectName: "addPeriod3"
                    text: editor.model.periodLabels[3]
                    inset: 14
                    onTriggered: editor.model.addSubscription(3)
                }
                AddItem {
                    objectName: "addPeriod4"
                    text: editor.model.periodLabels[4]
                    inset: 14
                    onTriggered: editor.model.addSubscription(4)
                }
                MenuSeparator {
                    contentItem: Rectangle {
                        implicitHeight: 1
                        color: Theme.line
                    }
                }
                AddItem {
                    objectName: "addUnlock"
                    text: "One-time purchase (lifetime or unlock)"
                    onTriggered: editor.model.addUnlock()
                }
                AddItem {
                    objectName: "addConsumable"
                    text: "Consumable (credits, coins, packs)"
                    onTriggered: editor.model.addConsumable()
                }
            }
        }
    }
}
