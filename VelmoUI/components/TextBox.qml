pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Templates as T
import Velmo.Design
import Velmo.UI

// A text field in a rounded box (give the box its colour, radius and border) that grows with its
// text from `minimumLines` to `maximumLines`, and past them scrolls the text inside the box, by the
// wheel and with the cursor, with a scroll bar and the box's edge drawn over the text. A text that
// fits stands still and leaves the wheel to the page. A box of one line does not wrap, and Return
// in it is `submitted()`. Tab and Shift+Tab move on from the box, as from any field.
RoundRect {
    id: box

    property int minimumLines: 1
    property int maximumLines: 1
    // The field itself, for what else it is given (its name, for one).
    readonly property alias input: input
    property alias text: input.text
    property alias font: input.font
    property alias placeholderText: input.placeholderText
    property alias padding: input.padding
    readonly property bool multiline: maximumLines > 1

    signal submitted()

    height: scroller.height

    Flickable {
        id: scroller
        width: parent.width
        height: box.multiline
            ? Math.min(Math.max(input.contentHeight, box.minimumLines * input.lineHeight), box.maximumLines * input.lineHeight)
              + input.topPadding + input.bottomPadding
            : input.lineHeight + input.topPadding + input.bottomPadding
        contentWidth: width
        contentHeight: input.height
        readonly property bool overflows: contentHeight > height + 0.5
        onOverflowsChanged: if (!overflows) contentY = 0
        interactive: overflows
        clip: overflows
        boundsBehavior: Flickable.StopAtBounds
        T.ScrollBar.vertical: PageScrollBar {
            policy: scroller.overflows ? T.ScrollBar.AlwaysOn : T.ScrollBar.AlwaysOff
        }
        // The cursor's line in view, as the text under it grows or the cursor moves.
        function follow(cursor: rect) {
            if (!overflows) {
                contentY = 0
            } else if (cursor.y < contentY) {
                contentY = Math.max(0, cursor.y - input.topPadding)
            } else if (cursor.y + cursor.height > contentY + height) {
                contentY = Math.min(cursor.y + cursor.height + input.bottomPadding, contentHeight) - height
            }
        }

        TextArea {
            id: input
            width: scroller.width
            // The whole box takes clicks, a text shorter than its first lines included; one line
            // stands in a box of one line's height.
            height: box.multiline ? Math.max(implicitHeight, scroller.height) : scroller.height
            onCursorRectangleChanged: scroller.follow(cursorRectangle)
            placeholderTextColor: Theme.placeholder
            wrapMode: box.multiline ? TextEdit.Wrap : TextEdit.NoWrap
            color: Theme.fg
            selectByMouse: true
            background: null
            readonly property real lineHeight: fontMetrics.lineSpacing
            FontMetrics { id: fontMetrics; font: input.font }
            KeptTextLayout { document: input.textDocument }
            Keys.onReturnPressed: event => {
                if (box.multiline)
                    event.accepted = false
                else
                    box.submitted()
            }
            // Tab goes on to the next stop, as Shift+Tab goes back: a field of the form, not a
            // place for tab characters.
            Keys.onTabPressed: event => {
                const next = input.nextItemInFocusChain(true)
                if (next && next !== input)
                    next.forceActiveFocus(Qt.TabFocusReason)
            }
        }
    }
    // Over a text scrolled under the box's edge, the edge again.
    RoundRect {
        anchors.fill: parent
        visible: scroller.overflows
        color: "transparent"
        radius: box.radius
        border.width: box.border.width
        border.color: box.border.color
    }
}
