import QtQuick
import Velmo.Design
import Velmo.UI

// The distribution screen in a scrolling area shorter than the screen, as the shell holds it.
Flickable {
    id: stage

    contentWidth: width
    contentHeight: screen.implicitHeight

    Rectangle {
        width: stage.width
        height: screen.implicitHeight
        color: Theme.base

        DistributionScreen {
            id: screen
            width: parent.width
        }
    }
}
