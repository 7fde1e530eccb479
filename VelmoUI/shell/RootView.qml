import QtQml
import QtQuick
import Velmo.Design
import Velmo.UI

// The root of the window: puts the user's appearance into the theme and motion every view reads,
// and shows the first-run onboarding until it is finished, the window shell after it.
Item {
    id: root

    readonly property ShellModel shellModel: shellModel
    // Set once the appearance below is in force, so that nothing starts animating at a level the
    // user did not choose.
    property bool ready: false
    // The first showing appears at once; later changes fade.
    property bool fades: false

    ShellModel {
        id: shellModel
        app: App
        width: root.width
    }

    // The wheel moves whatever scrolls under the pointer, inside sheets and flows too.
    WheelRouter {
        item: root
    }

    // "system" follows the desktop, which offers no scheme to Qt 6.4: light.
    Binding { target: Theme; property: "dark"; value: App.theme === "dark" }
    Binding { target: Theme; property: "paletteName"; value: App.paletteName }
    Binding { target: Motion; property: "chosen"; value: App.motion }

    component Fading: Loader {
        id: fading
        property bool wanted: false
        anchors.fill: parent
        active: wanted || opacity > 0
        visible: opacity > 0
        opacity: wanted ? 1 : 0
        Behavior on opacity {
            enabled: Motion.animates && root.fades
            NumberAnimation { duration: 350; easing.type: Easing.InOutQuad }
        }
    }

    Fading {
        id: shellLoader
        objectName: "shellLoader"
        wanted: root.ready && !App.showOnboarding
        sourceComponent: Shell {
            model: shellModel
        }
    }
    Fading {
        id: onboardingLoader
        objectName: "onboardingLoader"
        wanted: root.ready && App.showOnboarding
        // By its file: a start past the onboarding loads none of its types.
        source: Qt.resolvedUrl("../onboarding/OnboardingView.qml")
    }
    // Over the shell, the onboarding and any sheet on them. Made from its file the first time an
    // outside link fails to open, and kept: most sessions never need it.
    Loader {
        id: linkFailure
        readonly property Item onboarding: onboardingLoader.wanted ? onboardingLoader.item : null
        function make() {
            if (App.linkFailure !== "")
                active = true
        }
        active: false
        source: Qt.resolvedUrl("LinkFailure.qml")
        onLoaded: {
            item.clearLeft = Qt.binding(() => linkFailure.onboarding ? linkFailure.onboarding.panelWidth
                                                                   : shellModel.sidebarWidth)
            item.clearBottom = Qt.binding(() => linkFailure.onboarding ? linkFailure.onboarding.footerHeight : 0)
        }
        Connections {
            target: App
            function onLinkFailureChanged() { linkFailure.make() }
        }
        Component.onCompleted: make()
    }

    Component.onCompleted: {
        root.ready = true
        Qt.callLater(() => root.fades = true)
    }
}
