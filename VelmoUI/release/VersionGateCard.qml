pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Templates as T
import Velmo.Design
import Velmo.UI

// Where the open project stands in Apple's version cycle: locked by the live version, a next
// version only on this computer, or a version being prepared in App Store Connect.
UpdatesCard {
    id: root

    readonly property string gateState: gate.gateState

    VersionGateModel {
        id: gate
        app: App
        // The card hides itself when there is no gate; its holder shows while the page does.
        active: root.parent ? root.parent.visible : false
    }

    visible: gateState !== "none"
    fill: gateState === "connected" ? Theme.glass : (Theme.dark ? "#1B1A36" : Theme.palette.tile)
    spacing: gateState === "connected" ? 10 : 8

    Item {
        width: parent.width
        implicitHeight: Math.max(gateTitle.implicitHeight, pill.visible ? pill.height : 0)
        height: implicitHeight
        Text {
            id: gateTitle
            // The pill's own condition, not its visibility: the card is hidden until its state is
            // known, and the title would be laid out again when it shows.
            width: parent.width - (gate.buildPill !== "" ? pill.width + 12 : 0)
            text: gate.title
            font: BrandFonts.display(root.gateState === "connected" ? 17 : 19, Font.Bold)
            color: Theme.fg
            wrapMode: Text.WordWrap
        }
        RoundRect {
            id: pill
            visible: gate.buildPill !== ""
            anchors.right: parent.right
            anchors.verticalCenter: gateTitle.verticalCenter
            width: pillText.implicitWidth + 20
            height: pillText.implicitHeight + 8
            radius: height / 2
            color: Theme.greenCard
            Text {
                id: pillText
                anchors.centerIn: parent
                text: gate.buildPill
                font: BrandFonts.mono(11.5, Font.DemiBold)
                color: Theme.successText
            }
        }
    }

    Text {
        width: parent.width
        text: gate.body
        font: BrandFonts.text(root.gateState === "connected" ? 12.5 : 13, Font.Normal)
        color: Theme.mute
        wrapMode: Text.WordWrap
    }

    // Locked
    Row {
        visible: root.gateState === "locked"
        spacing: 8
        PillButton {
            objectName: "startNextVersion"
            text: "Start next version…"
            style: "ink"
            size: 12.5
            onClicked: gate.startNextVersion()
        }
        PillButton {
            visible: gate.discardLocalTitle !== ""
            anchors.verticalCenter: parent.verticalCenter
            text: gate.discardLocalTitle
            style: "quiet"
            size: 12
            onClicked: gate.askDiscardLocal()
        }
    }
    Text {
        visible: gate.hint !== ""
        width: parent.width
        text: gate.hint
        font: BrandFonts.text(11.5, Font.Normal)
        color: Theme.mute
        wrapMode: Text.WordWrap
    }

    // Local next version
    Row {
        visible: root.gateState === "local"
        spacing: 8
        PillButton {
            objectName: "pushVersion"
            text: gate.pushTitle
            style: "ink"
            size: 12.5
            enabled: gate.canPush
            onClicked: gate.askPush()
        }
        PillButton {
            objectName: "discardVersion"
            anchors.verticalCenter: parent.verticalCenter
            text: gate.discardVersionTitle
            style: "quiet"
            size: 12
            onClicked: gate.askDiscardVersion()
        }
    }

    // Version in App Store Connect: the builds row while no build is attached
    Flow {
        visible: root.gateState === "connected" && gate.buildPill === ""
        width: parent.width
        spacing: 8
        Repeater {
            model: gate.buildButtons
            delegate: PillButton {
                required property string modelData
                required property int index
                objectName: "attachBuild:" + index
                text: modelData
                style: "ink"
                size: 12
                enabled: !gate.working
                onClicked: gate.startAttach(index)
            }
        }
        Text {
            visible: gate.noBuildsLine !== ""
            height: check.height
            verticalAlignment: Text.AlignVCenter
            text: gate.noBuildsLine
            font: BrandFonts.text(12, Font.DemiBold)
            color: Theme.fg
        }
        PillButton {
            id: check
            objectName: "checkForBuilds"
            text: gate.checkTitle
            style: "line"
            size: 12
            enabled: !gate.loadingBuilds
            onClicked: gate.startLoadBuilds()
        }
    }
    Item {
        visible: root.gateState === "connected" && (gate.discardLocalTitle !== "" || gate.renumberOffered)
        width: parent.width
        implicitHeight: actions.implicitHeight
        height: implicitHeight
        Row {
            id: actions
            anchors.right: parent.right
            spacing: 8
            PillButton {
                visible: gate.discardLocalTitle !== ""
                text: gate.discardLocalTitle
                style: "quiet"
                size: 12
                onClicked: gate.askDiscardLocal()
            }
            PillButton {
                objectName: "renumberVersion"
                visible: gate.renumberOffered
                text: "Change version number…"
                style: "quiet"
                size: 12
                onClicked: gate.startRenumber()
            }
        }
    }

    Text {
        visible: gate.error !== ""
        width: parent.width
        text: gate.error
        font: BrandFonts.text(12, Font.Normal)
        color: Theme.dangerText
        wrapMode: Text.WordWrap
    }

    ConfirmDialog {
        shown: gate.discardingLocal
        confirmation: gate.discardLocalConfirmation
        onConfirmed: gate.discardLocalChanges()
        onCancelled: gate.cancelDialogs()
    }
    ConfirmDialog {
        shown: gate.pushing
        confirmation: gate.pushConfirmation
        onConfirmed: gate.startPush()
        onCancelled: gate.cancelDialogs()
    }
    LazySheet {
        shown: gate.discarding
        title: gate.discardTitle
        subtitle: gate.discardMessage
        sheetWidth: 460
        onDismissed: gate.cancelDialogs()
        // Its buttons are made only while it is shown.
        shownButtons: Component {
            Row {
                layoutDirection: Qt.RightToLeft
                spacing: 10
                PillButton {
                    objectName: "discardAndChanges"
                    text: gate.discardAllTitle
                    style: "danger"
                    size: 12.5
                    onClicked: gate.discardVersion(false)
                }
                PillButton {
                    text: gate.discardKeepTitle
                    style: "line"
                    size: 12.5
                    onClicked: gate.discardVersion(true)
                }
                PillButton {
                    text: "Cancel"
                    style: "quiet"
                    size: 12.5
                    onClicked: gate.cancelDialogs()
                }
            }
        }
    }

    Popup {
        parent: T.Overlay.overlay
        anchors.centerIn: parent
        modal: true
        closePolicy: Popup.NoAutoClose
        visible: gate.sheet !== null
        padding: 0
        background: null
        Loader {
            readonly property NextVersionSheetModel sheet: gate.sheet
            onSheetChanged: {
                if (sheet)
                    setSource(Qt.resolvedUrl("../preview/NextVersionSheet.qml"),
                              {model: sheet, width: Math.min(560, (root.Window.width || 560) - 48)})
                else
                    setSource("")
            }
        }
    }
}
