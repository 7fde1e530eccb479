import QtQml
import QtQuick
import Velmo.Design
import Velmo.UI

// The root of the window: puts the user's appearance into the theme and motion every view reads,
// and shows the window shell.
Item {
    id: root

    readonly property ShellModel shellModel: shellModel

    ShellModel {
        id: shellModel
        app: App
        width: root.width
    }

    // "system" follows the desktop, which offers no scheme to Qt 6.4: light.
    Binding { target: Theme; property: "dark"; value: App.theme === "dark" }
    Binding { target: Theme; property: "paletteName"; value: App.paletteName }
    Binding { target: Motion; property: "chosen"; value: App.motion }

    Shell {
        anchors.fill: parent
        model: shellModel
    }
}
