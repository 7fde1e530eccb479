pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Templates as T
import Velmo.Design
import Velmo.UI

// The answer of "Check for Updates…": a small modal card over the window. Closing it any other
// way than with a button counts as the last button ("Later", or the only "OK").
Popup {
    id: alert

    // Null only while the shell has no model.
    required property AppModel app

    objectName: "updateAlert"
    parent: T.Overlay.overlay
    anchors.centerIn: parent
    width: 400
    padding: 22
    modal: true
    closePolicy: Popup.CloseOnEscape
    onClosed: {
        if (app?.updateAlertShown)
            app.chooseUpdateAlertButton(app.updateAlertButtons.length > 1 ? 1 : 0)
    }

    // Opened and closed from the model: the popup's own closing would undo a binding of `visible`.
    function follow() {
        if (app?.updateAlertShown)
            open()
        else
            close()
    }
    Connections {
        target: alert.app
        function onUpdateAlertChanged() { alert.follow() }
    }
    Component.onCompleted: follow()

    T.Overlay.modal: Rectangle {
        color: Qt.rgba(0, 0, 0, Theme.dark ? 0.45 : 0.22)
    }

    background: Sticker {
        radius: 18
        fill: Theme.glassStrong
        shadow: 4
        outline: 2
    }

    contentItem: Column {
        spacing: 10

        Text {
            objectName: "updateAlertTitle"
            width: parent.width
            text: alert.app?.updateAlertTitle ?? ""
            font: BrandFonts.display(18, Font.Bold)
            color: Theme.fg
            wrapMode: Text.Wrap
        }
        Text {
            width: parent.width
            text: alert.app?.updateAlertMessage ?? ""
            font: BrandFonts.text(13, Font.Normal)
            color: Theme.mute
            wrapMode: Text.Wrap
            lineHeight: 1.15
        }
        Item {
            width: 1
            height: 6
        }
        // The first button is the default one and sits on the right.
        Row {
            anchors.right: parent.right
            layoutDirection: Qt.RightToLeft
            spacing: 10
            Repeater {
                model: alert.app?.updateAlertButtons ?? []
                StickerButton {
                    required property int index
                    required property string modelData
                    objectName: "updateAlertButton " + index
                    text: modelData
                    kind: index === 0 ? StickerButtonStyle.Primary : StickerButtonStyle.Secondary
                    onClicked: alert.app?.chooseUpdateAlertButton(index)
                }
            }
        }
    }
}
