import QtQuick
import Velmo.Design
import Velmo.UI

// The price row of the product panel, with the price sheet it opens.
Column {
    id: row
    objectName: "productPricing"

    property ProductPricingModel model

    spacing: 6

    Text {
        text: row.model.label
        font: BrandFonts.text(12, Font.Bold)
        color: Theme.mute
    }
    Text {
        objectName: "priceText"
        width: row.width
        elide: Text.ElideRight
        text: row.model.priceText
        font: row.model.priceSet ? BrandFonts.display(18, Font.Bold) : BrandFonts.text(13, Font.DemiBold)
        color: row.model.priceSet ? Theme.fg : Theme.dangerText
    }
    Text {
        width: row.width
        visible: text.length > 0
        text: row.model.caption
        wrapMode: Text.Wrap
        font: BrandFonts.text(11.5, Font.Normal)
        color: Theme.mute
    }
    PillButton {
        objectName: "priceButton"
        style: "line"
        size: 12
        text: row.model.buttonTitle
        enabled: row.model.canEdit
        onClicked: row.model.edit()
    }

    Loader {
        active: row.model.editing && row.model.sheet !== null
        sourceComponent: PriceSheet {
            shown: true
            model: row.model.sheet
        }
    }
}
