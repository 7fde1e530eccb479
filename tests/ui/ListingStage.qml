import QtQuick
import Velmo.Design
import Velmo.UI

// The listing page in a scrolling area, as the shell hosts it, for the scroll to the focus.
Flickable {
    id: stage
    objectName: "stage"

    contentWidth: width
    contentHeight: page.implicitHeight

    Rectangle {
        width: stage.width
        height: Math.max(stage.height, page.implicitHeight)
        color: Theme.base
    }
    ListingScreen {
        id: page
        width: stage.width
    }
}
