import QtQuick
import QtQuick.Templates as T
import Velmo.Design

// The application's capsule button: one line of text on a capsule in one of seven looks
// ("accent", "soft", "ink", "glass", "line", "danger", "quiet"), at the caller's font size.
T.AbstractButton {
    id: control

    property string style: "accent"
    property real size: 12.5

    readonly property color body: Theme.palette.body
    readonly property bool semibold: style === "accent" || style === "soft" || style === "ink" || style === "danger"
    // While hovered a soft pill grows by 4 % and an ink or glass one rises 2 points: one eased
    // value from 0 to 1 drives both.
    readonly property bool rises: style === "ink" || style === "glass"
    property real lift: hovered && (rises || style === "soft") ? 1 : 0
    Behavior on lift {
        enabled: Motion.animates
        NumberAnimation {
            duration: 200
            easing.type: Easing.OutQuad
        }
    }

    hoverEnabled: true
    // No disabled colours of its own: a disabled pill keeps its style and is dimmed, as a plain
    // button is, so that it never reads as one that would act.
    opacity: enabled ? 1 : 0.45
    leftPadding: 14
    rightPadding: 14
    topPadding: 8
    bottomPadding: 8
    implicitWidth: implicitContentWidth + leftPadding + rightPadding
    implicitHeight: implicitContentHeight + topPadding + bottomPadding
    font: BrandFonts.text(size, semibold ? Font.DemiBold : Font.Medium)

    // Around the centre, under the rise, as a scale transform before a translation would be.
    scale: style === "soft" ? 1 + 0.04 * lift : 1
    transform: Translate { y: control.rises ? -2 * control.lift : 0 }

    background: RoundRect {
        radius: height / 2
        color: control.style === "accent" ? control.body
             : control.style === "soft" ? Qt.rgba(control.body.r, control.body.g, control.body.b, Theme.dark ? 0.2 : 0.12)
             : control.style === "ink" ? Theme.fg
             : control.style === "glass" ? Theme.glass
             : control.style === "line" ? Theme.line
             : control.style === "danger" ? Theme.danger
             : "transparent"
        border.width: control.style === "glass" ? 1 : 0
        border.color: Theme.glassBorder
        // The solid band under accent and ink pills, drawn below the face; it takes no layout space.
        drop: control.style === "ink" ? 5 : control.style === "accent" ? 3 : 0
        dropColor: Theme.ink
    }

    contentItem: Text {
        text: control.text
        font: control.font
        color: control.style === "accent" ? Theme.palette.onAccent
             : control.style === "soft" ? (Theme.dark ? Theme.palette.belly : Theme.palette.text)
             : control.style === "ink" ? Theme.base
             : control.style === "danger" ? "white"
             : control.style === "quiet" ? Theme.mute
             : Theme.fg
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
    }
}
