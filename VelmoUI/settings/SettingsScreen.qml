pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Dialogs
import Velmo.Design
import Velmo.UI

// The settings section: a header, the tab picker and the selected tab on one card.
Item {
    id: root

    readonly property bool dark: Theme.dark
    readonly property color accentText: dark ? Theme.palette.belly : Theme.palette.text
    readonly property settingsTexts texts: settings.texts

    implicitHeight: column.implicitHeight

    SettingsModel {
        id: settings
        app: App
    }

    Column {
        id: column
        width: root.width
        spacing: 18

        Rise {
            width: parent.width
            Column {
                width: parent.width
                spacing: 6
                Text {
                    text: root.texts.eyebrow
                    font: BrandFonts.monoCapsLabel
                    color: root.accentText
                }
                Text {
                    width: parent.width
                    text: root.texts.heading
                    font: BrandFonts.displayHeading(46, -0.045)
                    color: Theme.fg
                    wrapMode: Text.Wrap
                }
            }
        }

        SegmentedPicker {
            objectName: "tabPicker"
            width: Math.min(560, parent.width)
            choices: settings.tabs
            current: settings.tab
            namePrefix: "tab:"
            onChosen: value => settings.tab = value
        }

        Sticker {
            id: card
            width: parent.width
            height: tabContent.implicitHeight + 44
            radius: 22
            fill: Theme.glass
            outline: 2
            shadow: 5

            Column {
                id: tabContent
                x: 22
                y: 22
                width: card.width - 44
                Column {
                    id: appearanceTab
                    readonly property bool picked: settings.section === "appearance"
                    // Built the first time its tab is picked, then kept.
                    property bool built: picked
                    onPickedChanged: if (picked) built = true
                    visible: picked
                    width: parent.width
                    Repeater {
                        model: appearanceTab.built ? 1 : 0
                        delegate: Column {
                            width: appearanceTab.width
                            spacing: 16
                            LabelledPicker {
                                label: root.texts.themeLabel
                                pickerName: "themePicker"
                                choices: settings.themeChoices
                                current: settings.theme
                                namePrefix: "theme:"
                                onChosen: value => settings.chooseTheme(value)
                            }
                            Text {
                                text: root.texts.paletteLabel
                                font: BrandFonts.text(13, Font.DemiBold)
                                color: Theme.fg
                            }
                            Flow {
                                width: parent.width
                                spacing: 10
                                Repeater {
                                    model: settings.palettes
                                    delegate: AbstractButton {
                                        id: swatch
                                        required property paletteSwatch modelData
                                        objectName: "palette:" + modelData.name
                                        padding: 6
                                        hoverEnabled: true
                                        ToolTip.visible: hovered
                                        ToolTip.text: modelData.name
                                        onClicked: settings.choosePalette(modelData.name)
                                        background: RoundRect {
                                            radius: 12
                                            color: swatch.modelData.selected
                                                   ? Qt.rgba(Theme.palette.body.r, Theme.palette.body.g, Theme.palette.body.b,
                                                             root.dark ? 0.2 : 0.12)
                                                   : "transparent"
                                            border.width: swatch.modelData.selected ? 2 : 0
                                            border.color: swatch.modelData.palette.body
                                        }
                                        contentItem: NobiView {
                                            mood: "idle"
                                            size: 54
                                            palette: swatch.modelData.palette
                                            bubble: undefined
                                            tight: true
                                            tracksPointer: false
                                            still: true
                                        }
                                    }
                                }
                            }
                            LabelledPicker {
                                label: root.texts.motionLabel
                                pickerName: "motionPicker"
                                choices: settings.motionChoices
                                current: settings.motion
                                namePrefix: "motion:"
                                onChosen: value => settings.chooseMotion(value)
                            }
                            Text {
                                width: parent.width
                                text: root.texts.motionCaption
                                font: BrandFonts.text(11.5, Font.Normal)
                                color: Theme.mute
                                wrapMode: Text.Wrap
                            }
                        }
                    }
                }
                Column {
                    id: accountsTab
                    readonly property bool picked: settings.section === "accounts"
                    // Built the first time its tab is picked, then kept.
                    property bool built: picked
                    onPickedChanged: if (picked) built = true
                    visible: picked
                    width: parent.width
                    Repeater {
                        model: accountsTab.built ? 1 : 0
                        delegate: Column {
                            width: accountsTab.width
                            spacing: 18
                            Column {
                                width: parent.width
                                spacing: 10
                                Text {
                                    text: root.texts.accountTitle
                                    font: BrandFonts.display(16, Font.Bold)
                                    color: Theme.fg
                                }
                                Text {
                                    objectName: "accountLine"
                                    visible: settings.account.signedIn
                                    width: parent.width
                                    textFormat: Text.PlainText
                                    text: settings.accountLine
                                    font: BrandFonts.text(13, Font.Normal)
                                    color: Theme.fg
                                    elide: Text.ElideRight
                                }
                                PillButton {
                                    objectName: "signOutButton"
                                    visible: settings.account.signedIn
                                    text: root.texts.signOut
                                    style: "quiet"
                                    size: 12
                                    onClicked: settings.account.signOut()
                                }
                                PillButton {
                                    objectName: "signInButton"
                                    visible: !settings.account.signedIn
                                    text: root.texts.signIn
                                    style: "ink"
                                    size: 12.5
                                    onClicked: settings.signIn()
                                }
                                // A sign-out the server did not confirm, a session that ended: said here too.
                                Text {
                                    objectName: "accountError"
                                    visible: text.length > 0
                                    width: parent.width
                                    textFormat: Text.PlainText
                                    text: settings.account.error
                                    font: BrandFonts.text(12, Font.Normal)
                                    color: Theme.dangerText
                                    wrapMode: Text.Wrap
                                }
                            }
                            Rectangle {
                                width: parent.width
                                height: 1
                                color: Theme.line
                            }
                            Column {
                                width: parent.width
                                spacing: 10
                                Text {
                                    text: root.texts.keyTitle
                                    font: BrandFonts.display(16, Font.Bold)
                                    color: Theme.fg
                                }
                                Text {
                                    objectName: "keyLine"
                                    visible: settings.keyConnected
                                    width: parent.width
                                    text: settings.keyLine
                                    font: BrandFonts.text(13, Font.Normal)
                                    color: Theme.fg
                                    wrapMode: Text.Wrap
                                }
                                Row {
                                    visible: settings.keyConnected
                                    spacing: 8
                                    PillButton {
                                        objectName: "differentKeyButton"
                                        text: root.texts.useDifferentKey
                                        style: "line"
                                        size: 12
                                        onClicked: settings.useDifferentKey()
                                    }
                                    PillButton {
                                        objectName: "disconnectButton"
                                        text: root.texts.disconnect
                                        style: "quiet"
                                        size: 12
                                        onClicked: settings.askDisconnect()
                                    }
                                }
                                Text {
                                    objectName: "keyError"
                                    visible: text.length > 0
                                    width: parent.width
                                    text: settings.keyError
                                    font: BrandFonts.text(12, Font.Normal)
                                    color: Theme.dangerText
                                    wrapMode: Text.Wrap
                                }
                                Text {
                                    visible: settings.keyConnected
                                    width: parent.width
                                    text: root.texts.revokeHint
                                    font: BrandFonts.text(11.5, Font.Normal)
                                    color: Theme.mute
                                    wrapMode: Text.Wrap
                                }
                                PillButton {
                                    objectName: "connectButton"
                                    visible: !settings.keyConnected
                                    text: root.texts.connect
                                    style: "ink"
                                    size: 12.5
                                    onClicked: settings.connectKey()
                                }
                            }
                            Column {
                                width: parent.width
                                spacing: 6
                                Switch {
                                    id: alwaysAsk
                                    objectName: "alwaysAskToggle"
                                    checked: true
                                    enabled: false
                                    leftPadding: 0
                                    text: root.texts.alwaysAsk
                                    font: BrandFonts.text(13, Font.Medium)
                                    contentItem: Text {
                                        leftPadding: alwaysAsk.indicator.width + 8
                                        text: alwaysAsk.text
                                        font: alwaysAsk.font
                                        color: Theme.fg
                                        verticalAlignment: Text.AlignVCenter
                                    }
                                    indicator: RoundRect {
                                        implicitWidth: 36
                                        implicitHeight: 20
                                        y: (alwaysAsk.height - height) / 2
                                        radius: 10
                                        color: Theme.successText
                                        opacity: 0.85
                                        RoundRect {
                                            x: parent.width - width - 2
                                            y: 2
                                            width: 16
                                            height: 16
                                            radius: 8
                                            color: "white"
                                        }
                                    }
                                }
                                Text {
                                    width: parent.width
                                    text: root.texts.alwaysAskCaption
                                    font: BrandFonts.text(11.5, Font.Normal)
                                    color: Theme.mute
                                    wrapMode: Text.Wrap
                                }
                            }
                        }
                    }
                }
                Column {
                    id: dataTab
                    readonly property bool picked: settings.section === "data"
                    // Built the first time its tab is picked, then kept.
                    property bool built: picked
                    onPickedChanged: if (picked) built = true
                    visible: picked
                    width: parent.width
                    Repeater {
                        model: dataTab.built ? 1 : 0
                        delegate: Column {
                            width: dataTab.width
                            spacing: 12
                            Text {
                                objectName: "exportHeading"
                                width: parent.width
                                text: settings.exportHeading
                                font: BrandFonts.display(16, Font.Bold)
                                color: Theme.fg
                                elide: Text.ElideRight
                            }
                            Flow {
                                width: parent.width
                                spacing: 8
                                Repeater {
                                    model: settings.exportChoices
                                    delegate: PillButton {
                                        required property exportChoice modelData
                                        objectName: "export:" + modelData.title
                                        text: modelData.title
                                        style: "line"
                                        size: 12
                                        enabled: settings.canExport
                                        opacity: enabled ? 1 : 0.45
                                        onClicked: {
                                            saveDialog.format = modelData.format
                                            saveDialog.currentFolder = modelData.proposedFolder
                                            saveDialog.selectedFile = modelData.proposedLocation
                                            saveDialog.open()
                                        }
                                    }
                                }
                            }
                            Text {
                                objectName: "exportMessage"
                                visible: text.length > 0
                                width: parent.width
                                text: settings.exportMessage
                                font: BrandFonts.text(12, Font.Normal)
                                color: root.accentText
                                wrapMode: Text.Wrap
                            }
                            Rectangle {
                                width: parent.width
                                height: 1
                                color: Theme.line
                            }
                            Text {
                                width: parent.width
                                text: root.texts.privacyHeading
                                font: BrandFonts.display(16, Font.Bold)
                                color: Theme.fg
                                wrapMode: Text.Wrap
                            }
                            PrivacyPromise {
                                width: parent.width
                                compact: true
                            }
                            Text {
                                width: parent.width
                                text: root.texts.dataNote
                                font: BrandFonts.text(12, Font.Normal)
                                color: Theme.mute
                                wrapMode: Text.Wrap
                            }
                            PillButton {
                                objectName: "showFolderButton"
                                text: root.texts.showFolder
                                style: "quiet"
                                size: 12
                                onClicked: settings.showDataFolder()
                            }
                        }
                    }
                }
                Column {
                    id: aboutTab
                    readonly property bool picked: settings.section === "about"
                    // Built the first time its tab is picked, then kept.
                    property bool built: picked
                    onPickedChanged: if (picked) built = true
                    visible: picked
                    width: parent.width
                    Repeater {
                        model: aboutTab.built ? 1 : 0
                        delegate: Column {
                            width: aboutTab.width
                            spacing: 12
                            Item {
                                width: parent.width
                                height: Math.max(aboutText.implicitHeight, links.implicitHeight)
                                Text {
                                    id: aboutText
                                    objectName: "aboutText"
                                    anchors.left: parent.left
                                    anchors.right: links.left
                                    anchors.rightMargin: 14
                                    anchors.verticalCenter: parent.verticalCenter
                                    text: settings.aboutText
                                    font: BrandFonts.text(12, Font.Normal)
                                    color: Theme.mute
                                    elide: Text.ElideRight
                                }
                                Row {
                                    id: links
                                    anchors.right: parent.right
                                    anchors.verticalCenter: parent.verticalCenter
                                    spacing: 14
                                    LinkText {
                                        objectName: "bugLink"
                                        text: root.texts.reportBug
                                        onActivated: settings.openLink(settings.bugURL)
                                    }
                                    LinkText {
                                        objectName: "featureLink"
                                        text: root.texts.requestFeature
                                        onActivated: settings.openLink(settings.featureURL)
                                    }
                                }
                            }
                        }
                    }
                }
            }
        }

        OnlyInAppStoreConnectCard {
            objectName: "onlyInAppStoreConnect"
            width: parent.width
            appID: settings.ascAppID
            onLinkActivated: address => settings.openLink(address)
        }
    }

    // A segmented picker with its label before it.
    component LabelledPicker: Row {
        id: labelled
        required property string label
        required property string pickerName
        required property var choices
        required property string current
        required property string namePrefix
        signal chosen(string value)
        spacing: 12
        Text {
            width: 64
            anchors.verticalCenter: parent.verticalCenter
            text: labelled.label
            font: BrandFonts.text(13, Font.Normal)
            color: Theme.fg
        }
        SegmentedPicker {
            objectName: labelled.pickerName
            width: 360
            choices: labelled.choices
            current: labelled.current
            namePrefix: labelled.namePrefix
            onChosen: value => labelled.chosen(value)
        }
    }

    component LinkText: Text {
        id: link
        signal activated()
        font: BrandFonts.text(12, Font.DemiBold)
        color: root.dark ? "#6CB4FF" : "#0A66D8"
        Accessible.role: Accessible.Link
        Accessible.name: text
        activeFocusOnTab: true
        KeyClick.onClicked: link.activated()
        MouseArea {
            id: linkArea
            anchors.fill: parent
            hoverEnabled: true
            cursorShape: Qt.PointingHandCursor
            onClicked: link.activated()
        }
    }

    FileChooser {
        id: saveDialog
        objectName: "saveDialog"
        property int format: 0
        fileMode: FileDialog.SaveFile
        acceptLabel: "Export"
        onAccepted: settings.exportTo(format, selectedFile)
    }

    ConfirmDialog {
        shown: settings.disconnectShown
        confirmation: settings.disconnectConfirmation
        onConfirmed: settings.confirmDisconnect()
        onCancelled: settings.cancelDisconnect()
    }
}
