import QtQuick
import Velmo.Design
import Velmo.UI

// One studio view on the window's base colour with a 24-point margin, for the golden renders:
// "editor" (the shot editor), "finished" (the finished set) or "pictures" (the mascot and example
// cards); `contentHeight` is what the window needs to show all of it.
Rectangle {
    id: stage

    required property CreateWithNobiFlowModel flow
    required property string view

    readonly property real contentHeight: shown.height + 48

    color: Theme.base

    Loader {
        id: shown
        x: 24
        y: 24
        width: stage.width - 48
        sourceComponent: stage.view === "finished" ? finished : stage.view === "pictures" ? pictures : editor
    }

    Component {
        id: editor
        ShotEditor {
            flow: stage.flow
        }
    }
    Component {
        id: finished
        FinishedSet {
            flow: stage.flow
        }
    }
    Component {
        id: pictures
        Column {
            spacing: 14
            MascotCard {
                width: parent.width
                flow: stage.flow
            }
            ExamplesCard {
                width: parent.width
                flow: stage.flow
            }
        }
    }
}
