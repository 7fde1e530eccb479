pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Dialogs
import QtQuick.Layouts
import Velmo.Design
import Velmo.UI

// "Final set + check": the finals with the visual check's verdicts, then export, save as a draft
// or save and go to Preview and apply. The check is advice: no verdict disables a button.
Column {
    id: root

    required property CreateWithNobiFlowModel flow
    // Where the action row stands, when not at the end of the set: the flow's pinned actions.
    property Item actionHolder: null
    onActionHolderChanged: actionRow.parent = actionHolder ?? root
    Component.onCompleted: if (actionHolder) actionRow.parent = actionHolder

    spacing: 14

    FinishedSetModel {
        id: set
        flow: root.flow
    }

    Text {
        objectName: "setTitle"
        width: root.width
        wrapMode: Text.Wrap
        text: set.title
        font: BrandFonts.displayHeading(26, -0.03)
        color: Theme.fg
    }

    Text {
        objectName: "setSummary"
        visible: text.length > 0
        width: root.width
        wrapMode: Text.Wrap
        text: set.summary
        font: BrandFonts.text(12.5, Font.Normal)
        color: Theme.mute
    }

    Flickable {
        id: finals
        objectName: "finals"
        width: root.width
        height: finalsRow.height + 12
        contentWidth: finalsRow.width
        contentHeight: finalsRow.height
        flickableDirection: Flickable.HorizontalFlick
        boundsBehavior: Flickable.StopAtBounds
        clip: true
        ScrollBar.horizontal: ScrollBar {
            visible: finals.contentWidth > finals.width
            policy: ScrollBar.AlwaysOn
        }

        Row {
            id: finalsRow
            spacing: 10

            Repeater {
                model: set.shots
                delegate: Column {
                    id: shot

                    required property finishedShot modelData
                    required property int index

                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 4

                    ClippedPicture {
                        width: shot.modelData.shownWidth
                        height: 320
                        radius: 12
                        fill: Theme.pill
                        image: shot.modelData.image
                    }
                    Text {
                        objectName: "verdict" + shot.index
                        visible: text.length > 0
                        width: Math.max(140, shot.modelData.shownWidth)
                        maximumLineCount: 3
                        wrapMode: Text.Wrap
                        elide: Text.ElideRight
                        text: shot.modelData.verdict
                        font: BrandFonts.text(11, Font.Normal)
                        color: shot.modelData.passes ? Theme.successText : Theme.warningText

                        HoverHandler {
                            id: hover
                        }
                        ToolTip.visible: hover.hovered && shot.modelData.help.length > 0
                        ToolTip.text: shot.modelData.help
                    }
                }
            }
        }
    }

    Text {
        objectName: "sizeLine"
        width: root.width
        wrapMode: Text.Wrap
        text: set.sizeLine
        font: BrandFonts.mono(11, Font.Medium)
        color: Theme.mute
    }

    Text {
        objectName: "saveError"
        visible: text.length > 0
        width: root.width
        wrapMode: Text.Wrap
        text: set.saveError
        font: BrandFonts.text(12, Font.Normal)
        color: Theme.dangerText
    }

    // One line while the buttons fit, the save buttons wrapping under it on a narrow window.
    Flow {
        id: actionRow
        width: parent ? parent.width : 0
        spacing: 10

        PillButton {
            id: back
            objectName: "backToDirections"
            text: "Back to directions"
            style: "quiet"
            size: 13
            onClicked: set.backToDirections()
        }
        Item {
            width: Math.max(0, actionRow.width - back.width - exportButton.width - draft.width - upload.width - 40)
            height: 1
        }
        PillButton {
            id: exportButton
            objectName: "exportFinals"
            text: "Export PNGs…"
            style: "quiet"
            size: 13
            enabled: set.canUse
            ToolTip.visible: hovered
            ToolTip.text: "Saves the finished screenshots as PNG files in a folder you pick (for the website, press kits or backup)."
            onClicked: folderDialog.open()
        }
        PillButton {
            id: draft
            objectName: "saveDraft"
            text: "Save as draft · this computer"
            style: "line"
            size: 13
            enabled: set.canUse
            ToolTip.visible: hovered
            ToolTip.text: "Adds the set to Screenshots on this computer. Nothing is uploaded to Apple."
            onClicked: set.saveDraft()
        }
        PillButton {
            id: upload
            objectName: "saveUpload"
            text: "Save & upload to Apple →"
            style: "accent"
            size: 13
            enabled: set.canUse
            ToolTip.visible: hovered
            ToolTip.text: "Saves the set and opens Preview & apply. You check the changes and confirm before anything is uploaded to App Store Connect. Submitting for App Review is a separate step."
            onClicked: set.saveForUpload()
        }
    }

    FolderChooser {
        id: folderDialog
        title: set.exportMessage
        acceptLabel: "Export here"
        onAccepted: set.exportFinals(selectedFolder)
    }
}
