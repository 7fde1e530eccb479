import QtQuick
import QtQuick.Templates as T

// A click outside a modal popup's card, for the popup to ask to be dismissed. The window's dimming
// never sees one: the overlay hands presses over it to the popup, and a modal popup swallows them.
// Made a child of the card's face (which stands at the popup's origin), this area reaches over the
// whole overlay under the card and lets presses on the card through.
MouseArea {
    id: area

    required property T.Popup popup

    x: -popup.x
    y: -popup.y
    z: -1
    width: popup.parent?.width ?? 0
    height: popup.parent?.height ?? 0

    onPressed: (mouse) => {
        const atX = mouse.x + area.x
        const atY = mouse.y + area.y
        mouse.accepted = !area.parent
            || atX < 0 || atY < 0 || atX >= area.parent.width || atY >= area.parent.height
    }
}
