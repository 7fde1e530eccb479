import QtQuick
import QtQuick.Templates as T
import Velmo.Design

// The theme handed to the stock controls of one window: its palette, which every ComboBox list,
// menu and tooltip inherits, where the shared tooltip stands, and the keyboard's focus ring.
Item {
    id: root
    required property QtObject window

    function apply() {
        const palette = root.window.palette
        palette.window = Theme.glass
        palette.windowText = Theme.fg
        palette.base = Theme.field
        palette.alternateBase = Theme.pill
        palette.text = Theme.fg
        // A picked or hovered entry of a list: lighter than the list in either scheme.
        palette.light = Theme.dark ? Theme.bubble : Theme.pill
        palette.highlightedText = Theme.fg
        palette.button = Theme.glass
        palette.buttonText = Theme.fg
        // Between the face and its text, as the role says: an open or pressed picker's face keeps
        // the scheme's contrast with its text (Qt's light grey under the dark scheme's light text
        // did not), and a scroll bar or a box's edge still stands out from the face.
        palette.mid = Qt.tint(Theme.glass, Qt.rgba(Theme.fg.r, Theme.fg.g, Theme.fg.b, 0.35))
        palette.toolTipBase = Theme.bubble
        palette.toolTipText = Theme.fg
        palette.placeholderText = Theme.placeholder
        palette.disabled.windowText = Theme.mute
        palette.disabled.text = Theme.mute
        palette.disabled.buttonText = Theme.mute
    }

    function placeToolTip() {
        // Above what it explains, or below when the window's top edge leaves no room: never over it.
        const tip = T.ToolTip.toolTip
        tip.y = Qt.binding(function() {
            const owner = tip.parent
            if (!owner)
                return 0
            const top = owner.mapToItem(null, 0, 0).y
            return top >= tip.implicitHeight + tip.topMargin + 4 ? -tip.implicitHeight - 4 : owner.height + 4
        })
        // A long help text wraps into a block rather than running across the window.
        tip.contentWidth = Qt.binding(function() { return Math.min(tip.contentItem.implicitWidth, 360) })
    }

    Component.onCompleted: apply()

    // The shared tooltip, and with it the plain Controls module its file imports, is made once the
    // first frame is out: nothing can be hovered for long enough to show it before then.
    Connections {
        id: firstFrame
        target: root.window
        function onFrameSwapped() {
            firstFrame.enabled = false
            // Not while the frame's signal is still being delivered.
            Qt.callLater(root.placeToolTip)
        }
    }

    Connections {
        target: Theme
        function onThemeChanged() { root.apply() }
    }

    // The focus ring on what the keyboard reached, Return on a focused button, focus given back
    // when a popup closes.
    KeyboardFocus {
        objectName: "keyboardFocus"
        window: root.window
    }
}
