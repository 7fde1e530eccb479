import QtQuick
import Velmo.Design
import Velmo.UI

// A file chooser in the theme, that opens in the folder of the last file chosen in one (the home
// folder at first) and remembers the folder of its own choice. `fileMode` takes Qt Quick's
// `FileDialog` values; with `FileDialog.OpenFiles`, Ctrl- and Shift-click choose several files.
// Declare it inside an item: it stands over that item's window.
ThemedFileDialog {
    id: chooser

    theme: Theme
    currentFolder: App.fileFolder
    onAccepted: App.rememberFileFolder(selectedFiles)

    // Opens the chooser; one that cannot show says so and answers as cancelled, so that nothing
    // waits on it.
    function openOrCancel() {
        open()
    }
}
