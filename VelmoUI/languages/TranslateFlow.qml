pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Velmo.Design
import Velmo.UI

// "Translate with Nobi" for one locale, in the flow frame: adapt the primary listing or a short
// market interview, then Generate. Built afresh each time the languages screen opens it.
NobiFlowShell {
    id: root

    required property string locale

    // The sheet is done: closed, or the locale was written.
    signal dismissed()

    readonly property color tint: Qt.rgba(Theme.palette.body.r, Theme.palette.body.g, Theme.palette.body.b, Theme.dark ? 0.2 : 0.12)

    title: translate.title
    steps: translate.steps
    current: translate.current
    guardrails: ["Local keywords are re-researched, never translated", "Drafts need your review before apply",
                 "Manual edits are never silently replaced"]
    mood: translate.mood
    onCloseRequested: root.dismissed()

    TranslateFlowModel {
        id: translate
        app: App
        locale: root.locale
        onCloseRequested: root.dismissed()
    }

    component RouteCard: RoundRect {
        id: card
        required property TranslateFlowModel flow
        property string key
        property string title
        property string body
        readonly property bool chosen: flow.mode === key
        width: parent ? parent.width : 0
        height: cardRow.implicitHeight + 28
        radius: 14
        color: chosen ? Qt.rgba(Theme.palette.body.r, Theme.palette.body.g, Theme.palette.body.b, Theme.dark ? 0.2 : 0.12)
                      : Theme.pill
        border.width: 2
        border.color: chosen ? Theme.palette.body : "transparent"
        Row {
            id: cardRow
            x: 14
            y: 14
            width: parent.width - 28
            spacing: 12
            Text {
                text: card.chosen ? "●" : "○"
                font: BrandFonts.text(14, Font.Normal)
                color: Theme.fg
            }
            Column {
                width: parent.width - 30
                spacing: 4
                Text {
                    width: parent.width
                    text: card.title
                    font: BrandFonts.text(14, Font.DemiBold)
                    color: Theme.fg
                    wrapMode: Text.WordWrap
                }
                Text {
                    width: parent.width
                    text: card.body
                    font: BrandFonts.text(12.5, Font.Normal)
                    color: Theme.mute
                    wrapMode: Text.WordWrap
                }
            }
        }
        TapHandler { onTapped: card.flow.mode = card.key }
        Accessible.role: Accessible.RadioButton
        Accessible.name: card.title
        Accessible.checked: card.chosen
        activeFocusOnTab: true
        KeyClick.onClicked: card.flow.mode = card.key
    }

    Column {
        width: parent.width
        spacing: 16

        Text {
            width: parent.width
            text: translate.heading
            font: BrandFonts.displayHeading(28, -0.03)
            color: Theme.fg
            wrapMode: Text.WordWrap
        }
        RouteCard {
            objectName: "routeAdapt"
            flow: translate
            key: "adapt"
            title: translate.adaptTitle
            body: "Fastest. Natural local language, your verified facts and voice, and keywords researched for how people search there."
        }
        RouteCard {
            objectName: "routeInterview"
            flow: translate
            key: "interview"
            title: "Interview for this market"
            body: "Deeper. A short brief on local competitors, audience and tone, then market-native copy instead of an adaptation."
        }

        Column {
            visible: translate.mode === "interview"
            width: parent.width
            spacing: 14
            CheckBox {
                objectName: "localQuestions"
                text: "Ask the questions in the local language"
                checked: translate.localQuestions
                onToggled: translate.localQuestions = checked
                font: BrandFonts.text(12.5, Font.Normal)
                palette.windowText: Theme.fg
            }
            Repeater {
                model: translate.questions
                delegate: InterviewQuestion {
                    id: question
                    required property interviewRow modelData
                    required property int index
                    objectName: "market_" + modelData.key
                    width: parent.width
                    question: modelData.question
                    answer: translate.answerTexts[index] ?? ""
                    onEdited: text => translate.setAnswer(question.modelData.key, text)
                }
            }
        }
    }

    // Why a run failed, over Generate, so that it shows where the user pressed.
    actions: [
        Text {
            objectName: "translateError"
            visible: translate.error.length > 0
            width: parent.width
            text: translate.error
            font: BrandFonts.text(12, Font.Normal)
            color: Theme.dangerText
            wrapMode: Text.WordWrap
        },
        Item {
            width: parent.width
            height: generateButton.height
            PillButton {
                id: generateButton
                objectName: "generate"
                anchors.right: parent.right
                text: translate.generateTitle
                style: "accent"
                size: 13
                enabled: translate.canGenerate
                onClicked: translate.startGenerate()
            }
        }
    ]
}
