pragma ComponentBehavior: Bound
import QtQuick
import Velmo.Design
import Velmo.UI

// The card of what only the App Store Connect website can do, each row with its page. Links go
// through `linkActivated` to the caller, which opens them.
Sticker {
    id: card

    property string appID: ""
    signal linkActivated(url address)

    implicitHeight: column.implicitHeight + 36
    radius: 22
    outline: 2
    shadow: 5
    fill: Theme.dark ? "#1B1A36" : Theme.palette.tile

    OnlyInAppStoreConnectModel {
        id: tasks
        appID: card.appID
    }

    Column {
        id: column
        x: 18
        y: 18
        width: card.width - 36
        spacing: 10

        Text {
            width: parent.width
            text: tasks.title
            font: BrandFonts.display(17, Font.Bold)
            color: Theme.fg
            wrapMode: Text.Wrap
        }
        Text {
            width: parent.width
            text: tasks.intro
            font: BrandFonts.text(12.5, Font.Normal)
            color: Theme.mute
            wrapMode: Text.Wrap
        }
        Repeater {
            model: tasks.rows
            delegate: Item {
                id: row
                required property websiteTask modelData
                width: column.width
                implicitHeight: Math.max(texts.implicitHeight, link.implicitHeight)

                // Sized by a binding rather than anchors: anchors apply only once the column is
                // complete, after its text was laid out at no width.
                Column {
                    id: texts
                    width: parent.width - link.width - 10
                    spacing: 2
                    Text {
                        width: parent.width
                        text: row.modelData.title
                        font: BrandFonts.text(13, Font.DemiBold)
                        color: Theme.fg
                        wrapMode: Text.Wrap
                    }
                    Text {
                        width: parent.width
                        text: row.modelData.detail
                        font: BrandFonts.text(12, Font.Normal)
                        color: Theme.mute
                        wrapMode: Text.Wrap
                    }
                }
                Text {
                    id: link
                    objectName: "websiteLink"
                    anchors.right: parent.right
                    visible: row.modelData.url.toString() !== ""
                    text: tasks.linkTitle
                    font: BrandFonts.text(12, Font.DemiBold)
                    color: Theme.dark ? "#6CB4FF" : "#0A66D8"
                    Accessible.role: Accessible.Link
                    Accessible.name: text
                    activeFocusOnTab: true
                    KeyClick.onClicked: card.linkActivated(row.modelData.url)
                    MouseArea {
                        anchors.fill: parent
                        cursorShape: Qt.PointingHandCursor
                        onClicked: card.linkActivated(row.modelData.url)
                    }
                }
            }
        }
    }
}
