pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Velmo.Design
import Velmo.UI

// The frame every guided assistant flow is drawn in: the side panel with the mascot, the tag, the
// flow's title, its numbered steps and guardrails, and the main column with "Close" over the
// flow's own content, with the flow's actions pinned under it. Sized from the host's window; it
// keeps no state of its own.
FocusScope {
    id: root

    property string title
    property var steps: []
    property int current: 0
    property var guardrails: []
    property string mood: "wave"
    // Set by the host: the window the frame fits, and the plain layout (no fixed height, no scroll).
    property size flowWindowSize: Qt.size(1440, 900)
    property bool flowPlainLayout: false
    default property alias content: holder.data
    // The flow's action rows, stacked at the foot of the main column and kept in view while the
    // content scrolls; a flow shows the one of its step.
    property alias actions: actionColumn.data
    // Said first, above every step, in a build without the assistant's online service: nothing in
    // the flow can run without it. A flow that says it in its own words sets it empty.
    property string serviceMissing: App ? App.serviceMissing : ""

    signal closeRequested()

    readonly property bool dark: Theme.dark

    function tracked(f: font, spacing: real): font {
        f.letterSpacing = spacing
        return f
    }
    readonly property real plainHeight: Math.max(side.naturalHeight, topBar.height + holder.y - scroller.inset + holder.implicitHeight + 56 + footer.height)

    NobiFlowFrame {
        id: frame
        window: root.flowWindowSize
        steps: root.steps
        current: root.current
    }

    implicitWidth: frame.width
    implicitHeight: flowPlainLayout ? plainHeight : frame.height
    width: implicitWidth
    height: implicitHeight
    focus: true
    Keys.onEscapePressed: root.closeRequested()
    // Each step starts at its top, wherever the step before was scrolled to.
    onCurrentChanged: scroller.contentY = 0

    Rectangle {
        id: side
        readonly property real naturalHeight: sideColumn.implicitHeight + guardrailColumn.implicitHeight + 3 * frame.sideInset
        width: frame.sidePanelWidth
        height: root.height
        clip: true
        color: root.dark ? "#1B1A36" : Theme.palette.tile

        Column {
            id: sideColumn
            x: frame.sideInset
            y: frame.sideInset
            width: side.width - 2 * frame.sideInset
            spacing: 16

            Item {
                width: parent.width
                height: frame.mascotSize
                NobiView {
                    anchors.horizontalCenter: parent.horizontalCenter
                    mood: root.mood
                    size: frame.mascotSize
                    palette: undefined
                    bubble: undefined
                    tight: true
                    tracksPointer: false
                    still: false
                }
            }
            RoundRect {
                width: tag.implicitWidth + 18
                height: tag.implicitHeight + 6
                radius: height / 2
                color: Theme.ink
                Text {
                    id: tag
                    anchors.centerIn: parent
                    text: "✦ POWERED BY NOBI"
                    font: root.tracked(BrandFonts.mono(10.5, Font.Bold), 0.8)
                    color: "white"
                }
            }
            Text {
                objectName: "flowTitle"
                width: parent.width
                height: Math.min(implicitHeight, 2.4 * frame.titleSize)
                text: root.title
                font: BrandFonts.displayHeading(frame.titleSize, -0.03)
                color: Theme.fg
                wrapMode: Text.WordWrap
                maximumLineCount: 2
                fontSizeMode: Text.Fit
                minimumPixelSize: Math.round(frame.titleSize * 0.8)
                elide: Text.ElideRight
            }
            Column {
                width: parent.width
                spacing: 8
                Repeater {
                    model: frame.stepRows
                    delegate: Row {
                        id: stepRow
                        required property flowStepRow modelData
                        required property int index
                        objectName: "step" + index
                        spacing: 8
                        RoundRect {
                            width: 22
                            height: 22
                            radius: 11
                            color: stepRow.modelData.state === "upcoming" ? Theme.line : Theme.palette.body
                            Text {
                                anchors.centerIn: parent
                                text: stepRow.modelData.badge
                                font: BrandFonts.mono(10.5, Font.Bold)
                                color: stepRow.modelData.state === "upcoming" ? Theme.mute : Theme.palette.onAccent
                            }
                        }
                        Text {
                            anchors.verticalCenter: parent.verticalCenter
                            width: sideColumn.width - 30
                            text: stepRow.modelData.label
                            font: BrandFonts.text(13, stepRow.modelData.state === "current" ? Font.Bold : Font.Medium)
                            color: stepRow.modelData.state === "upcoming" ? Theme.mute : Theme.fg
                            elide: Text.ElideRight
                        }
                    }
                }
            }
        }

        Column {
            id: guardrailColumn
            x: frame.sideInset
            anchors.bottom: parent.bottom
            anchors.bottomMargin: frame.sideInset
            width: side.width - 2 * frame.sideInset
            spacing: 5
            Repeater {
                model: root.guardrails
                delegate: Text {
                    required property string modelData
                    width: guardrailColumn.width
                    text: "✓ " + modelData
                    font: BrandFonts.text(11.5, Font.Normal)
                    color: Theme.mute
                    wrapMode: Text.WordWrap
                }
            }
        }
    }

    Rectangle {
        id: main
        x: frame.sidePanelWidth
        width: root.width - frame.sidePanelWidth
        height: root.height
        color: Theme.glass

        Item {
            id: topBar
            width: parent.width
            height: 16 + closeText.implicitHeight
            Text {
                id: closeText
                objectName: "flowClose"
                anchors.right: parent.right
                anchors.rightMargin: 22
                y: 16
                text: "Close"
                font: BrandFonts.text(12.5, Font.Medium)
                color: Theme.fg
                TapHandler { onTapped: root.closeRequested() }
                Accessible.role: Accessible.Button
                Accessible.name: text
                activeFocusOnTab: true
                KeyClick.onClicked: root.closeRequested()
                HoverHandler { cursorShape: Qt.PointingHandCursor }
            }
        }

        Flickable {
            id: scroller
            objectName: "flowScroller"
            readonly property real inset: root.flowPlainLayout ? 28 : frame.contentInset
            readonly property bool scrolls: contentHeight > height + 0.5
            anchors.top: topBar.bottom
            anchors.bottom: footer.top
            width: parent.width
            clip: true
            interactive: !root.flowPlainLayout
            contentWidth: width
            contentHeight: holder.y + holder.implicitHeight + inset
            boundsBehavior: Flickable.StopAtBounds
            ScrollBar.vertical: ScrollBar { policy: root.flowPlainLayout ? ScrollBar.AlwaysOff : ScrollBar.AlwaysOn }

            Text {
                id: missingNote
                objectName: "flowServiceMissing"
                visible: text.length > 0
                x: scroller.inset
                y: scroller.inset
                width: scroller.width - 2 * scroller.inset
                text: root.serviceMissing
                font: BrandFonts.text(12.5, Font.Normal)
                color: Theme.warningText
                wrapMode: Text.WordWrap
            }
            Item {
                id: holder
                x: scroller.inset
                y: scroller.inset + (missingNote.visible ? missingNote.height + 14 : 0)
                width: scroller.width - 2 * scroller.inset
                implicitHeight: childrenRect.height
            }
        }

        // The actions of the step, over the foot of the column; a hairline above them while the
        // content scrolls under it.
        Item {
            id: footer
            objectName: "flowActions"
            anchors.bottom: parent.bottom
            width: parent.width
            // Not hidden when empty: the column counts only rows that show, and none would in a
            // hidden footer.
            height: actionColumn.implicitHeight > 0 ? actionColumn.implicitHeight + 14 + scroller.inset : 0
            Rectangle {
                visible: scroller.scrolls
                width: parent.width
                height: 1
                color: Theme.line
            }
            Column {
                id: actionColumn
                x: scroller.inset
                y: 14
                width: parent.width - 2 * scroller.inset
                spacing: 10
            }
        }
    }
}
