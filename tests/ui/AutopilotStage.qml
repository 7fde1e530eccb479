import QtQuick
import Velmo.Design
import Velmo.UI

// One stage view of the guided launch as the sheet's content column holds it: inset on the base
// colour, scrolled by `scroll`; the push confirmation shows over the review while `confirming`.
// Counts the requests the views hand to the sheet.
Rectangle {
    id: stage

    required property var pilot
    required property string kind // "building", "pushing", "review", "done"
    property bool confirming: false
    property real scroll: 0
    property int closes: 0
    property int pushRequests: 0
    property int setupRequests: 0
    property int confirmations: 0
    property int cancellations: 0
    readonly property var view: loader.item

    color: Theme.base
    implicitHeight: loader.height + 56

    Flickable {
        anchors.fill: parent
        contentWidth: width
        contentHeight: loader.height + 56
        contentY: stage.scroll
        interactive: false
        Loader {
            id: loader
            x: 36
            y: 28
            width: stage.width - 72
            sourceComponent: stage.kind === "review" ? review : stage.kind === "done" ? done : building
        }
    }

    Component {
        id: building
        AutopilotBuilding {
            pilot: stage.pilot
            pushing: stage.kind === "pushing"
        }
    }
    Component {
        id: review
        AutopilotReview {
            pilot: stage.pilot
            onCloseRequested: stage.closes += 1
            onPushRequested: {
                stage.pushRequests += 1
                stage.confirming = true
            }
            onNewAppSetupRequested: stage.setupRequests += 1
        }
    }
    Component {
        id: done
        AutopilotDone {
            pilot: stage.pilot
            onCloseRequested: stage.closes += 1
        }
    }

    AutopilotPushConfirmation {
        pilot: stage.pilot
        shown: stage.confirming
        onConfirmed: {
            stage.confirmations += 1
            stage.confirming = false
        }
        onCancelled: {
            stage.cancellations += 1
            stage.confirming = false
        }
    }
}
