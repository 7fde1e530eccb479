pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Dialogs
import Velmo.Design
import Velmo.UI

// The files App Review sees with this version: listed, added and removed on App Store Connect
// at once.
Column {
    id: view

    property ListingModel listing: App.listing
    readonly property ReviewAttachmentsModel model: ReviewAttachmentsModel { listing: view.listing }

    spacing: 6
    Component.onCompleted: model.startLoad()

    Text {
        text: "Attachments for App Review"
        font: BrandFonts.text(12, Font.DemiBold)
        color: Theme.fg
    }
    Text {
        width: view.width
        text: "A short screen recording of the core feature or a PDF of how to test it. Only App Review sees these."
        wrapMode: Text.Wrap
        font: BrandFonts.text(11.5, Font.Normal)
        color: Theme.mute
    }

    Repeater {
        model: view.model.rows
        delegate: Item {
            id: row
            required property reviewAttachmentRow modelData
            width: view.width
            height: Math.max(name.implicitHeight, remove.implicitHeight)
            Row {
                id: facts
                anchors.verticalCenter: parent.verticalCenter
                width: remove.x - 8
                spacing: 8
                Text {
                    id: name
                    anchors.verticalCenter: parent.verticalCenter
                    width: Math.min(implicitWidth, facts.width - size.implicitWidth - (failed.visible ? failed.implicitWidth + 8 : 0) - 8)
                    text: row.modelData.title
                    elide: Text.ElideRight
                    font: BrandFonts.text(12, Font.Normal)
                    color: Theme.fg
                }
                Text {
                    id: size
                    anchors.verticalCenter: parent.verticalCenter
                    text: row.modelData.sizeText
                    font: BrandFonts.mono(10.5, Font.Medium)
                    color: Theme.mute
                }
                Text {
                    id: failed
                    anchors.verticalCenter: parent.verticalCenter
                    visible: row.modelData.failed
                    text: "Apple couldn't process it"
                    font: BrandFonts.text(11, Font.Normal)
                    color: Theme.dangerText
                }
            }
            Text {
                id: remove
                objectName: "remove-" + row.modelData.id
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                text: "Remove"
                font: BrandFonts.text(11.5, Font.Normal)
                color: Theme.dangerText
                opacity: view.model.busy ? 0.45 : 1
                Accessible.role: Accessible.Button
                Accessible.name: text
                activeFocusOnTab: true
                KeyClick.onClicked: if (!view.model.busy) view.model.askRemove(row.modelData.id)
                TapHandler {
                    enabled: !view.model.busy
                    onTapped: view.model.askRemove(row.modelData.id)
                }
            }
        }
    }

    Row {
        spacing: 8
        PillButton {
            id: add
            objectName: "addAttachment"
            text: view.model.addTitle
            style: "line"
            size: 11.5
            enabled: view.model.canAdd
            onClicked: view.model.picking = true
        }
        Text {
            objectName: "attachmentNote"
            anchors.verticalCenter: parent.verticalCenter
            width: view.width - add.width - 8
            visible: text !== ""
            text: view.model.note
            wrapMode: Text.Wrap
            font: BrandFonts.text(11.5, Font.Normal)
            color: view.model.noteFailed ? Theme.dangerText : Theme.dark ? Theme.palette.belly : Theme.palette.text
        }
    }

    // A repeater rather than a loader: Qt 6.4's loader refuses to create a component of a file
    // whose components are bound, so the file picker would never open.
    Repeater {
        model: view.model.picking ? 1 : 0
        delegate: Item {
            FileChooser {
                fileMode: FileDialog.OpenFiles
                nameFilters: view.model.nameFilters
                onAccepted: {
                    view.model.picking = false
                    view.model.startUpload(selectedFiles)
                }
                onRejected: view.model.picking = false
                Component.onCompleted: openOrCancel()
            }
        }
    }

    ConfirmDialog {
        shown: view.model.confirmingRemoval
        confirmation: view.model.removalConfirmation
        onConfirmed: view.model.confirmRemove()
        onCancelled: view.model.cancelRemove()
    }
}
