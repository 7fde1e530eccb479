pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Velmo.Design
import Velmo.UI

// "Fill with Nobi" in the flow frame: the developer's own words or seven answers, the writing step,
// then the review of names, texts and claims and the save. Built afresh each time it is shown.
NobiFlowShell {
    id: root

    readonly property color tint: Qt.rgba(Theme.palette.body.r, Theme.palette.body.g, Theme.palette.body.b, Theme.dark ? 0.2 : 0.12)

    title: "Fill with Nobi"
    steps: ["Describe your app", "Writing", "Review"]
    current: fill.step
    guardrails: ["Unverifiable claims are flagged “needs confirmation”", "All copy runs the rule checks",
                 "Nothing is applied to Apple until you preview it"]
    mood: fill.mood
    onCloseRequested: fill.close()

    function struck(f: font, on: bool): font {
        f.strikeout = on
        return f
    }

    FillWithNobiModel {
        id: fill
        app: App
    }
    Component.onCompleted: fill.prefillStory()

    component NoteLine: Text {
        property string line
        property real size: 13
        width: parent ? parent.width : implicitWidth
        text: "· " + line
        font: BrandFonts.text(size, Font.Normal)
        color: Theme.mute
        wrapMode: Text.WordWrap
    }

    component ReviewField: Column {
        id: reviewField
        required property FillWithNobiModel flow
        property int index
        readonly property fillFieldState state: flow.fieldStates[index]
        readonly property string key: state.key
        property string label
        property int lines: 2
        width: parent ? parent.width : 0
        spacing: 4
        Item {
            width: parent.width
            height: fieldLabel.implicitHeight
            Text {
                id: fieldLabel
                text: reviewField.label
                font: BrandFonts.text(12.5, Font.Bold)
                color: Theme.fg
            }
            Text {
                objectName: "counter_" + reviewField.key
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                text: reviewField.state.counter
                font: BrandFonts.mono(10.5, Font.Medium)
                color: reviewField.state.over ? Theme.dangerText : Theme.mute
            }
        }
        RoundRect {
            width: parent.width
            height: Math.min(area.implicitHeight, metrics.height * reviewField.lines + 20)
            radius: 11
            color: Theme.field
            border.width: 1.5
            border.color: reviewField.state.over ? Theme.danger
                                                 : Qt.rgba(Theme.inkBorder.r, Theme.inkBorder.g, Theme.inkBorder.b, 0.5)
            ScrollView {
                anchors.fill: parent
                TextArea {
                    id: area
                    objectName: "draft_" + reviewField.key
                    padding: 10
                    text: reviewField.state.text
                    placeholderText: reviewField.label
                    placeholderTextColor: Theme.placeholder
                    font: BrandFonts.text(13, Font.Normal)
                    color: Theme.fg
                    wrapMode: TextEdit.Wrap
                    background: null
                    onTextChanged: if (text !== reviewField.state.text) reviewField.flow.setDraftText(reviewField.key, text)
                    FontMetrics {
                        id: metrics
                        font: area.font
                    }
                }
            }
        }
    }

    // --- step 0: input ---
    Column {
        visible: fill.step === 0
        width: parent.width
        spacing: 14

        Text {
            width: parent.width
            text: "Tell Nobi about your app."
            font: BrandFonts.displayHeading(30, -0.03)
            color: Theme.fg
            wrapMode: Text.WordWrap
        }
        RoundRect {
            width: modeRow.width + 8
            height: modeRow.height + 8
            radius: height / 2
            color: Theme.pill
            Row {
                id: modeRow
                x: 4
                y: 4
                spacing: 4
                Repeater {
                    model: ["In my own words", "Answer questions"]
                    delegate: RoundRect {
                        id: modeButton
                        required property string modelData
                        required property int index
                        readonly property bool active: fill.byQuestions === (index === 1)
                        objectName: index === 0 ? "modeOwnWords" : "modeQuestions"
                        width: modeText.implicitWidth + 28
                        height: modeText.implicitHeight + 12
                        radius: height / 2
                        color: active ? Theme.fg : "transparent"
                        Text {
                            id: modeText
                            anchors.centerIn: parent
                            text: modeButton.modelData
                            font: BrandFonts.text(12.5, Font.DemiBold)
                            color: modeButton.active ? Theme.base : Theme.fg
                        }
                        TapHandler { onTapped: fill.byQuestions = modeButton.index === 1 }
                        Accessible.role: Accessible.RadioButton
                        Accessible.name: modeButton.modelData
                        Accessible.checked: active
                        activeFocusOnTab: true
                        KeyClick.onClicked: fill.byQuestions = modeButton.index === 1
                    }
                }
            }
        }

        Column {
            visible: fill.byQuestions
            width: parent.width
            spacing: 14
            Repeater {
                model: fill.questions
                delegate: InterviewQuestion {
                    id: question
                    required property interviewRow modelData
                    required property int index
                    objectName: "question_" + modelData.key
                    width: parent.width
                    question: modelData.question
                    hint: modelData.hint
                    chips: modelData.chips
                    answer: fill.answerTexts[index] ?? ""
                    onEdited: text => fill.setAnswer(question.modelData.key, text)
                }
            }
        }

        Column {
            visible: !fill.byQuestions
            width: parent.width
            spacing: 10
            Text {
                width: parent.width
                text: "For example: what it does and what someone gets from it · who it's for · the main features · why it's better than the alternatives · how it makes money · how it should sound. Rough notes are fine."
                font: BrandFonts.text(12.5, Font.Normal)
                color: Theme.mute
                wrapMode: Text.WordWrap
            }
            RoundRect {
                width: parent.width
                height: Math.max(220, storyArea.implicitHeight)
                radius: 12
                color: Theme.field
                border.width: 1.5
                border.color: Qt.rgba(Theme.inkBorder.r, Theme.inkBorder.g, Theme.inkBorder.b, 0.5)
                TextArea {
                    id: storyArea
                    objectName: "storyField"
                    anchors.fill: parent
                    padding: 10
                    text: fill.story
                    font: BrandFonts.text(13.5, Font.Normal)
                    color: Theme.fg
                    wrapMode: TextEdit.Wrap
                    background: null
                    onTextChanged: if (text !== fill.story) fill.story = text
                }
            }
        }

        CheckBox {
            objectName: "useScreenshots"
            visible: fill.screenshotToggleShown
            text: fill.screenshotLabel
            checked: fill.useScreenshots
            onToggled: fill.useScreenshots = checked
            font: BrandFonts.text(12.5, Font.Normal)
            palette.windowText: Theme.fg
        }

        Text {
            visible: fill.error.length > 0
            width: parent.width
            text: fill.error
            font: BrandFonts.text(12, Font.Normal)
            color: Theme.dangerText
            wrapMode: Text.WordWrap
        }
    }

    // --- step 1: writing ---
    Column {
        visible: fill.step === 1
        width: parent.width
        spacing: 12
        Text {
            width: parent.width
            text: "Writing…"
            font: BrandFonts.displayHeading(30, -0.03)
            color: Theme.fg
        }
        Repeater {
            model: ["Reading your answers", "Checking the screenshots", "Drafting three names",
                    "Budgeting the 100 keyword bytes", "Scoring and checking claims"]
            delegate: NoteLine {
                required property string modelData
                line: modelData
                size: 13
            }
        }
        Text {
            objectName: "writingError"
            visible: fill.error.length > 0
            width: parent.width
            text: fill.error
            font: BrandFonts.text(12.5, Font.Normal)
            color: Theme.dangerText
            wrapMode: Text.WordWrap
        }
    }

    // --- step 2: review ---
    Column {
        visible: fill.step !== 0 && fill.step !== 1
        width: parent.width
        spacing: 14

        Text {
            width: parent.width
            text: "Review, then send to Listing."
            font: BrandFonts.displayHeading(30, -0.03)
            color: Theme.fg
            wrapMode: Text.WordWrap
        }

        Column {
            visible: fill.hasResult
            width: parent.width
            spacing: 14

            Column {
                width: parent.width
                spacing: 6
                Text {
                    text: "Name"
                    font: BrandFonts.text(12.5, Font.Bold)
                    color: Theme.fg
                }
                Repeater {
                    model: fill.nameRows
                    delegate: RoundRect {
                        id: nameRow
                        required property fillNameRow modelData
                        required property int index
                        objectName: "name" + index
                        width: parent.width
                        height: nameColumn.implicitHeight + 20
                        radius: 12
                        color: modelData.chosen ? root.tint : Theme.pill
                        Text {
                            id: nameMark
                            x: 10
                            anchors.verticalCenter: parent.verticalCenter
                            text: nameRow.modelData.chosen ? "●" : "○"
                            font: BrandFonts.text(13, Font.Normal)
                            color: Theme.fg
                        }
                        Column {
                            id: nameColumn
                            anchors.left: nameMark.right
                            anchors.leftMargin: 8
                            anchors.right: nameCounter.left
                            anchors.rightMargin: 8
                            anchors.verticalCenter: parent.verticalCenter
                            spacing: 2
                            Text {
                                width: parent.width
                                text: nameRow.modelData.title
                                font: BrandFonts.text(13.5, Font.DemiBold)
                                color: Theme.fg
                                elide: Text.ElideRight
                            }
                            Text {
                                width: parent.width
                                text: nameRow.modelData.why
                                font: BrandFonts.text(11.5, Font.Normal)
                                color: Theme.mute
                                wrapMode: Text.WordWrap
                            }
                        }
                        Text {
                            id: nameCounter
                            anchors.right: parent.right
                            anchors.rightMargin: 10
                            anchors.verticalCenter: parent.verticalCenter
                            text: nameRow.modelData.counter
                            font: BrandFonts.mono(10.5, Font.Medium)
                            color: nameRow.modelData.over ? Theme.dangerText : Theme.mute
                        }
                        TapHandler { onTapped: fill.chooseName(nameRow.index) }
                        Accessible.role: Accessible.Button
                        activeFocusOnTab: true
                        KeyClick.onClicked: fill.chooseName(nameRow.index)
                    }
                }
            }

            ReviewField { flow: fill; index: 0; label: "Subtitle"; lines: 2 }
            ReviewField { flow: fill; index: 1; label: "Keyword field"; lines: 2 }
            ReviewField { flow: fill; index: 2; label: "Promotional text"; lines: 2 }
            ReviewField { flow: fill; index: 3; label: "Description"; lines: 8 }

            Column {
                visible: fill.claimRows.length > 0
                width: parent.width
                spacing: 8
                Text {
                    text: "Claims"
                    font: BrandFonts.text(12.5, Font.Bold)
                    color: Theme.fg
                }
                Repeater {
                    model: fill.claimRows
                    delegate: Item {
                        id: claimRow
                        required property fillClaimRow modelData
                        required property int index
                        width: parent.width
                        height: Math.max(claimText.implicitHeight, claimButtons.height)
                        Row {
                            anchors.left: parent.left
                            anchors.right: claimButtons.left
                            anchors.rightMargin: 8
                            anchors.verticalCenter: parent.verticalCenter
                            spacing: 6
                            Text {
                                anchors.verticalCenter: parent.verticalCenter
                                text: claimRow.modelData.mark
                                font: BrandFonts.text(11, Font.ExtraBold)
                                color: claimRow.modelData.mark === "!" ? Theme.warningText : Theme.successText
                            }
                            Text {
                                id: claimText
                                anchors.verticalCenter: parent.verticalCenter
                                width: Math.min(implicitWidth, parent.width - sourceText.implicitWidth - 30)
                                text: claimRow.modelData.text
                                font: root.struck(BrandFonts.text(12.5, Font.Normal), claimRow.modelData.removed)
                                color: Theme.fg
                                wrapMode: Text.WordWrap
                            }
                            Text {
                                id: sourceText
                                anchors.verticalCenter: parent.verticalCenter
                                text: claimRow.modelData.sourceLine
                                font: BrandFonts.mono(10, Font.Medium)
                                color: Theme.mute
                            }
                        }
                        Row {
                            id: claimButtons
                            anchors.right: parent.right
                            anchors.verticalCenter: parent.verticalCenter
                            spacing: 6
                            visible: claimRow.modelData.pending
                            PillButton {
                                objectName: "confirmClaim" + claimRow.index
                                text: "It's true"
                                style: "soft"
                                size: 11
                                onClicked: fill.confirmClaim(claimRow.modelData.text)
                            }
                            PillButton {
                                objectName: "removeClaim" + claimRow.index
                                text: "Remove the claim"
                                style: "quiet"
                                size: 11
                                onClicked: fill.removeClaim(claimRow.modelData.text)
                            }
                        }
                    }
                }
                Text {
                    visible: fill.removedWarningShown
                    width: parent.width
                    text: "Removed claims must also come out of the copy above. Edit the text before sending."
                    font: BrandFonts.text(11.5, Font.Normal)
                    color: Theme.warningText
                    wrapMode: Text.WordWrap
                }
            }

            Column {
                width: parent.width
                spacing: 4
                Repeater {
                    model: fill.decisionNotes
                    delegate: NoteLine {
                        required property string modelData
                        line: modelData
                        size: 11.5
                    }
                }
            }
        }
    }

    // The step's actions, kept in view under the content.
    actions: [
        Item {
            visible: fill.step === 0
            width: parent.width
            height: writeButton.height
            Text {
                anchors.left: parent.left
                anchors.right: writeButton.left
                anchors.rightMargin: 12
                anchors.verticalCenter: parent.verticalCenter
                objectName: "runLine"
                text: fill.runLine
                font: BrandFonts.text(11.5, Font.Normal)
                color: Theme.mute
                wrapMode: Text.WordWrap
            }
            PillButton {
                id: writeButton
                objectName: "writeListing"
                anchors.right: parent.right
                text: "Write my listing"
                style: "accent"
                size: 13
                enabled: fill.canRun
                onClicked: fill.startRun()
            }
        },
        PillButton {
            objectName: "backButton"
            visible: fill.step === 1 && fill.error.length > 0 && !fill.running
            text: "Back"
            style: "line"
            size: 12.5
            onClicked: fill.back()
        },
        Item {
            visible: fill.step !== 0 && fill.step !== 1 && fill.hasResult
            width: parent.width
            height: saveButtons.height
            Text {
                anchors.left: parent.left
                anchors.right: saveButtons.left
                anchors.rightMargin: 12
                anchors.verticalCenter: parent.verticalCenter
                text: fill.pendingSentence
                font: BrandFonts.text(12, Font.Normal)
                color: Theme.warningText
                wrapMode: Text.WordWrap
            }
            Row {
                id: saveButtons
                anchors.right: parent.right
                spacing: 8
                PillButton {
                    objectName: "saveDraft"
                    text: "Save as draft · this computer"
                    style: "line"
                    size: 13
                    enabled: fill.canSave
                    ToolTip.visible: hovered
                    ToolTip.text: "Goes into your listing on this computer. Nothing is sent to Apple."
                    onClicked: fill.save(false)
                }
                PillButton {
                    objectName: "saveUpload"
                    text: "Save & upload to Apple →"
                    style: "accent"
                    size: 13
                    enabled: fill.canSave
                    ToolTip.visible: hovered
                    ToolTip.text: "Saves it, then opens Preview & apply: see exactly what changes, and push it to App Store Connect from there."
                    onClicked: fill.save(true)
                }
            }
        }
    ]
}
