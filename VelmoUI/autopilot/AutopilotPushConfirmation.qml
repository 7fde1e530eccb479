import QtQuick
import Velmo.UI

// The one confirmation before the launch goes to App Store Connect.
ConfirmDialog {
    required property var pilot
}
