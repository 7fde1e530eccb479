import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Templates as T
import Velmo.Design
import Velmo.UI

// A modal sheet whose content brings its own header: the connect panel and the new-app setup.
// The content is built each time the sheet opens, so that it starts afresh, and scrolls when the
// window is shorter than it, above its action row, which stays at the sheet's foot. Escape and a
// click outside ask through `dismissed()`.
Popup {
    id: sheet

    property bool shown: false
    property real sheetWidth: 720
    // The content's QML file.
    property url source

    signal dismissed()

    parent: T.Overlay.overlay
    anchors.centerIn: parent
    width: Math.min(sheetWidth, (parent?.width ?? sheetWidth) - 48)
    height: Math.min(implicitHeight, (parent?.height ?? implicitHeight) - 48)
    padding: 28
    modal: true
    closePolicy: Popup.NoAutoClose
    focus: true

    onShownChanged: shown ? open() : close()
    Component.onCompleted: if (shown) open()

    T.Overlay.modal: Rectangle {
        color: Qt.rgba(0, 0, 0, Theme.dark ? 0.45 : 0.22)
    }

    // Its face and frame are built only while shown, as its content is: the window holds several
    // of these. (The popup sizes the loaders, and they their items.)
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

    contentItem: Loader {
        active: sheet.shown || sheet.visible
        focus: true
        sourceComponent: FocusScope {
            readonly property Item actionRow: body.item?.actionRow ?? null
            // Room below the content for the band under its last row of pills: the body's when it
            // has the last row, else the foot's.
            implicitHeight: scroller.contentHeight + foot.height
            focus: true
            Keys.onEscapePressed: sheet.dismissed()

            Flickable {
                id: scroller
                objectName: "sheetBody"
                readonly property bool scrolls: contentHeight > height + 0.5
                width: parent.width
                height: parent.height - foot.height
                contentWidth: width
                contentHeight: (body.item ? body.item.implicitHeight : 0) + (parent.actionRow ? 0 : 8)
                boundsBehavior: Flickable.StopAtBounds
                interactive: scrolls
                // Only a body cut by the foot is clipped, so that a short one keeps its shadows whole.
                clip: scrolls
                ScrollBar.vertical: bar.item
                Loader {
                    id: body
                    width: parent.width
                    active: sheet.shown
                    source: sheet.source
                    // Content with a way out of its own (a Close button) shows it here and asks
                    // through it as Escape does.
                    onLoaded: {
                        if (item.hasOwnProperty("inSheet"))
                            item.inSheet = true
                        if (typeof item.closeRequested === "function")
                            item.closeRequested.connect(sheet.dismissed)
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

            // The content's action row (its `actionRow`, when it names one), taken out of its column
            // and kept at the sheet's foot; a hairline above it while the body scrolls under it.
            Item {
                id: foot
                anchors.bottom: parent.bottom
                width: parent.width
                height: (parent.actionRow?.height ?? 0) > 0 ? parent.actionRow.height + 26 : 0
                Rectangle {
                    visible: scroller.scrolls && foot.height > 0
                    width: parent.width
                    height: 1
                    color: Theme.line
                }
            }
            onActionRowChanged: {
                if (actionRow) {
                    actionRow.parent = foot
                    actionRow.y = 18
                }
            }
        }
    }
}
