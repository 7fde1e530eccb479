import QtQuick
import QtQuick.Controls.Basic
import Velmo.Design
import Velmo.UI

// The connect panel: a Team API key in four steps, then the key's apps and a read-only import.
// Everything it shows comes from the connection, through its model; a host that offers other
// ways on (the onboarding) turns on the banner's links and listens to their signals.
Item {
    id: root

    property bool offersPrePublish: false
    property bool offersLater: false
    // Shown in a sheet of its own (the sheet sets it), the panel offers "Close", which asks it to go.
    property bool inSheet: false
    signal prePublishChosen()
    signal laterChosen()
    signal closeRequested()

    readonly property ConnectPanelModel model: panel
    // Back and forward, which a sheet keeps at its foot.
    readonly property Item actionRow: footer
    readonly property color tint: Theme.palette.body
    readonly property color highlight: Qt.rgba(tint.r, tint.g, tint.b, Theme.dark ? 0.2 : 0.12)
    readonly property color accentText: Theme.dark ? Theme.palette.belly : Theme.palette.text
    property bool choosingFile: false
    property bool dropTargeted: false

    implicitHeight: column.implicitHeight

    ConnectPanelModel {
        id: panel
        app: App
    }
    readonly property ConnectionModel connection: panel.connection

    Component.onCompleted: panel.panelShown()
    Component.onDestruction: panel.panelHidden()

    // A file dropped anywhere but the drop zone: the first .p8 of them, else the first.
    DropArea {
        anchors.fill: parent
        keys: ["text/uri-list"]
        onDropped: drop => {
            if (panel.dropOnPanel(drop.urls))
                drop.accept(Qt.CopyAction)
        }
    }

    Column {
        id: column
        width: parent.width
        spacing: 18

        // --- banner ---
        RoundRect {
            objectName: "connectBanner"
            visible: root.offersPrePublish || root.offersLater
            width: parent.width
            height: Math.max(bannerRow.implicitHeight, bannerText.implicitHeight) + 20
            radius: 12
            color: Theme.pill
            Text {
                id: bannerText
                x: 14
                width: parent.width - 28 - bannerRow.implicitWidth - 10
                anchors.verticalCenter: parent.verticalCenter
                wrapMode: Text.Wrap
                text: "No Apple developer account or app yet? That's fine."
                font: BrandFonts.text(13, Font.Normal)
                color: Theme.mute
            }
            Row {
                id: bannerRow
                anchors.right: parent.right
                anchors.rightMargin: 14
                anchors.verticalCenter: parent.verticalCenter
                spacing: 10
                LinkText {
                    objectName: "prePublishLink"
                    visible: root.offersPrePublish
                    text: "Start a pre-publish project"
                    onClicked: root.prePublishChosen()
                }
                Text {
                    visible: root.offersPrePublish && root.offersLater
                    text: "·"
                    font: BrandFonts.text(13, Font.Normal)
                    color: Theme.mute
                }
                LinkText {
                    objectName: "laterLink"
                    visible: root.offersLater
                    text: "Connect later"
                    onClicked: root.laterChosen()
                }
            }
        }

        // --- header ---
        // The keychain note beside the title, or under it when both do not fit on one line.
        Item {
            id: header
            readonly property bool stacked: titleText.implicitWidth + keychainNote.implicitWidth + 16 > width
            width: parent.width
            height: stacked ? titleText.height + 6 + keychainNote.height : titleText.height
            Text {
                id: titleText
                objectName: "connectTitle"
                width: parent.width
                text: panel.title
                wrapMode: Text.Wrap
                font: BrandFonts.displayHeading(32, -0.03)
                color: Theme.fg
            }
            Row {
                id: keychainNote
                anchors.right: header.stacked ? undefined : parent.right
                y: header.stacked ? titleText.height + 6
                                  : titleText.y + titleText.baselineOffset - noteText.baselineOffset
                spacing: 5
                Glyph {
                    anchors.verticalCenter: parent.verticalCenter
                    width: 11
                    height: 11
                    name: "lock"
                    color: Theme.mute
                    cutColor: Theme.glassStrong
                }
                Text {
                    id: noteText
                    text: "Stays in keychain on this computer"
                    font: BrandFonts.text(12, Font.Normal)
                    color: Theme.mute
                }
            }
        }

        // --- step chips ---
        Row {
            id: chipRow
            width: parent.width
            spacing: 6
            Repeater {
                model: panel.chips
                delegate: MouseArea {
                    id: chip
                    required property connectStepChip modelData
                    required property int index
                    objectName: "stepChip" + index
                    width: (chipRow.width - 18) / 4
                    height: chipColumn.implicitHeight
                    cursorShape: Qt.PointingHandCursor
                    Accessible.role: Accessible.Button
                    Accessible.name: modelData.title
                    onClicked: panel.chooseStep(index)
                    activeFocusOnTab: true
                    KeyClick.onClicked: panel.chooseStep(index)
                    Column {
                        id: chipColumn
                        width: parent.width
                        spacing: 6
                        RoundRect {
                            width: parent.width
                            height: 4
                            radius: 2
                            color: chip.modelData.reached ? root.tint : Theme.line
                        }
                        Row {
                            spacing: 6
                            RoundRect {
                                width: 20
                                height: 20
                                radius: 10
                                color: chip.modelData.reached ? root.tint : Theme.line
                                Text {
                                    anchors.centerIn: parent
                                    text: chip.modelData.mark
                                    font: BrandFonts.mono(10.5, Font.Bold)
                                    color: chip.modelData.reached ? Theme.palette.onAccent : Theme.mute
                                }
                            }
                            Text {
                                anchors.verticalCenter: parent.verticalCenter
                                text: chip.modelData.title
                                font: BrandFonts.text(12.5, Font.DemiBold)
                                color: chip.modelData.reached ? Theme.fg : Theme.mute
                            }
                        }
                    }
                }
            }
        }

        // --- the step ---
        Loader {
            id: stepContent
            width: parent.width
            sourceComponent: [createKeyStep, copyIDsStep, selectKeyStep, testStep][panel.step]
        }

        Text {
            objectName: "keyNotice"
            visible: text.length > 0
            width: parent.width
            text: panel.keyNoticeLine
            wrapMode: Text.Wrap
            font: BrandFonts.text(12.5, Font.Medium)
            color: Theme.successText
        }

        Text {
            id: connectError
            objectName: "connectError"
            visible: text.length > 0
            width: parent.width
            text: panel.error
            wrapMode: Text.Wrap
            font: BrandFonts.text(12.5, Font.Normal)
            color: Theme.dangerText
        }

        // --- footer ---
        Item {
            id: footer
            width: parent.width
            height: Math.max(backButton.implicitHeight, forwardButton.implicitHeight, closeButton.implicitHeight)
            PillButton {
                id: backButton
                objectName: "backButton"
                visible: panel.backShown
                text: "Back"
                style: "quiet"
                size: 13
                onClicked: panel.back()
            }
            // Why the forward button is off, beside it.
            Text {
                objectName: "forwardReason"
                visible: text.length > 0 && forwardButton.visible
                anchors.right: closeButton.visible ? closeButton.left : forwardButton.left
                anchors.rightMargin: 12
                anchors.left: backButton.visible ? backButton.right : parent.left
                anchors.leftMargin: backButton.visible ? 12 : 0
                anchors.verticalCenter: forwardButton.verticalCenter
                horizontalAlignment: Text.AlignRight
                wrapMode: Text.Wrap
                text: panel.forwardReason
                font: BrandFonts.text(12, Font.Normal)
                color: Theme.mute
            }
            // The way out of the sheet, beside the way on.
            PillButton {
                id: closeButton
                objectName: "closeConnect"
                visible: root.inSheet
                anchors.right: forwardButton.visible ? forwardButton.left : parent.right
                anchors.rightMargin: forwardButton.visible ? 10 : 0
                text: "Close"
                style: "quiet"
                size: 13
                onClicked: root.closeRequested()
            }
            PillButton {
                id: forwardButton
                objectName: "forwardButton"
                anchors.right: parent.right
                visible: panel.forwardTitle.length > 0
                text: panel.forwardTitle
                enabled: panel.forwardEnabled
                opacity: enabled ? 1 : 0.45
                style: "ink"
                size: 13
                onClicked: panel.forward()
            }
        }
    }

    Loader {
        active: root.choosingFile
        // Opens where downloaded keys land rather than in the last folder used.
        sourceComponent: FileChooser {
            title: "Choose your App Store Connect key"
            currentFolder: panel.chooserFolder
            nameFilters: ["App Store Connect key (*.p8)", "All files (*)"]
            onAccepted: {
                errorInView.expect()
                panel.chooseFile(selectedFile)
                root.choosingFile = false
            }
            onRejected: root.choosingFile = false
            Component.onCompleted: openOrCancel()
        }
    }

    // What a chosen key file came to, brought into view when it arrives.
    KeepInView {
        id: errorInView
        target: connectError
        sentence: panel.error
    }

    component LinkText: Text {
        id: link
        signal clicked()
        font: BrandFonts.text(13, Font.Normal)
        color: root.accentText
        Accessible.role: Accessible.Link
        Accessible.name: text
        activeFocusOnTab: true
        KeyClick.onClicked: link.clicked()
        MouseArea {
            anchors.fill: parent
            cursorShape: Qt.PointingHandCursor
            onClicked: link.clicked()
        }
    }

    component Field: Column {
        id: field
        property string label
        property string placeholder
        property string value
        property string fieldName
        signal edited(string text)
        spacing: 5
        Text {
            text: field.label
            font: BrandFonts.text(12, Font.DemiBold)
            color: Theme.fg
        }
        TextField {
            objectName: field.fieldName
            width: field.width
            height: 38
            leftPadding: 12
            rightPadding: 12
            text: field.value
            placeholderText: field.placeholder
            placeholderTextColor: Theme.placeholder
            font: BrandFonts.mono(13, Font.Medium)
            color: Theme.fg
            selectByMouse: true
            onTextEdited: field.edited(text)
            background: RoundRect {
                radius: 11
                color: Theme.field
                border.width: 1.5
                border.color: Theme.inkBorder
            }
        }
    }

    Component {
        id: createKeyStep
        Column {
            spacing: 10
            KeyWalkthrough {
                width: stepContent.width
            }
            Item { width: 1; height: 4 }
            PillButton {
                objectName: "openAppStoreConnect"
                text: "Open App Store Connect ↗"
                style: "ink"
                size: 13
                onClicked: panel.openAppStoreConnect()
            }
            Text {
                width: stepContent.width
                text: "Why a key? Velmo signs short-lived tokens on this computer and talks to Apple directly. No Velmo server sees it."
                wrapMode: Text.Wrap
                font: BrandFonts.text(12, Font.Normal)
                color: Theme.mute
            }
        }
    }

    Component {
        id: copyIDsStep
        Column {
            spacing: 12
            Text {
                width: stepContent.width
                text: "Both IDs are on the same Integrations page, above and beside your key."
                wrapMode: Text.Wrap
                font: BrandFonts.text(13, Font.Normal)
                color: Theme.mute
            }
            Field {
                width: stepContent.width
                label: "Issuer ID"
                fieldName: "issuerField"
                placeholder: "57246542-96fe-1a63-e053-0824d011072a"
                value: root.connection ? root.connection.issuerID : ""
                onEdited: text => { if (root.connection) root.connection.issuerID = text }
            }
            Field {
                width: stepContent.width
                label: "Key ID"
                fieldName: "keyIDField"
                placeholder: "2X9R4HXF34 (also in the file name)"
                value: root.connection ? root.connection.keyID : ""
                onEdited: text => { if (root.connection) root.connection.keyID = text }
            }
        }
    }

    Component {
        id: selectKeyStep
        Item {
            width: stepContent.width
            implicitHeight: zone.implicitHeight + 48
            DashedFrame {
                anchors.fill: parent
                radius: 18
                lineWidth: 2
                dash: 7
                gap: 5
                fill: root.dropTargeted ? root.highlight : Theme.pill
                color: root.dropTargeted ? root.tint : Qt.rgba(Theme.inkBorder.r, Theme.inkBorder.g, Theme.inkBorder.b, 0.4 * Theme.inkBorder.a)
            }
            DropArea {
                objectName: "dropZone"
                anchors.fill: parent
                keys: ["text/uri-list"]
                onEntered: root.dropTargeted = true
                onExited: root.dropTargeted = false
                onDropped: drop => {
                    root.dropTargeted = false
                    if (panel.dropOnZone(drop.urls))
                        drop.accept(Qt.CopyAction)
                }
            }
            Column {
                id: zone
                y: 24
                width: parent.width - 48
                x: 24
                spacing: 10
                NobiView {
                    anchors.horizontalCenter: parent.horizontalCenter
                    mood: panel.hasKeyText ? "party" : "clip"
                    size: 70
                    palette: undefined
                    bubble: undefined
                    tight: true
                    tracksPointer: false
                    still: false
                }
                Text {
                    objectName: "keyFileLine"
                    visible: panel.keyFileLine.length > 0
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: panel.keyFileLine
                    font: BrandFonts.mono(13, Font.DemiBold)
                    color: Theme.successText
                }
                Text {
                    visible: panel.keyFileLine.length > 0
                    width: parent.width
                    horizontalAlignment: Text.AlignHCenter
                    text: "Read locally. It goes into your keychain after the test succeeds."
                    wrapMode: Text.Wrap
                    font: BrandFonts.text(12, Font.Normal)
                    color: Theme.mute
                }
                Text {
                    visible: panel.keyFileLine.length === 0
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: "Drop AuthKey_XXXXXXXXXX.p8 here"
                    font: BrandFonts.text(14, Font.DemiBold)
                    color: Theme.fg
                }
                Text {
                    visible: panel.keyFileLine.length === 0
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: "or"
                    font: BrandFonts.text(12, Font.Normal)
                    color: Theme.mute
                }
                PillButton {
                    objectName: "chooseKeyFile"
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: panel.chooseTitle
                    style: "line"
                    size: 12.5
                    onClicked: root.choosingFile = true
                }
            }
        }
    }

    Component {
        id: testStep
        Column {
            spacing: 12
            Component.onCompleted: panel.testStepShown()

            Item {
                objectName: "checksCard"
                visible: panel.checksShown
                width: stepContent.width
                height: checkColumn.implicitHeight + 28
                Sticker {
                    anchors.fill: parent
                    radius: 16
                    fill: Theme.glass
                    outline: 1.5
                    shadow: 3
                }
                Column {
                    id: checkColumn
                    x: 14
                    y: 14
                    width: parent.width - 28
                    spacing: 8
                    Repeater {
                        model: root.connection ? root.connection.checks : []
                        delegate: Item {
                            id: check
                            required property connectionCheckRow modelData
                            width: checkColumn.width
                            height: Math.max(20, checkLabel.implicitHeight)
                            opacity: modelData.state === "waiting" ? 0.45 : 1
                            Item {
                                width: 20
                                height: 20
                                anchors.verticalCenter: parent.verticalCenter
                                RoundRect {
                                    visible: check.modelData.state !== "running"
                                    anchors.centerIn: parent
                                    width: 18
                                    height: 18
                                    radius: 9
                                    color: check.modelData.state === "done" ? Theme.success
                                         : check.modelData.state === "failed" ? Theme.danger : Theme.line
                                    Text {
                                        anchors.centerIn: parent
                                        text: check.modelData.state === "done" ? "✓" : check.modelData.state === "failed" ? "✕" : ""
                                        font: BrandFonts.text(10, Font.Black)
                                        color: "white"
                                    }
                                }
                                Spinner {
                                    visible: check.modelData.state === "running"
                                    anchors.centerIn: parent
                                }
                            }
                            Text {
                                id: checkLabel
                                x: 30
                                anchors.verticalCenter: parent.verticalCenter
                                text: check.modelData.label
                                font: BrandFonts.text(13.5, Font.Medium)
                                color: Theme.fg
                            }
                            Text {
                                anchors.right: parent.right
                                anchors.verticalCenter: parent.verticalCenter
                                width: Math.min(implicitWidth, parent.width - checkLabel.x - checkLabel.implicitWidth - 12)
                                horizontalAlignment: Text.AlignRight
                                elide: Text.ElideLeft
                                text: check.modelData.state === "waiting" ? "" : check.modelData.meta
                                font: BrandFonts.mono(11, Font.Medium)
                                color: Theme.mute
                            }
                        }
                    }
                }
            }

            Column {
                visible: panel.apps.length > 0
                width: stepContent.width
                spacing: 8
                Text {
                    objectName: "appsCount"
                    text: panel.appsCountLine.toUpperCase()
                    font: BrandFonts.monoCapsLabel
                    color: root.accentText
                }
                Repeater {
                    model: panel.apps
                    delegate: RoundRect {
                        id: appRow
                        required property connectAppItem modelData
                        // On a narrow sheet the import date moves under the identifier.
                        readonly property bool narrow: width < 640
                        readonly property bool imported: modelData.trailing === "imported"
                        width: stepContent.width
                        height: Math.max(56, nameColumn.implicitHeight + 20)
                        radius: 14
                        color: Theme.pill
                        RoundRect {
                            x: 10
                            anchors.verticalCenter: parent.verticalCenter
                            width: 36
                            height: 36
                            radius: 10
                            color: "#2F9BFF"
                            Text {
                                anchors.centerIn: parent
                                text: appRow.modelData.initial
                                font: BrandFonts.display(16, Font.ExtraBold)
                                color: "white"
                            }
                        }
                        Column {
                            id: nameColumn
                            x: 58
                            anchors.verticalCenter: parent.verticalCenter
                            width: parent.width - 58 - trailing.width - 22
                            spacing: 2
                            Text {
                                width: parent.width
                                text: appRow.modelData.name
                                elide: Text.ElideRight
                                font: BrandFonts.text(14, Font.DemiBold)
                                color: Theme.fg
                            }
                            Text {
                                width: parent.width
                                text: appRow.modelData.detail
                                elide: Text.ElideMiddle
                                font: BrandFonts.mono(11, Font.Medium)
                                color: Theme.mute
                            }
                            Text {
                                visible: appRow.narrow && appRow.imported
                                width: parent.width
                                text: appRow.modelData.importedLine
                                elide: Text.ElideRight
                                font: BrandFonts.text(12, Font.DemiBold)
                                color: Theme.successText
                            }
                        }
                        Row {
                            id: trailing
                            anchors.right: parent.right
                            anchors.rightMargin: 10
                            anchors.verticalCenter: parent.verticalCenter
                            spacing: 12
                            Spinner {
                                visible: appRow.modelData.trailing === "importing"
                                anchors.verticalCenter: parent.verticalCenter
                            }
                            Text {
                                visible: appRow.modelData.trailing === "importing"
                                anchors.verticalCenter: parent.verticalCenter
                                text: "Importing…"
                                font: BrandFonts.text(12.5, Font.Medium)
                                color: Theme.mute
                            }
                            Text {
                                visible: !appRow.narrow && appRow.imported
                                anchors.verticalCenter: parent.verticalCenter
                                text: appRow.modelData.importedLine
                                font: BrandFonts.text(12, Font.DemiBold)
                                color: Theme.successText
                            }
                            PillButton {
                                objectName: "refreshApp" + appRow.modelData.id
                                visible: appRow.modelData.trailing === "imported"
                                anchors.verticalCenter: parent.verticalCenter
                                text: "Refresh"
                                style: "line"
                                size: 12
                                enabled: panel.importEnabled
                                opacity: enabled ? 1 : 0.45
                                ToolTip.visible: hovered
                                ToolTip.text: "Re-import and record exactly what changed in App Store Connect."
                                onClicked: panel.importApp(appRow.modelData.id)
                            }
                            PillButton {
                                objectName: "openApp" + appRow.modelData.id
                                visible: appRow.modelData.trailing === "imported"
                                anchors.verticalCenter: parent.verticalCenter
                                text: "Open"
                                style: "accent"
                                size: 12.5
                                onClicked: panel.openApp(appRow.modelData.id)
                            }
                            PillButton {
                                objectName: "importApp" + appRow.modelData.id
                                visible: appRow.modelData.trailing === "import"
                                anchors.verticalCenter: parent.verticalCenter
                                text: "Import"
                                style: "accent"
                                size: 12.5
                                enabled: panel.importEnabled
                                opacity: enabled ? 1 : 0.45
                                onClicked: panel.importApp(appRow.modelData.id)
                            }
                        }
                    }
                }
            }

            // --- import status ---
            Row {
                objectName: "importRunning"
                visible: panel.importStatus.kind === "running"
                spacing: 10
                Spinner { anchors.verticalCenter: parent.verticalCenter }
                Column {
                    spacing: 4
                    Text {
                        objectName: "importStage"
                        text: panel.importStatus.title
                        font: BrandFonts.text(13.5, Font.DemiBold)
                        color: Theme.fg
                    }
                    Text {
                        text: panel.importStatus.detail
                        font: BrandFonts.text(11.5, Font.Normal)
                        color: Theme.mute
                    }
                }
            }
            Column {
                visible: panel.importStatus.kind === "downloading"
                width: stepContent.width
                spacing: 6
                Text {
                    text: panel.importStatus.title
                    font: BrandFonts.text(13, Font.DemiBold)
                    color: Theme.fg
                }
                RoundRect {
                    width: parent.width
                    height: 6
                    radius: 3
                    color: Theme.line
                    RoundRect {
                        width: parent.width * panel.importStatus.fraction
                        height: parent.height
                        radius: 3
                        color: root.tint
                    }
                }
                Text {
                    width: parent.width
                    text: panel.importStatus.detail
                    wrapMode: Text.Wrap
                    font: BrandFonts.text(11.5, Font.Normal)
                    color: Theme.mute
                }
            }
            Text {
                objectName: "importFinished"
                visible: panel.importStatus.kind === "finished"
                width: stepContent.width
                wrapMode: Text.Wrap
                text: panel.importStatus.title
                font: BrandFonts.text(13, Font.DemiBold)
                color: Theme.successText
            }
            // Screenshots the downloads left missing, and why.
            Text {
                objectName: "downloadFailure"
                visible: panel.importStatus.kind === "finished" && panel.importStatus.detail !== ""
                width: stepContent.width
                wrapMode: Text.Wrap
                text: panel.importStatus.detail
                font: BrandFonts.text(12, Font.Normal)
                color: Theme.dangerText
            }
            Text {
                objectName: "importFailed"
                visible: panel.importStatus.kind === "failed"
                width: stepContent.width
                wrapMode: Text.Wrap
                text: panel.importStatus.title
                font: BrandFonts.text(12.5, Font.Normal)
                color: Theme.dangerText
            }
        }
    }
}
