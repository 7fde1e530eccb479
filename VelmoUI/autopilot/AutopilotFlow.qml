import QtQuick
import QtQuick.Controls.Basic
import Velmo.Design
import Velmo.UI

// "Launch with Nobi", the guided launch, in the flow frame: the view of the launch's stage, the
// file importer the interview uses and the push confirmation of the review. The launch is the
// application's, so closing the sheet neither stops a run nor loses an answer.
NobiFlowShell {
    id: root
    // The intro says it in its own words, before any interview.
    serviceMissing: ""

    readonly property AutopilotFlowModel flow: sheet

    title: "Launch with Nobi"
    steps: sheet.steps
    current: sheet.stage
    guardrails: sheet.guardrails
    mood: sheet.mood
    onCloseRequested: sheet.close()

    AutopilotFlowModel {
        id: sheet
        app: App
    }

    component Heading: Text {
        property real size: 26
        width: parent ? parent.width : implicitWidth
        font: BrandFonts.displayHeading(size, -0.03)
        color: Theme.fg
        wrapMode: Text.WordWrap
    }

    // A titled list of what happens, one dash line per item.
    component ListCard: RoundRect {
        id: card
        property string heading
        property var items: []
        implicitHeight: list.implicitHeight + 28
        radius: 14
        color: Theme.pill
        Column {
            id: list
            x: 14
            y: 14
            width: card.width - 28
            spacing: 6
            Text {
                width: parent.width
                text: card.heading
                font: BrandFonts.text(13, Font.Bold)
                color: Theme.fg
                wrapMode: Text.WordWrap
            }
            Repeater {
                model: card.items
                delegate: Text {
                    required property string modelData
                    width: list.width
                    text: "– " + modelData
                    font: BrandFonts.text(12.5, Font.Normal)
                    color: Theme.fg
                    wrapMode: Text.WordWrap
                }
            }
        }
    }

    Column {
        width: parent.width

        // --- intro ---
        Column {
            objectName: "introStage"
            visible: sheet.stage === 0
            width: parent.width
            spacing: 14

            Heading {
                size: 30
                text: "Answer a few questions. Nobi builds the whole App Store launch."
            }
            Text {
                width: parent.width
                text: "About five minutes of interview, a couple of minutes of Nobi, then you review everything before anything goes to Apple."
                font: BrandFonts.text(13.5, Font.Normal)
                color: Theme.mute
                wrapMode: Text.WordWrap
            }
            // Before any interview: without the service nothing can be built.
            Text {
                objectName: "serviceMissing"
                visible: text.length > 0
                width: parent.width
                text: sheet.serviceMissing
                font: BrandFonts.text(12.5, Font.Normal)
                color: Theme.warningText
                wrapMode: Text.WordWrap
            }
            Row {
                width: parent.width
                spacing: 14
                ListCard {
                    objectName: "nobiBuildsCard"
                    width: (parent.width - 14) / 2
                    heading: "Nobi builds"
                    items: sheet.nobiBuilds
                }
                ListCard {
                    objectName: "youStillDoCard"
                    width: (parent.width - 14) / 2
                    heading: "You still do"
                    items: sheet.youStillDo
                }
            }
        }

        // --- interview ---
        Loader {
            objectName: "interviewStage"
            active: sheet.stage === 1
            visible: active
            width: parent.width
            sourceComponent: AutopilotInterview {
                flow: sheet
            }
        }

        // --- building and pushing ---
        Column {
            objectName: "runStage"
            visible: sheet.stage === 2 || sheet.stage === 4
            width: parent.width
            spacing: 12

            Loader {
                active: parent.visible
                width: parent.width
                sourceComponent: AutopilotBuilding {
                    pilot: sheet.pilot
                    pushing: sheet.stage === 4
                }
            }
        }

        // --- review ---
        Loader {
            objectName: "reviewStage"
            active: sheet.stage === 3
            visible: active
            width: parent.width
            sourceComponent: AutopilotReview {
                pilot: sheet.pilot
                actionHolder: reviewActions
                onCloseRequested: sheet.close()
                onPushRequested: sheet.confirmPush = true
                onNewAppSetupRequested: sheet.openNewAppSetup()
            }
        }

        // --- done ---
        Loader {
            objectName: "doneStage"
            active: sheet.stage === 5
            visible: active
            width: parent.width
            sourceComponent: AutopilotDone {
                pilot: sheet.pilot
                onCloseRequested: sheet.close()
            }
        }
    }

    // The intro's, the interview's and the review's ways on, kept in view under the content.
    actions: [
        Item {
            visible: sheet.stage === 0
            width: parent.width
            height: startButton.height
            PillButton {
                id: startButton
                objectName: "startInterview"
                anchors.right: parent.right
                text: "Start the interview →"
                style: "ink"
                size: 14
                onClicked: sheet.startInterview()
            }
        },
        Item {
            visible: sheet.stage === 1
            width: parent.width
            height: Math.max(backButton.height, buildButton.height, footerHint.height)
            PillButton {
                id: backButton
                objectName: "backButton"
                anchors.verticalCenter: parent.verticalCenter
                text: "Back"
                style: "quiet"
                size: 13
                onClicked: sheet.back()
            }
            Text {
                id: footerHint
                objectName: "footerHint"
                anchors.right: buildButton.left
                anchors.rightMargin: 10
                anchors.verticalCenter: parent.verticalCenter
                width: Math.min(implicitWidth, parent.width - backButton.width - buildButton.width - 30)
                horizontalAlignment: Text.AlignRight
                text: sheet.footerHint
                font: BrandFonts.text(11.5, Font.Normal)
                color: Theme.mute
                wrapMode: Text.WordWrap
            }
            PillButton {
                id: buildButton
                objectName: "buildButton"
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                text: "Build my launch"
                style: "accent"
                size: 14
                enabled: sheet.canStartBuild
                onClicked: sheet.startBuild()
            }
        },
        // The review's row, which the review places here.
        Item {
            id: reviewActions
            visible: sheet.stage === 3
            width: parent.width
            height: childrenRect.height
        }
    ]

    AutopilotPushConfirmation {
        pilot: sheet.pilot
        shown: sheet.stage === 3 && sheet.confirmPush
        // The dialog starts the push itself.
        onConfirmed: sheet.confirmPush = false
        onCancelled: sheet.confirmPush = false
    }

    // The importer, made for each time a button asks for files. It is declared inside an item, so
    // that it has the window to show in where no native dialog stands in for Qt's own.
    Repeater {
        model: sheet.importing ? 1 : 0
        delegate: Item {
            AutopilotImporter {
                objectName: "launchImporter"
                flow: sheet
            }
        }
    }
}
