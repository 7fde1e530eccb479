pragma ComponentBehavior: Bound
import QtQuick
import Velmo.Design
import Velmo.UI

// The building stage of the guided launch, or the pushing stage while `pushing`: one row per step
// of the run with its status mark, detail and failure, and after a failure the note that nothing
// finished is lost with "Try again", which runs the same road again.
Column {
    id: root

    required property var pilot
    property bool pushing: false

    width: parent ? parent.width : implicitWidth
    spacing: 12

    AutopilotRunRows {
        id: rows
        pilot: root.pilot
        pushing: root.pushing
    }

    Text {
        objectName: "runHeading"
        width: root.width
        text: rows.heading
        font: BrandFonts.displayHeading(26, -0.03)
        color: Theme.fg
        wrapMode: Text.Wrap
    }

    Repeater {
        model: rows
        delegate: Row {
            id: stepRow
            required property string stepID
            required property string title
            required property string mark
            required property string markTone
            required property bool running
            required property string detail
            required property string failure

            objectName: "step-" + stepID
            width: root.width
            spacing: 10

            Item {
                width: 20
                height: markText.implicitHeight
                Text {
                    id: markText
                    objectName: "mark-" + stepRow.stepID
                    anchors.horizontalCenter: parent.horizontalCenter
                    visible: !stepRow.running
                    text: stepRow.mark
                    font: BrandFonts.text(13, Font.Bold)
                    color: stepRow.markTone === "success" ? Theme.successText
                         : stepRow.markTone === "danger" ? Theme.dangerText : Theme.mute
                }
                Spinner {
                    objectName: "spinner-" + stepRow.stepID
                    visible: stepRow.running
                    anchors.centerIn: parent
                    width: 13
                    height: 13
                }
            }
            Column {
                width: stepRow.width - 30
                spacing: 2
                Text {
                    objectName: "title-" + stepRow.stepID
                    width: parent.width
                    text: stepRow.title
                    font: BrandFonts.text(13, stepRow.running ? Font.Bold : Font.Medium)
                    color: Theme.fg
                    wrapMode: Text.Wrap
                }
                Text {
                    objectName: "detail-" + stepRow.stepID
                    width: parent.width
                    visible: text.length > 0
                    text: stepRow.detail
                    font: BrandFonts.text(12, Font.Normal)
                    color: Theme.mute
                    wrapMode: Text.Wrap
                }
                Text {
                    objectName: "failure-" + stepRow.stepID
                    width: parent.width
                    visible: text.length > 0
                    text: stepRow.failure
                    font: BrandFonts.text(12, Font.Normal)
                    color: Theme.dangerText
                    wrapMode: Text.Wrap
                }
            }
        }
    }

    // The error row, centred under the list.
    Item {
        width: root.width
        height: errorRow.height
        visible: rows.hasError
        Row {
            id: errorRow
            objectName: "errorRow"
            anchors.horizontalCenter: parent.horizontalCenter
            spacing: 14
            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: rows.errorNote
                font: BrandFonts.text(12, Font.Normal)
                color: Theme.mute
            }
            PillButton {
                objectName: "tryAgain"
                anchors.verticalCenter: parent.verticalCenter
                text: "Try again"
                style: "accent"
                size: 13
                onClicked: rows.tryAgain()
            }
        }
    }
}
