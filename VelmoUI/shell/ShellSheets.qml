import QtQuick
import QtQuick.Templates as T
import Velmo.Design
import Velmo.UI

// What the shell shows over the window once it is asked for: the update alert, the sheets and the
// Nobi flows. The shell makes it at the first such showing; each popup then opens and closes from
// the flags it follows.
Item {
    id: sheets

    required property UpdateAlertModel updateAlert
    required property XcodeImportModel pendingImport

    UpdateAlert {
        model: sheets.updateAlert
    }

    // The App Store Connect connection and the new-app setup, as sheets over the window; the
    // connection over any other sheet that asked for it.
    SheetFrame {
        shown: App.showConnect
        z: 1
        sheetWidth: 760
        onDismissed: App.showConnect = false
        source: Qt.resolvedUrl("../connect/ConnectPanel.qml")
    }
    SheetFrame {
        shown: App.showAppStoreSetup
        sheetWidth: 720
        onDismissed: App.showAppStoreSetup = false
        source: Qt.resolvedUrl("../connect/AppStoreSetupSheet.qml")
    }
    SheetFrame {
        shown: App.showNewProject
        sheetWidth: 620
        onDismissed: App.showNewProject = false
        source: Qt.resolvedUrl("../home/NewProjectSheet.qml")
    }
    SheetFrame {
        shown: sheets.pendingImport.pending
        sheetWidth: 680
        onDismissed: sheets.pendingImport.close()
        source: Qt.resolvedUrl("../home/XcodeImportSheet.qml")
    }

    // "Fill with Nobi", asked for from the listing, in its flow frame over the window; built
    // afresh each time so that it starts from the open project. Closing clears the app's flow.
    BarePopup {
        id: fillFlow
        objectName: "fillFlowSheet"
        parent: T.Overlay.overlay
        anchors.centerIn: parent
        padding: 0
        modal: true
        closePolicy: T.Popup.NoAutoClose
        focus: true
        readonly property bool shown: App.flow === "fill"
        onShownChanged: shown ? open() : close()
        Component.onCompleted: if (shown) open()
        background: null
        T.Overlay.modal: Rectangle {
            color: Qt.rgba(0, 0, 0, Theme.dark ? 0.45 : 0.22)
        }
        contentItem: Loader {
            active: fillFlow.shown
            focus: true
            source: Qt.resolvedUrl("../flows/FillWithNobi.qml")
            onLoaded: item.flowWindowSize = Qt.binding(
                () => Qt.size(fillFlow.parent?.width ?? 1440, fillFlow.parent?.height ?? 900))
        }
    }

    // "Create with Nobi", the screenshot studio, shown the same way while the app's flow is "create".
    BarePopup {
        id: createFlow
        objectName: "createFlowSheet"
        parent: T.Overlay.overlay
        anchors.centerIn: parent
        padding: 0
        modal: true
        closePolicy: T.Popup.NoAutoClose
        focus: true
        readonly property bool shown: App.flow === "create"
        onShownChanged: shown ? open() : close()
        Component.onCompleted: if (shown) open()
        background: null
        T.Overlay.modal: Rectangle {
            color: Qt.rgba(0, 0, 0, Theme.dark ? 0.45 : 0.22)
        }
        contentItem: Loader {
            active: createFlow.shown
            focus: true
            source: Qt.resolvedUrl("../studio/CreateWithNobiFlow.qml")
            onLoaded: item.flowWindowSize = Qt.binding(
                () => Qt.size(createFlow.parent?.width ?? 1440, createFlow.parent?.height ?? 900))
        }
    }

    // "Launch with Nobi", the guided launch, shown the same way while the app's flow is "autopilot".
    // The launch itself is the app's: closing the sheet leaves a run going.
    BarePopup {
        id: autopilotFlow
        objectName: "autopilotFlowSheet"
        parent: T.Overlay.overlay
        anchors.centerIn: parent
        padding: 0
        modal: true
        closePolicy: T.Popup.NoAutoClose
        focus: true
        readonly property bool shown: App.flow === "autopilot"
        onShownChanged: shown ? open() : close()
        Component.onCompleted: if (shown) open()
        background: null
        T.Overlay.modal: Rectangle {
            color: Qt.rgba(0, 0, 0, Theme.dark ? 0.45 : 0.22)
        }
        contentItem: Loader {
            active: autopilotFlow.shown
            focus: true
            source: Qt.resolvedUrl("../autopilot/AutopilotFlow.qml")
            onLoaded: item.flowWindowSize = Qt.binding(
                () => Qt.size(autopilotFlow.parent?.width ?? 1440, autopilotFlow.parent?.height ?? 900))
        }
    }
}
