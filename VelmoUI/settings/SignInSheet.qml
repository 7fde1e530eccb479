pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Templates as T
import Velmo.Design
import Velmo.UI

// The modal sheet in which the user signs in to the Velmo account: the mascot's greeting, the
// sign-in panel and the sheet's promise with a way out. Reports each showing, and closes itself
// only when the account becomes a signed-in one. Without an account store it says why in the
// heading's place and offers only Close.
Popup {
    id: sheet

    required property AccountModel account
    property bool shown: false

    // The presenter ends the sheet.
    signal closeRequested()

    readonly property bool dark: Theme.dark

    parent: T.Overlay.overlay
    anchors.centerIn: parent
    width: Math.min(560, (parent?.width ?? 560) - 48)
    padding: 0
    modal: true
    closePolicy: Popup.NoAutoClose
    focus: true

    onShownChanged: shown ? open() : close()
    Component.onCompleted: if (shown) open()
    onOpened: account.sheetShown()

    Connections {
        target: sheet.account
        function onSignedInNow() { sheet.closeRequested() }
    }

    T.Overlay.modal: Rectangle {
        color: Qt.rgba(0, 0, 0, Theme.dark ? 0.45 : 0.22)
    }

    background: Sticker {
        radius: 22
        fill: Theme.glass
        shadow: 5
        outline: 2
    }

    contentItem: FocusScope {
        implicitHeight: column.implicitHeight
        focus: true
        Keys.onEscapePressed: sheet.closeRequested()

        Column {
            id: column
            width: parent.width

            Row {
                x: 24
                topPadding: 24
                bottomPadding: 24
                width: parent.width - 48
                spacing: 18
                NobiView {
                    id: mascot
                    objectName: "signInMascot"
                    mood: sheet.account.mood
                    size: 120
                    palette: undefined
                    bubble: undefined
                    tight: true
                    tracksPointer: false
                    still: false
                }
                Column {
                    width: parent.width - mascot.width - parent.spacing
                    spacing: 8
                    Text {
                        text: sheet.account.texts.eyebrow
                        font: BrandFonts.monoCapsLabel
                        color: sheet.dark ? Theme.palette.belly : Theme.palette.text
                    }
                    Text {
                        objectName: "signInHeading"
                        width: parent.width
                        text: sheet.account.heading
                        font: sheet.account.available ? BrandFonts.displayHeading(30, -0.045)
                                                      : BrandFonts.displayHeading(20, -0.02)
                        color: Theme.fg
                        wrapMode: Text.Wrap
                    }
                    Text {
                        width: parent.width
                        visible: text !== ""
                        text: sheet.account.note
                        font: BrandFonts.text(13, Font.Normal)
                        color: Theme.mute
                        wrapMode: Text.Wrap
                        lineHeight: 1.1
                    }
                }
            }

            SignInPanel {
                visible: sheet.account.available
                x: 24
                width: parent.width - 48
                account: sheet.account
            }

            Item {
                width: parent.width
                height: footer.implicitHeight + 48
                Text {
                    anchors.left: parent.left
                    anchors.leftMargin: 24
                    anchors.verticalCenter: parent.verticalCenter
                    visible: sheet.account.available
                    text: sheet.account.texts.promise
                    font: BrandFonts.text(11.5, Font.Medium)
                    color: Theme.mute
                }
                T.AbstractButton {
                    id: footer
                    objectName: "notNowButton"
                    anchors.right: parent.right
                    anchors.rightMargin: 24
                    anchors.verticalCenter: parent.verticalCenter
                    hoverEnabled: true
                    padding: 4
                    implicitWidth: implicitContentWidth + leftPadding + rightPadding
                    implicitHeight: implicitContentHeight + topPadding + bottomPadding
                    onClicked: sheet.closeRequested()
                    contentItem: Text {
                        text: sheet.account.closeTitle
                        font: BrandFonts.text(12.5, Font.Medium)
                        color: footer.hovered ? Theme.fg : Theme.mute
                    }
                }
            }
        }
    }
}
