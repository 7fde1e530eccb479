pragma ComponentBehavior: Bound
import QtQuick
import Velmo.Design
import Velmo.UI

// What the next submission sends and whether it is ready: the checklist row by row, the build
// picker while no build is attached, and every listing text that changes for customers.
UpdatesCard {
    id: root

    readonly property color accentText: Theme.dark ? Theme.palette.belly : Theme.palette.text

    function struck(f: font): font {
        f.strikeout = true
        return f
    }

    spacing: 14

    SubmissionSummaryModel {
        id: summary
        app: App
        // Its own visibility follows the model: the page around it decides.
        active: root.parent ? root.parent.visible : false
    }

    visible: summary.shown

    Item {
        width: parent.width
        implicitHeight: headerColumn.implicitHeight
        height: implicitHeight
        Column {
            id: headerColumn
            width: parent.width - readiness.implicitWidth - 12
            spacing: 3
            Text {
                width: parent.width
                text: summary.title
                font: BrandFonts.display(19, Font.Bold)
                color: Theme.fg
                wrapMode: Text.WordWrap
            }
            Text {
                width: parent.width
                text: summary.subtitle
                font: BrandFonts.text(12, Font.Normal)
                color: Theme.mute
                wrapMode: Text.WordWrap
            }
        }
        Text {
            id: readiness
            objectName: "readiness"
            anchors.right: parent.right
            text: summary.readiness
            font: BrandFonts.mono(11.5, Font.DemiBold)
            color: Theme.fg
        }
    }

    RoundRect {
        width: parent.width
        implicitHeight: checkColumn.implicitHeight + 24
        height: implicitHeight
        radius: 14
        color: Theme.pill
        Column {
            id: checkColumn
            x: 12
            y: 12
            width: parent.width - 24
            spacing: 6
            Repeater {
                model: summary.checks
                delegate: Item {
                    id: checkRow
                    required property checklistRow modelData
                    required property int index
                    width: checkColumn.width
                    implicitHeight: Math.max(20, texts.implicitHeight)
                    height: implicitHeight
                    RoundRect {
                        width: 20
                        height: 20
                        radius: 10
                        color: checkRow.modelData.ok ? Theme.success : Theme.danger
                        Text {
                            anchors.centerIn: parent
                            text: checkRow.modelData.ok ? "✓" : "✕"
                            font: BrandFonts.text(11, Font.Black)
                            color: "white"
                        }
                    }
                    Column {
                        id: texts
                        x: 30
                        y: 2
                        width: parent.width - 30 - (link.visible ? link.implicitWidth + 10 : 0)
                        spacing: 1
                        Text {
                            width: parent.width
                            text: checkRow.modelData.title
                            font: BrandFonts.text(12.5, Font.DemiBold)
                            color: Theme.fg
                            wrapMode: Text.WordWrap
                        }
                        Text {
                            visible: !checkRow.modelData.ok
                            width: parent.width
                            text: checkRow.modelData.detail
                            font: BrandFonts.text(11.5, Font.Normal)
                            color: Theme.mute
                            wrapMode: Text.WordWrap
                        }
                    }
                    Text {
                        id: link
                        objectName: "checkAction:" + checkRow.index
                        visible: checkRow.modelData.actionLabel !== ""
                        anchors.right: parent.right
                        y: 2
                        text: checkRow.modelData.actionLabel
                        font: BrandFonts.text(12, Font.DemiBold)
                        color: root.accentText
                        Accessible.role: Accessible.Button
                        Accessible.name: text
                        activeFocusOnTab: true
                        KeyClick.onClicked: summary.runAction(checkRow.index)
                        MouseArea {
                            anchors.fill: parent
                            cursorShape: Qt.PointingHandCursor
                            onClicked: summary.runAction(checkRow.index)
                        }
                    }
                }
            }
        }
    }

    // Made while shown only, so that it looks for builds only then.
    Repeater {
        model: summary.pickerShown ? 1 : 0
        delegate: BuildPicker {
            width: root.width - 36
            version: summary.pickerVersion
        }
    }

    Column {
        width: parent.width
        spacing: 8
        Text {
            text: summary.changesHeading
            font: BrandFonts.text(13, Font.Bold)
            color: Theme.fg
        }
        Text {
            visible: summary.emptyNote !== ""
            width: parent.width
            text: summary.emptyNote
            font: BrandFonts.text(12.5, Font.Normal)
            color: Theme.mute
            wrapMode: Text.WordWrap
        }
        Repeater {
            model: summary.changes
            delegate: Column {
                id: changeRow
                required property submissionChangeRow modelData
                width: root.width - 36
                spacing: 3
                topPadding: 4
                bottomPadding: 4
                Item {
                    width: parent.width
                    implicitHeight: changeName.implicitHeight
                    height: implicitHeight
                    Text {
                        id: changeName
                        width: parent.width - changeBadge.implicitWidth - 10
                        text: changeRow.modelData.name
                        font: BrandFonts.text(12.5, Font.DemiBold)
                        color: Theme.fg
                        elide: Text.ElideRight
                    }
                    Text {
                        id: changeBadge
                        anchors.right: parent.right
                        anchors.baseline: changeName.baseline
                        text: changeRow.modelData.badge
                        font: BrandFonts.mono(10.5, Font.Medium)
                        color: Theme[changeRow.modelData.badgeRole]
                    }
                }
                Text {
                    visible: changeRow.modelData.live !== ""
                    width: parent.width
                    text: changeRow.modelData.live
                    font: root.struck(BrandFonts.text(12, Font.Normal))
                    color: Theme.dangerText
                    maximumLineCount: 2
                    elide: Text.ElideRight
                    wrapMode: Text.WordWrap
                }
                Text {
                    width: parent.width
                    text: changeRow.modelData.submitting
                    font: BrandFonts.text(12, Font.Normal)
                    color: changeRow.modelData.firstSubmission ? Theme.fg : Theme.successText
                    maximumLineCount: 3
                    elide: Text.ElideRight
                    wrapMode: Text.WordWrap
                }
            }
        }
        Text {
            visible: summary.screenshotNote !== ""
            text: summary.screenshotNote
            font: BrandFonts.text(12.5, Font.DemiBold)
            color: Theme.warningText
        }
    }
}
