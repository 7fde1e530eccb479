pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Velmo.Design
import Velmo.UI

// The Xcode project section: the scan of the linked folder as App Store checks, and what the
// code carries into the listing and into App Store Connect.
Item {
    id: root
    objectName: "codeScreen"

    readonly property bool dark: Theme.dark
    readonly property color accentText: dark ? Theme.palette.belly : Theme.palette.text
    readonly property bool wide: width >= 760

    implicitHeight: code.available ? body.implicitHeight : placeholder.implicitHeight

    CodeScreenModel {
        id: code
        app: App
    }

    // The sticker card every section sits on.
    component Card: Sticker {
        id: card
        default property alias items: inner.data
        property real inset: 18
        property alias spacing: inner.spacing
        width: parent ? parent.width : 0
        height: inner.implicitHeight + 2 * inset
        radius: 22
        outline: 2
        shadow: 5
        fill: Theme.glass
        Column {
            id: inner
            x: card.inset
            y: card.inset
            width: card.width - 2 * card.inset
            spacing: 8
        }
    }

    component Heading: Text {
        font: BrandFonts.display(17, Font.Bold)
        color: Theme.fg
    }

    component Plain: Text {
        width: parent ? parent.width : 0
        wrapMode: Text.Wrap
        textFormat: Text.PlainText
        font: BrandFonts.text(12.5, Font.Normal)
        color: Theme.fg
    }

    component Chip: RoundRect {
        id: chip
        property alias text: chipText.text
        property color textColor: Theme.fg
        property font chipFont: BrandFonts.text(10.5, Font.Bold)
        width: chipText.implicitWidth + 16
        height: chipText.implicitHeight + 4
        radius: height / 2
        Text {
            id: chipText
            anchors.centerIn: parent
            font: chip.chipFont
            color: chip.textColor
        }
    }

    function toneColor(tone) {
        return tone === "good" ? Theme.successText : tone === "bad" ? Theme.dangerText
             : tone === "warn" ? Theme.warningText : Theme.fg
    }

    // Without the store or an open app: the stand-in page only.
    PlaceholderSlot {
        id: placeholder
        width: root.width
        shown: !code.available
    }

    Column {
        id: body
        visible: code.available
        width: root.width
        spacing: 18

        // Header: the buttons beside the texts, or under them on a narrow window.
        Item {
            width: parent.width
            height: root.wide || !headerButtons.visible
                    ? Math.max(headerText.implicitHeight, headerButtons.visible ? headerButtons.height : 0)
                    : headerText.implicitHeight + 12 + headerButtons.height
            Column {
                id: headerText
                y: root.wide ? parent.height - implicitHeight : 0
                width: parent.width - (headerButtons.visible && root.wide ? headerButtons.width + 12 : 0)
                spacing: 8
                Text {
                    objectName: "folderLine"
                    width: parent.width
                    elide: Text.ElideRight
                    text: code.folderLine.toUpperCase()
                    font: BrandFonts.monoCapsLabel
                    color: root.accentText
                }
                Text {
                    objectName: "codeTitle"
                    width: parent.width
                    wrapMode: Text.Wrap
                    text: code.title
                    font: BrandFonts.displayHeading(46, -0.045)
                    color: Theme.fg
                }
                Text {
                    visible: code.hasScan
                    width: parent.width
                    wrapMode: Text.Wrap
                    text: code.scanLine
                    font: BrandFonts.mono(11.5, Font.Medium)
                    color: Theme.mute
                }
            }
            Row {
                id: headerButtons
                visible: code.hasScan
                x: root.wide ? parent.width - width : 0
                y: parent.height - height
                // The buttons are made only once there is a scan to act on.
                Repeater {
                    model: code.hasScan ? 1 : 0
                    delegate: Row {
                        spacing: 8
                        PillButton {
                            objectName: "rescanButton"
                            style: "glass"
                            size: 12.5
                            text: code.rescanTitle
                            enabled: !code.busy
                            onClicked: code.rescan()
                        }
                        PillButton {
                            objectName: "changeFolderButton"
                            style: "line"
                            size: 12.5
                            text: "Change folder…"
                            onClicked: code.chooseFolder()
                        }
                        PillButton {
                            objectName: "unlinkButton"
                            style: "quiet"
                            size: 12.5
                            text: "Unlink"
                            onClicked: code.unlink()
                        }
                    }
                }
            }
        }

        Plain {
            objectName: "codeError"
            visible: code.error.length > 0
            text: code.error
            color: Theme.dangerText
        }

        // Empty state
        Sticker {
            objectName: "emptyCard"
            visible: !code.hasScan
            width: parent.width
            height: emptyBody.implicitHeight + 44
            radius: 24
            outline: 2
            shadow: 5
            fill: root.dark ? "#1B1A36" : Theme.palette.tile
            Column {
                id: emptyBody
                x: 22
                y: 22
                width: parent.width - 44
                spacing: 10
                Text {
                    width: parent.width
                    wrapMode: Text.Wrap
                    text: "Link your Xcode project"
                    font: BrandFonts.displayHeading(26, -0.03)
                    color: Theme.fg
                }
                Plain {
                    text: "I read your project folder and check what App Review checks, before you upload:"
                    font: BrandFonts.text(13.5, Font.Normal)
                    color: Theme.mute
                }
                Column {
                    width: parent.width
                    spacing: 5
                    Repeater {
                        model: ["Permissions your code uses without a purpose string (instant 5.1.1 rejection)",
                                "Privacy manifest gaps that stop an upload (ITMS-91053)",
                                "iPad support without iPad screenshots, and icons with transparency",
                                "In-app purchases in your code that App Store Connect doesn't have",
                                "Languages your app speaks that your listing doesn't",
                                "A draft of your App Privacy answers from your SDKs, plus facts Nobi can write from"]
                        delegate: Plain {
                            required property string modelData
                            text: "· " + modelData
                        }
                    }
                }
                Flow {
                    width: parent.width
                    spacing: 10
                    PillButton {
                        objectName: "chooseFolderButton"
                        style: "ink"
                        size: 13
                        text: code.chooseTitle
                        enabled: !code.busy
                        onClicked: code.chooseFolder()
                    }
                    Text {
                        height: 30
                        verticalAlignment: Text.AlignVCenter
                        text: "Read-only. Your code never leaves this computer."
                        font: BrandFonts.text(11.5, Font.Normal)
                        color: Theme.mute
                    }
                }
            }
        }

        // The scan's cards, built only once there is a scan.
        Repeater {
            model: code.hasScan ? 1 : 0
            delegate: Column {
                width: body.width
                spacing: body.spacing

                // The app-target card
                Card {
                    objectName: "targetCard"
                    visible: code.hasScan
                    Item {
                        width: parent.width
                        height: Math.max(88, targetInfo.implicitHeight, picker.visible ? picker.height : 0)
                        RoundRect {
                            id: iconTile
                            width: 88
                            height: 88
                            radius: 20
                            color: Theme.pill
                            border.width: 1
                            border.color: Theme.line
                            Image {
                                anchors.fill: parent
                                anchors.margins: 1
                                visible: status === Image.Ready
                                source: code.icon
                                fillMode: Image.Stretch
                                smooth: true
                            }
                            Text {
                                anchors.centerIn: parent
                                visible: code.icon.length === 0
                                text: "No icon"
                                font: BrandFonts.mono(10, Font.Medium)
                                color: Theme.mute
                            }
                        }
                        Column {
                            id: targetInfo
                            x: 88 + 18
                            width: parent.width - x - (picker.visible && root.wide ? picker.width + 18 : 0)
                            spacing: 6
                            Text {
                                width: parent.width
                                wrapMode: Text.Wrap
                                text: code.appName
                                font: BrandFonts.display(22, Font.Bold)
                                color: Theme.fg
                            }
                            Column {
                                width: parent.width
                                spacing: 4
                                Repeater {
                                    model: code.targetRows
                                    delegate: Item {
                                        id: targetRow
                                        required property codeLine modelData
                                        width: parent.width
                                        height: targetValue.implicitHeight + (targetNote.visible ? targetNote.implicitHeight + 2 : 0)
                                        Text {
                                            width: 80
                                            anchors.baseline: targetValue.baseline
                                            text: targetRow.modelData.title
                                            font: BrandFonts.text(12, Font.Normal)
                                            color: Theme.mute
                                        }
                                        Text {
                                            id: targetValue
                                            x: 90
                                            width: parent.width - x
                                            wrapMode: Text.Wrap
                                            text: targetRow.modelData.detail
                                            font: BrandFonts.mono(12, Font.Medium)
                                            color: Theme.fg
                                        }
                                        Text {
                                            id: targetNote
                                            visible: targetRow.modelData.extra.length > 0
                                            x: 90
                                            y: targetValue.implicitHeight + 2
                                            width: parent.width - x
                                            wrapMode: Text.Wrap
                                            text: "⚠︎ " + targetRow.modelData.extra
                                            font: BrandFonts.text(11.5, Font.Normal)
                                            color: Theme.warningText
                                        }
                                    }
                                }
                            }
                            Item {
                                visible: !root.wide && picker.visible
                                width: 1
                                height: picker.height
                            }
                        }
                        Column {
                            id: picker
                            visible: code.targets.length > 1
                            // Placed by position, not by anchors that come and go with the width: an anchor
                            // let go keeps its last place, which left the picker under the next card.
                            x: root.wide ? parent.width - width : targetInfo.x
                            y: root.wide ? 0 : parent.height - height
                            width: 220
                            spacing: 4
                            Text {
                                text: "App target"
                                font: BrandFonts.text(12, Font.Normal)
                                color: Theme.mute
                            }
                            ComboBox {
                                id: targetBox
                                objectName: "targetPicker"
                                width: 220
                                model: code.targets
                                currentIndex: code.targets.indexOf(code.pickedTarget)
                                font: BrandFonts.text(12.5, Font.Normal)
                                // The closed picker's chevron is drawn in the palette's dark role: the mute
                                // text colour keeps it well over 3:1 against the face in both schemes.
                                palette.dark: Theme.mute
                                delegate: PlainChoice { comboBox: targetBox }
                                onActivated: index => code.chooseTarget(code.targets[index])
                            }
                        }
                    }
                }

                // Review checks
                Card {
                    objectName: "checksCard"
                    visible: code.hasScan
                    Item {
                        width: parent.width
                        height: checksTitle.implicitHeight
                        Heading {
                            id: checksTitle
                            text: "Review checks from your code"
                        }
                        Text {
                            objectName: "checksLabel"
                            anchors.right: parent.right
                            anchors.verticalCenter: parent.verticalCenter
                            text: code.checksLabel
                            font: BrandFonts.mono(11.5, Font.DemiBold)
                            color: code.checks.length > 0 ? Theme.dangerText : Theme.successText
                        }
                    }
                    Plain {
                        visible: code.checks.length === 0
                        objectName: "allClearLine"
                        text: code.allClearLine
                        color: Theme.mute
                    }
                    Repeater {
                        model: code.checks
                        delegate: RoundRect {
                            id: check
                            required property codeLine modelData
                            required property int index
                            width: parent.width
                            height: checkBody.implicitHeight + 20
                            radius: 12
                            color: Theme.pill
                            Column {
                                id: checkBody
                                x: 10
                                y: 10
                                width: parent.width - 20
                                spacing: 3
                                Item {
                                    width: parent.width
                                    height: Math.max(tag.height, checkTitle.implicitHeight, askWhy.height)
                                    Chip {
                                        id: tag
                                        anchors.verticalCenter: parent.verticalCenter
                                        text: check.modelData.state
                                        textColor: root.toneColor(check.modelData.tone)
                                        color: check.modelData.tone === "bad"
                                               ? Qt.rgba(Theme.danger.r, Theme.danger.g, Theme.danger.b, 0.14)
                                               : Qt.rgba(Theme.warning.r, Theme.warning.g, Theme.warning.b, 0.14)
                                    }
                                    Text {
                                        id: checkTitle
                                        x: tag.width + 8
                                        width: parent.width - x - askWhy.width - 8
                                        anchors.verticalCenter: parent.verticalCenter
                                        wrapMode: Text.Wrap
                                        text: check.modelData.title
                                        font: BrandFonts.text(13, Font.DemiBold)
                                        color: Theme.fg
                                    }
                                    PillButton {
                                        id: askWhy
                                        objectName: "askWhy-" + check.index
                                        anchors.right: parent.right
                                        anchors.verticalCenter: parent.verticalCenter
                                        style: "soft"
                                        size: 11
                                        text: "Ask why"
                                        onClicked: code.askWhy(check.index)
                                    }
                                }
                                Plain {
                                    text: check.modelData.detail
                                    font: BrandFonts.text(12, Font.Normal)
                                    color: Theme.mute
                                }
                                Plain {
                                    visible: text.length > 0
                                    text: check.modelData.extra
                                    font: BrandFonts.mono(11, Font.Medium)
                                    color: Theme.mute
                                }
                            }
                        }
                    }
                }

                // Permissions beside the privacy manifest
                Item {
                    visible: code.hasScan
                    width: parent.width
                    height: Math.max(permissionsCard.implicitCardHeight, manifestCard.implicitCardHeight)
                            + (root.wide ? 0 : manifestCard.implicitCardHeight + 14)
                    Card {
                        id: permissionsCard
                        objectName: "permissionsCard"
                        readonly property real implicitCardHeight: permissionsBody.implicitHeight + 36
                        width: root.wide ? (parent.width - 14) / 2 : parent.width
                        height: root.wide ? parent.height : implicitCardHeight
                        Column {
                            id: permissionsBody
                            width: parent.width
                            spacing: 8
                            Heading { text: "Permissions" }
                            Plain {
                                visible: code.permissions.length === 0
                                text: "No protected APIs found."
                                color: Theme.mute
                            }
                            Repeater {
                                model: code.permissions
                                delegate: Column {
                                    id: permission
                                    required property codeLine modelData
                                    width: parent.width
                                    spacing: 2
                                    Item {
                                        width: parent.width
                                        height: permissionLabel.implicitHeight
                                        Text {
                                            id: permissionLabel
                                            width: parent.width - permissionState.implicitWidth - 8
                                            elide: Text.ElideRight
                                            text: permission.modelData.title
                                            font: BrandFonts.text(12.5, Font.DemiBold)
                                            color: Theme.fg
                                        }
                                        Text {
                                            id: permissionState
                                            anchors.right: parent.right
                                            anchors.verticalCenter: parent.verticalCenter
                                            text: permission.modelData.state
                                            font: BrandFonts.mono(10.5, Font.Medium)
                                            color: root.toneColor(permission.modelData.tone)
                                        }
                                    }
                                    Plain {
                                        visible: text.length > 0
                                        text: permission.modelData.detail
                                        font: BrandFonts.text(11.5, Font.Normal)
                                        color: Theme.mute
                                    }
                                    Text {
                                        visible: text.length > 0
                                        width: parent.width
                                        elide: Text.ElideMiddle
                                        text: permission.modelData.extra
                                        font: BrandFonts.mono(10.5, Font.Medium)
                                        color: Theme.mute
                                    }
                                    Item { width: 1; height: 4 }
                                    Rectangle {
                                        width: parent.width
                                        height: 1
                                        color: Theme.line
                                    }
                                }
                            }
                        }
                    }
                    Card {
                        id: manifestCard
                        objectName: "manifestCard"
                        readonly property real implicitCardHeight: manifestBody.implicitHeight + 36
                        x: root.wide ? permissionsCard.width + 14 : 0
                        y: root.wide ? 0 : permissionsCard.implicitCardHeight + 14
                        width: root.wide ? (parent.width - 14) / 2 : parent.width
                        height: root.wide ? parent.height : implicitCardHeight
                        Column {
                            id: manifestBody
                            width: parent.width
                            spacing: 8
                            Heading { text: "Privacy manifest" }
                            Plain {
                                text: code.manifestStatus
                                color: code.manifestMissing ? Theme.dangerText : Theme.mute
                            }
                            Repeater {
                                model: code.reasonAPIs
                                delegate: Item {
                                    id: api
                                    required property codeLine modelData
                                    width: parent.width
                                    height: apiTitle.implicitHeight
                                    Text {
                                        id: apiTitle
                                        text: api.modelData.title
                                        font: BrandFonts.text(12.5, Font.DemiBold)
                                        color: Theme.fg
                                    }
                                    Text {
                                        x: apiTitle.implicitWidth + 8
                                        width: parent.width - x - apiState.implicitWidth - 8
                                        anchors.baseline: apiTitle.baseline
                                        elide: Text.ElideMiddle
                                        text: api.modelData.detail
                                        font: BrandFonts.mono(10.5, Font.Medium)
                                        color: Theme.mute
                                    }
                                    Text {
                                        id: apiState
                                        anchors.right: parent.right
                                        anchors.baseline: apiTitle.baseline
                                        text: api.modelData.state
                                        font: BrandFonts.mono(10.5, Font.Medium)
                                        color: root.toneColor(api.modelData.tone)
                                    }
                                }
                            }
                            Plain {
                                visible: text.length > 0
                                text: code.sdkLine
                                font: BrandFonts.text(12, Font.Normal)
                                color: Theme.warningText
                            }
                            Plain {
                                text: code.dependencyLine
                                font: BrandFonts.text(11.5, Font.Normal)
                                color: Theme.mute
                            }
                        }
                    }
                }

                // The App Privacy draft
                Card {
                    objectName: "privacyCard"
                    visible: code.hasScan
                    Flow {
                        width: parent.width
                        spacing: 10
                        Heading { text: "App Privacy draft" }
                        Text {
                            height: 22
                            verticalAlignment: Text.AlignVCenter
                            text: "for App Store Connect → App Privacy"
                            font: BrandFonts.mono(11, Font.Medium)
                            color: Theme.mute
                        }
                        PillButton {
                            objectName: "copyChecklistButton"
                            style: "line"
                            size: 12
                            text: code.copyTitle
                            onClicked: code.copyChecklist()
                        }
                        Text {
                            objectName: "openPrivacyLink"
                            visible: code.privacyLinkShown
                            height: 28
                            verticalAlignment: Text.AlignVCenter
                            text: "Open App Privacy ↗"
                            font: BrandFonts.text(12, Font.Normal)
                            color: root.accentText
                            Accessible.role: Accessible.Link
                            Accessible.name: text
                            activeFocusOnTab: true
                            KeyClick.onClicked: code.openPrivacy()
                            MouseArea {
                                anchors.fill: parent
                                cursorShape: Qt.PointingHandCursor
                                onClicked: code.openPrivacy()
                            }
                        }
                    }
                    Plain {
                        text: code.privacyExplanation
                        font: BrandFonts.text(12, Font.Normal)
                        color: Theme.mute
                    }
                    Repeater {
                        model: code.privacyRows
                        delegate: Flow {
                            id: privacyRow
                            required property codeLine modelData
                            width: parent.width
                            spacing: 10
                            Text {
                                width: 170
                                wrapMode: Text.Wrap
                                text: privacyRow.modelData.title
                                font: BrandFonts.text(12.5, Font.DemiBold)
                                color: Theme.fg
                            }
                            Text {
                                width: Math.max(120, privacyRow.width - 170 - 80 - 90 - 200 - 40)
                                wrapMode: Text.Wrap
                                text: privacyRow.modelData.detail
                                font: BrandFonts.text(12, Font.Normal)
                                color: Theme.fg
                            }
                            Text {
                                width: 80
                                text: privacyRow.modelData.state
                                font: BrandFonts.mono(10.5, Font.Medium)
                                color: Theme.fg
                            }
                            Text {
                                width: 90
                                text: privacyRow.modelData.tone === "warn" ? "Tracking" : "No tracking"
                                font: BrandFonts.mono(10.5, Font.Medium)
                                color: privacyRow.modelData.tone === "warn" ? Theme.warningText : Theme.mute
                            }
                            Text {
                                width: 200
                                wrapMode: Text.Wrap
                                text: privacyRow.modelData.extra
                                font: BrandFonts.text(11, Font.Normal)
                                color: Theme.mute
                            }
                        }
                    }
                }

                // Purchases
                Card {
                    objectName: "purchasesCard"
                    visible: code.hasScan && code.purchasesShown
                    Flow {
                        width: parent.width
                        spacing: 10
                        Heading { text: "Purchases in your code" }
                        Text {
                            height: 22
                            verticalAlignment: Text.AlignVCenter
                            text: code.storeKitPath
                            font: BrandFonts.mono(11, Font.Medium)
                            color: Theme.mute
                        }
                        PillButton {
                            objectName: "createProductsButton"
                            visible: code.createShown
                            style: "accent"
                            size: 12
                            text: code.createTitle
                            enabled: code.canCreate
                            onClicked: code.ask("create")
                        }
                    }
                    Repeater {
                        model: code.products
                        delegate: Flow {
                            id: productRow
                            required property codeLine modelData
                            width: parent.width
                            spacing: 10
                            Text {
                                width: 160
                                elide: Text.ElideRight
                                text: productRow.modelData.title
                                font: BrandFonts.text(12.5, Font.DemiBold)
                                color: Theme.fg
                            }
                            Text {
                                width: Math.max(120, productRow.width - 160 - 190 - 120 - 30)
                                elide: Text.ElideRight
                                text: productRow.modelData.detail
                                font: BrandFonts.mono(11, Font.Medium)
                                color: Theme.mute
                            }
                            Text {
                                width: 120
                                text: productRow.modelData.extra
                                font: BrandFonts.text(11.5, Font.Normal)
                                color: Theme.fg
                            }
                            Text {
                                width: 190
                                horizontalAlignment: Text.AlignRight
                                text: productRow.modelData.state
                                font: BrandFonts.mono(10.5, Font.Medium)
                                color: root.toneColor(productRow.modelData.tone)
                            }
                        }
                    }
                    Plain {
                        visible: text.length > 0
                        text: code.subscriptionNote
                        font: BrandFonts.text(11.5, Font.Normal)
                        color: Theme.mute
                    }
                }

                // Languages
                Card {
                    objectName: "languagesCard"
                    visible: code.hasScan
                    Heading { text: "Languages" }
                    Item {
                        width: parent.width
                        height: Math.max(chips.implicitHeight, openLanguages.height)
                        Flow {
                            id: chips
                            width: parent.width - openLanguages.width - 12
                            anchors.verticalCenter: parent.verticalCenter
                            spacing: 6
                            Repeater {
                                model: code.languages
                                delegate: Chip {
                                    required property codeLine modelData
                                    text: modelData.title
                                    chipFont: BrandFonts.mono(11.5, Font.DemiBold)
                                    color: modelData.tone === "good" ? Theme.greenCard : Theme.redCard
                                }
                            }
                            Text {
                                visible: code.languages.length === 0
                                text: "No localizations found."
                                font: BrandFonts.text(12.5, Font.Normal)
                                color: Theme.mute
                            }
                        }
                        PillButton {
                            id: openLanguages
                            objectName: "openLanguagesButton"
                            anchors.right: parent.right
                            anchors.verticalCenter: parent.verticalCenter
                            style: "line"
                            size: 12
                            text: "Open Languages →"
                            onClicked: code.openLanguages()
                        }
                    }
                    Plain {
                        text: "Green: the listing has this language too. Red: your app speaks it, your App Store page doesn't."
                        font: BrandFonts.text(11.5, Font.Normal)
                        color: Theme.mute
                    }
                }

                // Fastlane
                Card {
                    objectName: "fastlaneCard"
                    visible: code.hasScan && code.fastlaneShown
                    Flow {
                        width: parent.width
                        spacing: 14
                        Text {
                            height: 40
                            verticalAlignment: Text.AlignVCenter
                            text: code.fastlaneShots
                            font: BrandFonts.display(28, Font.Bold)
                            color: Theme.fg
                        }
                        Column {
                            width: Math.min(implicitWidth, parent.width)
                            spacing: 4
                            Heading { text: "fastlane found" }
                            Text {
                                width: Math.min(implicitWidth, root.width - 120)
                                wrapMode: Text.Wrap
                                text: code.fastlaneSummary
                                font: BrandFonts.text(12, Font.Normal)
                                color: Theme.mute
                            }
                        }
                        PillButton {
                            objectName: "importTextButton"
                            visible: code.importTextShown
                            style: "accent"
                            size: 12
                            text: "Import listing text"
                            onClicked: code.ask("fastlane")
                        }
                        PillButton {
                            objectName: "importScreenshotsButton"
                            visible: code.fastlaneShots > 0
                            enabled: code.canImportShots
                            style: "line"
                            size: 12
                            text: "Import screenshots"
                            onClicked: code.importScreenshots()
                        }
                    }
                }

                // Facts
                Card {
                    objectName: "factsCard"
                    visible: code.hasScan
                    fill: root.dark ? "#1B1A36" : Theme.palette.tile
                    Item {
                        width: parent.width
                        height: Math.max(factsTitle.implicitHeight, factsSwitch.implicitHeight)
                        Heading {
                            id: factsTitle
                            anchors.verticalCenter: parent.verticalCenter
                            text: "Facts Nobi can write from"
                        }
                        Switch {
                            id: factsSwitch
                            objectName: "factsSwitch"
                            anchors.right: parent.right
                            anchors.verticalCenter: parent.verticalCenter
                            checked: code.factsOn
                            text: "Let Nobi use these"
                            font: BrandFonts.text(12, Font.Normal)
                            palette.windowText: Theme.fg
                            onToggled: code.setFactsOn(checked)
                        }
                    }
                    Plain {
                        text: "Only these short facts are sent with Nobi requests, never your code. They keep generated copy to features your app really has."
                        font: BrandFonts.text(12, Font.Normal)
                        color: Theme.mute
                    }
                    Plain {
                        visible: code.facts.length === 0
                        text: "Nothing to add yet."
                        color: Theme.mute
                    }
                    Repeater {
                        model: code.facts
                        delegate: Plain {
                            required property string modelData
                            text: "✓ " + modelData
                        }
                    }
                }

                // What the app says
                RoundRect {
                    id: stringsSection
                    objectName: "stringsSection"
                    visible: code.hasScan
                    property bool open: false
                    width: parent.width
                    height: stringsBody.implicitHeight + 28
                    radius: 14
                    color: Theme.pill
                    Column {
                        id: stringsBody
                        x: 14
                        y: 14
                        width: parent.width - 28
                        spacing: 6
                        Text {
                            width: parent.width
                            wrapMode: Text.Wrap
                            text: (stringsSection.open ? "▾ " : "▸ ") + code.stringsLabel
                            font: BrandFonts.text(12.5, Font.DemiBold)
                            color: Theme.fg
                            Accessible.role: Accessible.Button
                            Accessible.name: code.stringsLabel
                            activeFocusOnTab: true
                            KeyClick.onClicked: stringsSection.open = !stringsSection.open
                            MouseArea {
                                anchors.fill: parent
                                cursorShape: Qt.PointingHandCursor
                                onClicked: stringsSection.open = !stringsSection.open
                            }
                        }
                        TextEdit {
                            visible: stringsSection.open
                            width: parent.width
                            readOnly: true
                            selectByMouse: true
                            wrapMode: TextEdit.Wrap
                            textFormat: TextEdit.PlainText
                            text: code.strings
                            font: BrandFonts.text(11.5, Font.Normal)
                            color: Theme.mute
                        }
                    }
                }

                Repeater {
                    model: code.hasScan ? code.warnings : []
                    delegate: Plain {
                        required property string modelData
                        text: modelData
                        font: BrandFonts.text(12, Font.Normal)
                        color: Theme.warningText
                    }
                }

                Plain {
                    objectName: "codeMessage"
                    visible: code.hasScan && code.message.length > 0
                    text: code.message
                    color: root.accentText
                }
            }
        }
    }

    ConfirmDialog {
        shown: code.asking.length > 0
        confirmation: code.confirmation
        onConfirmed: code.confirm()
        onCancelled: code.cancel()
    }
}
