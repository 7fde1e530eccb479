import QtQuick
import QtQuick.Templates as T
import Velmo.Design

// A pop-up menu of the shell, on a glass card. Its entries are made only while it is shown (the
// locale menu holds one per locale of the project): the callers make them while `filled`, which
// turns on as the menu opens, before its first frame, and off once it has closed. It is drawn from
// the templates alone, laid out as the Basic style lays out a menu, so that the window's first frame
// needs nothing of the style.
T.Menu {
    id: menu

    property bool filled: false

    padding: 6
    margins: 0
    implicitWidth: Math.max(200, contentItem.implicitWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset,
                             contentHeight + topPadding + bottomPadding)

    onAboutToShow: filled = true
    // Later: the closing may come from an entry's own handler, which must not lose its entry.
    onClosed: Qt.callLater(() => {
        if (!menu.visible)
            menu.filled = false
    })

    // A list taller than the window scrolls, with a thin indicator while it moves.
    contentItem: ListView {
        implicitHeight: contentHeight
        model: menu.contentModel
        interactive: Window.window ? contentHeight + menu.topPadding + menu.bottomPadding > Window.window.height
                                   : false
        clip: true
        currentIndex: menu.currentIndex

        T.ScrollIndicator.vertical: T.ScrollIndicator {
            id: indicator
            implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset,
                                    implicitContentWidth + leftPadding + rightPadding)
            implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset,
                                     implicitContentHeight + topPadding + bottomPadding)
            padding: 2
            contentItem: Rectangle {
                implicitWidth: 2
                implicitHeight: 2
                color: indicator.palette.mid
                visible: indicator.size < 1.0
                opacity: 0
                states: State {
                    name: "active"
                    when: indicator.active
                    PropertyChanges { indicator.contentItem.opacity: 0.75 }
                }
                transitions: Transition {
                    from: "active"
                    SequentialAnimation {
                        PauseAnimation { duration: 450 }
                        NumberAnimation { target: indicator.contentItem; property: "opacity"; duration: 200; to: 0 }
                    }
                }
            }
        }
    }

    background: RoundRect {
        implicitWidth: 200
        radius: 10
        color: Theme.glass
        border.width: 1
        border.color: Theme.glassBorder
    }
}
