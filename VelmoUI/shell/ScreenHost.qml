pragma ComponentBehavior: Bound
import QtQuick
import Velmo.Design
import Velmo.UI

// The section the model shows: the page the section table names, or the placeholder while it
// names none. Built afresh on every change of section, so that the page's model starts anew.
Item {
    id: root

    required property ShellModel model

    readonly property bool hasPage: model.screenPage.toString() !== ""
    readonly property Item shown: hasPage ? (page.count > 0 ? page.itemAt(0) : null)
                                          : (placeholder.count > 0 ? placeholder.itemAt(0) : null)

    implicitHeight: shown ? shown.implicitHeight : 0

    Repeater {
        id: page
        model: root.hasPage ? [root.model.screenName] : []
        // The audit section has the guided launch's card above its page.
        delegate: Column {
            width: root.width
            spacing: launchCard.visible ? 18 : 0
            LaunchWithNobiCard {
                id: launchCard
                width: parent.width
                visible: root.model.screenName === "audit" && launchCard.model.shown
            }
            Loader {
                width: parent.width
                source: root.model.screenPage
            }
        }
    }

    Repeater {
        id: placeholder
        model: root.hasPage ? [] : [root.model.screenName]
        delegate: PlaceholderScreen {
            width: root.width
            model: root.model
        }
    }
}
