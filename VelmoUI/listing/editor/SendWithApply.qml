pragma ComponentBehavior: Bound
import QtQuick
import Velmo.Design
import Velmo.UI

// Under an editor: the last save's sentence and how many changes wait for Preview & apply.
Item {
    id: footer

    property AppModel app: App
    property string saved
    readonly property SendWithApplyModel model: SendWithApplyModel {
        app: footer.app
        saved: footer.saved
    }

    visible: model.shown
    implicitHeight: visible && shownContent.count > 0 ? shownContent.itemAt(0).implicitHeight : 0

    // Made only while it shows: most pages rest with nothing to say here.
    Repeater {
        id: shownContent
        model: footer.model.shown ? 1 : 0
        delegate: Item {
            width: footer.width
            height: footer.height
            implicitHeight: Math.max(texts.implicitHeight, go.implicitHeight)

            Column {
                id: texts
                anchors.verticalCenter: parent.verticalCenter
                width: footer.width - (go.visible ? go.width + 12 : 0)
                spacing: 2
                Text {
                    objectName: "savedSentence"
                    visible: text !== ""
                    width: parent.width
                    text: footer.model.saved
                    wrapMode: Text.Wrap
                    font: BrandFonts.text(12.5, Font.DemiBold)
                    color: Theme.fg
                }
                Text {
                    objectName: "waitingLine"
                    width: parent.width
                    text: footer.model.countLine
                    wrapMode: Text.Wrap
                    font: BrandFonts.text(12, Font.Normal)
                    color: Theme.mute
                }
            }
            PillButton {
                id: go
                objectName: "goToPreview"
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                visible: footer.model.canGo
                text: "Go to Preview & apply →"
                style: "soft"
                size: 12
                onClicked: footer.model.go()
            }
        }
    }
}
