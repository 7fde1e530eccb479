import QtQuick
import Velmo.Design
import Velmo.UI

// The audit finding the user came to fix, above the row's editor, with "Done" to put it away.
RoundRect {
    id: note

    property string title
    property string detail
    signal dismissed()

    readonly property color body: Theme.palette.body

    implicitHeight: Math.max(badge.height, texts.implicitHeight, done.implicitHeight) + 24
    radius: 12
    color: Qt.rgba(body.r, body.g, body.b, 0.10)
    border.width: 1
    border.color: Qt.rgba(body.r, body.g, body.b, 0.50)

    RoundRect {
        id: badge
        x: 12
        y: 12
        width: badgeText.implicitWidth + 16
        height: badgeText.implicitHeight + 6
        radius: height / 2
        color: note.body
        Text {
            id: badgeText
            anchors.centerIn: parent
            text: "Fix"
            font: BrandFonts.text(10.5, Font.Bold)
            color: "white"
        }
    }
    Column {
        id: texts
        x: badge.x + badge.width + 10
        y: 12
        width: done.x - 8 - x
        spacing: 3
        Text {
            width: parent.width
            text: note.title
            wrapMode: Text.Wrap
            font: BrandFonts.text(13, Font.DemiBold)
            color: Theme.fg
        }
        Text {
            width: parent.width
            text: note.detail
            wrapMode: Text.Wrap
            font: BrandFonts.text(12, Font.Normal)
            color: Theme.mute
        }
    }
    Text {
        id: done
        objectName: "fixingDone"
        x: note.width - width - 12
        y: 12
        text: "Done"
        font: BrandFonts.text(11.5, Font.DemiBold)
        color: Theme.dark ? Theme.palette.belly : Theme.palette.text
        TapHandler { onTapped: note.dismissed() }
        Accessible.role: Accessible.Button
        Accessible.name: text
        activeFocusOnTab: true
        KeyClick.onClicked: note.dismissed()
    }
}
