pragma ComponentBehavior: Bound
import QtQuick
import Velmo.Design
import Velmo.UI

// The assistant's reading of the window, the button that asks for a new one, and the questions
// block under a divider.
RoundRect {
    id: card

    required property AnalyticsModel model

    objectName: "insightsCard"
    radius: 22
    color: Theme.dark ? "#1B1A36" : Theme.palette.tile
    border.width: 1
    border.color: Qt.rgba(Theme.palette.body.r, Theme.palette.body.g, Theme.palette.body.b, 0.35)
    implicitHeight: column.implicitHeight + 36

    Column {
        id: column
        x: 18
        y: 18
        width: card.width - 36
        spacing: 12

        Item {
            width: column.width
            height: Math.max(heading.implicitHeight, askNobi.height)
            Column {
                id: heading
                anchors.verticalCenter: parent.verticalCenter
                width: column.width - askNobi.width - 12
                spacing: 3
                Text {
                    text: "✦ Nobi's read"
                    font: BrandFonts.display(17, Font.Bold)
                    color: Theme.fg
                }
                Text {
                    objectName: "insightsSubtitle"
                    width: parent.width
                    wrapMode: Text.Wrap
                    text: card.model.insightsSubtitle
                    font: BrandFonts.text(12, Font.Normal)
                    color: Theme.mute
                }
            }
            PillButton {
                id: askNobi
                objectName: "insightsButton"
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                size: 12.5
                style: card.model.insightsButtonStyle
                text: card.model.insightsButtonTitle
                enabled: card.model.busy === ""
                onClicked: card.model.askNobi()
            }
        }

        Text {
            visible: card.model.hasInsights
            width: column.width
            wrapMode: Text.Wrap
            textFormat: Text.PlainText
            text: card.model.insightsHeadline
            font: BrandFonts.text(15, Font.DemiBold)
            color: Theme.fg
        }
        Repeater {
            model: card.model.insightRows
            delegate: KindRow {
                required property analyticsKindRow modelData
                width: column.width
                item: modelData
            }
        }

        Item {
            width: column.width
            height: 5
            Rectangle {
                y: 2
                width: parent.width
                height: 1
                color: Theme.line
            }
        }

        AskAboutData {
            width: column.width
            model: card.model
        }

        Text {
            width: column.width
            wrapMode: Text.Wrap
            text: "Nobi only sees totals like these, never individual users. Correlation, not proof: it says \"after\", never \"because\"."
            font: BrandFonts.text(11, Font.Normal)
            color: Theme.mute
        }
    }
}
