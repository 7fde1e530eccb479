import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Templates as T
import Velmo.Design
import Velmo.UI

// The interview of the guided launch: the app in the developer's words or answers, how it makes
// money, what the screenshots should show and the App Store settings (the flow keeps the way on to
// the build under it).
// Every control writes straight into the launch; nothing here is checked or trimmed.
Column {
    id: root

    required property AutopilotFlowModel flow
    readonly property color tint: Qt.rgba(Theme.palette.body.r, Theme.palette.body.g, Theme.palette.body.b,
                                          Theme.dark ? 0.2 : 0.12)

    spacing: 18

    component Note: Text {
        property real size: 12.5
        width: parent ? parent.width : implicitWidth
        font: BrandFonts.text(size, Font.Normal)
        color: Theme.mute
        wrapMode: Text.WordWrap
    }

    // A picture with a plain "✕" at its top trailing corner.
    component Thumbnail: Item {
        id: thumb
        property alias image: picture.image
        property alias radius: picture.radius
        property real glyphSize: 10
        signal removeRequested()
        StudioPicture {
            id: picture
            anchors.fill: parent
        }
        T.AbstractButton {
            objectName: thumb.objectName + "Remove"
            anchors.right: parent.right
            anchors.top: parent.top
            padding: 3
            implicitWidth: implicitContentWidth + 6
            implicitHeight: implicitContentHeight + 6
            contentItem: Text {
                text: "✕"
                font: BrandFonts.text(thumb.glyphSize, Font.Bold)
                color: "white"
                style: Text.Outline
                styleColor: Qt.rgba(0, 0, 0, 0.5)
            }
            onClicked: thumb.removeRequested()
        }
    }

    // --- about the app ---
    AutopilotSectionHeader { title: "About the app" }

    RoundRect {
        objectName: "modeSwitch"
        width: modes.implicitWidth + 8
        height: modes.implicitHeight + 8
        radius: height / 2
        color: Theme.pill
        Row {
            id: modes
            x: 4
            y: 4
            spacing: 4
            AutopilotChip {
                objectName: "storyMode"
                text: "In my own words"
                selected: !root.flow.byQuestions
                onClicked: root.flow.byQuestions = false
            }
            AutopilotChip {
                objectName: "questionMode"
                text: "Answer questions"
                selected: root.flow.byQuestions
                onClicked: root.flow.byQuestions = true
            }
        }
    }

    Note {
        visible: !root.flow.byQuestions
        text: "For example: what it does and what someone gets from it · who it's for · the main features · why it's better than the alternatives · how it makes money · how it should sound. Rough notes are fine."
    }
    RoundRect {
        visible: !root.flow.byQuestions
        width: parent.width
        height: Math.max(180, storyArea.implicitHeight)
        radius: 12
        color: Theme.field
        border.width: 1.5
        border.color: Qt.rgba(Theme.inkBorder.r, Theme.inkBorder.g, Theme.inkBorder.b, 0.5)
        TextArea {
            id: storyArea
            objectName: "storyField"
            anchors.fill: parent
            padding: 10
            text: root.flow.story
            font: BrandFonts.text(13.5, Font.Normal)
            color: Theme.fg
            wrapMode: TextEdit.Wrap
            background: null
            onTextChanged: if (text !== root.flow.story) root.flow.story = text
        }
    }
    Repeater {
        model: root.flow.byQuestions ? root.flow.questions : []
        delegate: InterviewQuestion {
            required property interviewRow modelData
            required property int index
            objectName: "question_" + modelData.key
            width: root.width
            question: modelData.question
            hint: modelData.hint
            chips: modelData.chips
            answer: root.flow.questionAnswers[index] ?? ""
            onEdited: text => root.flow.setAnswer(modelData.key, text)
        }
    }

    // --- how it makes money ---
    AutopilotSectionHeader { title: "How it makes money" }

    StudioSegments {
        objectName: "monetizationPicker"
        namePrefix: "monetization"
        titles: root.flow.monetizationLabels
        current: root.flow.monetizationIndex
        segmentWidth: Math.min(130, (root.width - 6) / titles.length)
        onChosen: index => root.flow.monetizationIndex = index
    }

    ProductField {
        objectName: "priceField"
        visible: root.flow.showsPrice
        width: 240
        text: root.flow.price
        placeholderText: "App price in USD, e.g. 4.99"
        onTextEdited: root.flow.price = text
    }

    AutopilotDecideLater {
        objectName: "skipProducts"
        visible: root.flow.showsProductsToggle
        width: parent.width
        flow: root.flow
        what: "products"
        isOn: root.flow.skipProducts
        onToggled: wanted => root.flow.skipProducts = wanted
    }

    RoundRect {
        objectName: "productsPanel"
        visible: root.flow.includesProducts
        width: parent.width
        height: products.implicitHeight + 24
        radius: 12
        color: Theme.pill
        Column {
            id: products
            x: 12
            y: 12
            width: parent.width - 24
            spacing: 8
            Text {
                text: "Your products"
                font: BrandFonts.text(13, Font.DemiBold)
                color: Theme.fg
            }
            ProductLineupEditor {
                width: parent.width
                model: root.flow.lineup
            }
        }
    }
    InterviewQuestion {
        objectName: "paidFeatures"
        visible: root.flow.includesProducts
        width: parent.width
        question: "What do paying users get?"
        hint: "The features behind the paywall, e.g. \"unlimited photo logging, macro goals, Apple Health sync\"."
        answer: root.flow.paidFeatures
        onEdited: text => root.flow.paidFeatures = text
    }
    InterviewQuestion {
        objectName: "freeFeatures"
        visible: root.flow.includesProducts
        width: parent.width
        question: "What stays free?"
        hint: "Leave empty if nothing is free beyond a trial."
        answer: root.flow.freeFeatures
        onEdited: text => root.flow.freeFeatures = text
    }
    Note {
        visible: root.flow.includesProducts
        size: 11.5
        text: "Nobi drafts exactly these products: IDs, names, descriptions, localizations and offers. You'll see and can change every price before the push."
    }
    Row {
        visible: root.flow.includesProducts
        spacing: 10
        PillButton {
            objectName: "purchaseButton"
            anchors.verticalCenter: parent.verticalCenter
            text: root.flow.purchaseButtonTitle
            style: "line"
            size: 12
            onClicked: root.flow.openImporterFor("purchase")
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: "App Review needs one for each product."
            font: BrandFonts.text(11.5, Font.Normal)
            color: Theme.mute
        }
    }

    // --- screenshots ---
    AutopilotSectionHeader { title: "Screenshots" }

    AutopilotDecideLater {
        objectName: "skipScreenshots"
        width: parent.width
        flow: root.flow
        what: "screenshots"
        isOn: root.flow.skipScreenshots
        onToggled: wanted => root.flow.skipScreenshots = wanted
    }

    DevicesBar {
        visible: !root.flow.skipScreenshots && model.shown
        width: parent.width
    }
    Note {
        objectName: "screenshotSentence"
        visible: !root.flow.skipScreenshots
        text: root.flow.screenshotSentence
    }
    Flow {
        objectName: "captureStrip"
        visible: !root.flow.skipScreenshots
        width: parent.width
        spacing: 8
        Repeater {
            model: root.flow.captureCount
            delegate: Thumbnail {
                required property int index
                objectName: "capture" + index
                height: 110
                width: Math.round(110 * (root.flow.captureCount >= 0 ? root.flow.captureAspect(index) : 1))
                radius: 8
                // Read the count so that a removal redraws the pictures in place.
                image: root.flow.captureCount >= 0 ? root.flow.capture(index) : root.flow.capture(-1)
                onRemoveRequested: root.flow.removeCapture(index)
            }
        }
        PillButton {
            objectName: "addCaptures"
            text: "Add screenshots…"
            style: "line"
            size: 12
            onClicked: root.flow.openImporterFor("captures")
        }
    }
    Text {
        visible: !root.flow.skipScreenshots
        topPadding: 4
        text: "How should they look?"
        font: BrandFonts.text(14, Font.DemiBold)
        color: Theme.fg
    }
    Repeater {
        model: root.flow.skipScreenshots ? [] : root.flow.lookQuestions
        delegate: InterviewQuestion {
            required property interviewRow modelData
            required property int index
            objectName: "look_" + modelData.key
            width: root.width
            question: modelData.question
            chips: modelData.chips
            answer: root.flow.lookAnswers[index] ?? ""
            onEdited: text => root.flow.setLookAnswer(modelData.key, text)
        }
    }
    Flow {
        objectName: "mascotRow"
        visible: !root.flow.skipScreenshots
        width: parent.width
        spacing: 10
        StudioPicture {
            visible: root.flow.hasMascot
            width: Math.round(44 * Math.min(1, root.flow.mascotAspect))
            height: Math.round(44 * Math.min(1, 1 / root.flow.mascotAspect))
            image: root.flow.mascot
        }
        PillButton {
            objectName: root.flow.hasMascot ? "removeMascot" : "addMascot"
            text: root.flow.hasMascot ? "Remove mascot" : "Add mascot (optional)…"
            style: root.flow.hasMascot ? "quiet" : "line"
            size: 12
            onClicked: root.flow.hasMascot ? root.flow.removeMascot() : root.flow.openImporterFor("mascot")
        }
        Repeater {
            model: root.flow.referenceCount
            delegate: Thumbnail {
                required property int index
                objectName: "reference" + index
                height: 44
                width: Math.round(44 * (root.flow.referenceCount >= 0 ? root.flow.referenceAspect(index) : 1))
                radius: 6
                glyphSize: 9
                image: root.flow.referenceCount >= 0 ? root.flow.reference(index) : root.flow.reference(-1)
                onRemoveRequested: root.flow.removeReference(index)
            }
        }
        PillButton {
            objectName: "addReferences"
            visible: root.flow.referencesButtonTitle.length > 0
            text: root.flow.referencesButtonTitle
            style: "line"
            size: 12
            onClicked: root.flow.openImporterFor("references")
        }
    }
    Note {
        visible: !root.flow.skipScreenshots
        size: 11.5
        text: "Mascot: a transparent PNG of your app's own character. Examples: screenshots from any app whose look you like; Nobi matches the feel, never the content."
    }

    // --- App Store settings ---
    Column {
        width: parent.width
        T.AbstractButton {
            id: disclosure
            objectName: "moreSettings"
            width: parent.width
            implicitHeight: moreLabel.implicitHeight
            onClicked: root.flow.moreSettings = !root.flow.moreSettings
            contentItem: Text {
                id: moreLabel
                text: (root.flow.moreSettings ? "▾  " : "▸  ")
                      + "Age rating, countries and release · defaults: no mature content, every country, release after approval"
                font: BrandFonts.text(13, Font.DemiBold)
                color: Theme.fg
                wrapMode: Text.WordWrap
            }
            HoverHandler { cursorShape: Qt.PointingHandCursor }
        }
        Loader {
            active: root.flow.moreSettings
            visible: active
            width: parent.width
            sourceComponent: AutopilotMoreSettings {
                flow: root.flow
            }
        }
    }

    Text {
        objectName: "interviewError"
        visible: text.length > 0
        width: parent.width
        text: root.flow.error
        font: BrandFonts.text(12.5, Font.Normal)
        color: Theme.dangerText
        wrapMode: Text.WordWrap
    }
    PillButton {
        objectName: "startOverButton"
        visible: root.flow.resumeFailed
        text: "Start over"
        style: "line"
        size: 12
        onClicked: root.flow.startOver()
    }
}
