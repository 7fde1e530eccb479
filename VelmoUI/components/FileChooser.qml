import QtQuick
import QtQuick.Controls
import QtQuick.Dialogs
import Velmo.Design
import Velmo.UI

// A file chooser that opens in the folder of the last file chosen in one (the home folder at
// first), and remembers the folder of its own choice. Declare it inside an item: where no native
// dialog stands in, Qt's own shows only in the window of the item it belongs to.
FileDialog {
    id: chooser

    currentFolder: App.fileFolder
    onAccepted: App.rememberFileFolder(selectedFiles)
    // Qt's own dialog makes a typed file name a bare path, with no "file:" scheme, which the
    // readers of a chosen file take for no file: it is made a file address again.
    onSelectedFileChanged: {
        const chosen = selectedFile.toString()
        if (chosen.startsWith("/"))
            selectedFile = App.fileAddress(chosen)
    }

    // Opens the chooser; one that cannot show says so and answers as cancelled, so that nothing
    // waits on it.
    function openOrCancel() {
        open()
        if (!visible) {
            console.warn("The file chooser could not open: it has no window to show in.")
            chooser.rejected()
        }
    }

    // Qt's own dialog, where it stands in: its path bar is drawn on plain white whatever the
    // palette (so dark text colours vanish on it), and Return in its file-name box only keeps the
    // name. The bar takes the field colour, and Return chooses.
    property Item nameField: null
    function mendOwnDialog(item) {
        for (let i = 0; i < item.children.length; ++i) {
            const child = item.children[i]
            if (child.upButton !== undefined && child.textField !== undefined && child.background)
                child.background.color = Theme.field
            else if (child.objectName === "fileNameTextField" && child !== chooser.nameField) {
                chooser.nameField = child
                child.accepted.connect(function() { Qt.callLater(chooser.accept) })
            }
            mendOwnDialog(child)
        }
    }
    onVisibleChanged: {
        const overlay = parentWindow ? parentWindow.contentItem : null
        if (visible && overlay)
            mendOwnDialog(overlay)
    }
}
