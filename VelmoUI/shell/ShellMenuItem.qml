import QtQuick
import QtQuick.Templates as T
import Velmo.Design

// One entry of a shell menu; a divider draws a thin rule and takes no clicks.
T.MenuItem {
    id: item

    property bool divider: false

    implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset,
                            implicitContentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset,
                             implicitContentHeight + topPadding + bottomPadding)

    enabled: !divider
    height: divider ? 9 : implicitHeight
    leftPadding: 10
    rightPadding: 10
    topPadding: 6
    bottomPadding: 6
    font: BrandFonts.text(13, Font.Normal)

    contentItem: Text {
        visible: !item.divider
        text: item.text
        font: item.font
        color: item.enabled ? Theme.fg : Theme.mute
        elide: Text.ElideRight
        verticalAlignment: Text.AlignVCenter
    }
    background: RoundRect {
        radius: 6
        color: item.highlighted && !item.divider ? Theme.line : "transparent"
        Rectangle {
            visible: item.divider
            anchors.verticalCenter: parent.verticalCenter
            x: 4
            width: parent.width - 8
            height: 1
            color: Theme.line
        }
    }
}
