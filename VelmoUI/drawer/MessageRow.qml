pragma ComponentBehavior: Bound
import QtQuick
import Velmo.Design
import Velmo.UI

// One message of the conversation. The user's words sit in a tinted bubble at the right edge; the
// assistant's reply is a card across the width with its evidence, how sure it is and the points it
// won back. Texts are plain and can be selected.
Item {
    id: root

    required property messageItem message
    readonly property color tint: Theme.palette.body

    implicitHeight: message.user ? bubble.height : reply.height

    // The bubble is as wide as its text, at most up to 40 points from the left edge.
    Text {
        id: measure
        visible: false
        text: root.message.text
        font: BrandFonts.text(13, Font.Normal)
    }
    RoundRect {
        id: bubble
        objectName: "userBubble"
        visible: root.message.user
        anchors.right: parent.right
        width: Math.min(measure.implicitWidth + 24, root.width - 40)
        height: userText.implicitHeight + 24
        radius: 14
        color: Qt.rgba(root.tint.r, root.tint.g, root.tint.b, Theme.dark ? 0.2 : 0.12)
        TextEdit {
            id: userText
            x: 12
            y: 12
            width: parent.width - 24
            readOnly: true
            selectByMouse: true
            textFormat: TextEdit.PlainText
            wrapMode: TextEdit.Wrap
            text: root.message.text
            font: BrandFonts.text(13, Font.Normal)
            color: Theme.fg
            LineSpacing { document: userText.textDocument; extra: 3 }
        }
    }

    Sticker {
        id: reply
        objectName: "replyCard"
        visible: !root.message.user
        width: root.width
        height: replyColumn.implicitHeight + 24
        radius: 14
        fill: Theme.bubble
        outline: 1.5
        shadow: 3
        Column {
            id: replyColumn
            x: 12
            y: 12
            width: parent.width - 24
            spacing: 8
            TextEdit {
                id: replyText
                width: parent.width
                readOnly: true
                selectByMouse: true
                textFormat: TextEdit.PlainText
                wrapMode: TextEdit.Wrap
                text: root.message.text
                font: BrandFonts.text(13, Font.Normal)
                color: Theme.fg
                LineSpacing { document: replyText.textDocument; extra: 3 }
            }
            FlowRow {
                visible: root.message.evidence.length > 0
                width: parent.width
                spacing: 5
                Repeater {
                    model: root.message.evidence
                    delegate: MonoChip {
                        required property string modelData
                        text: modelData
                    }
                }
            }
            Row {
                visible: root.message.confidence !== "" || root.message.badge !== ""
                spacing: 8
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    visible: root.message.confidence !== ""
                    text: root.message.confidence
                    font: BrandFonts.mono(10.5, Font.Medium)
                    color: Theme.mute
                }
                RoundRect {
                    anchors.verticalCenter: parent.verticalCenter
                    visible: root.message.badge !== ""
                    width: badge.implicitWidth + 16
                    height: badge.implicitHeight + 6
                    radius: height / 2
                    color: Qt.rgba(Theme.success.r, Theme.success.g, Theme.success.b, Theme.success.a * 0.14)
                    Text {
                        id: badge
                        anchors.centerIn: parent
                        text: root.message.badge
                        font: BrandFonts.mono(10.5, Font.Bold)
                        color: Theme.successText
                    }
                }
            }
        }
    }
}
