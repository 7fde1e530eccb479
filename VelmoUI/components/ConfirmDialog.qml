import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Templates as T
import Velmo.Design
import Velmo.UI

// A question before an action: its texts come whole from the model (`Confirmation`), and a
// destructive confirmation's button is drawn as danger. Shown while `shown`; Escape, a click
// outside and the cancel button all cancel.
Popup {
    id: dialog

    property bool shown: false
    property confirmation confirmation

    signal confirmed()
    signal cancelled()

    parent: T.Overlay.overlay
    anchors.centerIn: parent
    width: Math.min(400, (parent?.width ?? 400) - 48)
    padding: 22
    modal: true
    closePolicy: Popup.NoAutoClose
    focus: true

    onShownChanged: shown ? open() : close()
    Component.onCompleted: if (shown) open()

    T.Overlay.modal: Rectangle {
        color: Qt.rgba(0, 0, 0, Theme.dark ? 0.45 : 0.22)
    }

    // The face and the content are built only while shown, at once when it opens: a page holds
    // several of these, and most are never opened. (The file has no bound components: the popup
    // makes these items later, in a context of its own.) The popup sizes the loaders, and they
    // their items.
    background: Loader {
        active: dialog.shown || dialog.visible
        sourceComponent: Sticker {
            radius: 18
            fill: Theme.glassStrong
            shadow: 4
            outline: 2
            OutsideClickArea {
                popup: dialog
                onClicked: dialog.cancelled()
            }
        }
    }

    contentItem: Loader {
        active: dialog.shown || dialog.visible
        focus: true
        sourceComponent: FocusScope {
            implicitHeight: column.implicitHeight
            focus: true
            Keys.onEscapePressed: dialog.cancelled()
            Keys.onReturnPressed: dialog.confirmed()

            Column {
                id: column
                width: parent.width
                spacing: 10

                Text {
                    objectName: "confirmTitle"
                    width: parent.width
                    text: dialog.confirmation.title
                    font: BrandFonts.display(18, Font.Bold)
                    color: Theme.fg
                    wrapMode: Text.Wrap
                }
                Text {
                    objectName: "confirmMessage"
                    width: parent.width
                    visible: text.length > 0
                    text: dialog.confirmation.message
                    font: BrandFonts.text(13, Font.Normal)
                    color: Theme.mute
                    wrapMode: Text.Wrap
                    lineHeight: 1.15
                }
                Item {
                    width: 1
                    height: 6
                }
                Row {
                    anchors.right: parent.right
                    layoutDirection: Qt.RightToLeft
                    spacing: 10
                    StickerButton {
                        objectName: "confirmButton"
                        text: dialog.confirmation.confirmTitle
                        kind: dialog.confirmation.destructive ? StickerButtonStyle.Danger : StickerButtonStyle.Primary
                        onClicked: dialog.confirmed()
                    }
                    StickerButton {
                        objectName: "cancelButton"
                        text: dialog.confirmation.cancelTitle
                        kind: StickerButtonStyle.Secondary
                        onClicked: dialog.cancelled()
                    }
                }
            }
        }
    }
}
