pragma ComponentBehavior: Bound
import QtQuick
import Velmo.Design
import Velmo.UI

// Close, minimise and zoom for the frameless window: 12-point circles, left edges 20 points apart.
Row {
    id: root
    required property ShellModel model
    spacing: 8

    Repeater {
        model: [
            { "kind": "close", "fill": "#FF5F57" },
            { "kind": "minimize", "fill": "#FEBC2E" },
            { "kind": "zoom", "fill": "#28C840" }
        ]
        delegate: RoundRect {
            id: button
            required property var modelData
            width: 12
            height: 12
            radius: 6
            color: modelData.fill
            border.width: 0.5
            border.color: Qt.rgba(0, 0, 0, 0.18)
            Accessible.role: Accessible.Button
            Accessible.name: root.model.texts[modelData.kind]

            MouseArea {
                anchors.fill: parent
                anchors.margins: -3
                onClicked: {
                    const window = button.Window.window
                    if (!window)
                        return
                    if (button.modelData.kind === "close")
                        window.close()
                    else if (button.modelData.kind === "minimize")
                        window.showMinimized()
                    else if (window.visibility === Window.Maximized)
                        window.showNormal()
                    else
                        window.showMaximized()
                }
            }
        }
    }
}
