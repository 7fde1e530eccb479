import QtQuick
import Velmo.Design

// The ring around the item that has keyboard focus (see `KeyboardFocus`), a child of that item (or
// of the box its text scrolls in) drawn over it: a band 2.5 points wide, 2 points outside its edge and rounded as the item is; just
// inside the edge where a clip or the edge of a list would cut it. It takes no room.
RoundRect {
    id: ring

    // The item whose `radius` rounds the focused one; none for square corners rounded a little.
    property Item shape: null
    property bool inside: false
    readonly property real band: 2.5
    // From the item's edge to the ring's outer edge.
    readonly property real outset: 2 + band
    readonly property real offset: inside ? -1 : outset
    readonly property real shapeRadius: shape ? shape.radius : 4

    objectName: "keyboardFocusRing"
    anchors.fill: parent
    anchors.margins: -offset
    z: 10000
    radius: Math.max(0, Math.min(shapeRadius + offset, width / 2, height / 2))
    color: "transparent"
    border.width: band
    border.color: Theme.focusRing
    antialiasing: true
}
