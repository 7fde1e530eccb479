pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Velmo.Design
import Velmo.UI

// Step 0: who Nobi is, what it does, what stays on this computer, and the colours.
Column {
    id: root

    required property OnboardingModel model
    property bool showPrivacy: false

    spacing: 18

    Text {
        text: "WELCOME TO VELMO"
        font: BrandFonts.monoCapsLabel
        color: Theme.dark ? Theme.palette.belly : Theme.palette.text
    }
    Text {
        width: root.width
        text: "Get past App Review. Get found after."
        font: BrandFonts.displayHeading(44, -0.045)
        color: Theme.fg
        wrapMode: Text.WordWrap
    }
    Text {
        width: root.width
        text: "I audit every field and screenshot before you submit, help you fix it, and apply it to App Store Connect only when you say so."
        font: BrandFonts.text(15, Font.Normal)
        color: Theme.mute
        wrapMode: Text.WordWrap
    }
    FlowChips {
        width: root.width
        items: root.model.welcomeChips
    }

    Row {
        id: privacyRow
        spacing: 6
        Glyph {
            anchors.verticalCenter: parent.verticalCenter
            width: 11
            height: 11
            name: "lock"
            color: Theme.successText
            cutColor: Theme.base
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: "Your apps, keys and code stay on this computer."
            font: BrandFonts.text(13, Font.Normal)
            color: Theme.fg
        }
        Text {
            objectName: "privacyLink"
            anchors.verticalCenter: parent.verticalCenter
            text: "See exactly what leaves it"
            font: BrandFonts.text(13, Font.Normal)
            color: Theme.dark ? Theme.palette.belly : Theme.palette.text
            Accessible.role: Accessible.Link
            Accessible.name: text
            activeFocusOnTab: true
            KeyClick.onClicked: root.showPrivacy = true
            MouseArea {
                anchors.fill: parent
                cursorShape: Qt.PointingHandCursor
                onClicked: root.showPrivacy = true
            }
        }
    }

    ColoursBlock {
        model: root.model
    }

    Popover {
        shown: root.showPrivacy
        anchorItem: privacyRow
        popoverWidth: 620
        padding: 0
        onDismissed: root.showPrivacy = false
        background: RoundRect {
            color: Theme.base
            radius: 14
            border.width: 1
            border.color: Theme.line
        }
        Flickable {
            width: 620
            height: 560
            contentWidth: width
            contentHeight: promise.implicitHeight + 48
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            ScrollBar.vertical: ScrollBar { policy: ScrollBar.AsNeeded }
            PrivacyPromise {
                id: promise
                objectName: "privacyPromise"
                x: 24
                y: 24
                width: 620 - 48
                compact: false
            }
        }
    }
}
