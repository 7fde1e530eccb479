pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Velmo.Design
import Velmo.UI

// The exact changes waiting to be sent: each with its check box, its texts before and after, where
// it goes and why it may not, then the version gate and the apply row.
PreviewPanel {
    id: panel

    required property PreviewModel preview
    // The page's accent for text, as the page sets it.
    required property color accentText

    Item {
        width: parent.width
        height: Math.max(changesTitle.implicitHeight, discardAll.visible ? discardAll.implicitHeight : 0)
        Text {
            id: changesTitle
            anchors.verticalCenter: parent.verticalCenter
            text: "Exact changes"
            font: BrandFonts.display(17, Font.Bold)
            color: Theme.fg
        }
        PillButton {
            id: discardAll
            objectName: "discardAllButton"
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            visible: panel.preview.canDiscardAll
            style: "quiet"
            size: 12
            text: "Discard all local changes…"
            onClicked: panel.preview.requestDiscardAll()
        }
    }
    Row {
        visible: panel.preview.notice.length > 0
        width: parent.width
        spacing: 10
        Text {
            width: parent.width - (setupButton.visible ? setupButton.width + 10 : 0)
            anchors.verticalCenter: parent.verticalCenter
            text: panel.preview.notice
            wrapMode: Text.Wrap
            font: BrandFonts.text(12.5, Font.Normal)
            color: Theme.mute
        }
        PillButton {
            id: setupButton
            anchors.verticalCenter: parent.verticalCenter
            visible: !panel.preview.linked
            style: "accent"
            size: 12.5
            text: "Put it on the App Store →"
            onClicked: panel.preview.openAppStoreSetup()
        }
    }
    Repeater {
        model: panel.preview.rows
        delegate: Column {
            id: changeRow
            required property changeRow modelData
            width: parent?.width ?? 0
            spacing: 10
            Row {
                width: parent.width
                spacing: 10
                CheckBox {
                    objectName: "changeCheck"
                    padding: 0
                    checked: changeRow.modelData.checked
                    enabled: !changeRow.modelData.locked
                    onToggled: panel.preview.toggle(changeRow.modelData.changeID, checked)
                }
                Column {
                    width: parent.width - 40 - discardButton.width - 18
                    spacing: 3
                    Text {
                        width: parent.width
                        text: changeRow.modelData.title
                        wrapMode: Text.Wrap
                        font: BrandFonts.text(13, Font.DemiBold)
                        color: Theme.fg
                    }
                    Text {
                        visible: changeRow.modelData.showsBefore
                        width: parent.width
                        text: changeRow.modelData.before
                        font.family: BrandFonts.text(12, Font.Normal).family
                        font.pixelSize: 12
                        font.strikeout: true
                        wrapMode: Text.Wrap
                        maximumLineCount: 2
                        elide: Text.ElideRight
                        color: Theme.dangerText
                    }
                    Text {
                        width: parent.width
                        text: changeRow.modelData.after
                        wrapMode: Text.Wrap
                        maximumLineCount: 3
                        elide: Text.ElideRight
                        font: BrandFonts.text(12, Font.Normal)
                        color: Theme.successText
                    }
                    Text {
                        width: parent.width
                        text: changeRow.modelData.destination
                        elide: Text.ElideRight
                        font: BrandFonts.mono(10, Font.Medium)
                        color: Theme.mute
                    }
                    Text {
                        visible: changeRow.modelData.lock.length > 0
                        width: parent.width
                        text: changeRow.modelData.lock
                        wrapMode: Text.Wrap
                        font: BrandFonts.text(11.5, Font.Normal)
                        color: Theme.warningText
                    }
                    TextEdit {
                        visible: changeRow.modelData.failure.length > 0
                        width: parent.width
                        text: changeRow.modelData.failure
                        readOnly: true
                        selectByMouse: true
                        wrapMode: Text.Wrap
                        font: BrandFonts.text(11.5, Font.Normal)
                        // Not reached is not refused: a warning, not an error.
                        color: changeRow.modelData.canRetry ? Theme.warningText : Theme.dangerText
                    }
                    PillButton {
                        objectName: "retryButton"
                        visible: changeRow.modelData.canRetry
                        enabled: !panel.preview.applying
                        style: "soft"
                        size: 11.5
                        text: "Try again"
                        onClicked: panel.preview.retryChange(changeRow.modelData.changeID)
                    }
                    Row {
                        visible: changeRow.modelData.canFix
                        spacing: 6
                        PillButton {
                            visible: changeRow.modelData.canFixWithAssistant
                            style: "accent"
                            size: 11.5
                            text: "✦ Fix with Nobi"
                            ToolTip.visible: hovered
                            ToolTip.delay: 600
                            ToolTip.text: "Nobi reads App Store Connect's reason and writes three fixes. You pick one, then apply again."
                            onClicked: panel.preview.fixChange(changeRow.modelData.changeID, true)
                        }
                        PillButton {
                            style: "soft"
                            size: 11.5
                            text: "Fix"
                            onClicked: panel.preview.fixChange(changeRow.modelData.changeID, false)
                        }
                    }
                }
                Text {
                    id: discardButton
                    objectName: "discardButton"
                    text: "Discard"
                    font: BrandFonts.text(11.5, Font.DemiBold)
                    color: Theme.mute
                    Accessible.role: Accessible.Button
                    Accessible.name: text
                    activeFocusOnTab: true
                    KeyClick.onClicked: panel.preview.requestDiscard(changeRow.modelData.changeID)
                    ToolTip.visible: discardArea.containsMouse
                    ToolTip.delay: 600
                    ToolTip.text: "Throw away this local change (App Store Connect isn't touched)"
                    MouseArea {
                        id: discardArea
                        anchors.fill: parent
                        anchors.margins: -4
                        hoverEnabled: true
                        cursorShape: Qt.PointingHandCursor
                        onClicked: panel.preview.requestDiscard(changeRow.modelData.changeID)
                    }
                }
            }
            Rectangle {
                width: parent.width
                height: 1
                color: Theme.line
            }
        }
    }
    Column {
        visible: panel.preview.gate !== 0
        spacing: 8
        PillButton {
            visible: panel.preview.gate === 1
            style: "accent"
            size: 12
            text: panel.preview.pushTitle
            onClicked: panel.preview.pushVersion()
        }
        PillButton {
            objectName: "startNextVersion"
            visible: panel.preview.gate === 2
            style: "line"
            size: 12
            text: "Start next version…"
            onClicked: panel.preview.openNextVersion()
        }
        Text {
            visible: panel.preview.gate === 2
            text: "Versions and builds live in Updates →"
            font: BrandFonts.text(12, Font.DemiBold)
            color: panel.accentText
            Accessible.role: Accessible.Link
            Accessible.name: text
            activeFocusOnTab: true
            KeyClick.onClicked: panel.preview.pushVersion()
            MouseArea {
                anchors.fill: parent
                cursorShape: Qt.PointingHandCursor
                onClicked: panel.preview.pushVersion()
            }
        }
    }
    Item {
        width: parent.width
        height: applyButton.implicitHeight
        Text {
            anchors.left: parent.left
            anchors.right: applyButton.left
            anchors.rightMargin: 10
            anchors.verticalCenter: parent.verticalCenter
            text: panel.preview.applyRowText
            elide: Text.ElideRight
            font: BrandFonts.mono(10.5, Font.Medium)
            color: Theme.mute
        }
        PillButton {
            id: applyButton
            objectName: "applyButton"
            anchors.right: parent.right
            style: "accent"
            size: 13
            text: panel.preview.applyTitle
            enabled: panel.preview.canApply
            // PillButton draws no disabled look of its own.
            opacity: enabled ? 1 : 0.45
            onClicked: panel.preview.requestApply()
        }
    }
}
