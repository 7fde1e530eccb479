import QtQuick
import QtQuick.Dialogs
import Velmo.UI

// A file chooser that opens in the folder of the last file chosen in one (the home folder at
// first), and remembers the folder of its own choice.
FileDialog {
    currentFolder: App.fileFolder
    onAccepted: App.rememberFileFolder(selectedFiles)
}
