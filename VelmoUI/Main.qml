import QtQuick
import QtQuick.Window

// The one window of the application.
Window {
    id: window
    width: 1280
    height: 800
    minimumWidth: 900
    minimumHeight: 640
    visible: true
    title: "Velmo"

    RootView {
        anchors.fill: parent
    }
}
