pragma ComponentBehavior: Bound
import QtQuick
import Velmo.Design
import Velmo.UI

// What blocks an App Review submission, each with its fix, or the all-clear.
Sticker {
    id: card

    required property AuditModel model
    readonly property bool clear: model.blockers.length === 0

    implicitWidth: 300
    implicitHeight: column.implicitHeight + 36
    radius: 24
    outline: 1
    shadow: 5
    fill: clear ? Theme.greenCard : Theme.redCard
    outlineColor: clear ? Qt.rgba(Theme.success.r, Theme.success.g, Theme.success.b, 0.3)
                        : Qt.rgba(Theme.danger.r, Theme.danger.g, Theme.danger.b, 0.25)

    Column {
        id: column
        x: 20
        y: 18
        width: card.width - 40
        spacing: 10

        Item {
            objectName: "allClear"
            visible: card.clear
            width: parent.width
            height: Math.max(clearText.implicitHeight, tick.implicitHeight)

            Column {
                id: clearText
                width: parent.width - tick.width - 14
                anchors.verticalCenter: parent.verticalCenter
                spacing: 4
                Text {
                    width: parent.width
                    wrapMode: Text.Wrap
                    text: card.model.texts.clearTitle
                    font: BrandFonts.display(16, Font.Bold)
                    color: Theme.fg
                }
                Text {
                    width: parent.width
                    wrapMode: Text.Wrap
                    text: card.model.texts.clearNote
                    font: BrandFonts.text(12.5, Font.Normal)
                    color: Theme.mute
                }
            }
            Text {
                id: tick
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                text: "\u2713"
                font: BrandFonts.display(28, Font.Black)
                color: Theme.successText
            }
        }

        Item {
            objectName: "blockingHeader"
            visible: !card.clear
            width: parent.width
            height: Math.max(42, count.implicitHeight)

            Item {
                id: badge
                width: 42
                height: 42
                anchors.verticalCenter: parent.verticalCenter
                RoundRect {
                    anchors.fill: parent
                    radius: width / 2
                    color: Qt.rgba(Theme.danger.r, Theme.danger.g, Theme.danger.b, 0.15)
                }
                RoundRect {
                    anchors.centerIn: parent
                    width: 30
                    height: 30
                    radius: 15
                    color: Theme.danger
                    Text {
                        anchors.centerIn: parent
                        text: "!"
                        font: BrandFonts.text(14, Font.Black)
                        color: "white"
                    }
                }
            }
            Text {
                anchors.left: badge.right
                anchors.leftMargin: 4
                anchors.verticalCenter: parent.verticalCenter
                text: card.model.texts.blockingTitle
                font: BrandFonts.display(16, Font.Bold)
                color: Theme.fg
            }
            Text {
                id: count
                objectName: "blockingCount"
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                text: String(card.model.blockers.length)
                font: BrandFonts.display(28, Font.Black)
                color: "#D13438"
            }
        }

        Repeater {
            model: card.model.blockers
            delegate: RoundRect {
                id: row
                required property blockingRow modelData
                width: column.width
                height: Math.max(title.implicitHeight, fix.implicitHeight) + 16
                radius: 12
                color: Theme.pill

                Text {
                    id: title
                    x: 10
                    width: parent.width - 30 - fix.width
                    anchors.verticalCenter: parent.verticalCenter
                    wrapMode: Text.Wrap
                    textFormat: Text.PlainText
                    text: row.modelData.title
                    font: BrandFonts.text(12.5, Font.Normal)
                    color: Theme.fg
                }
                PillButton {
                    id: fix
                    objectName: "blockingFix-" + row.modelData.id
                    anchors.right: parent.right
                    anchors.rightMargin: 10
                    anchors.verticalCenter: parent.verticalCenter
                    style: "danger"
                    size: 11.5
                    text: row.modelData.fixTitle
                    onClicked: card.model.fix(row.modelData.id)
                }
            }
        }
    }
}
