pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Velmo.Design
import Velmo.UI

// The editor of one listing text or link field: link row, shared-field note, the assistant's
// takes, the text field with its counter, the waiting-change note and the buttons.
Column {
    id: editor

    required property string fieldKey
    property ListingModel listing: App.listing
    property var onSignIn: function() {}
    readonly property TextFieldEditorModel model: TextFieldEditorModel {
        listing: editor.listing
        fieldKey: editor.fieldKey
        onFocusRequested: field.input.forceActiveFocus()
        onSignInRequested: editor.onSignIn()
    }
    readonly property color accentText: Theme.dark ? Theme.palette.belly : Theme.palette.text

    spacing: 14

    // Link row: what the saved link answered.
    Row {
        visible: editor.model.isURL
        width: editor.width
        spacing: 10
        Text {
            anchors.verticalCenter: parent.verticalCenter
            visible: editor.model.linkState === "good" || editor.model.linkState === "bad"
            text: editor.model.linkState === "good" ? "✓" : "✕"
            font: BrandFonts.text(11, Font.Black)
            color: editor.model.linkState === "good" ? Theme.successText : Theme.dangerText
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: editor.model.linkSummary
            font: BrandFonts.mono(11.5, Font.Medium)
            color: editor.model.linkState === "good" ? Theme.successText
                 : editor.model.linkState === "bad" ? Theme.dangerText : Theme.mute
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: editor.model.linkTime
            font: BrandFonts.mono(11.5, Font.Medium)
            color: Theme.mute
        }
        Item { width: Math.max(8, editor.width - x - recheck.width); height: 1 }
        PillButton {
            id: recheck
            objectName: "recheckButton"
            visible: editor.model.canRecheck
            text: "Recheck"
            style: "line"
            size: 11.5
            onClicked: editor.model.recheck()
        }
    }

    Text {
        visible: text !== ""
        width: editor.width
        text: editor.model.sharedNote
        wrapMode: Text.Wrap
        font: BrandFonts.text(11.5, Font.Normal)
        color: Theme.mute
    }

    // The assistant's takes.
    Column {
        visible: editor.model.takesField
        width: editor.width
        spacing: 10

        WhatsNewPanel {
            visible: editor.model.fieldKey === "whatsNew"
            width: parent.width
            model: editor.model
        }

        // Wraps at narrow widths rather than pushing the button out of view.
        Flow {
            width: parent.width
            spacing: 8
            Text {
                height: 28
                verticalAlignment: Text.AlignVCenter
                text: "Nobi's three takes"
                font: BrandFonts.display(14.5, Font.Bold)
                color: Theme.fg
            }
            Text {
                height: 28
                verticalAlignment: Text.AlignVCenter
                text: "Conservative · Balanced · Bold"
                font: BrandFonts.mono(10.5, Font.Medium)
                color: Theme.mute
            }
            TextField {
                objectName: "lockWords"
                width: 220
                height: 28
                leftPadding: 10
                rightPadding: 10
                text: editor.model.locked
                placeholderText: "Lock words, comma-separated"
                placeholderTextColor: Theme.placeholder
                font: BrandFonts.text(12, Font.Normal)
                color: Theme.fg
                onTextEdited: editor.model.locked = text
                ToolTip.visible: hovered
                ToolTip.text: "Nobi keeps these words in every suggestion."
                background: RoundRect {
                    radius: height / 2
                    color: Theme.field
                    border.width: 1.2
                    border.color: Qt.rgba(Theme.inkBorder.r, Theme.inkBorder.g, Theme.inkBorder.b, 0.5)
                }
            }
            PillButton {
                objectName: "suggestButton"
                text: editor.model.suggestTitle
                style: "accent"
                size: 12
                enabled: editor.model.canSuggest
                onClicked: editor.model.startSuggest()
            }
        }

        Text {
            visible: editor.model.progressText !== ""
            text: editor.model.progressText
            font: BrandFonts.text(12.5, Font.Normal)
            color: Theme.mute
        }

        // Three across, each as tall as the tallest; one under the other when narrow.
        Grid {
            id: takesGrid
            readonly property bool across: editor.width >= 720
            readonly property real cardWidth: across ? (editor.width - 20) / 3 : editor.width
            property real tallest: 0
            columns: across ? 3 : 1
            spacing: 10
            Repeater {
                id: takeCards
                model: editor.model.takes
                delegate: SuggestionCard {
                    required property takeCard modelData
                    required property int index
                    width: takesGrid.cardWidth
                    height: takesGrid.across ? takesGrid.tallest : implicitHeight
                    take: modelData
                    onAccepted: editor.model.accept(index)
                    onImplicitHeightChanged: takesGrid.measure()
                    Component.onCompleted: takesGrid.measure()
                }
            }
            function measure() {
                let most = 0
                for (let i = 0; i < takeCards.count; ++i) {
                    const card = takeCards.itemAt(i)
                    if (card)
                        most = Math.max(most, card.implicitHeight)
                }
                tallest = most
            }
        }
    }

    // Editor block.
    Column {
        width: editor.width
        spacing: 8

        Item {
            width: parent.width
            height: heading.implicitHeight
            Text {
                id: heading
                text: "Write it yourself"
                font: BrandFonts.display(14.5, Font.Bold)
                color: Theme.fg
            }
            Text {
                objectName: "counter"
                anchors.right: parent.right
                anchors.verticalCenter: heading.verticalCenter
                text: editor.model.counterText
                font: BrandFonts.mono(11.5, Font.DemiBold)
                color: editor.model.over ? Theme.dangerText : Theme.mute
            }
        }

        // A multi-line field grows from 3 lines to 14, then scrolls its text.
        TextBox {
            id: field
            width: parent.width
            radius: 12
            color: Theme.field
            border.width: editor.model.over ? 2 : 1.5
            border.color: editor.model.over ? Theme.danger : Theme.inkBorder
            minimumLines: editor.model.multiline ? 3 : 1
            maximumLines: editor.model.multiline ? 14 : 1
            input.objectName: "fieldInput"
            padding: 10
            text: editor.model.draft
            placeholderText: editor.model.placeholder
            font: editor.model.monospaced ? BrandFonts.mono(13, Font.Medium) : BrandFonts.text(13.5, Font.Normal)
            onTextChanged: if (text !== editor.model.draft) editor.model.draft = text
            onSubmitted: editor.model.submit()
        }

        Text {
            visible: editor.model.over
            width: parent.width
            text: editor.model.overLine
            wrapMode: Text.Wrap
            font: BrandFonts.text(11.5, Font.Normal)
            color: Theme.dangerText
        }

        Text {
            objectName: "storedChangedNote"
            visible: text !== ""
            width: parent.width
            text: editor.model.storedChangedNote
            wrapMode: Text.Wrap
            font: BrandFonts.text(12, Font.Normal)
            color: Theme.warningText
        }

        Row {
            visible: editor.model.waitingNote !== ""
            spacing: 6
            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: "●"
                font: BrandFonts.text(9, Font.Normal)
                color: Theme.warningText
            }
            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: editor.model.waitingNote
                font: BrandFonts.text(12, Font.Normal)
                color: Theme.warningText
            }
            Text {
                objectName: "sendFromPreview"
                anchors.verticalCenter: parent.verticalCenter
                visible: editor.model.waitingLinksToPreview
                text: "Send from Preview & apply →"
                font: BrandFonts.text(12, Font.DemiBold)
                color: editor.accentText
                TapHandler { onTapped: editor.model.sendFromPreview() }
                Accessible.role: Accessible.Link
                Accessible.name: text
                activeFocusOnTab: true
                KeyClick.onClicked: editor.model.sendFromPreview()
            }
        }

        Item {
            width: parent.width
            height: buttons.implicitHeight
            Row {
                id: buttons
                spacing: 8
                PillButton {
                    objectName: "saveButton"
                    text: "Save"
                    style: "ink"
                    size: 12
                    enabled: editor.model.canSave
                    onClicked: editor.model.save()
                }
                PillButton {
                    objectName: "discardButton"
                    visible: editor.model.canDiscard
                    text: "Discard"
                    style: "quiet"
                    size: 12
                    onClicked: editor.model.discard()
                }
            }
            PillButton {
                objectName: "scoreButton"
                anchors.right: parent.right
                visible: editor.model.takesField
                text: editor.model.scoreTitle
                style: "soft"
                size: 12
                enabled: editor.model.canScore
                onClicked: editor.model.startScore()
            }
        }

        ScoreCard {
            visible: editor.model.hasScore
            width: parent.width
            score: editor.model.scoreValue
            verdict: editor.model.scoreVerdict
            reasons: editor.model.scoreReasons
            missesLine: editor.model.scoreMissesLine
            confidenceLine: editor.model.scoreConfidenceLine
        }
    }

    Text {
        visible: text !== ""
        width: editor.width
        text: editor.model.error
        wrapMode: Text.Wrap
        font: BrandFonts.text(12, Font.Normal)
        color: Theme.dangerText
    }
}
