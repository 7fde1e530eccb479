pragma ComponentBehavior: Bound
import QtQuick
import Velmo.UI

// The one window of the application: frameless, with its own window buttons in the top bar and
// resize handles along its edges.
Window {
    id: window
    width: 1280
    height: 800
    // The onboarding may be a little smaller than the shell.
    minimumWidth: App.showOnboarding ? 860 : 900
    minimumHeight: App.showOnboarding ? 580 : 640
    visible: true
    title: "Velmo"
    flags: Qt.Window | Qt.FramelessWindowHint

    RootView {
        id: rootView
        anchors.fill: parent
    }

    WindowTheme {
        window: window
    }

    // Once, when first shown: the window is fitted into the screen's free area.
    Component.onCompleted: {
        const visible = Qt.rect(Screen.virtualX, Screen.virtualY, Screen.desktopAvailableWidth,
                                Screen.desktopAvailableHeight)
        if (visible.width <= 0 || visible.height <= 0)
            return
        const fitted = rootView.shellModel.fittedWindow(Qt.rect(x, y, width, height), visible)
        x = fitted.x
        y = fitted.y
        width = fitted.width
        height = fitted.height
    }

    // Edges and corners, 6 points wide, hand resizing to the window system.
    Repeater {
        model: [
            { "edges": Qt.LeftEdge, "x": 0, "y": 6, "w": 6, "h": -12, "cursor": Qt.SizeHorCursor },
            { "edges": Qt.RightEdge, "x": -6, "y": 6, "w": 6, "h": -12, "cursor": Qt.SizeHorCursor },
            { "edges": Qt.TopEdge, "x": 6, "y": 0, "w": -12, "h": 6, "cursor": Qt.SizeVerCursor },
            { "edges": Qt.BottomEdge, "x": 6, "y": -6, "w": -12, "h": 6, "cursor": Qt.SizeVerCursor },
            { "edges": Qt.TopEdge | Qt.LeftEdge, "x": 0, "y": 0, "w": 6, "h": 6, "cursor": Qt.SizeFDiagCursor },
            { "edges": Qt.BottomEdge | Qt.RightEdge, "x": -6, "y": -6, "w": 6, "h": 6, "cursor": Qt.SizeFDiagCursor },
            { "edges": Qt.TopEdge | Qt.RightEdge, "x": -6, "y": 0, "w": 6, "h": 6, "cursor": Qt.SizeBDiagCursor },
            { "edges": Qt.BottomEdge | Qt.LeftEdge, "x": 0, "y": -6, "w": 6, "h": 6, "cursor": Qt.SizeBDiagCursor }
        ]
        delegate: MouseArea {
            required property var modelData
            // Negative positions count from the far edge, negative sizes shrink the full length.
            x: modelData.x < 0 ? window.width + modelData.x : modelData.x
            y: modelData.y < 0 ? window.height + modelData.y : modelData.y
            width: modelData.w < 0 ? window.width + modelData.w : modelData.w
            height: modelData.h < 0 ? window.height + modelData.h : modelData.h
            cursorShape: modelData.cursor
            onPressed: window.startSystemResize(modelData.edges)
        }
    }
}
