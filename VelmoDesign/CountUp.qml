import QtQuick
import Velmo.Design

// A number that counts to its new value when `value` changes inside an animation. It sets no font,
// colour or animation of its own.
Text {
    property real value: 0
    // Turns the shown integer into text.
    property var format: function (integer) { return String(integer) }

    text: format(Motion.countUpInteger(value))
    textFormat: Text.PlainText
}
