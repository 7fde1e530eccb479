import QtQuick
import Velmo.Design
import Velmo.UI

// The availability row of the product panel, with the country picker it opens.
Column {
    id: row
    objectName: "productCountries"

    property ProductCountriesModel model

    spacing: 6

    Text {
        text: row.model.label
        font: BrandFonts.text(12, Font.Bold)
        color: Theme.mute
    }
    Text {
        objectName: "countriesSummary"
        width: row.width
        text: row.model.summary
        wrapMode: Text.Wrap
        font: BrandFonts.text(13, Font.DemiBold)
        color: row.model.known ? Theme.fg : Theme.dangerText
    }
    Row {
        spacing: 8
        PillButton {
            objectName: "countriesButton"
            style: "line"
            size: 12
            text: row.model.buttonTitle
            enabled: row.model.canEdit
            onClicked: row.model.edit()
        }
        PillButton {
            objectName: "countriesRetry"
            visible: row.model.failed
            style: "line"
            size: 12
            text: "Try again"
            onClicked: row.model.retry()
        }
    }

    Loader {
        active: row.model.editing && row.model.picker !== null
        sourceComponent: CountryPicker {
            shown: true
            model: row.model.picker
        }
    }
}
