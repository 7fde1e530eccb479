import QtQuick
import QtQuick.Controls.Basic
import Velmo.Design
import Velmo.UI

// The new-app setup: bundle identifier, registration, the App Store Connect form done by hand,
// finding the new app and linking it to the open project. Its state lives as long as one showing.
Item {
    id: root

    readonly property AppStoreSetupSheetModel model: setup
    // The step's buttons, which the sheet keeps at its foot.
    readonly property Item actionRow: actionArea
    readonly property color tint: Theme.palette.body
    readonly property color accentText: Theme.dark ? Theme.palette.belly : Theme.palette.text

    implicitHeight: column.implicitHeight

    AppStoreSetupSheetModel {
        id: setup
        app: App
    }

    Column {
        id: column
        width: parent.width
        spacing: 18

        // --- header ---
        Item {
            width: parent.width
            height: headerColumn.implicitHeight
            Column {
                id: headerColumn
                width: parent.width - closeButton.width - 16
                spacing: 4
                Text {
                    width: parent.width
                    text: setup.eyebrow
                    elide: Text.ElideRight
                    font: BrandFonts.monoCapsLabel
                    color: root.accentText
                }
                Text {
                    objectName: "setupTitle"
                    width: parent.width
                    text: setup.stepTitle
                    wrapMode: Text.Wrap
                    font: BrandFonts.displayHeading(28, -0.03)
                    color: Theme.fg
                }
                Text {
                    width: parent.width
                    text: "Your listing, screenshots and purchases stay drafts on this computer until you approve the push."
                    wrapMode: Text.Wrap
                    font: BrandFonts.text(12.5, Font.Normal)
                    color: Theme.mute
                }
            }
            Text {
                id: closeButton
                objectName: "setupClose"
                anchors.right: parent.right
                text: "Close"
                font: BrandFonts.text(12.5, Font.Medium)
                color: Theme.fg
                Accessible.role: Accessible.Button
                Accessible.name: text
                activeFocusOnTab: true
                KeyClick.onClicked: setup.close()
                MouseArea {
                    anchors.fill: parent
                    anchors.margins: -6
                    cursorShape: Qt.PointingHandCursor
                    onClicked: setup.close()
                }
            }
        }

        // --- step indicator ---
        Flow {
            width: parent.width
            spacing: 6
            Repeater {
                model: setup.indicator
                delegate: Row {
                    id: item
                    required property setupStepItem modelData
                    required property int index
                    spacing: 6
                    RoundRect {
                        width: 20
                        height: 20
                        radius: 10
                        color: item.modelData.reached ? root.tint : Theme.line
                        Text {
                            anchors.centerIn: parent
                            text: item.modelData.mark
                            font: BrandFonts.text(11, Font.Bold)
                            color: item.modelData.reached ? Theme.palette.onAccent : Theme.mute
                        }
                    }
                    Text {
                        anchors.verticalCenter: parent.verticalCenter
                        text: item.modelData.label
                        font: BrandFonts.text(12, item.modelData.current ? Font.Bold : Font.Normal)
                        color: Theme.fg
                    }
                    Rectangle {
                        visible: item.index < 3
                        anchors.verticalCenter: parent.verticalCenter
                        width: 24
                        height: 1.5
                        color: Theme.line
                    }
                }
            }
        }

        Rectangle {
            width: parent.width
            height: 1
            color: Theme.line
        }

        Loader {
            id: stepArea
            width: parent.width
            sourceComponent: [bundleStep, registerStep, createStep, linkStep, doneStep][setup.step]
        }

        Text {
            objectName: "setupError"
            visible: text.length > 0
            width: parent.width
            text: setup.error
            wrapMode: Text.Wrap
            font: BrandFonts.text(12, Font.Normal)
            color: Theme.dangerText
        }

        Loader {
            id: actionArea
            width: parent.width
            sourceComponent: [bundleActions, registerActions, createActions, linkActions, doneActions][setup.step]
        }
    }

    ConfirmDialog {
        shown: setup.confirmRegister
        confirmation: setup.confirmation
        onConfirmed: setup.confirmRegistration()
        onCancelled: setup.cancelRegistration()
    }

    component NoteBox: RoundRect {
        id: note
        property string text
        width: stepArea.width
        height: noteText.implicitHeight + 24
        radius: 12
        color: Qt.rgba(root.tint.r, root.tint.g, root.tint.b, Theme.dark ? 0.2 : 0.12)
        Text {
            id: noteText
            x: 12
            y: 12
            width: parent.width - 24
            text: note.text
            wrapMode: Text.Wrap
            font: BrandFonts.text(12.5, Font.Normal)
            color: Theme.fg
        }
    }

    component SheetField: TextField {
        height: 34
        leftPadding: 10
        rightPadding: 10
        placeholderTextColor: Theme.placeholder
        color: Theme.fg
        selectByMouse: true
        background: RoundRect {
            radius: 8
            color: Theme.field
            border.width: 1
            border.color: Theme.line
        }
    }

    component Caption: Text {
        font: BrandFonts.text(12, Font.DemiBold)
        color: Theme.fg
    }

    Component {
        id: bundleStep
        Column {
            spacing: 12
            // Connected: the form.
            Column {
                visible: setup.connected
                width: stepArea.width
                spacing: 12
                Text {
                    width: parent.width
                    text: "A bundle ID is your app's permanent identifier: reverse-DNS of your company, then the app. It must match PRODUCT_BUNDLE_IDENTIFIER in Xcode and can't change after your first upload."
                    wrapMode: Text.Wrap
                    font: BrandFonts.text(12.5, Font.Normal)
                    color: Theme.mute
                }
                Column {
                    width: parent.width
                    spacing: 4
                    Caption { text: "Company website or name" }
                    SheetField {
                        objectName: "companyField"
                        width: parent.width
                        text: setup.company
                        placeholderText: "e.g. acme.com or Acme Apps"
                        font: BrandFonts.text(13, Font.Normal)
                        onTextEdited: setup.company = text
                    }
                }
                Column {
                    width: parent.width
                    spacing: 4
                    Caption { text: "Bundle ID" }
                    SheetField {
                        objectName: "bundleIDField"
                        width: parent.width
                        text: setup.bundleID
                        placeholderText: "com.yourcompany.app"
                        font: BrandFonts.mono(13, Font.Medium)
                        onTextEdited: setup.bundleID = text
                    }
                }
                Text {
                    visible: setup.codeLine.length > 0
                    width: parent.width
                    text: setup.codeLine
                    wrapMode: Text.Wrap
                    font: BrandFonts.text(11.5, Font.Normal)
                    color: Theme.successText
                }
                Text {
                    objectName: "bundleStatus"
                    width: parent.width
                    text: setup.statusLine
                    wrapMode: Text.Wrap
                    font: BrandFonts.text(11.5, Font.Normal)
                    color: setup.statusIsProblem ? Theme.warningText : Theme.mute
                }
            }
            // Not connected: the way to the connect panel.
            Column {
                visible: !setup.connected
                width: stepArea.width
                spacing: 12
                NoteBox {
                    text: "Connect your App Store Connect key first: registering a bundle ID and finding the new app need it. Use a Team key with the Admin or App Manager role."
                }
            }
        }
    }

    Component {
        id: bundleActions
        Item {
            width: actionArea.width
            height: setup.connected ? checkButton.implicitHeight : connectButton.implicitHeight
            PillButton {
                id: checkButton
                objectName: "checkWithApple"
                visible: setup.connected
                anchors.right: parent.right
                text: setup.checkTitle
                style: "ink"
                size: 13
                enabled: setup.canCheck
                onClicked: setup.startCheck()
            }
            PillButton {
                id: connectButton
                objectName: "connectFirst"
                visible: !setup.connected
                text: "Connect App Store Connect…"
                style: "ink"
                size: 13
                onClicked: setup.connectFirst()
            }
        }
    }

    Component {
        id: registerStep
        NoteBox {
            objectName: "registerNote"
            text: setup.registerNote
        }
    }

    Component {
        id: registerActions
        Item {
            width: actionArea.width
            height: Math.max(continueButton.implicitHeight, registerButton.implicitHeight)
            PillButton {
                objectName: "registerBack"
                visible: !setup.alreadyInTeam
                anchors.verticalCenter: parent.verticalCenter
                text: "Back"
                style: "quiet"
                size: 13
                onClicked: setup.back()
            }
            PillButton {
                id: continueButton
                objectName: "continueToCreate"
                visible: setup.alreadyInTeam
                anchors.right: parent.right
                text: "Continue →"
                style: "ink"
                size: 13
                onClicked: setup.continueToCreate()
            }
            PillButton {
                id: registerButton
                objectName: "registerIdentifier"
                visible: !setup.alreadyInTeam
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                text: setup.registerTitle
                style: "accent"
                size: 13
                enabled: !setup.working
                onClicked: setup.askToRegister()
            }
        }
    }

    Component {
        id: createStep
        Column {
            spacing: 12
            Text {
                width: stepArea.width
                text: "Apple doesn't let any tool create the app record through its API, so this one form happens in App Store Connect. It takes about a minute; then come back here."
                wrapMode: Text.Wrap
                font: BrandFonts.text(12.5, Font.Normal)
                color: Theme.mute
            }
            RoundRect {
                width: stepArea.width
                height: rows.implicitHeight
                radius: 12
                color: Theme.pill
                Column {
                    id: rows
                    width: parent.width
                    Repeater {
                        model: setup.instructions
                        delegate: Item {
                            id: instruction
                            required property setupInstruction modelData
                            width: rows.width
                            height: Math.max(rowText.implicitHeight, 20) + 14
                            RoundRect {
                                x: 12
                                y: 7
                                width: 20
                                height: 20
                                radius: 10
                                color: root.tint
                                Text {
                                    anchors.centerIn: parent
                                    text: instruction.modelData.number
                                    font: BrandFonts.text(11, Font.Bold)
                                    color: Theme.palette.onAccent
                                }
                            }
                            Text {
                                id: rowText
                                x: 42
                                y: 7 + 10 - rowText.font.pixelSize * 0.75
                                width: parent.width - 42 - 12 - (copy.visible ? copy.width + 8 : 8)
                                text: instruction.modelData.text
                                textFormat: Text.StyledText
                                wrapMode: Text.Wrap
                                font: BrandFonts.text(12.5, Font.Normal)
                                color: Theme.fg
                            }
                            Text {
                                id: copy
                                objectName: "copy" + instruction.modelData.number
                                visible: instruction.modelData.hasCopy
                                anchors.right: parent.right
                                anchors.rightMargin: 12
                                anchors.baseline: rowText.baseline
                                text: instruction.modelData.copyTitle
                                font: BrandFonts.text(11.5, Font.DemiBold)
                                color: root.accentText
                                Accessible.role: Accessible.Button
                                Accessible.name: text
                                activeFocusOnTab: true
                                KeyClick.onClicked: setup.copyToPasteboard(instruction.modelData.copyValue)
                                MouseArea {
                                    anchors.fill: parent
                                    anchors.margins: -4
                                    cursorShape: Qt.PointingHandCursor
                                    onClicked: setup.copyToPasteboard(instruction.modelData.copyValue)
                                }
                            }
                        }
                    }
                }
            }
            Text {
                width: stepArea.width
                text: setup.hint
                wrapMode: Text.Wrap
                font: BrandFonts.text(11.5, Font.Normal)
                color: Theme.mute
            }
        }
    }

    Component {
        id: createActions
        // The find button goes under the links when the row is too narrow for all three.
        Item {
            id: buttonRow
            readonly property bool stacked: links.implicitWidth + findButton.implicitWidth + 16 > width
            width: actionArea.width
            height: stacked ? links.implicitHeight + 10 + findButton.implicitHeight
                            : Math.max(links.implicitHeight, findButton.implicitHeight)
            Row {
                id: links
                y: buttonRow.stacked ? 0 : (buttonRow.height - height) / 2
                spacing: 10
                PillButton {
                    objectName: "openAppsPage"
                    anchors.verticalCenter: parent.verticalCenter
                    text: "Open App Store Connect ↗"
                    style: "line"
                    size: 13
                    onClicked: setup.openAppStoreConnect()
                }
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    text: "Step-by-step guide ↗"
                    font: BrandFonts.text(12.5, Font.Normal)
                    color: root.accentText
                    Accessible.role: Accessible.Link
                    Accessible.name: text
                    activeFocusOnTab: true
                    KeyClick.onClicked: setup.openGuide()
                    MouseArea {
                        anchors.fill: parent
                        cursorShape: Qt.PointingHandCursor
                        onClicked: setup.openGuide()
                    }
                }
            }
            PillButton {
                id: findButton
                objectName: "findCreatedApp"
                anchors.right: parent.right
                y: buttonRow.stacked ? links.implicitHeight + 10 : (buttonRow.height - height) / 2
                text: setup.findTitle
                style: "ink"
                size: 13
                enabled: !setup.working
                onClicked: setup.startFind()
            }
        }
    }

    Component {
        id: linkStep
        NoteBox {
            objectName: "linkNote"
            visible: setup.hasFound
            text: setup.linkNote
        }
    }

    Component {
        id: linkActions
        Item {
            visible: setup.hasFound
            width: actionArea.width
            height: setup.hasFound ? linkButton.implicitHeight : 0
            PillButton {
                id: linkButton
                objectName: "linkFoundApp"
                anchors.right: parent.right
                text: setup.linkTitle
                style: "accent"
                size: 13
                enabled: !setup.working
                onClicked: setup.startLink()
            }
        }
    }

    Component {
        id: doneStep
        NoteBox {
            objectName: "doneNote"
            text: setup.doneNote
        }
    }

    Component {
        id: doneActions
        Item {
            width: actionArea.width
            height: reviewButton.implicitHeight
            PillButton {
                id: reviewButton
                objectName: "reviewFirstVersion"
                anchors.right: parent.right
                text: "Review the first version in Preview & apply →"
                style: "accent"
                size: 13
                onClicked: setup.reviewFirstVersion()
            }
        }
    }
}
