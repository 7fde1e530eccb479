pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Velmo.Design
import Velmo.UI

// One locale on the languages screen: its code and name, readiness, what is missing, the
// assistant draft and drift notes, its screenshots and its actions. Every intent goes to the model.
Item {
    id: root

    required property localeCard card
    required property LanguagesModel languages
    readonly property bool dark: Theme.dark
    readonly property color accentText: dark ? Theme.palette.belly : Theme.palette.text
    readonly property color tint: Qt.rgba(Theme.palette.body.r, Theme.palette.body.g, Theme.palette.body.b, dark ? 0.2 : 0.12)

    implicitHeight: content.implicitHeight + 32

    Sticker {
        anchors.fill: parent
        fill: Theme.glass
        radius: 20
        outline: 2
        shadow: 5
    }

    Column {
        id: content
        x: 16
        y: 16
        width: root.width - 32
        spacing: 10

        // Code, name, primary badge
        Item {
            width: parent.width
            height: Math.max(codeText.implicitHeight, primaryBadge.height)
            Row {
                anchors.left: parent.left
                anchors.right: primaryBadge.visible ? primaryBadge.left : parent.right
                anchors.rightMargin: 8
                anchors.verticalCenter: parent.verticalCenter
                spacing: 8
                Text {
                    id: codeText
                    anchors.verticalCenter: parent.verticalCenter
                    text: root.card.code
                    font: BrandFonts.mono(13, Font.Bold)
                    color: Theme.fg
                }
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    width: Math.max(0, parent.width - codeText.width - 8)
                    text: root.card.name
                    font: BrandFonts.text(12.5, Font.Normal)
                    color: Theme.mute
                    elide: Text.ElideRight
                    maximumLineCount: 1
                }
            }
            RoundRect {
                id: primaryBadge
                visible: root.card.primary
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                width: primaryText.implicitWidth + 14
                height: primaryText.implicitHeight + 4
                radius: height / 2
                color: root.tint
                Text {
                    id: primaryText
                    anchors.centerIn: parent
                    // Laid out only where it shows (one card of many).
                    text: root.card.primary ? "primary" : ""
                    font: BrandFonts.mono(10, Font.DemiBold)
                    color: Theme.fg
                }
            }
        }

        // Percentage and the not-sent badge, which moves below when the card is too narrow for both
        Flow {
            width: parent.width
            spacing: 8
            Text {
                id: percentText
                objectName: "percent_" + root.card.code
                text: root.card.percentLabel
                font: BrandFonts.display(22, Font.ExtraBold)
                color: Theme.fg
            }
            Item {
                visible: root.card.notSent
                width: notSentBadge.width
                height: percentText.implicitHeight
                RoundRect {
                    id: notSentBadge
                    anchors.verticalCenter: parent.verticalCenter
                    width: notSentText.implicitWidth + 16
                    height: notSentText.implicitHeight + 6
                    radius: height / 2
                    color: Qt.rgba(Theme.warning.r, Theme.warning.g, Theme.warning.b, 0.14)
                    Text {
                        id: notSentText
                        anchors.centerIn: parent
                        text: "New · not sent yet"
                        font: BrandFonts.text(10.5, Font.DemiBold)
                        color: Theme.warningText
                    }
                    HoverHandler { id: notSentHover }
                    ToolTip.visible: notSentHover.hovered
                    ToolTip.text: "This language is only on this computer. It's created in App Store Connect when you apply."
                }
            }
        }

        // Readiness bar
        RoundRect {
            width: parent.width
            height: 8
            radius: 4
            color: Theme.line
            RoundRect {
                width: parent.width * Math.max(0, Math.min(1, root.card.fraction))
                height: parent.height
                radius: 4
                color: root.card.barTone === "success" ? Theme.success
                     : root.card.barTone === "warning" ? Theme.warning
                     : Theme.danger
            }
        }

        Text {
            visible: root.card.missingLine.length > 0
            width: parent.width
            text: root.card.missingLine
            font: BrandFonts.text(11.5, Font.Normal)
            color: Theme.dangerText
            wrapMode: Text.WordWrap
        }

        Text {
            visible: root.card.needsReview
            width: parent.width
            text: root.card.needsReview ? "✦ Nobi draft · needs your review" : ""
            font: BrandFonts.text(11.5, Font.DemiBold)
            color: Theme.warningText
            wrapMode: Text.WordWrap
        }

        // Drift, built only while the locale has drifted
        Loader {
            id: drift
            readonly property bool shown: root.card.driftSentence.length > 0
            visible: shown
            width: parent.width
            onShownChanged: place()
            Component.onCompleted: place()
            function place() {
                if (shown)
                    setSource("LocaleDriftNotes.qml", {"view": root})
                else
                    source = ""
            }
        }

        Text {
            width: parent.width
            text: root.card.screenshotsLine
            font: BrandFonts.text(11.5, Font.Normal)
            color: Theme.mute
            wrapMode: Text.WordWrap
        }

        FlowRow {
            width: parent.width
            spacing: 6
            PillButton {
                objectName: "open_" + root.card.code
                text: "Open listing"
                style: "line"
                size: 11.5
                onClicked: root.languages.openListing(root.card.code)
            }
            PillButton {
                objectName: "translate_" + root.card.code
                visible: root.card.translateTitle.length > 0
                text: root.card.translateTitle
                style: "soft"
                size: 11.5
                onClicked: root.languages.translateOrMarkReviewed(root.card.code)
            }
            PillButton {
                objectName: "remove_" + root.card.code
                visible: root.card.removable
                text: "Remove"
                style: "quiet"
                size: 11.5
                onClicked: root.languages.askToRemove(root.card.code)
            }
        }
    }
}
