import QtQuick
import QtQuick.Templates as T
import Velmo.Design
import Velmo.UI

// At the window's foot, above any sheet: the outside link no browser opened, its address there to
// copy, until it is put away or the next link opens. It stands over the page's own column, clear
// of what is fixed at the window's left and foot (the sidebar, the onboarding's panel and footer
// with its buttons), so that it hides no control.
BarePopup {
    id: root

    // The width at the window's left and the height at its foot that hold controls of their own.
    property real clearLeft: 0
    property real clearBottom: 0

    parent: T.Overlay.overlay
    x: clearLeft + (parent.width - clearLeft - width) / 2
    y: parent.height - clearBottom - height - 16
    width: Math.min(560, parent.width - clearLeft - 48)
    z: 100
    padding: 0
    modal: false
    focus: false
    closePolicy: T.Popup.NoAutoClose
    visible: App.linkFailure !== ""

    // Its face and sentence are built only while shown: it stands over every window from the
    // start and is rarely needed. The popup sizes the loaders, and they their items.
    background: Loader {
        active: App.linkFailure !== "" || root.visible
        sourceComponent: RoundRect {
            radius: 12
            color: Theme.glassStrong
            border.width: 1
            border.color: Qt.rgba(Theme.danger.r, Theme.danger.g, Theme.danger.b, 0.45)
        }
    }

    contentItem: Loader {
        active: App.linkFailure !== "" || root.visible
        sourceComponent: Item {
            implicitHeight: Math.max(sentence.implicitHeight, dismiss.height) + 20
            TextEdit {
                id: sentence
                objectName: "linkFailure"
                x: 14
                width: parent.width - 28 - dismiss.width - 10
                anchors.verticalCenter: parent.verticalCenter
                text: App.linkFailure
                textFormat: TextEdit.PlainText
                readOnly: true
                selectByMouse: true
                wrapMode: TextEdit.Wrap
                font: BrandFonts.text(12.5, Font.Medium)
                color: Theme.dangerText
                selectionColor: Theme.accentSoft
                selectedTextColor: Theme.fg
            }
            PillButton {
                id: dismiss
                objectName: "linkFailureDismiss"
                anchors.right: parent.right
                anchors.rightMargin: 10
                anchors.verticalCenter: parent.verticalCenter
                text: "✕"
                style: "quiet"
                size: 12
                Accessible.name: "Dismiss"
                onClicked: App.dismissLinkFailure()
            }
        }
    }
}
