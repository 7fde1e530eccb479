import QtQuick
import QtQuick.Controls.Basic
import Velmo.Design
import Velmo.UI

// A locale card's drift notes: what changed in the source since the translation, "It's fine",
// the update action and its error. A card builds them only while its locale has drifted.
Column {
    id: notes

    required property LocaleCardView view

    spacing: 8
    Item {
        width: parent.width
        height: Math.max(driftText.implicitHeight, fineButton.implicitHeight)
        Text {
            id: driftText
            objectName: "drift_" + notes.view.card.code
            anchors.left: parent.left
            anchors.right: fineButton.left
            anchors.rightMargin: 4
            text: notes.view.card.driftSentence
            font: BrandFonts.text(11.5, Font.Normal)
            color: Theme.warningText
            wrapMode: Text.WordWrap
        }
        Text {
            id: fineButton
            objectName: "itsFine_" + notes.view.card.code
            anchors.right: parent.right
            anchors.baseline: driftText.baseline
            text: "It's fine"
            font: BrandFonts.text(11.5, Font.DemiBold)
            color: notes.view.accentText
            TapHandler { onTapped: notes.view.languages.acceptDrift(notes.view.card.code) }
            Accessible.role: Accessible.Button
            Accessible.name: text
            activeFocusOnTab: true
            KeyClick.onClicked: notes.view.languages.acceptDrift(notes.view.card.code)
            HoverHandler { id: fineHover; cursorShape: Qt.PointingHandCursor }
            ToolTip.visible: fineHover.hovered
            ToolTip.text: "Keep this translation as it is and clear the note. Translate again if the change matters."
        }
    }
    PillButton {
        objectName: "update_" + notes.view.card.code
        visible: notes.view.card.updateShown
        text: notes.view.languages.updating === notes.view.card.code ? "Updating…" : notes.view.card.updateTitle
        style: "soft"
        size: 11.5
        enabled: notes.view.languages.updating.length === 0
        ToolTip.visible: hovered
        ToolTip.text: notes.view.card.updateHelp
        onClicked: notes.view.languages.startDriftUpdate(notes.view.card.code)
    }
    Text {
        visible: notes.view.languages.updateError.length > 0
        width: parent.width
        text: notes.view.languages.updateError
        font: BrandFonts.text(11, Font.Normal)
        color: Theme.dangerText
        wrapMode: Text.WordWrap
    }
}
