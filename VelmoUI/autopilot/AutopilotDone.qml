pragma ComponentBehavior: Bound
import QtQuick
import Velmo.Design
import Velmo.UI

// The done stage of the guided launch: what only the developer can still do, each with its
// button (which closes the sheet first) or its App Store Connect page, and what the push sent.
Column {
    id: root

    required property var pilot

    signal closeRequested()

    width: parent ? parent.width : implicitWidth
    spacing: 12

    AutopilotDoneModel {
        id: done
        app: App
        pilot: root.pilot
    }

    Text {
        width: root.width
        text: "Pushed. Here's what's left for you."
        font: BrandFonts.displayHeading(28, -0.03)
        color: Theme.fg
        wrapMode: Text.Wrap
    }
    Text {
        width: root.width
        text: "These can't be done by Nobi: they need your build, your legal answers, or your go-ahead."
        font: BrandFonts.text(12.5, Font.Normal)
        color: Theme.mute
        wrapMode: Text.Wrap
    }

    Repeater {
        model: done.todos
        delegate: RoundRect {
            id: todoRow
            required property autopilotTodo modelData
            objectName: "todo-" + modelData.id
            width: root.width
            height: Math.max(texts.implicitHeight, trailing.height) + 20
            radius: 12
            color: Theme.pill

            Text {
                objectName: "todoMark-" + todoRow.modelData.id
                x: 10
                y: 10
                width: 20
                horizontalAlignment: Text.AlignHCenter
                text: todoRow.modelData.done ? "✓" : "○"
                font: BrandFonts.text(13, Font.Bold)
                color: todoRow.modelData.done ? Theme.successText : Theme.warningText
            }
            Column {
                id: texts
                x: 40
                y: 10
                width: todoRow.width - 50 - (trailing.width > 0 ? trailing.width + 10 : 0)
                spacing: 2
                Text {
                    objectName: "todoTitle-" + todoRow.modelData.id
                    width: parent.width
                    text: todoRow.modelData.title
                    font: BrandFonts.text(13, Font.DemiBold)
                    color: Theme.fg
                    wrapMode: Text.Wrap
                }
                Text {
                    objectName: "todoDetail-" + todoRow.modelData.id
                    width: parent.width
                    text: todoRow.modelData.detail
                    font: BrandFonts.text(12, Font.Normal)
                    color: Theme.mute
                    wrapMode: Text.Wrap
                }
            }
            Row {
                id: trailing
                anchors.right: parent.right
                anchors.rightMargin: 10
                y: 10
                spacing: 10
                PillButton {
                    objectName: "todoAction-" + todoRow.modelData.id
                    visible: todoRow.modelData.actionLabel.length > 0
                    anchors.verticalCenter: parent.verticalCenter
                    text: todoRow.modelData.actionLabel
                    style: "line"
                    size: 12
                    onClicked: {
                        const id = todoRow.modelData.id
                        root.closeRequested()
                        done.runTodo(id)
                    }
                }
                Text {
                    objectName: "todoLink-" + todoRow.modelData.id
                    visible: todoRow.modelData.hasLink
                    anchors.verticalCenter: parent.verticalCenter
                    text: "Open ↗"
                    font: BrandFonts.text(12, Font.DemiBold)
                    color: Theme.dark ? Theme.palette.belly : Theme.palette.text
                    TapHandler { onTapped: App.openExternalURL(todoRow.modelData.link) }
                    Accessible.role: Accessible.Link
                    Accessible.name: text
                    activeFocusOnTab: true
                    KeyClick.onClicked: App.openExternalURL(todoRow.modelData.link)
                    HoverHandler { cursorShape: Qt.PointingHandCursor }
                }
            }
        }
    }

    // What was pushed, collapsed at first.
    Column {
        id: record
        property bool expanded: false
        visible: done.pushedLines.length > 0
        width: root.width
        spacing: 6
        Text {
            objectName: "pushRecordToggle"
            text: (record.expanded ? "▾ " : "▸ ") + "What was pushed"
            font: BrandFonts.text(12.5, Font.Normal)
            color: Theme.fg
            TapHandler { onTapped: record.expanded = !record.expanded }
            Accessible.role: Accessible.Button
            Accessible.name: "What was pushed"
            activeFocusOnTab: true
            KeyClick.onClicked: record.expanded = !record.expanded
            HoverHandler { cursorShape: Qt.PointingHandCursor }
        }
        Repeater {
            model: record.expanded ? done.pushedLines : []
            delegate: Text {
                required property string modelData
                required property int index
                objectName: "pushed" + index
                x: 16
                width: record.width - 16
                text: modelData
                font: BrandFonts.text(11.5, Font.Normal)
                color: Theme.mute
                wrapMode: Text.Wrap
            }
        }
    }
}
