pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Velmo.Design
import Velmo.UI

// The country picker over the window: search, the grid of countries, the new-countries switch,
// and Save or Cancel. It edits its model's copy; only Save hands it on.
Sheet {
    id: sheet
    objectName: "countryPicker"

    property CountryPickerModel model
    readonly property color tint: Theme.dark ? Theme.palette.belly : Theme.palette.text

    title: model ? model.title : ""
    sheetWidth: 680
    onDismissed: model.cancel()

    Item {
        width: parent.width
        height: search.height
        ProductField {
            id: search
            objectName: "countrySearch"
            width: 240
            placeholderText: sheet.model.searchPlaceholder
            text: sheet.model.search
            onTextEdited: sheet.model.search = text
        }
        Row {
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            spacing: 12
            Text {
                objectName: "countryCount"
                anchors.verticalCenter: parent.verticalCenter
                text: sheet.model.countText
                font: BrandFonts.mono(11.5, Font.Medium)
                color: Theme.fg
            }
            ProductTextButton {
                objectName: "countriesAll"
                anchors.verticalCenter: parent.verticalCenter
                text: "All"
                color: sheet.tint
                onClicked: sheet.model.selectAll()
            }
            ProductTextButton {
                objectName: "countriesNone"
                anchors.verticalCenter: parent.verticalCenter
                text: "None"
                color: sheet.tint
                onClicked: sheet.model.selectNone()
            }
        }
    }

    RoundRect {
        width: parent.width
        height: 360
        radius: 12
        color: Theme.pill
        clip: true
        GridView {
            id: grid
            objectName: "countryGrid"
            anchors.fill: parent
            anchors.margins: 10
            readonly property int columns: Math.max(1, Math.floor(width / 180))
            cellWidth: width / columns
            cellHeight: 28
            model: sheet.model.rows
            boundsBehavior: Flickable.StopAtBounds
            ScrollBar.vertical: ScrollBar { policy: ScrollBar.AlwaysOn }
            delegate: CheckBox {
                id: box
                required property countryRow modelData
                objectName: "country-" + modelData.id
                width: grid.cellWidth
                text: modelData.name
                checked: modelData.selected
                font: BrandFonts.text(12.5, Font.Normal)
                palette.windowText: Theme.fg
                onToggled: sheet.model.toggle(modelData.id)
                contentItem: Text {
                    leftPadding: box.indicator.width + box.spacing
                    text: box.text
                    font: box.font
                    color: Theme.fg
                    elide: Text.ElideRight
                    verticalAlignment: Text.AlignVCenter
                }
            }
        }
    }

    ProductSwitch {
        objectName: "newTerritories"
        text: sheet.model.newTerritoriesLabel
        font: BrandFonts.text(12.5, Font.Normal)
        checked: sheet.model.newTerritories
        onToggled: sheet.model.newTerritories = checked
    }

    Text {
        objectName: "countryError"
        width: parent.width
        visible: text.length > 0
        text: sheet.model.error
        wrapMode: Text.Wrap
        font: BrandFonts.text(12, Font.Normal)
        color: Theme.dangerText
    }

    buttons: [
        PillButton {
            objectName: "countriesSave"
            style: "ink"
            size: 13
            text: sheet.model.saveTitle
            enabled: sheet.model.canSave
            onClicked: sheet.model.startSave()
        },
        PillButton {
            objectName: "countriesCancel"
            style: "quiet"
            size: 13
            text: "Cancel"
            onClicked: sheet.model.cancel()
        }
    ]
}
