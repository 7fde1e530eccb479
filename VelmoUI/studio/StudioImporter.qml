import QtQuick
import QtQuick.Dialogs
import Velmo.UI

// The studio's file importer, open from its creation until it is answered.
FileChooser {
    id: dialog

    property CreateWithNobiFlowModel flow

    fileMode: flow?.importsOne ? FileDialog.OpenFile : FileDialog.OpenFiles
    nameFilters: flow?.importsOne ? ["PNG images (*.png)"] : ["Images (*.png *.jpg *.jpeg)"]
    onFlowChanged: if (flow) openOrCancel()
    onAccepted: {
        flow.importFiles(flow.importsOne ? [selectedFile] : selectedFiles)
        flow.importClosed()
    }
    onRejected: flow.importClosed()
}
