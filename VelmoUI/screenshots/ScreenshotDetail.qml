pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Velmo.Design
import Velmo.UI

Flow {
    id: root

    required property ScreenshotsModel shots

    spacing: 14

    Item {
        width: root.shots.previewWidth
        height: root.shots.previewHeight
        ClippedPicture {
            objectName: "previewPicture"
            anchors.fill: parent
            radius: root.shots.previewRadius
            image: root.shots.previewImage
            fill: Theme.pill
        }
        BusyIndicator {
            visible: !root.shots.hasPreviewImage
            anchors.centerIn: parent
            width: 28
            height: 28
            running: false
        }
        RoundRect {
            anchors.fill: parent
            radius: root.shots.previewRadius
            color: "transparent"
            border.width: 3
            border.color: Theme.inkBorder
        }
    }

    Sticker {
        id: checksCard
        objectName: "checksCard"
        readonly property real room: root.width - root.shots.previewWidth - 14
        width: room >= 640 ? (room - 14) / 2 : room >= 320 ? room : root.width
        height: checksColumn.implicitHeight + 36
        radius: 22
        outline: 2
        shadow: 5
        Column {
            id: checksColumn
            x: 18
            y: 18
            width: parent.width - 36
            spacing: 10
            Text {
                text: root.shots.checksTitle
                font: BrandFonts.display(18, Font.Bold)
                color: Theme.fg
            }
            Repeater {
                model: root.shots.checks
                delegate: RoundRect {
                    id: checkRow
                    required property screenshotCheck modelData
                    width: checksColumn.width
                    height: Math.max(20, detail.implicitHeight) + 18
                    radius: 12
                    color: Theme.pill
                    RoundRect {
                        id: mark
                        x: 12
                        anchors.verticalCenter: parent.verticalCenter
                        width: 20
                        height: 20
                        radius: 10
                        color: checkRow.modelData.passed ? Theme.success : Theme.danger
                        Text {
                            anchors.centerIn: parent
                            text: checkRow.modelData.passed ? "✓" : "!"
                            font: BrandFonts.text(10.5, Font.Black)
                            color: "white"
                        }
                    }
                    Text {
                        id: checkTitle
                        anchors.left: mark.right
                        anchors.leftMargin: 10
                        anchors.verticalCenter: parent.verticalCenter
                        text: checkRow.modelData.title
                        font: BrandFonts.text(13, Font.Medium)
                        color: Theme.fg
                    }
                    Text {
                        id: detail
                        anchors.right: parent.right
                        anchors.rightMargin: 12
                        anchors.verticalCenter: parent.verticalCenter
                        width: parent.width - 12 - 20 - 10 - checkTitle.implicitWidth - 10 - 12
                        horizontalAlignment: Text.AlignRight
                        wrapMode: Text.Wrap
                        maximumLineCount: 2
                        elide: Text.ElideRight
                        text: checkRow.modelData.detail
                        font: BrandFonts.mono(11.5, Font.Medium)
                        color: checkRow.modelData.passed ? Theme.mute : Theme.dangerText
                    }
                }
            }
            Flow {
                width: parent.width
                spacing: 8
                PillButton {
                    objectName: "earlierButton"
                    style: "line"
                    size: 12
                    text: "← Earlier"
                    enabled: root.shots.canMoveEarlier
                    onClicked: root.shots.moveEarlier()
                }
                PillButton {
                    objectName: "laterButton"
                    style: "line"
                    size: 12
                    text: "Later →"
                    enabled: root.shots.canMoveLater
                    onClicked: root.shots.moveLater()
                }
                PillButton {
                    objectName: "removeButton"
                    style: root.shots.removeStyle
                    size: 12
                    text: root.shots.removeTitle
                    enabled: root.shots.canRemove
                    ToolTip.visible: hovered && root.shots.removeTip !== ""
                    ToolTip.text: root.shots.removeTip
                    onClicked: root.shots.removeShown()
                }
            }
        }
    }

    Sticker {
        objectName: "reviewCard"
        width: checksCard.room >= 640 ? checksCard.width : root.width
        height: reviewColumn.implicitHeight + 36
        radius: 22
        outline: 2
        shadow: 5
        Column {
            id: reviewColumn
            x: 18
            y: 18
            width: parent.width - 36
            spacing: 8
            Text {
                width: parent.width
                wrapMode: Text.Wrap
                text: root.shots.reviewTitle
                font: BrandFonts.display(18, Font.Bold)
                color: Theme.fg
            }
            Repeater {
                model: root.shots.reviewNotes
                delegate: Row {
                    required property string modelData
                    width: reviewColumn.width
                    spacing: 8
                    Text {
                        text: root.shots.firstThreeClear ? "✓" : "!"
                        font: BrandFonts.text(11, Font.Black)
                        color: root.shots.firstThreeClear ? Theme.successText : Theme.warningText
                    }
                    Text {
                        width: reviewColumn.width - 16
                        wrapMode: Text.Wrap
                        textFormat: Text.PlainText
                        text: parent.modelData
                        font: BrandFonts.text(12.5, Font.Normal)
                        color: Theme.fg
                    }
                }
            }
            Text {
                visible: root.shots.reviewNotes.length > 0
                width: parent.width
                elide: Text.ElideRight
                text: root.shots.reviewFooter
                font: BrandFonts.mono(10.5, Font.Medium)
                color: Theme.mute
            }
            Text {
                visible: root.shots.reviewNotes.length === 0
                width: parent.width
                wrapMode: Text.Wrap
                text: root.shots.reviewExplainer
                font: BrandFonts.text(12.5, Font.Normal)
                color: Theme.mute
            }
            PillButton {
                objectName: "auditButton"
                visible: root.shots.reviewNotes.length === 0
                style: "soft"
                size: 12
                text: root.shots.auditTitle
                enabled: !root.shots.auditRunning
                onClicked: root.shots.runAudit()
            }
        }
    }
}
