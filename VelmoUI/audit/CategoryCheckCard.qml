import QtQuick
import Velmo.Design
import Velmo.UI

// The App Store category the listing uses beside the one the check recommends, with why and the
// way to switch.
Sticker {
    id: card

    required property AuditModel model
    readonly property categoryCheckValue check: model.categoryCheck
    readonly property color accentText: Theme.dark ? Theme.palette.belly : Theme.palette.text
    // Narrow cards put the buttons under the explanation.
    readonly property bool stacked: width < tiles.implicitWidth + buttons.implicitWidth + 2 * 22 + 44 + 240

    implicitHeight: (stacked ? tiles.implicitHeight + 14 + explanation.implicitHeight + 14 + buttons.implicitHeight
                             : Math.max(tiles.implicitHeight, explanation.implicitHeight, buttons.implicitHeight)) + 36
    radius: 24
    outline: 2
    shadow: 5
    fill: Theme.glass

    Row {
        id: tiles
        x: 22
        y: card.stacked ? 18 : (card.height - height) / 2
        spacing: 12

        RoundRect {
            id: now
            width: nowColumn.implicitWidth + 28
            height: Math.max(nowColumn.implicitHeight, recColumn.implicitHeight) + 24
            radius: 16
            color: Theme.pill
            Column {
                id: nowColumn
                x: 14
                y: 12
                spacing: 4
                Text {
                    text: card.model.texts.nowLabel
                    font: { const f = BrandFonts.mono(10, Font.DemiBold); f.letterSpacing = 1; return f }
                    color: Theme.mute
                }
                Text {
                    text: card.check.current
                    font: BrandFonts.display(15, Font.Bold)
                    color: Theme.fg
                }
                Text {
                    text: card.check.currentNote
                    font: BrandFonts.mono(11, Font.Medium)
                    color: Theme.mute
                }
            }
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: "\u2192"
            font: BrandFonts.text(22, Font.Normal)
            color: card.accentText
        }
        RoundRect {
            width: recColumn.implicitWidth + 28
            height: now.height
            radius: 16
            color: Qt.rgba(Theme.palette.body.r, Theme.palette.body.g, Theme.palette.body.b, Theme.dark ? 0.2 : 0.12)
            border.width: 1.5
            border.color: Theme.palette.body
            Column {
                id: recColumn
                x: 14
                y: 12
                spacing: 4
                Text {
                    text: card.model.texts.recommendedLabel
                    font: { const f = BrandFonts.mono(10, Font.DemiBold); f.letterSpacing = 1; return f }
                    color: card.accentText
                }
                Text {
                    text: card.check.recommended
                    font: BrandFonts.display(15, Font.Bold)
                    color: Theme.fg
                }
                Text {
                    text: card.check.recommendedNote
                    font: BrandFonts.mono(11, Font.Medium)
                    color: Theme.mute
                }
            }
        }
    }

    Column {
        id: explanation
        x: card.stacked ? 22 : tiles.x + tiles.width + 22
        y: card.stacked ? tiles.y + tiles.height + 14 : (card.height - height) / 2
        width: card.stacked ? card.width - 44 : buttons.x - 22 - x
        spacing: 6

        Flow {
            width: parent.width
            spacing: 8
            Text {
                text: card.model.texts.checkTitle
                font: BrandFonts.display(17, Font.Bold)
                color: Theme.fg
            }
            Text {
                objectName: "checkConfidence"
                height: parent.children[0].implicitHeight
                verticalAlignment: Text.AlignVCenter
                text: card.check.confidence
                font: BrandFonts.mono(11, Font.Medium)
                color: Theme.mute
            }
        }
        Text {
            width: parent.width
            wrapMode: Text.Wrap
            textFormat: Text.PlainText
            lineHeightMode: Text.FixedHeight
            lineHeight: fontInfo.pixelSize * 1.25 + 3
            text: card.check.why
            font: BrandFonts.text(13, Font.Normal)
            color: Theme.mute
        }
    }

    Row {
        id: buttons
        x: card.stacked ? 22 : card.width - 22 - width
        y: card.stacked ? explanation.y + explanation.height + 14 : (card.height - height) / 2
        spacing: 6
        PillButton {
            objectName: "categoryWhy"
            style: "soft"
            size: 12.5
            text: card.model.texts.why
            onClicked: card.model.askCategoryCheck()
        }
        PillButton {
            objectName: "categoryUse"
            style: "accent"
            size: 12.5
            enabled: card.check.canUse
            opacity: enabled ? 1 : 0.5
            text: card.check.useTitle
            onClicked: card.model.useRecommendedCategory()
        }
    }
}
