pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Templates as T
import Velmo.Design
import Velmo.UI

// The window shell: sidebar, main column (top bar over the scrolling screen area) and the floating
// hint of the compact sidebar, over the window background.
Item {
    id: shell

    required property ShellModel model

    // The columns slide at the shell's own pace; at reduced motion they jump.
    readonly property var curve: [0.2, 0.9, 0.25, 1.0, 1, 1]

    WindowBackground {
        anchors.fill: parent
    }

    // The window's undo and redo act on the store's edits; a text field with its own typing to
    // undo takes the keys first.
    Shortcut {
        sequences: [StandardKey.Undo]
        context: Qt.ApplicationShortcut
        enabled: App.undoManager.canUndo
        onActivated: App.undoManager.undo()
    }
    Shortcut {
        sequences: [StandardKey.Redo]
        context: Qt.ApplicationShortcut
        enabled: App.undoManager.canRedo
        onActivated: App.undoManager.redo()
    }

    Sidebar {
        id: sidebar
        objectName: "sidebar"
        model: shell.model
        height: parent.height
        width: shell.model.sidebarWidth
        opacity: shell.model.sidebarShown ? 1 : 0
        enabled: shell.model.sidebarShown
        clip: true
        // Showing and hiding slide; the switch between the full and compact forms (the window's
        // first size among them) takes effect at once. The target is known before this decides.
        Behavior on width {
            id: sidebarSlide
            enabled: Motion.animates && (sidebarSlide.targetValue === 0 || sidebar.width === 0)
            NumberAnimation { duration: 500; easing.type: Easing.BezierSpline; easing.bezierCurve: shell.curve }
        }
        Behavior on opacity {
            enabled: Motion.animates
            NumberAnimation { duration: 500; easing.type: Easing.BezierSpline; easing.bezierCurve: shell.curve }
        }
    }

    Item {
        id: mainColumn
        x: sidebar.width
        width: parent.width - sidebar.width - drawerSlot.width
        height: parent.height

        TopBar {
            id: topBar
            width: parent.width
            model: shell.model
        }
        SyncNotice {
            id: syncNotice
            anchors.top: topBar.bottom
            width: parent.width
            height: implicitHeight
            model: shell.model
        }

        Flickable {
            id: screenArea
            objectName: "screenArea"
            anchors.top: syncNotice.bottom
            anchors.bottom: parent.bottom
            width: parent.width
            clip: true
            contentWidth: width
            contentHeight: host.implicitHeight + 6 + 40
            boundsBehavior: Flickable.StopAtBounds
            T.ScrollBar.vertical: PageScrollBar { policy: T.ScrollBar.AsNeeded }

            ScreenHost {
                id: host
                model: shell.model
                x: 26
                y: 6
                width: screenArea.width - 52
                onShowingAnother: {
                    screenArea.cancelFlick()
                    screenArea.contentY = 0
                    pageRepaint.repaint()
                }
            }
        }
        // Over the page: a page replaced repaints the whole area at once.
        RepaintArea {
            id: pageRepaint
            anchors.fill: screenArea
        }
    }

    // The ask-assistant drawer, last in the row: 400 points wide and opaque while a conversation is
    // open, folded to nothing otherwise.
    Item {
        id: drawerSlot
        objectName: "drawerSlot"
        x: parent.width - width
        width: drawer.open ? 400 : 0
        height: parent.height
        opacity: drawer.open ? 1 : 0
        clip: true
        Behavior on width {
            enabled: Motion.animates
            NumberAnimation { duration: 500; easing.type: Easing.BezierSpline; easing.bezierCurve: shell.curve }
        }
        Behavior on opacity {
            enabled: Motion.animates
            NumberAnimation { duration: 500; easing.type: Easing.BezierSpline; easing.bezierCurve: shell.curve }
        }
        AskNobiDrawer {
            id: drawer
            x: 10
            width: 390
            height: parent.height
        }
    }

    WindowButtons {
        model: shell.model
        x: 26
        y: 32 - height / 2
    }

    SidebarHintLabel {
        hint: shell.model.hint
        x: hint.frame.x + hint.frame.width + 8
        y: hint.frame.y + hint.frame.height / 2 - 14
        opacity: shell.model.hintShown ? 1 : 0
        visible: opacity > 0
        Behavior on opacity {
            enabled: Motion.animates
            NumberAnimation { duration: 150 }
        }
    }

    UpdateAlertModel {
        id: updateAlert
        app: shell.model.app
    }
    XcodeImportModel {
        id: pendingImport
        app: App
    }
    // The update alert, the sheets and the Nobi flows over the window, made from their file the first
    // time one of them is asked for, so that a start loads none of their types, and kept from then
    // on: a sheet once made closes with its own animation and hands the focus back as before.
    Loader {
        id: sheets
        objectName: "shellSheets"
        readonly property bool wanted: App.showConnect || App.showAppStoreSetup || App.showNewProject
                                       || pendingImport.pending || App.flow !== "" || updateAlert.shown
        function make() {
            if (wanted && source.toString() === "")
                setSource(Qt.resolvedUrl("ShellSheets.qml"), {updateAlert: updateAlert, pendingImport: pendingImport})
        }
        onWantedChanged: make()
        Component.onCompleted: make()
    }

    // The sign-in sheet, built afresh for each showing; a build without the cloud shows it too, saying
    // why there is no sign-in.
    AccountModel {
        id: signInAccount
        app: shell.model.app
    }
    // A repeater rather than a loader that comes and goes: Qt 6.4's loader refuses to create a
    // component of a file whose components are bound, so the sign-in sheet would never open. The
    // sheet is made from its file, so that its types don't load before the window's first frame.
    Repeater {
        model: (shell.model.app?.showSignIn ?? false) ? 1 : 0
        delegate: Loader {
            id: signIn
            Component.onCompleted: setSource(Qt.resolvedUrl("../settings/SignInSheet.qml"),
                                             {account: signInAccount, shown: true})
            Connections {
                target: signIn.item
                function onCloseRequested() { shell.model.app.showSignIn = false }
            }
        }
    }

    // The quiet check of the shown window; it asks the server at most every six hours.
    Component.onCompleted: shell.model.app?.checkForUpdateQuietly()
}
