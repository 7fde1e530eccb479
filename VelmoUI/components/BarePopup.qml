import QtQuick
import QtQuick.Templates as T

// A popup as large as its content and padding, with no face of its own: each use gives its own
// background. Built from the templates alone, so that a popup made with the window needs nothing
// of the controls' style at the start. A modal one dims the window in the Basic style's shadow
// colour, which is not loaded yet when the window is made.
T.Popup {
    id: control

    implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset,
                            contentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset,
                             contentHeight + topPadding + bottomPadding)

    T.Overlay.modal: Rectangle {
        color: Qt.rgba(0x28 / 255, 0x28 / 255, 0x2a / 255, 0.5)
    }
}
