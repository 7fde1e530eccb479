import QtQuick
import Velmo.Design
import Velmo.UI

// A folder chooser in the theme, that opens where the file choosers do (the folder last chosen in
// one, the home folder at first), and remembers its own choice for them.
ThemedFileDialog {
    choosesFolder: true
    theme: Theme
    currentFolder: App.fileFolder
    // The app remembers the folder that a file is in; the chosen folder's path with a closing slash
    // names that folder itself.
    onAccepted: App.rememberFileFolder([selectedFolder.toString().replace(/\/+$/, "") + "/"])
}
