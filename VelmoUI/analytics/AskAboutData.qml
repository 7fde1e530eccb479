pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Velmo.Design
import Velmo.UI

// Free questions to the assistant about the numbers: the earlier answers with their next steps,
// a working line while one runs, ready-made questions and the question field. The field keeps
// what was typed until its question has been answered.
Column {
    id: block

    required property AnalyticsModel model
    readonly property color accentText: Theme.dark ? Theme.palette.belly : Theme.palette.text

    spacing: 10

    Connections {
        target: block.model
        function onQuestionAnswered(sent) {
            if (field.text === sent)
                field.text = ""
        }
    }

    Text {
        text: "Ask about your data"
        font: BrandFonts.text(13.5, Font.Bold)
        color: Theme.fg
    }

    Repeater {
        model: block.model.questionEntries
        delegate: Column {
            id: entry
            required property analyticsQuestionEntry modelData
            width: block.width
            spacing: 6
            bottomPadding: 4
            Item {
                width: entry.width
                height: bubble.height
                RoundRect {
                    id: bubble
                    anchors.right: parent.right
                    width: Math.min(entry.width, bubbleText.implicitWidth + 24)
                    height: bubbleText.implicitHeight + 14
                    radius: 12
                    color: Qt.rgba(Theme.palette.body.r, Theme.palette.body.g, Theme.palette.body.b, 0.14)
                    Text {
                        id: bubbleText
                        x: 12
                        y: 7
                        width: Math.min(implicitWidth, entry.width - 24)
                        wrapMode: Text.Wrap
                        textFormat: Text.PlainText
                        text: entry.modelData.question
                        font: BrandFonts.text(12.5, Font.DemiBold)
                        color: Theme.fg
                    }
                }
            }
            Text {
                width: entry.width
                wrapMode: Text.Wrap
                textFormat: Text.PlainText
                lineHeightMode: Text.FixedHeight
                lineHeight: 13 * 1.3 + 2
                text: entry.modelData.answer
                font: BrandFonts.text(13, Font.Normal)
                color: Theme.fg
            }
            Repeater {
                model: entry.modelData.steps
                delegate: Text {
                    required property string modelData
                    width: entry.width
                    wrapMode: Text.Wrap
                    textFormat: Text.PlainText
                    text: modelData
                    font: BrandFonts.text(12.5, Font.Medium)
                    color: block.accentText
                }
            }
        }
    }

    Row {
        visible: block.model.busy === "ask"
        spacing: 8
        Spinner {
            anchors.verticalCenter: parent.verticalCenter
        }
        Text {
            text: "Nobi is looking at your numbers…"
            font: BrandFonts.text(12.5, Font.Normal)
            color: Theme.mute
        }
    }

    FlowRow {
        width: block.width
        spacing: 6
        Repeater {
            model: block.model.suggestedQuestions
            delegate: Button {
                id: chip
                required property string modelData
                required property int index
                objectName: "chip-" + index
                enabled: block.model.busy === ""
                leftPadding: 10
                rightPadding: 10
                topPadding: 5
                bottomPadding: 5
                opacity: enabled ? 1 : 0.45
                onClicked: block.model.send(modelData)
                contentItem: Text {
                    text: chip.modelData
                    font: BrandFonts.text(12, Font.Normal)
                    color: Theme.fg
                }
                background: RoundRect {
                    radius: height / 2
                    color: Theme.glass
                    border.width: 1
                    border.color: Theme.line
                }
            }
        }
    }

    Row {
        spacing: 8
        TextField {
            id: field
            objectName: "askField"
            width: block.width - ask.width - 8
            height: 36
            leftPadding: 12
            rightPadding: 12
            placeholderText: "Ask anything about your downloads, conversion or countries…"
            placeholderTextColor: Theme.placeholder
            font: BrandFonts.text(13, Font.Normal)
            color: Theme.fg
            onAccepted: block.model.send(text)
            background: RoundRect {
                radius: 10
                color: Theme.field
                border.width: 1
                border.color: Theme.line
            }
        }
        PillButton {
            id: ask
            objectName: "askButton"
            anchors.verticalCenter: parent.verticalCenter
            style: "ink"
            size: 12.5
            text: "Ask"
            enabled: block.model.canAsk(field.text)
            onClicked: block.model.send(field.text)
        }
    }

    Text {
        objectName: "askError"
        visible: block.model.askError !== ""
        width: block.width
        wrapMode: Text.Wrap
        text: block.model.askError
        font: BrandFonts.text(12, Font.Normal)
        color: Theme.dangerText
    }
}
