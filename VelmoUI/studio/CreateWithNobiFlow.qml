pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Dialogs
import QtQuick.Templates as T
import Velmo.Design
import Velmo.UI

// "Create with Nobi", the screenshot studio, in the flow frame: the captures, the look interview,
// rounds of directions, then the finals with their check. Built afresh each time it is shown, so it
// starts from the project's own screenshots and keeps nothing after it closes.
NobiFlowShell {
    id: root

    readonly property CreateWithNobiFlowModel flow: studio
    readonly property color tint: Qt.rgba(Theme.palette.body.r, Theme.palette.body.g, Theme.palette.body.b,
                                          Theme.dark ? 0.2 : 0.12)

    title: "Create with Nobi"
    steps: studio.steps
    current: Math.min(studio.step, 3)
    guardrails: studio.guardrails
    mood: studio.mood
    onCloseRequested: studio.close()

    CreateWithNobiFlowModel {
        id: studio
        app: App
    }

    component Heading: Text {
        width: parent ? parent.width : implicitWidth
        font: BrandFonts.displayHeading(26, -0.03)
        color: Theme.fg
        wrapMode: Text.WordWrap
    }

    // A borderless button of one glyph, dimmed while it cannot act.
    component GlyphButton: T.AbstractButton {
        id: glyph
        property string help
        hoverEnabled: true
        padding: 2
        implicitWidth: implicitContentWidth + leftPadding + rightPadding
        implicitHeight: implicitContentHeight + topPadding + bottomPadding
        opacity: enabled ? 1 : 0.35
        contentItem: Text {
            text: glyph.text
            font: BrandFonts.text(12.5, Font.Medium)
            color: glyph.hovered ? Theme.palette.body : Theme.fg
        }
        ToolTip.visible: hovered
        ToolTip.text: help
        ToolTip.delay: 500
    }

    Column {
        width: parent.width
        spacing: 14

        // --- step 0: captures ---
        Column {
            objectName: "capturesStep"
            visible: studio.step === 0
            width: parent.width
            spacing: 14

            Heading { text: studio.capturesHeading }
            Text {
                width: parent.width
                text: studio.capturesHint
                font: BrandFonts.text(12.5, Font.Normal)
                color: Theme.mute
                wrapMode: Text.WordWrap
            }
            ScrollView {
                objectName: "captureStrip"
                visible: studio.captureCount > 0
                width: parent.width
                height: strip.height + 14
                contentWidth: strip.width
                contentHeight: strip.height
                ScrollBar.horizontal.policy: ScrollBar.AlwaysOn
                ScrollBar.vertical.policy: ScrollBar.AlwaysOff
                Row {
                    id: strip
                    spacing: 10
                    Repeater {
                        model: studio.captureCount
                        delegate: Column {
                            id: item
                            required property int index
                            // Read the count so that a move redraws the pictures in place.
                            readonly property var picture: studio.captureCount >= 0 ? studio.capture(index) : null
                            spacing: 6
                            StudioPicture {
                                anchors.horizontalCenter: parent.horizontalCenter
                                width: Math.round(190 * (studio.captureCount >= 0 ? studio.captureAspect(item.index) : 1))
                                height: 190
                                radius: 12
                                image: item.picture
                            }
                            Row {
                                anchors.horizontalCenter: parent.horizontalCenter
                                spacing: 8
                                GlyphButton {
                                    objectName: "moveEarlier" + item.index
                                    text: "←"
                                    help: "Move earlier"
                                    enabled: item.index > 0
                                    onClicked: studio.moveCapture(item.index, -1)
                                }
                                Text {
                                    anchors.verticalCenter: parent.verticalCenter
                                    text: item.index + 1
                                    font: BrandFonts.mono(11, Font.Medium)
                                    color: Theme.fg
                                }
                                GlyphButton {
                                    objectName: "moveLater" + item.index
                                    text: "→"
                                    help: "Move later"
                                    enabled: item.index < studio.captureCount - 1
                                    onClicked: studio.moveCapture(item.index, 1)
                                }
                                GlyphButton {
                                    objectName: "removeCapture" + item.index
                                    text: "✕"
                                    help: "Remove"
                                    onClicked: studio.removeCapture(item.index)
                                }
                            }
                        }
                    }
                }
            }
            Row {
                visible: studio.deviceLabels.length >= 2
                spacing: 10
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    text: "Make screenshots for"
                    font: BrandFonts.text(12.5, Font.Normal)
                    color: Theme.fg
                }
                ComboBox {
                    id: platformBox
                    objectName: "platformPicker"
                    width: 240
                    model: studio.deviceLabels
                    currentIndex: studio.deviceIndex
                    font: BrandFonts.text(12.5, Font.Normal)
                    delegate: PlainChoice { comboBox: platformBox }
                    onActivated: index => studio.deviceIndex = index
                    palette.text: Theme.fg
                    palette.buttonText: Theme.fg
                    palette.dark: Theme.fg
                    background: RoundRect {
                        implicitHeight: 30
                        radius: 8
                        color: Theme.field
                        border.width: 1
                        border.color: Theme.line
                    }
                }
            }
            Column {
                visible: studio.sizeLabels.length >= 2
                width: parent.width
                spacing: 6
                Row {
                    spacing: 10
                    Text {
                        anchors.verticalCenter: parent.verticalCenter
                        text: "Size"
                        font: BrandFonts.text(12.5, Font.Normal)
                        color: Theme.fg
                    }
                    StudioSegments {
                        namePrefix: "size"
                        titles: studio.sizeLabels
                        current: studio.sizeIndex
                        segmentWidth: 200
                        onChosen: index => studio.sizeIndex = index
                    }
                }
                Text {
                    width: parent.width
                    text: studio.sizeNote
                    font: BrandFonts.text(11.5, Font.Normal)
                    color: Theme.mute
                    wrapMode: Text.WordWrap
                }
            }
            Text {
                objectName: "shapeWarning"
                visible: text.length > 0
                width: parent.width
                text: studio.shapeWarning
                font: BrandFonts.text(12, Font.Normal)
                color: Theme.warningText
                wrapMode: Text.WordWrap
            }
        }

        // --- step 1: the look interview ---
        Column {
            objectName: "lookStep"
            visible: studio.step === 1
            width: parent.width
            spacing: 14

            Heading { text: "How should it look?" }
            Repeater {
                model: studio.questions
                delegate: InterviewQuestion {
                    id: question
                    required property interviewRow modelData
                    required property int index
                    objectName: "question_" + modelData.key
                    width: parent.width
                    question: modelData.question
                    hint: ""
                    chips: modelData.chips
                    answer: studio.answerTexts[index] ?? ""
                    onEdited: text => studio.setAnswer(question.modelData.key, text)
                }
            }
            MascotCard {
                objectName: "mascotCard"
                width: parent.width
                flow: studio
            }
            ExamplesCard {
                objectName: "examplesCard"
                width: parent.width
                flow: studio
            }
        }

        // --- step 2: direction rounds ---
        Column {
            id: directionsStep
            objectName: "directionsStep"
            visible: studio.step === 2
            width: parent.width
            spacing: 16

            readonly property real previewWidth: Math.round(132 * studio.targetAspect)

            Item {
                width: parent.width
                height: Math.max(directionsHeading.implicitHeight, roundPicker.height)
                Heading {
                    id: directionsHeading
                    width: parent.width - (roundPicker.visible ? roundPicker.width + 12 : 0)
                    text: "Pick a direction. Tweak anything."
                }
                StudioSegments {
                    id: roundPicker
                    objectName: "roundPicker"
                    visible: studio.roundTitles.length >= 2
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    namePrefix: "round"
                    titles: studio.roundTitles
                    current: studio.round
                    // Five segments of 64 points at most; more squeeze into that width.
                    segmentWidth: (Math.min(titles.length, 5) * 64) / Math.max(1, titles.length)
                    onChosen: index => studio.round = index
                }
            }

            Row {
                id: cards
                width: parent.width
                spacing: 12
                Repeater {
                    model: studio.directionCards
                    delegate: T.AbstractButton {
                        id: card
                        required property studioDirectionCard modelData
                        required property int index
                        readonly property bool chosen: index === studio.chosen
                        objectName: "direction" + index
                        width: (cards.width - cards.spacing * (studio.directionCards.length - 1))
                               / Math.max(1, studio.directionCards.length)
                        height: cardContent.implicitHeight + 20
                        onClicked: studio.chosen = index
                        background: RoundRect {
                            radius: 14
                            color: card.chosen ? root.tint : Theme.pill
                            border.width: 2
                            border.color: card.chosen ? Theme.palette.body : "transparent"
                        }
                        Column {
                            id: cardContent
                            x: 10
                            y: 10
                            width: card.width - 20
                            spacing: 8
                            Row {
                                width: parent.width
                                spacing: 6
                                Text {
                                    id: cardName
                                    anchors.verticalCenter: parent.verticalCenter
                                    width: Math.min(implicitWidth, parent.width - (pick.visible ? pick.width + 6 : 0))
                                    text: card.modelData.name
                                    font: BrandFonts.text(13, Font.Bold)
                                    color: Theme.fg
                                    elide: Text.ElideRight
                                    maximumLineCount: 1
                                }
                                RoundRect {
                                    id: pick
                                    visible: card.modelData.recommended
                                    anchors.verticalCenter: parent.verticalCenter
                                    width: pickText.implicitWidth + 12
                                    height: pickText.implicitHeight + 4
                                    radius: height / 2
                                    color: root.tint
                                    Text {
                                        id: pickText
                                        anchors.centerIn: parent
                                        text: "Nobi's pick"
                                        font: BrandFonts.mono(10, Font.Bold)
                                        color: Theme.fg
                                    }
                                }
                            }
                            Row {
                                spacing: 4
                                Repeater {
                                    model: studio.previewCount
                                    delegate: StudioPicture {
                                        required property int index
                                        width: directionsStep.previewWidth
                                        height: 132
                                        radius: 5
                                        flow: studio
                                        round: studio.round
                                        direction: card.index
                                        shot: index
                                    }
                                }
                            }
                            Text {
                                width: parent.width
                                text: card.modelData.summary
                                font: BrandFonts.text(12, Font.Normal)
                                color: Theme.mute
                                wrapMode: Text.WordWrap
                                maximumLineCount: 3
                                elide: Text.ElideRight
                            }
                        }
                    }
                }
            }

            ShotEditor {
                objectName: "shotEditor"
                width: parent.width
                flow: studio
            }

            RoundRect {
                width: parent.width
                height: feedbackColumn.implicitHeight + 24
                radius: 14
                color: Theme.pill
                Column {
                    id: feedbackColumn
                    x: 12
                    y: 12
                    width: parent.width - 24
                    spacing: 8
                    Text {
                        width: parent.width
                        text: "Not quite it? Tell Nobi what to change and get three new directions."
                        font: BrandFonts.text(12.5, Font.DemiBold)
                        color: Theme.fg
                        wrapMode: Text.WordWrap
                    }
                    Item {
                        width: parent.width
                        height: Math.max(feedbackField.height, newDirections.height)
                        TextField {
                            id: feedbackField
                            objectName: "feedbackField"
                            anchors.left: parent.left
                            anchors.right: newDirections.left
                            anchors.rightMargin: 8
                            anchors.verticalCenter: parent.verticalCenter
                            text: studio.feedback
                            placeholderText: "e.g. brighter, fewer words, lead with the photo scanner, more like Duolingo"
                            placeholderTextColor: Theme.placeholder
                            font: BrandFonts.text(12.5, Font.Normal)
                            color: Theme.fg
                            onTextEdited: studio.feedback = text
                            background: RoundRect {
                                implicitHeight: 30
                                radius: 8
                                color: Theme.field
                                border.width: 1
                                border.color: Theme.line
                            }
                        }
                        PillButton {
                            id: newDirections
                            objectName: "newDirections"
                            anchors.right: parent.right
                            anchors.verticalCenter: parent.verticalCenter
                            text: studio.running ? "Designing…" : "New directions"
                            style: "line"
                            size: 12.5
                            enabled: !studio.running
                            onClicked: studio.requestDirections()
                        }
                    }
                }
            }
        }

        // --- step 3: the finals with their check ---
        FinishedSet {
            objectName: "finalsStep"
            visible: studio.step >= 3
            width: parent.width
            flow: studio
            actionHolder: finalsActions
        }

        Text {
            objectName: "studioError"
            visible: studio.error.length > 0
            width: parent.width
            text: studio.error
            font: BrandFonts.text(12, Font.Normal)
            color: Theme.dangerText
            wrapMode: Text.WordWrap
        }
    }

    // Each step's way on, kept in view under the content.
    actions: [
        Item {
            visible: studio.step === 0
            width: parent.width
            height: captureButtons.height
            Row {
                spacing: 8
                anchors.verticalCenter: parent.verticalCenter
                PillButton {
                    objectName: "chooseCaptures"
                    text: "Choose captures…"
                    style: "line"
                    size: 12.5
                    onClicked: studio.chooseCaptures()
                }
                PillButton {
                    objectName: "clearCaptures"
                    visible: studio.captureCount > 0
                    text: "Clear"
                    style: "quiet"
                    size: 12.5
                    onClicked: studio.clearCaptures()
                }
            }
            Row {
                id: captureButtons
                anchors.right: parent.right
                spacing: 8
                PillButton {
                    objectName: "capturesBackToDirections"
                    visible: studio.hasRounds
                    text: "Back to directions"
                    style: "line"
                    size: 13
                    enabled: studio.canContinue
                    onClicked: studio.setStep(2)
                }
                PillButton {
                    objectName: "continueButton"
                    text: "Continue →"
                    style: "ink"
                    size: 13
                    enabled: studio.canContinue
                    onClicked: studio.setStep(1)
                }
            }
        },
        Text {
            objectName: "continueReason"
            visible: studio.step === 0 && text.length > 0
            width: parent.width
            horizontalAlignment: Text.AlignRight
            text: studio.continueReason
            font: BrandFonts.text(11.5, Font.Normal)
            color: Theme.mute
            wrapMode: Text.WordWrap
        },
        Item {
            visible: studio.step === 1
            width: parent.width
            height: lookButtons.height
            PillButton {
                objectName: "lookBack"
                anchors.verticalCenter: parent.verticalCenter
                text: "Back"
                style: "quiet"
                size: 13
                onClicked: studio.setStep(0)
            }
            Row {
                id: lookButtons
                anchors.right: parent.right
                spacing: 8
                PillButton {
                    objectName: "lookBackToDirections"
                    visible: studio.hasRounds
                    text: "Back to directions"
                    style: "line"
                    size: 13
                    onClicked: studio.setStep(2)
                }
                PillButton {
                    objectName: "directionsButton"
                    text: studio.directionsTitle
                    style: "accent"
                    size: 13
                    enabled: !studio.running
                    onClicked: studio.requestDirections()
                }
            }
        },
        Item {
            visible: studio.step === 2
            width: parent.width
            height: renderButton.height
            Row {
                anchors.verticalCenter: parent.verticalCenter
                spacing: 8
                PillButton {
                    objectName: "directionsBack"
                    text: "Back"
                    style: "quiet"
                    size: 13
                    onClicked: studio.setStep(1)
                }
                PillButton {
                    objectName: "changeCaptures"
                    text: "Change captures"
                    style: "quiet"
                    size: 13
                    onClicked: studio.setStep(0)
                }
            }
            PillButton {
                id: renderButton
                objectName: "renderButton"
                anchors.right: parent.right
                text: studio.renderTitle
                style: "accent"
                size: 13
                enabled: studio.canRender
                onClicked: studio.renderFinals()
            }
        },
        // The finals' row, which the set places here.
        Item {
            id: finalsActions
            visible: studio.step >= 3
            width: parent.width
            height: childrenRect.height
        }
    ]

    // The one importer: several PNG or JPEG files, or one PNG for the mascot.
    Loader {
        active: studio.importing
        source: Qt.resolvedUrl("StudioImporter.qml")
        onLoaded: item.flow = studio
    }
}
