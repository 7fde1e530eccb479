import QtQuick
import Velmo.Design
import Velmo.UI

// The TestFlight screen on the window's base colour with a 24-point margin, for the golden
// renders; `contentHeight` is what the window needs to show all of it.
Rectangle {
    id: stage

    readonly property real contentHeight: screen.implicitHeight + 48

    color: Theme.base

    TestFlightScreen {
        id: screen
        x: 24
        y: 24
        width: stage.width - 48
    }
}
