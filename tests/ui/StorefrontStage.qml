import QtQuick
import Velmo.Design
import Velmo.UI

// One storefront column on the window's background, for the frame goldens.
Rectangle {
    id: stage

    required property storefrontColumn column

    color: Theme.base

    StorefrontColumn {
        x: 24
        y: 16
        column: stage.column
    }
}
