import QtQuick
import QtQuick.Templates as T
import Velmo.Design

// The top bar's square glyph button on a sticker card; its active look takes the palette's colour.
Item {
    id: root

    property string glyph
    property bool active: false
    property string help
    property bool bold: false
    // A menu the button opened stands where its tooltip would: the tooltip waits until it closes.
    property bool menuOpen: false
    signal clicked()

    width: 38
    height: 38
    Accessible.role: Accessible.Button
    Accessible.name: help
    activeFocusOnTab: true
    KeyClick.onClicked: root.clicked()

    Sticker {
        anchors.fill: parent
        radius: 12
        outline: 2
        shadow: 3
        fill: root.active ? Theme.palette.body : Theme.glass
        Text {
            anchors.centerIn: parent
            text: root.glyph
            font: BrandFonts.text(17, root.bold ? Font.Bold : Font.Normal)
            color: root.active ? Theme.palette.onAccent : Theme.fg
        }
    }
    MouseArea {
        id: area
        anchors.fill: parent
        hoverEnabled: true
        onClicked: root.clicked()
    }
    T.ToolTip.visible: area.containsMouse && !menuOpen
    T.ToolTip.delay: 600
    T.ToolTip.text: help
}
