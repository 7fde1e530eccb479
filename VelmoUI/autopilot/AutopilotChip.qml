import QtQuick
import QtQuick.Templates as T
import Velmo.Design

// An option chip of the guided launch: ink on a filled capsule while selected, plain otherwise.
T.AbstractButton {
    id: chip

    property bool selected: false

    hoverEnabled: true
    leftPadding: 14
    rightPadding: 14
    topPadding: 6
    bottomPadding: 6
    implicitWidth: implicitContentWidth + leftPadding + rightPadding
    implicitHeight: implicitContentHeight + topPadding + bottomPadding
    font: BrandFonts.text(12.5, Font.DemiBold)

    contentItem: Text {
        text: chip.text
        font: chip.font
        color: chip.selected ? Theme.base : Theme.fg
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
    }
    background: RoundRect {
        radius: height / 2
        color: chip.selected ? Theme.fg : "transparent"
    }
    HoverHandler { cursorShape: Qt.PointingHandCursor }
}
