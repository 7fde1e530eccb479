import QtQuick
import Velmo.Design
import Velmo.UI

// Step 2 of the Xcode path: choose the project folder; the import sheet reads it and creates the
// project, and the onboarding ends once a new project is open.
Column {
    id: root

    required property OnboardingModel model

    spacing: 14

    Text {
        width: root.width
        text: "Open your Xcode project"
        font: BrandFonts.displayHeading(36, -0.03)
        color: Theme.fg
        wrapMode: Text.WordWrap
    }
    Text {
        width: root.width
        text: "Choose the folder that contains your .xcodeproj (for Flutter or React Native, the project root). I read it on this computer, show you what I found, and create the project. Nothing is uploaded."
        font: BrandFonts.text(14, Font.Normal)
        color: Theme.mute
        wrapMode: Text.WordWrap
    }
    PillButton {
        objectName: "chooseFolderButton"
        text: "Choose project folder…"
        style: "ink"
        size: 14
        onClicked: root.model.chooseProjectFolder()
    }
    Text {
        width: root.width
        text: "The system asks for the folder (not just the .xcodeproj) so Velmo can also read Info.plist, StoreKit files, fastlane and docs next to it."
        font: BrandFonts.text(12, Font.Normal)
        color: Theme.mute
        wrapMode: Text.WordWrap
    }
}
