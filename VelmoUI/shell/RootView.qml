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

    // Built once the appearance above is in force, so that nothing starts animating at a level
    // the user did not choose.
    Loader {
        id: shellLoader
        anchors.fill: parent
        active: false
        sourceComponent: Shell {
            model: shellModel
        }
    }
    Component.onCompleted: shellLoader.active = true
}
