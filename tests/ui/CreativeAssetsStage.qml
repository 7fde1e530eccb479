import QtQuick
import Velmo.Design
import Velmo.UI

// The creative-assets section on the window's base colour with a 24-point margin, for the golden
// renders; its height follows the section's.
Rectangle {
    id: stage

    property alias locale: section.locale
    readonly property CreativeAssetsSectionModel model: section.model

    implicitHeight: section.implicitHeight + 48
    color: Theme.base

    CreativeAssetsSection {
        id: section
        x: 24
        y: 24
        width: stage.width - 48
    }
}
