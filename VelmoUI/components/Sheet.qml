import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Templates as T
import Velmo.Design

// A modal sheet over the window: a title, an optional subtitle, the caller's content and a row of
// buttons at the bottom right. A sheet taller than the window scrolls everything above the
// buttons, which stay at its foot. Shown while `shown`; the sheet never closes itself: Escape and a
// click outside it ask the model through `dismissed()`, which decides.
Popup {
    id: sheet

    property bool shown: false
    property string title
    property string subtitle
    property real sheetWidth: 520
    // The buttons, right to left: the default one first.
    property alias buttons: buttonRow.data
    default property alias content: body.data
    // In their place, for a caller whose content and buttons need nothing from outside them while
    // the sheet is closed: components made only while it is shown, at once when it opens. The
    // buttons' one item holds them in a row of their own, right to left.
    property Component shownContent
    property Component shownButtons

    signal dismissed()

    parent: T.Overlay.overlay
    anchors.centerIn: parent
    width: Math.min(sheetWidth, (parent?.width ?? sheetWidth) - 48)
    height: Math.min(implicitHeight, (parent?.height ?? implicitHeight) - 48)
    padding: 26
    modal: true
    closePolicy: Popup.NoAutoClose
    focus: true

    // Opened and closed from `shown`: the popup's own closing would undo a binding of `visible`.
    onShownChanged: shown ? open() : close()
    Component.onCompleted: if (shown) open()

    T.Overlay.modal: Rectangle {
        color: Qt.rgba(0, 0, 0, Theme.dark ? 0.45 : 0.22)
    }

    // Its own face, texts and scroll bar are built only while shown, at once when it opens: a page
    // holds sheets that are rarely opened. (The file has no bound components: the popup makes its
    // items later, in a context of their own. The popup sizes the loader, and it the sticker.)
    background: Loader {
        active: sheet.shown || sheet.visible
        sourceComponent: Sticker {
            radius: 22
            fill: Theme.glassStrong
            shadow: 5
            outline: 2
            OutsideClickArea {
                popup: sheet
                onClicked: sheet.dismissed()
            }
        }
    }

    contentItem: FocusScope {
        implicitHeight: column.implicitHeight + foot.height
        focus: true
        Keys.onEscapePressed: sheet.dismissed()

        Flickable {
            id: scroller
            objectName: "sheetBody"
            readonly property bool scrolls: contentHeight > height + 0.5
            width: parent.width
            height: parent.height - foot.height
            contentWidth: width
            contentHeight: column.implicitHeight
            boundsBehavior: Flickable.StopAtBounds
            interactive: scrolls
            // Only a body cut by the foot is clipped, so that a short one keeps its shadows whole.
            clip: scrolls
            ScrollBar.vertical: bar.item

            Column {
                id: column
                width: scroller.width
                spacing: 12

                Loader {
                    width: parent.width
                    active: sheet.shown || sheet.visible
                    sourceComponent: Text {
                        objectName: "sheetTitle"
                        text: sheet.title
                        font: BrandFonts.display(22, Font.Bold)
                        color: Theme.fg
                        wrapMode: Text.Wrap
                    }
                }
                Loader {
                    width: parent.width
                    visible: sheet.subtitle.length > 0
                    active: sheet.shown || sheet.visible
                    sourceComponent: Text {
                        text: sheet.subtitle
                        font: BrandFonts.text(13, Font.Normal)
                        color: Theme.mute
                        wrapMode: Text.Wrap
                        lineHeight: 1.15
                    }
                }
                Column {
                    id: body
                    width: parent.width
                    spacing: 10
                    // Repeaters: Qt 6.4's loader refuses a component of a file whose components
                    // are bound.
                    Repeater {
                        model: sheet.shownContent && (sheet.shown || sheet.visible) ? 1 : 0
                        delegate: sheet.shownContent
                    }
                }
            }
        }

        // In the sheet's right margin, beside the body rather than over it.
        Loader {
            id: bar
            active: sheet.shown || sheet.visible
            sourceComponent: ScrollBar {
                parent: scroller.parent
                x: scroller.width + 8
                height: scroller.height
                policy: scroller.scrolls ? ScrollBar.AlwaysOn : ScrollBar.AlwaysOff
            }
        }

        // The buttons, kept in view; a hairline above them while the body scrolls under it.
        Item {
            id: foot
            anchors.bottom: parent.bottom
            width: parent.width
            // The gaps the buttons always had below the body.
            height: buttonRow.implicitHeight > 0 ? buttonRow.implicitHeight + 30 : 24
            Rectangle {
                visible: scroller.scrolls
                width: parent.width
                height: 1
                color: Theme.line
            }
            Row {
                id: buttonRow
                objectName: "sheetButtons"
                anchors.right: parent.right
                anchors.bottom: parent.bottom
                layoutDirection: Qt.RightToLeft
                spacing: 10
                Repeater {
                    model: sheet.shownButtons && (sheet.shown || sheet.visible) ? 1 : 0
                    delegate: sheet.shownButtons
                }
            }
        }
    }
}
