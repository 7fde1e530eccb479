pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Velmo.Design
import Velmo.UI

// In place of an editor for an item answered elsewhere: where, and a way there.
Item {
    id: link

    required property FieldEditorModel model
    readonly property bool privacy: model.row.id === "appPrivacy" && model.privacyAddress.toString() !== ""

    // The actions go under the sentence when they would leave it less than half the width.
    readonly property bool stacked: actions.width > 0 && actions.width + 8 > link.width / 2

    implicitHeight: stacked ? sentence.implicitHeight + 10 + actions.implicitHeight
                            : Math.max(sentence.implicitHeight, actions.implicitHeight)

    Text {
        id: sentence
        y: link.stacked ? 0 : (link.height - height) / 2
        width: link.stacked || actions.width === 0 ? link.width : link.width - actions.width - 8
        text: link.model.pendingText
        wrapMode: Text.Wrap
        font: BrandFonts.text(12.5, Font.Normal)
        color: Theme.mute
    }
    Row {
        id: actions
        x: link.stacked ? 0 : link.width - width
        y: link.stacked ? sentence.height + 10 : (link.height - height) / 2
        spacing: 10
        PillButton {
            objectName: "pendingPill"
            visible: link.model.pendingPillTitle !== ""
            text: link.model.pendingPillTitle
            style: "soft"
            size: 12
            onClicked: link.model.openPendingTarget()
        }
        PillButton {
            objectName: "openPrivacy"
            visible: link.privacy
            text: "Open in App Store Connect ↗"
            style: "soft"
            size: 12
            onClicked: App.openExternalURL(link.model.privacyAddress)
        }
        PillButton {
            objectName: "markPublished"
            visible: link.privacy && !link.model.privacyConfirmed
            text: "✓ Mark as published"
            style: "ink"
            size: 12
            onClicked: link.model.markPrivacyPublished()
            ToolTip.visible: hovered
            ToolTip.text: "Apple's API can't read the label, so Velmo takes your word for it. Update the label in App Store Connect whenever the data your app collects changes."
        }
        Text {
            objectName: "undoPublished"
            anchors.verticalCenter: parent.verticalCenter
            visible: link.privacy && link.model.privacyConfirmed
            text: "Undo"
            font: BrandFonts.text(12, Font.DemiBold)
            color: Theme.mute
            TapHandler { onTapped: link.model.undoPrivacyPublished() }
            Accessible.role: Accessible.Button
            Accessible.name: text
            activeFocusOnTab: true
            KeyClick.onClicked: link.model.undoPrivacyPublished()
        }
    }
}
