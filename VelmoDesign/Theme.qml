pragma Singleton
import QtQuick

// Colour roles every view reads; the full palette arrives with the design system.
QtObject {
    readonly property color background: "#F6F3EE"
    readonly property color ink: "#1C1B1F"
    readonly property color secondaryInk: "#6B6870"
}
