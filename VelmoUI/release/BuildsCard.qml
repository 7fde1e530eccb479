pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Velmo.Design
import Velmo.UI

// The app's uploaded builds with their states; a processed build of the version being prepared
// can be attached from its row.
UpdatesCard {
    id: root

    BuildsCardModel {
        id: builds
        app: App
    }

    // Whether the page shows the card; what holds it decides (a loader).
    readonly property bool shown: builds.shown
    visible: shown

    Item {
        width: parent.width
        implicitHeight: reload.height
        height: implicitHeight
        Row {
            anchors.verticalCenter: parent.verticalCenter
            spacing: 8
            Text {
                anchors.baseline: parent.children[1].baseline
                text: "Builds"
                font: BrandFonts.display(17, Font.Bold)
                color: Theme.fg
            }
            Text {
                text: "from Xcode and Transporter"
                font: BrandFonts.mono(11, Font.Medium)
                color: Theme.mute
            }
        }
        PillButton {
            id: reload
            objectName: "buildsReload"
            anchors.right: parent.right
            text: builds.reloadTitle
            style: "line"
            size: 11.5
            enabled: !builds.loading
            onClicked: builds.startLoad()
        }
    }

    Text {
        visible: builds.emptyLine !== ""
        width: parent.width
        text: builds.emptyLine
        font: BrandFonts.text(12.5, Font.Normal)
        color: Theme.mute
        wrapMode: Text.WordWrap
    }

    BusyIndicator {
        visible: !builds.listed && builds.loading
        running: visible
        width: 20
        height: 20
    }

    Repeater {
        model: builds.rows
        delegate: Item {
            id: buildRow
            required property buildRow modelData
            width: root.width - 36
            implicitHeight: Math.max(28, attach.visible ? attach.height : 0) + 8
            height: implicitHeight
            Row {
                anchors.verticalCenter: parent.verticalCenter
                spacing: 10
                Text {
                    width: 110
                    anchors.verticalCenter: parent.verticalCenter
                    text: buildRow.modelData.title
                    font: BrandFonts.mono(12.5, Font.DemiBold)
                    color: Theme.fg
                    elide: Text.ElideRight
                }
                Text {
                    width: 150
                    anchors.verticalCenter: parent.verticalCenter
                    text: buildRow.modelData.uploaded
                    font: BrandFonts.text(12, Font.Normal)
                    color: Theme.mute
                    elide: Text.ElideRight
                }
                RoundRect {
                    readonly property color tone: Theme[buildRow.modelData.badgeRole]
                    anchors.verticalCenter: parent.verticalCenter
                    width: badgeText.implicitWidth + 16
                    height: badgeText.implicitHeight + 6
                    radius: height / 2
                    color: Qt.rgba(tone.r, tone.g, tone.b, 0.12)
                    Text {
                        id: badgeText
                        anchors.centerIn: parent
                        text: buildRow.modelData.badge
                        font: BrandFonts.text(11.5, Font.DemiBold)
                        color: parent.tone
                    }
                }
            }
            PillButton {
                id: attach
                objectName: "attach:" + buildRow.modelData.id
                visible: buildRow.modelData.attachable
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                text: buildRow.modelData.attachTitle
                style: "ink"
                size: 11.5
                enabled: !builds.attaching
                onClicked: builds.startAttach(buildRow.modelData.id)
            }
        }
    }

    Text {
        visible: builds.error !== ""
        width: parent.width
        text: builds.error
        font: BrandFonts.text(12, Font.Normal)
        color: Theme.dangerText
        wrapMode: Text.WordWrap
    }

    Text {
        width: parent.width
        text: "Builds are uploaded from Xcode or Transporter; Apple's API can list and attach them, not upload. A build can go into one App Store version, and its version number must match."
        font: BrandFonts.text(11, Font.Normal)
        color: Theme.mute
        wrapMode: Text.WordWrap
    }
}
