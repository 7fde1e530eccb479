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
    width: Math.min(440, (parent?.width ?? 440) - 48)
    confirmation: dialog.pushModel.confirmation
    onConfirmed: dialog.pushModel.push()
}
