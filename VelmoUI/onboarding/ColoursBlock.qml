pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Templates as T
import Velmo.Design
import Velmo.UI

// "Pick my colours": one still mascot per palette, the chosen one ringed in its colour, and the
// appearance. Both take effect at once for the whole application.
Column {
    id: root

    required property OnboardingModel model

    spacing: 10

    Text {
        text: "Pick my colours"
        font: BrandFonts.text(12.5, Font.DemiBold)
        color: Theme.mute
    }

    Row {
        spacing: 8
        Repeater {
            model: Theme.palettes
            delegate: T.AbstractButton {
                id: swatch
                required property var modelData
                readonly property bool chosen: App.paletteName === modelData.name
                objectName: "palette" + modelData.name
                implicitWidth: 44
                implicitHeight: 44
                hoverEnabled: true
                onClicked: root.model.choosePalette(modelData.name)
                // Below the swatch: the shared tooltip's place above would cover "Pick my colours".
                ToolTip {
                    objectName: "paletteTip"
                    parent: swatch
                    y: swatch.height + 4
                    visible: swatch.hovered
                    text: swatch.modelData.name
                }
                background: RoundRect {
                    radius: 10
                    color: Theme.dark ? "#141327" : swatch.modelData.tile
                    border.width: swatch.chosen ? 2.5 : 1
                    border.color: swatch.chosen ? swatch.modelData.body : Theme.line
                }
                contentItem: Item {
                    NobiView {
                        anchors.centerIn: parent
                        mood: "idle"
                        size: 34
                        palette: swatch.modelData
                        bubble: undefined
                        tight: true
                        tracksPointer: false
                        still: true
                    }
                }
            }
        }
    }

    SegmentedPicker {
        objectName: "appearancePicker"
        // Wider than three short words need: "Match system" is longer than the name it replaces.
        width: 290
        choices: root.model.appearanceChoices
        current: App.theme
        namePrefix: "appearance-"
        onChosen: value => root.model.chooseAppearance(value)
    }
}
