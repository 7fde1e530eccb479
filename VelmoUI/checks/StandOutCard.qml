pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Velmo.Design
import Velmo.UI

// "Standing out from similar apps": the look-alike check's rows against App Review's
// near-duplicate guideline, the assistant's review of it and a disclaimer.
Sticker {
    id: root
    objectName: "standOutCard"

    readonly property bool dark: Theme.dark
    readonly property color accentText: dark ? Theme.palette.belly : Theme.palette.text

    height: body.implicitHeight + 36
    radius: 22
    fill: Theme.glass
    outline: 2
    shadow: 5

    StandOutModel {
        id: card
        app: App
    }

    Component.onCompleted: card.appear()

    // A tick in a filled circle, beside an all-clear line.
    component CleanLine: Row {
        id: clean
        property alias text: line.text
        property real size: 13
        spacing: 6
        RoundRect {
            width: clean.size + 2
            height: width
            radius: width / 2
            anchors.top: parent.top
            anchors.topMargin: 1
            color: Theme.successText
            Text {
                anchors.centerIn: parent
                text: "✓"
                font: BrandFonts.text(clean.size - 3, Font.Bold)
                color: root.dark ? "#1B1A36" : "white"
            }
        }
        Text {
            id: line
            width: clean.width - clean.size - 8
            wrapMode: Text.Wrap
            textFormat: Text.PlainText
            font: BrandFonts.text(clean.size, Font.DemiBold)
            color: Theme.successText
        }
    }

    Column {
        id: body
        x: 18
        y: 18
        width: root.width - 36
        spacing: 12

        // Header
        Item {
            width: parent.width
            height: Math.max(titles.implicitHeight, aboutLink.implicitHeight)
            Column {
                id: titles
                width: parent.width - aboutLink.width - 12
                spacing: 3
                Text {
                    width: parent.width
                    wrapMode: Text.Wrap
                    text: "Standing out from similar apps"
                    font: BrandFonts.display(17, Font.Bold)
                    color: Theme.fg
                }
                Text {
                    width: parent.width
                    elide: Text.ElideRight
                    text: "Guideline 4.3 · best-effort review"
                    font: BrandFonts.mono(10.5, Font.Medium)
                    color: Theme.mute
                }
            }
            Text {
                id: aboutLink
                objectName: "aboutLink"
                anchors.right: parent.right
                anchors.top: parent.top
                anchors.topMargin: 4
                text: card.aboutTitle
                font: BrandFonts.text(12, Font.DemiBold)
                color: root.accentText
                Accessible.role: Accessible.Button
                Accessible.name: text
                activeFocusOnTab: true
                KeyClick.onClicked: card.toggleAbout()
                MouseArea {
                    anchors.fill: parent
                    cursorShape: Qt.PointingHandCursor
                    onClicked: card.toggleAbout()
                }
            }
        }

        Text {
            objectName: "aboutText"
            visible: card.showAbout
            width: parent.width
            wrapMode: Text.Wrap
            textFormat: Text.PlainText
            text: "Apple's Guideline 4.3 (Spam) is about apps that are near-duplicates: the same app published many times (often by one developer, from a template), or an app that looks like a copy of another. It isn't about having competitors. Most categories are full of apps doing the same job, and that's fine. What helps is looking clearly like your own app: your own icon, colours and screenshots, with what makes you different shown up front."
            font: BrandFonts.text(12.5, Font.Normal)
            color: Theme.fg
        }

        // The look-alike section
        Item {
            objectName: "lookalikeEmpty"
            visible: card.section === "empty"
            width: parent.width
            height: visible ? Math.max(emptyText.implicitHeight, openSimilar.height) : 0
            Text {
                id: emptyText
                anchors.verticalCenter: parent.verticalCenter
                width: parent.width - openSimilar.width - 12
                wrapMode: Text.Wrap
                text: "Find similar apps first, so there's something to compare with."
                font: BrandFonts.text(12.5, Font.Normal)
                color: Theme.mute
            }
            PillButton {
                id: openSimilar
                objectName: "openSimilarButton"
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                style: "line"
                size: 12
                text: "Open Similar apps"
                onClicked: card.openSimilar()
            }
        }

        Row {
            objectName: "lookalikeComparing"
            visible: card.section === "comparing"
            spacing: 8
            BusyIndicator {
                width: 16
                height: 16
                running: parent.visible
                anchors.verticalCenter: parent.verticalCenter
            }
            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: "Comparing with similar apps…"
                font: BrandFonts.text(12.5, Font.Normal)
                color: Theme.mute
            }
        }

        Column {
            objectName: "lookalikeReport"
            visible: card.section === "report"
            width: parent.width
            spacing: 8

            Text {
                objectName: "lookalikeSummary"
                visible: text.length > 0
                width: parent.width
                wrapMode: Text.Wrap
                textFormat: Text.PlainText
                text: card.summary
                font: BrandFonts.text(12.5, Font.DemiBold)
                color: Theme.fg
            }
            Repeater {
                model: card.rows
                delegate: RoundRect {
                    id: row
                    required property standOutRow modelData
                    required property int index
                    objectName: "lookalikeRow-" + index
                    width: parent.width
                    height: Math.max(rowIcon.height, rowText.implicitHeight, rowButton.visible ? rowButton.height : 0) + 20
                    radius: 12
                    color: Theme.pill

                    RoundRect {
                        id: rowIcon
                        x: 10
                        y: 10
                        width: 34
                        height: 34
                        radius: 8
                        color: Theme.pill
                        border.width: 1
                        border.color: Theme.line
                        Image {
                            anchors.fill: parent
                            visible: status === Image.Ready
                            source: row.modelData.icon
                            asynchronous: true
                            fillMode: Image.Stretch
                            smooth: true
                        }
                    }
                    Column {
                        id: rowText
                        x: rowIcon.x + rowIcon.width + 10
                        y: 10
                        width: row.width - x - 10 - (rowButton.visible ? rowButton.width + 10 : 0)
                        spacing: 3
                        Text {
                            width: parent.width
                            wrapMode: Text.Wrap
                            textFormat: Text.PlainText
                            text: row.modelData.title
                            font: BrandFonts.text(12.5, Font.DemiBold)
                            color: Theme.fg
                        }
                        Text {
                            width: parent.width
                            wrapMode: Text.Wrap
                            textFormat: Text.PlainText
                            text: row.modelData.reasons
                            font: BrandFonts.text(12, Font.Normal)
                            color: Theme.mute
                        }
                        Text {
                            width: parent.width
                            wrapMode: Text.Wrap
                            textFormat: Text.PlainText
                            text: row.modelData.advice
                            font: BrandFonts.text(12, Font.Normal)
                            color: root.accentText
                        }
                    }
                    PillButton {
                        id: rowButton
                        objectName: "lookalikeRowButton-" + row.index
                        visible: row.modelData.button.length > 0
                        anchors.right: parent.right
                        anchors.rightMargin: 10
                        y: 10
                        style: "soft"
                        size: 11.5
                        text: row.modelData.button
                        onClicked: card.openRow(row.index)
                    }
                }
            }
            CleanLine {
                objectName: "lookalikeClean"
                visible: card.allClear.length > 0
                width: parent.width
                text: card.allClear
            }
            Text {
                objectName: "notCompared"
                visible: text.length > 0
                width: parent.width
                wrapMode: Text.Wrap
                textFormat: Text.PlainText
                text: card.notCompared
                font: BrandFonts.text(11.5, Font.Normal)
                color: Theme.mute
            }
        }

        // The assistant section
        Item {
            objectName: "reviewInvite"
            visible: !card.hasResult
            width: parent.width
            height: visible ? Math.max(inviteText.implicitHeight, compareButton.height) : 0
            Text {
                id: inviteText
                anchors.verticalCenter: parent.verticalCenter
                width: parent.width - compareButton.width - 12
                wrapMode: Text.Wrap
                text: "Want a closer look? Nobi reads what your app is, compares your icon, screenshots, wording and features with the closest apps and your other apps, and gives you a checklist of what to review for 4.3."
                font: BrandFonts.text(12, Font.Normal)
                color: Theme.mute
            }
            PillButton {
                id: compareButton
                objectName: "compareButton"
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                style: "line"
                size: 12
                text: card.compareTitle
                enabled: card.canCompare
                onClicked: card.compare()
            }
        }

        // The assistant's review, built once there is one.
        Repeater {
            model: card.hasResult ? 1 : 0
            delegate: Column {
                objectName: "review"
                width: body.width
                spacing: 8

                Item {
                    width: parent.width
                    height: Math.max(reviewTitle.implicitHeight, againButton.height)
                    Text {
                        id: reviewTitle
                        anchors.verticalCenter: parent.verticalCenter
                        text: "Nobi's 4.3 review"
                        font: BrandFonts.text(13, Font.Bold)
                        color: Theme.fg
                    }
                    Text {
                        objectName: "reviewDate"
                        anchors.right: againButton.left
                        anchors.rightMargin: 10
                        anchors.verticalCenter: parent.verticalCenter
                        visible: text.length > 0
                        text: card.reviewDate
                        font: BrandFonts.mono(10.5, Font.Medium)
                        color: Theme.mute
                    }
                    PillButton {
                        id: againButton
                        objectName: "compareAgainButton"
                        anchors.right: parent.right
                        anchors.verticalCenter: parent.verticalCenter
                        style: "quiet"
                        size: 11.5
                        text: card.compareTitle
                        enabled: card.canCompare
                        onClicked: card.compare()
                    }
                }
                Text {
                    visible: text.length > 0
                    width: parent.width
                    wrapMode: Text.Wrap
                    textFormat: Text.PlainText
                    text: card.appSummary
                    font: BrandFonts.text(12.5, Font.Normal)
                    color: Theme.fg
                }
                Text {
                    visible: text.length > 0
                    width: parent.width
                    wrapMode: Text.Wrap
                    textFormat: Text.PlainText
                    text: card.features
                    font: BrandFonts.text(12, Font.Normal)
                    color: Theme.mute
                }
                Column {
                    visible: card.checks.length > 0
                    width: parent.width
                    spacing: 6
                    Text {
                        text: "Review before you submit"
                        font: BrandFonts.text(12, Font.DemiBold)
                        color: Theme.fg
                    }
                    Repeater {
                        model: card.checks
                        delegate: Row {
                            id: check
                            required property standOutCheck modelData
                            width: parent.width
                            spacing: 8
                            RoundRect {
                                y: 5
                                width: 7
                                height: 7
                                radius: 3.5
                                color: check.modelData.status === "distinct" ? Theme.successText
                                     : check.modelData.status === "similar" ? Theme.dangerText
                                     : Theme.warningText
                            }
                            Column {
                                width: check.width - 15
                                spacing: 2
                                Text {
                                    width: parent.width
                                    wrapMode: Text.Wrap
                                    textFormat: Text.PlainText
                                    text: check.modelData.line
                                    font: BrandFonts.text(12, Font.DemiBold)
                                    color: Theme.fg
                                }
                                Text {
                                    width: parent.width
                                    wrapMode: Text.Wrap
                                    textFormat: Text.PlainText
                                    text: check.modelData.note
                                    font: BrandFonts.text(12, Font.Normal)
                                    color: Theme.mute
                                }
                            }
                        }
                    }
                }
                Text {
                    objectName: "leftOut"
                    visible: text.length > 0
                    width: parent.width
                    wrapMode: Text.Wrap
                    textFormat: Text.PlainText
                    text: card.leftOut
                    font: BrandFonts.text(11.5, Font.Normal)
                    color: Theme.mute
                }
                CleanLine {
                    objectName: "reviewClean"
                    visible: card.reviewClean.length > 0
                    width: parent.width
                    size: 12.5
                    text: card.reviewClean
                }
                Repeater {
                    model: card.flags
                    delegate: RoundRect {
                        id: flag
                        required property standOutFlag modelData
                        required property int index
                        objectName: "suggestion-" + index
                        width: parent.width
                        height: flagBody.implicitHeight + 20
                        radius: 12
                        color: Theme.pill
                        Column {
                            id: flagBody
                            x: 10
                            y: 10
                            width: flag.width - 20
                            spacing: 4
                            Item {
                                width: parent.width
                                height: Math.max(flagTitle.implicitHeight, flagButtons.height)
                                Text {
                                    id: flagTitle
                                    width: parent.width - flagButtons.width - 10
                                    wrapMode: Text.Wrap
                                    textFormat: Text.PlainText
                                    text: flag.modelData.title
                                    font: BrandFonts.text(12.5, Font.DemiBold)
                                    color: Theme.fg
                                }
                                Row {
                                    id: flagButtons
                                    anchors.right: parent.right
                                    spacing: 6
                                    PillButton {
                                        objectName: "suggestionScreenshots-" + flag.index
                                        visible: flag.modelData.fix === "screenshots"
                                        style: "soft"
                                        size: 11.5
                                        text: "Screenshots"
                                        onClicked: card.openFlag(flag.index, false)
                                    }
                                    PillButton {
                                        objectName: "suggestionFixWithNobi-" + flag.index
                                        visible: flag.modelData.fix === "field"
                                        style: "accent"
                                        size: 11.5
                                        text: "✦ Fix with Nobi"
                                        onClicked: card.openFlag(flag.index, true)
                                    }
                                    PillButton {
                                        objectName: "suggestionFix-" + flag.index
                                        visible: flag.modelData.fix === "field"
                                        style: "soft"
                                        size: 11.5
                                        text: "Fix"
                                        onClicked: card.openFlag(flag.index, false)
                                    }
                                }
                            }
                            Text {
                                width: parent.width
                                wrapMode: Text.Wrap
                                textFormat: Text.PlainText
                                text: flag.modelData.similar
                                font: BrandFonts.text(12, Font.Normal)
                                color: Theme.fg
                            }
                            Text {
                                visible: text.length > 0
                                width: parent.width
                                wrapMode: Text.Wrap
                                textFormat: Text.PlainText
                                text: flag.modelData.both
                                font: BrandFonts.text(11.5, Font.Normal)
                                color: Theme.mute
                            }
                            Text {
                                visible: text.length > 0
                                width: parent.width
                                wrapMode: Text.Wrap
                                textFormat: Text.PlainText
                                text: flag.modelData.only
                                font: BrandFonts.text(11.5, Font.Medium)
                                color: Theme.successText
                            }
                            Text {
                                width: parent.width
                                wrapMode: Text.Wrap
                                textFormat: Text.PlainText
                                text: flag.modelData.change
                                font: BrandFonts.text(12, Font.Medium)
                                color: root.accentText
                            }
                        }
                    }
                }
                RoundRect {
                    objectName: "noteBox"
                    visible: card.reviewNote.length > 0
                    width: parent.width
                    height: visible ? noteBody.implicitHeight + 20 : 0
                    radius: 12
                    color: Theme.pill
                    Column {
                        id: noteBody
                        x: 10
                        y: 10
                        width: parent.width - 20
                        spacing: 6
                        Text {
                            text: "A note for App Review"
                            font: BrandFonts.text(12, Font.DemiBold)
                            color: Theme.fg
                        }
                        TextEdit {
                            width: parent.width
                            readOnly: true
                            selectByMouse: true
                            wrapMode: TextEdit.Wrap
                            textFormat: TextEdit.PlainText
                            text: card.reviewNote
                            font: BrandFonts.text(12, Font.Normal)
                            color: Theme.fg
                        }
                        PillButton {
                            objectName: "copyNoteButton"
                            style: "line"
                            size: 11.5
                            text: card.copyTitle
                            ToolTip.visible: hovered
                            ToolTip.text: "Paste it into Listing → App Review info → Notes."
                            onClicked: card.copyNote()
                        }
                    }
                }
            }
        }

        Text {
            objectName: "marketError"
            visible: text.length > 0
            width: parent.width
            wrapMode: Text.Wrap
            textFormat: Text.PlainText
            text: card.error
            font: BrandFonts.text(12, Font.Normal)
            color: Theme.dangerText
        }

        Text {
            width: parent.width
            wrapMode: Text.Wrap
            text: "Guideline 4.3 isn't a fixed rule with a published threshold. Apple's reviewers judge each app individually, and the same overlap can pass for one app and be questioned for another. This is a best-effort review to help you avoid common pitfalls. It isn't a prediction of App Review's decision, and a clean result doesn't guarantee approval."
            font: BrandFonts.text(11, Font.Normal)
            color: Theme.mute
        }
    }
}
