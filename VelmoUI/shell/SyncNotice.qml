import QtQuick
import Velmo.Design
import Velmo.UI

// Under the top bar: why the open app's last refresh failed, or which screenshots it could not
// fetch, with a way to try again and to put the sentence away.
Item {
    id: root

    required property ShellModel model

    visible: model.syncNotice !== ""
    implicitHeight: visible ? card.height + 8 : 0

    // Built only while there is something to say: most starts have nothing.
    Loader {
        id: card
        x: 26
        width: parent.width - 52
        active: root.model.syncNotice !== ""
        sourceComponent: RoundRect {
            objectName: "syncNotice"
            height: Math.max(row.implicitHeight, sentence.implicitHeight) + 16
            radius: 10
            color: Qt.rgba(Theme.danger.r, Theme.danger.g, Theme.danger.b, 0.1)
            border.width: 1
            border.color: Qt.rgba(Theme.danger.r, Theme.danger.g, Theme.danger.b, 0.35)

            Text {
                id: sentence
                objectName: "syncNoticeText"
                x: 14
                width: parent.width - 28 - row.width - 12
                anchors.verticalCenter: parent.verticalCenter
                text: root.model.syncNotice
                wrapMode: Text.Wrap
                font: BrandFonts.text(12.5, Font.Medium)
                color: Theme.dangerText
            }
            Row {
                id: row
                anchors.right: parent.right
                anchors.rightMargin: 10
                anchors.verticalCenter: parent.verticalCenter
                spacing: 6
                PillButton {
                    objectName: "syncNoticeRetry"
                    visible: root.model.canRetrySync
                    text: root.model.texts.syncRetry
                    style: "line"
                    size: 12
                    onClicked: root.model.refreshApp()
                }
                PillButton {
                    objectName: "syncNoticeDismiss"
                    text: "✕"
                    style: "quiet"
                    size: 12
                    Accessible.name: root.model.texts.syncDismiss
                    onClicked: root.model.dismissSyncNotice()
                }
            }
        }
    }
}
