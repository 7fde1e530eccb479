pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Velmo.Design
import Velmo.UI

// The app's encryption declarations for the attached build: attach one, or create one and attach
// it in one step. Everything goes to App Store Connect at once.
RoundRect {
    id: card

    required property string buildID
    readonly property EncryptionDeclarationsModel model: declarations
    readonly property color accentText: Theme.dark ? Theme.palette.belly : Theme.palette.text

    implicitHeight: column.implicitHeight + 24
    radius: 12
    color: Qt.rgba(Theme.pill.r, Theme.pill.g, Theme.pill.b, Theme.pill.a * 0.6)

    EncryptionDeclarationsModel {
        id: declarations
        app: App
        buildID: card.buildID
    }

    Column {
        id: column
        x: 12
        y: 12
        width: card.width - 24
        spacing: 8

        Text {
            text: "Export compliance declaration"
            font: BrandFonts.text(12.5, Font.DemiBold)
            color: Theme.fg
        }
        Text {
            visible: declarations.rows.length === 0
            width: parent.width
            wrapMode: Text.Wrap
            text: "Apps with non-exempt encryption need an approved declaration attached to each build."
            font: BrandFonts.text(11.5, Font.Normal)
            color: Theme.mute
        }
        Repeater {
            model: declarations.rows
            delegate: Column {
                id: entry
                required property encryptionDeclarationRow modelData
                width: column.width
                spacing: 4
                Item {
                    width: parent.width
                    height: Math.max(lines.implicitHeight, use.implicitHeight)
                    Column {
                        id: lines
                        anchors.verticalCenter: parent.verticalCenter
                        width: parent.width - use.width - 8
                        spacing: 1
                        Text {
                            width: parent.width
                            elide: Text.ElideRight
                            text: entry.modelData.title
                            font: BrandFonts.text(12, Font.Normal)
                            color: Theme.fg
                        }
                        Text {
                            text: entry.modelData.status
                            font: BrandFonts.mono(10.5, Font.Medium)
                            color: Theme.mute
                        }
                    }
                    PillButton {
                        id: use
                        objectName: "use-" + entry.modelData.id
                        anchors.right: parent.right
                        anchors.verticalCenter: parent.verticalCenter
                        style: "line"
                        size: 11
                        text: "Use for this build"
                        enabled: !declarations.busy
                        onClicked: declarations.startAttach(entry.modelData.id)
                    }
                }
                TextEdit {
                    visible: entry.modelData.plistLine !== ""
                    width: parent.width
                    readOnly: true
                    selectByMouse: true
                    wrapMode: TextEdit.Wrap
                    text: entry.modelData.plistLine
                    font: BrandFonts.text(11, Font.Normal)
                    color: card.accentText
                }
            }
        }
        PillButton {
            objectName: "newDeclaration"
            visible: !declarations.creating
            style: "soft"
            size: 11.5
            text: "+ New declaration"
            onClicked: declarations.creating = true
        }
        Column {
            visible: declarations.creating
            width: parent.width
            spacing: 8
            TextField {
                objectName: "declarationText"
                width: parent.width
                text: declarations.text
                placeholderText: "What the encryption does (e.g. end-to-end encrypted messages with libsodium)"
                font: BrandFonts.text(12, Font.Normal)
                color: Theme.fg
                placeholderTextColor: Theme.placeholder
                onTextEdited: declarations.text = text
                background: RoundRect {
                    implicitHeight: 28
                    radius: 6
                    color: Theme.field
                    border.width: 1
                    border.color: Theme.line
                }
            }
            OnOffSwitch {
                textSize: 12
                text: "Uses its own (proprietary) encryption algorithms"
                checked: declarations.proprietary
                onToggled: declarations.proprietary = checked
            }
            OnOffSwitch {
                textSize: 12
                text: "Uses third-party encryption libraries"
                checked: declarations.thirdParty
                onToggled: declarations.thirdParty = checked
            }
            OnOffSwitch {
                textSize: 12
                text: "Available on the App Store in France"
                checked: declarations.french
                onToggled: declarations.french = checked
            }
            Item {
                width: parent.width
                height: create.implicitHeight
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    text: "Cancel"
                    font: BrandFonts.text(12, Font.Normal)
                    color: Theme.mute
                    Accessible.role: Accessible.Button
                    Accessible.name: text
                    activeFocusOnTab: true
                    KeyClick.onClicked: declarations.creating = false
                    TapHandler {
                        onTapped: declarations.creating = false
                    }
                }
                PillButton {
                    id: create
                    objectName: "createAndAttach"
                    anchors.right: parent.right
                    style: "accent"
                    size: 12
                    text: declarations.createTitle
                    enabled: declarations.canCreate
                    onClicked: declarations.startCreate()
                }
            }
            Text {
                width: parent.width
                wrapMode: Text.Wrap
                text: "Apple reviews declarations; some (proprietary encryption, France) also need documents uploaded in App Store Connect."
                font: BrandFonts.text(11, Font.Normal)
                color: Theme.mute
            }
        }
        Text {
            objectName: "declarationNote"
            visible: text !== ""
            width: parent.width
            wrapMode: Text.Wrap
            text: declarations.note
            font: BrandFonts.text(11.5, Font.Normal)
            color: card.accentText
        }
    }
}
