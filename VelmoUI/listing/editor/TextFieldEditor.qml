pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Templates as T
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
        onFocusRequested: input.forceActiveFocus()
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

        RoundRect {
            width: parent.width
            height: inputScroller.height
            radius: 12
            color: Theme.field
            border.width: editor.model.over ? 2 : 1.5
            border.color: editor.model.over ? Theme.danger : Theme.inkBorder

            // A multi-line field grows up to 14 lines; past them its text scrolls inside the box,
            // by the wheel and with the cursor. A text that fits takes no wheel from the page.
            Flickable {
                id: inputScroller
                width: parent.width
                height: editor.model.multiline
                    ? Math.min(Math.max(input.contentHeight, 3 * input.lineHeight), 14 * input.lineHeight) + 20
                    : input.lineHeight + 20
                contentWidth: width
                contentHeight: input.height
                readonly property bool overflows: contentHeight > height + 0.5
                onOverflowsChanged: if (!overflows) contentY = 0
                interactive: overflows
                clip: overflows
                boundsBehavior: Flickable.StopAtBounds
                T.ScrollBar.vertical: PageScrollBar {
                    policy: inputScroller.overflows ? T.ScrollBar.AlwaysOn : T.ScrollBar.AlwaysOff
                }
                // The cursor's line in view, as the text under it grows or the cursor moves.
                function follow(cursor: rect) {
                    if (!overflows) {
                        contentY = 0
                    } else if (cursor.y < contentY) {
                        contentY = Math.max(0, cursor.y - input.topPadding)
                    } else if (cursor.y + cursor.height > contentY + height) {
                        contentY = Math.min(cursor.y + cursor.height + input.bottomPadding, contentHeight) - height
                    }
                }

                TextArea {
                    id: input
                    objectName: "fieldInput"
                    width: inputScroller.width
                    // The whole box takes clicks, a text shorter than its three lines included; one
                    // line stands in a box of one line's height.
                    height: editor.model.multiline ? Math.max(implicitHeight, inputScroller.height) : inputScroller.height
                    padding: 10
                    onCursorRectangleChanged: inputScroller.follow(cursorRectangle)
                    text: editor.model.draft
                    placeholderText: editor.model.placeholder
                    placeholderTextColor: Theme.placeholder
                    wrapMode: editor.model.multiline ? TextEdit.Wrap : TextEdit.NoWrap
                    font: editor.model.monospaced ? BrandFonts.mono(13, Font.Medium) : BrandFonts.text(13.5, Font.Normal)
                    color: Theme.fg
                    selectByMouse: true
                    background: null
                    readonly property real lineHeight: fontMetrics.lineSpacing
                    FontMetrics { id: fontMetrics; font: input.font }
                    KeptTextLayout { document: input.textDocument }
                    onTextChanged: if (text !== editor.model.draft) editor.model.draft = text
                    Keys.onReturnPressed: event => {
                        if (editor.model.multiline) {
                            event.accepted = false
                        } else {
                            editor.model.submit()
                        }
                    }
                }
            }
            // Over a text scrolled under the box's edge, the edge again.
            RoundRect {
                anchors.fill: parent
                visible: inputScroller.overflows
                color: "transparent"
                radius: parent.radius
                border.width: parent.border.width
                border.color: parent.border.color
            }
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
