import QtQuick
import QtQuick.Templates as T
import Velmo.Design
import Velmo.UI

// The answer of "Check for Updates…": a small modal card over the window. Closing it any other
// way than with a button counts as the last button ("Later", or the only "OK").
BarePopup {
    id: alert

    // The shell's: it decides when the alert is first made.
    required property UpdateAlertModel model

    objectName: "updateAlert"
    parent: T.Overlay.overlay
    anchors.centerIn: parent
    width: 400
    padding: 22
    modal: true
    closePolicy: T.Popup.CloseOnEscape
    onClosed: model.dismiss()

    // Opened and closed from the model: the popup's own closing would undo a binding of `visible`.
    function follow() {
        if (model.shown)
            open()
        else
            close()
    }
    Connections {
        target: alert.model
        function onAlertChanged() { alert.follow() }
    }
    Component.onCompleted: follow()

    T.Overlay.modal: Rectangle {
        color: Qt.rgba(0, 0, 0, Theme.dark ? 0.45 : 0.22)
    }

    // The face and the content are built only while shown, at once when it opens, as a
    // confirmation's are. (The file has no bound components: the popup makes these items later, in
    // a context of its own.) The popup sizes the loaders, and they their items.
    background: Loader {
        active: alert.model.shown || alert.visible
        sourceComponent: Sticker {
            radius: 18
            fill: Theme.glassStrong
            shadow: 4
            outline: 2
        }
    }

    contentItem: Loader {
        active: alert.model.shown || alert.visible
        sourceComponent: Column {
            spacing: 10

            Text {
                objectName: "updateAlertTitle"
                width: parent.width
                text: alert.model.title
                font: BrandFonts.display(18, Font.Bold)
                color: Theme.fg
                wrapMode: Text.Wrap
            }
            Text {
                width: parent.width
                text: alert.model.message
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
                    model: alert.model.buttons
                    StickerButton {
                        required property int index
                        required property string modelData
                        objectName: "updateAlertButton " + index
                        text: modelData
                        kind: index === 0 ? StickerButtonStyle.Primary : StickerButtonStyle.Secondary
                        onClicked: alert.model.choose(index)
                    }
                }
            }
        }
    }
}
