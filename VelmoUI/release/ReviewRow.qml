pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Velmo.Design
import Velmo.UI

// One customer review with the public reply and its editor.
RoundRect {
    id: row

    required property ReviewList list
    required property int index
    required property string stars
    required property string body
    required property string meta
    required property bool responseShown
    required property string responseLabel
    required property string responseText
    required property bool actionsShown
    required property string replyTitle
    required property bool canDelete
    required property bool replying
    required property string draft
    required property string counter
    required property bool counterOver
    required property bool canPost
    required property string postTitle
    required property string error

    readonly property color accentText: Theme.dark ? Theme.palette.belly : Theme.palette.text

    implicitHeight: column.implicitHeight + 20
    height: implicitHeight
    radius: 12
    color: Theme.pill

    Column {
        id: column
        x: 10
        y: 10
        width: row.width - 20
        spacing: 4

        Text {
            width: parent.width
            text: row.stars
            font: BrandFonts.text(12.5, Font.DemiBold)
            color: Theme.fg
            elide: Text.ElideRight
        }
        Text {
            width: parent.width
            text: row.body
            font: BrandFonts.text(12, Font.Normal)
            color: Theme.mute
            wrapMode: Text.WordWrap
            maximumLineCount: row.replying ? 1000 : 3
            elide: Text.ElideRight
        }
        Text {
            width: parent.width
            text: row.meta
            font: BrandFonts.mono(10, Font.Medium)
            color: Theme.mute
            elide: Text.ElideRight
        }
        RoundRect {
            visible: row.responseShown
            width: parent.width
            implicitHeight: response.implicitHeight + 16
            height: implicitHeight
            radius: 10
            color: Qt.rgba(Theme.palette.body.r, Theme.palette.body.g, Theme.palette.body.b, Theme.dark ? 0.2 : 0.12)
            Column {
                id: response
                x: 8
                y: 8
                width: parent.width - 16
                spacing: 2
                Text {
                    text: row.responseLabel
                    font: BrandFonts.text(11, Font.Bold)
                    color: row.accentText
                }
                Text {
                    width: parent.width
                    text: row.responseText
                    font: BrandFonts.text(12, Font.Normal)
                    color: Theme.fg
                    wrapMode: Text.WordWrap
                }
            }
        }
        Row {
            visible: row.actionsShown
            spacing: 10
            Text {
                objectName: "reply:" + row.index
                text: row.replyTitle
                font: BrandFonts.text(11.5, Font.DemiBold)
                color: row.accentText
                Accessible.role: Accessible.Button
                Accessible.name: text
                activeFocusOnTab: true
                KeyClick.onClicked: row.list.startReply(row.index)
                MouseArea {
                    anchors.fill: parent
                    cursorShape: Qt.PointingHandCursor
                    onClicked: row.list.startReply(row.index)
                }
            }
            Text {
                objectName: "deleteReply:" + row.index
                visible: row.canDelete
                text: "Delete reply"
                font: BrandFonts.text(11.5, Font.DemiBold)
                color: row.accentText
                Accessible.role: Accessible.Button
                Accessible.name: text
                activeFocusOnTab: true
                KeyClick.onClicked: row.list.askDelete(row.index)
                MouseArea {
                    anchors.fill: parent
                    cursorShape: Qt.PointingHandCursor
                    onClicked: row.list.askDelete(row.index)
                }
            }
        }
        Column {
            visible: row.replying
            width: parent.width
            spacing: 6
            TextArea {
                id: draftField
                objectName: "draft:" + row.index
                width: parent.width
                height: Math.min(Math.max(implicitHeight, 3 * 18 + 12), 8 * 18 + 12)
                wrapMode: TextEdit.Wrap
                placeholderText: "Thank them, answer the point, say what changed. Public and signed as your company."
                placeholderTextColor: Theme.placeholder
                text: row.draft
                onTextChanged: if (text !== row.draft) row.list.setDraft(row.index, text)
                font: BrandFonts.text(12.5, Font.Normal)
                color: Theme.fg
                background: RoundRect {
                    radius: 8
                    color: Theme.field
                    border.width: 1
                    border.color: draftField.activeFocus ? Theme.palette.body : Theme.line
                }
            }
            Item {
                width: parent.width
                implicitHeight: post.height
                height: implicitHeight
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    text: row.counter
                    font: BrandFonts.mono(10.5, Font.Medium)
                    color: row.counterOver ? Theme.dangerText : Theme.mute
                }
                Row {
                    anchors.right: parent.right
                    spacing: 8
                    PillButton {
                        text: "Cancel"
                        style: "quiet"
                        size: 11.5
                        onClicked: row.list.cancelReply(row.index)
                    }
                    PillButton {
                        id: post
                        objectName: "postReply:" + row.index
                        text: row.postTitle
                        style: "accent"
                        size: 11.5
                        enabled: row.canPost
                        onClicked: row.list.startPost(row.index)
                    }
                }
            }
        }
        Text {
            visible: row.error !== ""
            width: parent.width
            text: row.error
            font: BrandFonts.text(11.5, Font.Normal)
            color: Theme.dangerText
            wrapMode: Text.WordWrap
        }
    }
}
