import QtQuick
import Velmo.UI

// The one confirmation before a launch goes to App Store Connect. "Push everything" starts the
// push run on the launch's engine and then reports `confirmed()`; the host only hides the dialog.
ConfirmDialog {
    id: dialog

    required property var pilot

    readonly property AutopilotPushConfirmationModel pushModel: AutopilotPushConfirmationModel {
        app: App
        pilot: dialog.pilot
    }

    objectName: "pushConfirmation"
    cardWidth: 440
    confirmation: dialog.pushModel.confirmation
    onConfirmed: dialog.pushModel.push()
}
