pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Templates as T
import Velmo.Design
import Velmo.UI

// The open conversation's card in the ask-assistant drawer: what it is about, its messages and
// option cards, the last applied option, the typing row and the error line, and the composer with
// its suggested questions. In a file of its own, so that its types don't load before the window's
// first frame.
Sticker {
    id: root

    required property AskNobiDrawerModel drawer
    readonly property color accentText: Theme.dark ? Theme.palette.belly : Theme.palette.text

    radius: 18
    fill: Theme.glass
    outline: 2
    shadow: 5
    clip: true

    // --- header ---
    Row {
        id: header
        x: 16
        y: 16
        width: parent.width - 32
        spacing: 10
        NobiView {
            id: mascot
            mood: root.drawer.sending ? "scan" : "clip"
            size: 44
            palette: undefined
            bubble: undefined
            tight: true
            tracksPointer: false
            still: false
        }
        Column {
            width: header.width - mascot.width - close.width - 2 * header.spacing
            spacing: 3
            Text {
                text: root.drawer.label
                font: BrandFonts.monoCapsLabel
                color: root.accentText
            }
            Text {
                objectName: "drawerTitle"
                width: parent.width
                text: root.drawer.title
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                maximumLineCount: 2
                elide: Text.ElideRight
                font: BrandFonts.display(15, Font.Bold)
                color: Theme.fg
            }
        }
        T.AbstractButton {
            id: close
            objectName: "closeDrawer"
            width: 26
            height: 26
            Accessible.name: "Close Ask Nobi"
            onClicked: root.drawer.close()
            contentItem: Text {
                text: "✕"
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
                font: BrandFonts.text(13, Font.DemiBold)
                color: Theme.fg
            }
        }
    }
    Rectangle {
        id: line
        y: header.y + header.height + 12
        width: parent.width
        height: 1
        color: Theme.line
    }

    // --- conversation ---
    Flickable {
        id: list
        objectName: "conversation"
        anchors.top: line.bottom
        anchors.bottom: composer.top
        width: parent.width
        clip: true
        contentWidth: width
        contentHeight: conversation.y + conversation.implicitHeight
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar { policy: ScrollBar.AsNeeded }

        // A new message brings the last one's row to the bottom of the view; the start of a send
        // brings the typing row into view. Rows take their final heights over the next frames, so
        // the chosen target is kept (and met again as the content settles) until the user scrolls
        // or another one is chosen. It hangs on rows above what appears later, so the option
        // message coming in below moves nothing; a failure comes into view with its way to retry.
        readonly property int shownCount: root.drawer.messageCount
        readonly property bool shownSending: root.drawer.sending
        readonly property bool shownFailure: root.drawer.error !== ""
        property string pin: ""
        // Made as the conversation opens, with its messages there already: it starts at
        // the last one (or the typing row), as a conversation changing under it would.
        Component.onCompleted: {
            pin = root.drawer.sending ? "typing" : "last";
            Qt.callLater(list.follow);
        }
        onShownCountChanged: {
            pin = "last";
            Qt.callLater(list.follow);
        }
        onShownSendingChanged: {
            if (shownSending) {
                pin = "typing";
                Qt.callLater(list.follow);
            }
        }
        onShownFailureChanged: {
            if (shownFailure) {
                pin = "failure";
                Qt.callLater(list.follow);
            }
        }
        onContentHeightChanged: if (pin !== "") Qt.callLater(list.follow)
        onHeightChanged: if (pin !== "") Qt.callLater(list.follow)
        onMovementStarted: pin = ""

        function follow() {
            if (pin === "last")
                showLastMessage();
            else if (pin === "typing" && typing.visible)
                showTyping();
            else if (pin === "failure")
                showLastMessage();
        }
        function scrollTo(y) {
            const target = Math.max(0, Math.min(y, contentHeight - height));
            if (Math.abs(target - contentY) < 0.5)
                return;
            if (Motion.animates) {
                scroller.to = target;
                scroller.restart();
            } else {
                contentY = target;
            }
        }
        function showLastMessage() {
            const row = messages.itemAt(messages.count - 1);
            if (row)
                scrollTo(conversation.y + row.y + row.messageBottom - height);
        }
        function showTyping() {
            const bottom = conversation.y + typing.y + typing.height + 16;
            if (bottom > contentY + height)
                scrollTo(bottom - height);
            else if (conversation.y + typing.y < contentY)
                scrollTo(conversation.y + typing.y);
        }
        NumberAnimation {
            id: scroller
            target: list
            property: "contentY"
            duration: 350
            easing.type: Easing.InOutQuad
        }

        Column {
            id: conversation
            x: 16
            y: 16
            width: list.width - 32
            spacing: 12
            bottomPadding: 16

            Repeater {
                id: messages
                model: root.drawer.messages
                delegate: Column {
                    id: entry
                    required property messageItem modelData
                    required property int index
                    // Where the message's own row ends (with its failure), its option cards below it.
                    readonly property real messageBottom: failure.visible ? failure.y + failure.height : row.height
                    width: conversation.width
                    spacing: 12
                    MessageRow {
                        id: row
                        width: parent.width
                        message: entry.modelData
                    }
                    // A question that got no answer: why, and the way to send it once more,
                    // under its own bubble.
                    Column {
                        id: failure
                        visible: entry.modelData.error !== ""
                        x: 4
                        width: parent.width - 8
                        spacing: 8
                        Text {
                            objectName: "drawerError"
                            width: parent.width
                            horizontalAlignment: Text.AlignRight
                            wrapMode: Text.Wrap
                            textFormat: Text.PlainText
                            text: entry.modelData.error
                            font: BrandFonts.text(12, Font.Normal)
                            color: Theme.dangerText
                        }
                        PillButton {
                            objectName: "sendAgainButton"
                            anchors.right: parent.right
                            visible: entry.modelData.canSendAgain
                            style: "line"
                            size: 12
                            text: "Send again"
                            onClicked: root.drawer.sendAgainAt(entry.modelData.id)
                        }
                    }
                    Repeater {
                        model: entry.modelData.options
                        delegate: OptionCard {
                            required property optionItem modelData
                            required property int index
                            width: entry.width
                            card: modelData
                            onApply: root.drawer.applyOption(entry.index, index)
                            onRefine: {
                                root.drawer.refine(modelData.number);
                                field.forceActiveFocus();
                                field.cursorPosition = field.length;
                            }
                        }
                    }
                }
            }
            Item {
                objectName: "optionMessage"
                visible: root.drawer.optionMessage !== ""
                width: parent.width
                height: Math.max(optionText.implicitHeight, previewLink.height)
                Text {
                    id: optionText
                    x: 4
                    width: parent.width - 8 - previewLink.width - 4
                    wrapMode: Text.Wrap
                    text: root.drawer.optionMessage
                    font: BrandFonts.text(12, Font.Normal)
                    color: root.accentText
                }
                T.AbstractButton {
                    id: previewLink
                    objectName: "previewLink"
                    anchors.right: parent.right
                    anchors.rightMargin: 4
                    width: implicitContentWidth
                    height: implicitContentHeight
                    onClicked: root.drawer.openPreview()
                    contentItem: Text {
                        text: "Preview →"
                        font: BrandFonts.text(12, Font.DemiBold)
                        color: root.accentText
                    }
                }
            }
            TypingRow {
                id: typing
                objectName: "typingRow"
                visible: root.drawer.sending
                width: parent.width
            }
        }
    }

    // --- composer ---
    Rectangle {
        id: composer
        anchors.bottom: parent.bottom
        width: parent.width
        height: composerColumn.implicitHeight + 28
        color: Qt.rgba(Theme.pill.r, Theme.pill.g, Theme.pill.b, Theme.pill.a * 0.5)
        Column {
            id: composerColumn
            x: 14
            y: 14
            width: parent.width - 28
            spacing: 8
            // The questions wrap onto a second line where one would run past the edge.
            FlowRow {
                width: parent.width
                spacing: 6
                Repeater {
                    model: root.drawer.suggestions
                    delegate: T.AbstractButton {
                        id: chip
                        required property string modelData
                        required property int index
                        objectName: "suggestion" + index
                        implicitWidth: chipText.implicitWidth + 20
                        implicitHeight: chipText.implicitHeight + 10
                        onClicked: {
                            root.drawer.suggest(modelData);
                            field.forceActiveFocus();
                            field.cursorPosition = field.length;
                        }
                        background: RoundRect {
                            radius: height / 2
                            color: Theme.pill
                            border.width: 1
                            border.color: Qt.rgba(Theme.inkBorder.r, Theme.inkBorder.g, Theme.inkBorder.b, Theme.inkBorder.a * 0.4)
                        }
                        contentItem: Text {
                            id: chipText
                            text: chip.modelData
                            horizontalAlignment: Text.AlignHCenter
                            verticalAlignment: Text.AlignVCenter
                            font: BrandFonts.text(11.5, Font.Medium)
                            color: Theme.fg
                        }
                    }
                }
            }
            Item {
                width: parent.width
                height: Math.max(fieldFrame.height, send.height)
                RoundRect {
                    id: fieldFrame
                    anchors.bottom: parent.bottom
                    width: parent.width - send.width - 8
                    // One to five lines, then the field scrolls.
                    height: Math.min(field.implicitHeight, field.lineHeight * 5 + 20)
                    radius: 12
                    color: Theme.field
                    border.width: 1.5
                    border.color: Theme.inkBorder
                    Flickable {
                        id: fieldScroll
                        anchors.fill: parent
                        clip: true
                        contentWidth: width
                        contentHeight: field.implicitHeight
                        boundsBehavior: Flickable.StopAtBounds
                        TextArea.flickable: TextArea {
                            id: field
                            objectName: "composerField"
                            readonly property real lineHeight: fontMetrics.lineSpacing
                            padding: 10
                            wrapMode: TextEdit.Wrap
                            textFormat: TextEdit.PlainText
                            placeholderText: root.drawer.placeholder
                            placeholderTextColor: Theme.placeholder
                            font: BrandFonts.text(13, Font.Normal)
                            color: Theme.fg
                            background: null
                            text: root.drawer.draft
                            onTextChanged: root.drawer.draft = text
                            // Return sends; Shift+Return breaks the line.
                            Keys.onReturnPressed: event => {
                                if (event.modifiers & Qt.ShiftModifier) {
                                    event.accepted = false;
                                    return;
                                }
                                root.drawer.send();
                            }
                            Keys.onEnterPressed: event => {
                                if (event.modifiers & Qt.ShiftModifier) {
                                    event.accepted = false;
                                    return;
                                }
                                root.drawer.send();
                            }
                            FontMetrics {
                                id: fontMetrics
                                font: field.font
                            }
                        }
                    }
                }
                PillButton {
                    id: send
                    objectName: "sendButton"
                    anchors.bottom: parent.bottom
                    anchors.right: parent.right
                    style: "accent"
                    size: 12.5
                    text: root.drawer.sendTitle
                    enabled: root.drawer.canSend
                    onClicked: root.drawer.send()
                }
            }
        }
    }
}
