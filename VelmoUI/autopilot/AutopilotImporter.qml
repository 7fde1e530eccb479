import QtQuick
import QtQuick.Dialogs
import Velmo.UI

// The sheet's file importer, open from its creation until it is answered; the picks go where the
// button that opened it said.
FileChooser {
    id: dialog

    required property AutopilotFlowModel flow

    fileMode: flow.importsSeveral ? FileDialog.OpenFiles : FileDialog.OpenFile
    nameFilters: flow.importFilters
    Component.onCompleted: openOrCancel()
    onAccepted: {
        flow.importFiles(flow.importsSeveral ? selectedFiles : [selectedFile])
        flow.importClosed()
    }
    onRejected: flow.importClosed()
}
