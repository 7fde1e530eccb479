import QtQuick
import Velmo.Design

// A fake browser window: three window dots and a centred address over the page.
Item {
    id: root

    property string url
    default property alias content: page.data

    Sticker {
        anchors.fill: parent
        radius: 14
        fill: Theme.glass
        outline: 1.5
        shadow: 3
    }

    // The toolbar's top corners follow the window's.
    RoundRect {
        id: toolbar
        width: parent.width
        height: Math.max(8, address.implicitHeight) + 14
        radius: 14
        color: Theme.pill
        Rectangle {
            width: parent.width
            height: parent.height / 2
            anchors.bottom: parent.bottom
            color: Theme.pill
        }

        Row {
            id: dots
            x: 10
            anchors.verticalCenter: parent.verticalCenter
            spacing: 6
            Repeater {
                model: ["#FF5F57", "#FEBC2E", "#28C840"]
                delegate: RoundRect {
                    required property string modelData
                    width: 8
                    height: 8
                    radius: 4
                    color: modelData
                }
            }
        }

        // Centred between the dots and a spacer as wide as they are.
        Item {
            x: dots.x + dots.width + 6
            width: parent.width - 2 * (dots.x + dots.width + 6)
            height: parent.height
            RoundRect {
                id: address
                objectName: "browserAddress"
                anchors.centerIn: parent
                width: Math.min(360, parent.width, addressText.implicitWidth + 20)
                implicitHeight: addressText.implicitHeight + 6
                height: implicitHeight
                radius: height / 2
                color: Theme.field
                Text {
                    id: addressText
                    anchors.centerIn: parent
                    width: Math.min(implicitWidth, parent.width - 20)
                    text: root.url
                    font: BrandFonts.mono(10, Font.Medium)
                    color: Theme.mute
                    elide: Text.ElideRight
                }
            }
        }
    }

    Item {
        id: page
        anchors.top: toolbar.bottom
        anchors.bottom: parent.bottom
        width: parent.width
        clip: true
    }

    // The outline is drawn again over the toolbar.
    RoundRect {
        anchors.fill: parent
        color: "transparent"
        radius: 14
        border.width: 1.5
        border.color: Theme.inkBorder
        antialiasing: true
    }

    Accessible.role: Accessible.Graphic
    Accessible.name: qsTr("Illustration of App Store Connect")
}
