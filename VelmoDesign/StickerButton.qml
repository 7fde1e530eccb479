import QtQuick
import QtQuick.Templates as T
import Velmo.Design

// A button in the sticker look: it sinks onto its shadow slab when pressed and lifts 2 points on
// hover. The slab is drawn below the button's own height, as a shadow is.
T.AbstractButton {
    id: control

    property int kind: StickerButtonStyle.Primary
    property real radius: 12
    property real shadow: 3
    // A fixed height; when unset (0) the label is padded 9 points above and below.
    property real fixedHeight: 0

    readonly property color faceColor: Theme.stickerFaces[kind]
    readonly property color labelColor: Theme.stickerLabels[kind]
    readonly property real lift: pressed ? shadow : (hovered && Motion.animates ? -2 : 0)

    hoverEnabled: true
    opacity: enabled ? 1 : 0.5
    leftPadding: 16
    rightPadding: 16
    topPadding: fixedHeight > 0 ? 0 : 9
    bottomPadding: fixedHeight > 0 ? 0 : 9
    implicitWidth: implicitContentWidth + leftPadding + rightPadding
    implicitHeight: fixedHeight > 0 ? fixedHeight : implicitContentHeight + topPadding + bottomPadding
    font: BrandFonts.text(13.5, Font.DemiBold)

    // The face and label move by the lift; the slab stays `shadow` points below the resting place.
    property real shownLift: lift
    Behavior on shownLift {
        enabled: Motion.animates
        NumberAnimation {
            duration: Motion.snap.duration
            easing.type: Easing.BezierSpline
            easing.bezierCurve: Motion.snap.curve
        }
    }

    background: Item {
        RoundRect {
            width: parent.width
            height: parent.height
            y: control.shadow
            radius: control.radius
            color: Theme.ink
            antialiasing: true
        }
        RoundRect {
            width: parent.width
            height: parent.height
            y: control.shownLift
            radius: control.radius
            color: control.faceColor
            antialiasing: true
        }
        // A stroke of its own, so that a translucent border blends over the face.
        RoundRect {
            width: parent.width
            height: parent.height
            y: control.shownLift
            radius: control.radius
            color: "transparent"
            border.width: 2
            border.color: Theme.inkBorder
            antialiasing: true
        }
    }

    contentItem: Text {
        text: control.text
        font: control.font
        color: control.labelColor
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
        transform: Translate { y: control.shownLift }
    }
}
