pragma ComponentBehavior: Bound
import QtQuick
import Velmo.Design
import Velmo.UI

// The review stage of the guided launch: what the build drafted on this computer (listing text, new
// screenshots, the product plan, the App Store settings) in cards that lead to their screens, the
// score, and the two ways forward. A card's link closes the sheet before its screen is shown.
Column {
    id: root

    required property var pilot
    // Where the two ways forward stand, when not under the cards: the flow's pinned actions.
    property Item actionHolder: null
    onActionHolderChanged: waysForward.parent = actionHolder ?? root
    Component.onCompleted: if (actionHolder) waysForward.parent = actionHolder

    signal closeRequested()
    signal pushRequested()
    signal newAppSetupRequested()

    width: parent ? parent.width : implicitWidth
    spacing: 16

    AutopilotReviewModel {
        id: review
        app: App
        pilot: root.pilot
    }

    // Header: the heading and the score on one baseline.
    Item {
        width: root.width
        height: heading.implicitHeight
        Text {
            id: heading
            width: parent.width - score.implicitWidth - 16
            text: "Your launch, ready to review"
            font: BrandFonts.displayHeading(28, -0.03)
            color: Theme.fg
            wrapMode: Text.Wrap
        }
        Text {
            id: score
            objectName: "scoreLine"
            anchors.right: parent.right
            anchors.baseline: heading.baseline
            text: review.scoreLine
            font: BrandFonts.mono(12, Font.DemiBold)
            color: Theme.fg
        }
    }

    Text {
        width: root.width
        text: "Everything below is a draft on this computer. Edit anything in its page, or ask Nobi, then push when it looks right."
        font: BrandFonts.text(12.5, Font.Normal)
        color: Theme.mute
        wrapMode: Text.Wrap
    }

    AutopilotReviewCard {
        objectName: "listingCard"
        title: review.listingTitle
        actionLabel: "Edit in Listing"
        onAction: {
            root.closeRequested()
            review.show("listing")
        }
        Repeater {
            model: review.fieldRows
            delegate: Row {
                id: fieldRow
                required property autopilotFieldRow modelData
                width: parent?.width ?? 0
                spacing: 8
                Text {
                    id: fieldLabel
                    width: 110
                    text: fieldRow.modelData.label
                    font: BrandFonts.text(11.5, Font.DemiBold)
                    color: Theme.mute
                    elide: Text.ElideRight
                }
                TextEdit {
                    width: fieldRow.width - 118
                    anchors.baseline: fieldLabel.baseline
                    readOnly: true
                    selectByMouse: true
                    textFormat: TextEdit.PlainText
                    text: fieldRow.modelData.value
                    font: BrandFonts.text(12.5, Font.Normal)
                    color: Theme.fg
                    selectionColor: Theme.accentSoft
                    selectedTextColor: Theme.fg
                    wrapMode: TextEdit.Wrap
                }
            }
        }
        Text {
            objectName: "reviewDescription"
            width: parent?.width ?? 0
            visible: text.length > 0
            text: review.description
            font: BrandFonts.text(12, Font.Normal)
            color: Theme.mute
            wrapMode: Text.Wrap
            maximumLineCount: 4
            elide: Text.ElideRight
        }
    }

    AutopilotReviewCard {
        objectName: "screenshotsCard"
        title: review.screenshotsTitle
        actionLabel: "Open Screenshots"
        onAction: {
            root.closeRequested()
            review.show("screenshots")
        }
        Row {
            spacing: 8
            Repeater {
                model: review.shots
                delegate: ClippedPicture {
                    required property autopilotShot modelData
                    required property int index
                    objectName: "reviewShot" + index
                    height: 150
                    width: Math.round(150 * modelData.aspect)
                    radius: 8
                    image: modelData.image
                    fill: Theme.pill
                }
            }
            Text {
                objectName: "noShots"
                visible: review.shots.length === 0
                text: "No new screenshots"
                font: BrandFonts.text(12, Font.Normal)
                color: Theme.mute
            }
        }
    }

    AutopilotReviewCard {
        objectName: "productsCard"
        visible: review.showsProducts
        title: "Products"
        actionLabel: "Open In-app purchases"
        onAction: {
            root.closeRequested()
            review.show("inAppPurchases")
        }
        Text {
            width: parent?.width ?? 0
            visible: text.length > 0
            text: review.productsSummary
            font: BrandFonts.text(12, Font.Normal)
            color: Theme.mute
            wrapMode: Text.Wrap
        }
        Repeater {
            model: review.newProductLines
            delegate: Text {
                required property string modelData
                width: parent?.width ?? 0
                text: modelData
                font: BrandFonts.text(12.5, Font.Normal)
                color: Theme.fg
                wrapMode: Text.Wrap
            }
        }
        Repeater {
            model: review.keptProductLines
            delegate: Text {
                required property string modelData
                width: parent?.width ?? 0
                text: modelData
                font: BrandFonts.text(12.5, Font.Normal)
                color: Theme.mute
                wrapMode: Text.Wrap
            }
        }
    }

    AutopilotReviewCard {
        objectName: "settingsCard"
        title: "App Store settings"
        Repeater {
            model: review.settingsLines
            delegate: Text {
                required property string modelData
                width: parent?.width ?? 0
                text: modelData
                font: BrandFonts.text(12.5, Font.Normal)
                color: Theme.fg
                wrapMode: Text.Wrap
            }
        }
    }

    Item {
        id: waysForward
        width: parent ? parent.width : 0
        height: Math.max(keepButton.implicitHeight, pushButton.implicitHeight) + 6
        PillButton {
            id: keepButton
            objectName: "keepDrafts"
            anchors.verticalCenter: parent.verticalCenter
            text: "Keep as drafts for now"
            style: "quiet"
            size: 13
            onClicked: root.closeRequested()
        }
        PillButton {
            id: pushButton
            objectName: "pushEverything"
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            text: "Push everything to App Store Connect…"
            style: "ink"
            size: 14
            enabled: review.canPush
            onClicked: root.pushRequested()
        }
    }

    Row {
        objectName: "notInAppStoreConnect"
        visible: review.hasProject && !review.inAppStoreConnect
        width: root.width
        spacing: 10
        Text {
            anchors.verticalCenter: parent.verticalCenter
            width: parent.width - setupButton.width - parent.spacing
            text: "This app isn't in App Store Connect yet. Velmo registers the bundle ID and links the app you create there; then push from here."
            font: BrandFonts.text(12, Font.Normal)
            color: Theme.warningText
            wrapMode: Text.Wrap
        }
        PillButton {
            id: setupButton
            objectName: "putOnAppStore"
            anchors.verticalCenter: parent.verticalCenter
            text: "Put it on the App Store →"
            style: "accent"
            size: 12.5
            onClicked: {
                root.closeRequested()
                review.startAppStoreSetup()
                root.newAppSetupRequested()
            }
        }
    }
}
