import QtQuick
import Velmo.UI

// Shows the new-product sheet while the products screen has one open. The loader lives in a file
// without bound components: Qt 6.4's loader refuses to create a bound one.
Item {
    id: host

    property NewProductSheetModel model

    Loader {
        active: host.model !== null
        sourceComponent: NewProductSheet {
            shown: true
            model: host.model
        }
    }
}
