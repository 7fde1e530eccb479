pragma ComponentBehavior: Bound
import QtQuick
import Velmo.Design
import Velmo.UI

// One product of the stored plan: what it is, its price, its problems, and what can be done.
Sticker {
    id: card

    required property draftRow draft
    readonly property color accentInk: Theme.dark ? Theme.palette.belly : Theme.palette.text

    signal setUp()
    signal remove()

    objectName: "draft-" + draft.productID
    radius: 14
    fill: Theme.glass
    outline: 1.5
    shadow: 3
    implicitHeight: Math.max(texts.implicitHeight, trailing.implicitHeight) + 24

    Column {
        id: texts
        x: 12
        y: 12
        width: card.width - 24 - trailing.width - 12
        spacing: 3
        Text {
            width: parent.width
            wrapMode: Text.Wrap
            text: card.draft.title
            font: BrandFonts.text(13, Font.DemiBold)
            color: Theme.fg
        }
        Text {
            text: card.draft.productID
            font: BrandFonts.mono(10.5, Font.Medium)
            color: Theme.mute
        }
        Text {
            width: parent.width
            wrapMode: Text.Wrap
            text: card.draft.description
            font: BrandFonts.text(12, Font.Normal)
            color: Theme.fg
        }
        Text {
            width: parent.width
            wrapMode: Text.Wrap
            text: card.draft.priceLine
            font: BrandFonts.text(11.5, Font.Normal)
            color: card.accentInk
        }
        Repeater {
            model: card.draft.problems
            Text {
                required property string modelData
                width: texts.width
                wrapMode: Text.Wrap
                text: modelData
                font: BrandFonts.text(11.5, Font.Normal)
                color: Theme.warningText
            }
        }
    }

    Column {
        id: trailing
        anchors.right: parent.right
        anchors.rightMargin: 12
        y: 12
        spacing: 6
        PillButton {
            objectName: "draftSetUp"
            anchors.right: parent.right
            visible: card.draft.trailing === "open"
            style: "line"
            size: 12
            text: card.draft.setUpTitle
            onClicked: card.setUp()
        }
        ProductTextButton {
            objectName: "draftDelete"
            anchors.right: parent.right
            visible: card.draft.trailing === "open"
            text: "Delete draft"
            font: BrandFonts.text(11.5, Font.DemiBold)
            color: Theme.dangerText
            onClicked: card.remove()
        }
    }
}
