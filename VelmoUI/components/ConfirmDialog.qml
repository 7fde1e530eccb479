import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Templates as T
import Velmo.Design
import Velmo.UI

// A question before an action: its texts come whole from the model (`Confirmation`), and a
// destructive confirmation's button is drawn as danger. Shown while `shown`; Escape, a click
// outside and the cancel button all cancel.
// A page holds several of these and most are never opened: the popup itself is made only while
// shown, at once when it opens, and goes once it has closed. Where it is declared it takes no
// room: a hidden item, which positioners pass over.
Item {
    id: dialog

    property bool shown: false
    property confirmation confirmation
    // The card's width where the window is wide enough for it.
    property real cardWidth: 400

    signal confirmed()
    signal cancelled()

    visible: false

    Loader {
        id: holder
        // Until the popup has closed.
        property bool open: false
        active: dialog.shown || holder.open
        sourceComponent: Popup {
            id: popup
            readonly property bool shown: dialog.shown

            parent: T.Overlay.overlay
            anchors.centerIn: parent
            width: Math.min(dialog.cardWidth, (parent?.width ?? dialog.cardWidth) - 48)
            padding: 22
            modal: true
            closePolicy: Popup.NoAutoClose
            focus: true

            onShownChanged: shown ? open() : close()
            onVisibleChanged: holder.open = visible
            Component.onCompleted: if (shown) open()

            T.Overlay.modal: Rectangle {
                color: Qt.rgba(0, 0, 0, Theme.dark ? 0.45 : 0.22)
            }

            background: Sticker {
                radius: 18
                fill: Theme.glassStrong
                shadow: 4
                outline: 2
                OutsideClickArea {
                    popup: popup
                    onClicked: dialog.cancelled()
                }
            }

            contentItem: FocusScope {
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
}
