import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Dialogs
import QtQuick.Templates as T
import Velmo.Design
import Velmo.UI

// "Header and search results": the product-page header and search-results creatives of one
// locale as App Store Connect holds them, the upload, replacement and removal of each (at once,
// after a confirmation), and Nobi's designer. The designer's loader lives in a file without bound
// components: Qt 6.4's loader refuses to create a bound one.
RoundRect {
    id: section

    property alias locale: creatives.locale
    readonly property CreativeAssetsSectionModel model: creatives
    // The placement whose file picker is open; -1 while none is.
    property int choosing: -1
    property bool designing: false
    readonly property color accentText: Theme.dark ? Theme.palette.belly : Theme.palette.text

    implicitHeight: column.implicitHeight + 28
    radius: 16
    color: Theme.pill

    CreativeAssetsSectionModel {
        id: creatives
        app: App
    }

    Column {
        id: column
        x: 14
        y: 14
        width: section.width - 28
        spacing: 10

        Item {
            width: parent.width
            height: Math.max(title.implicitHeight, design.height)
            Row {
                anchors.verticalCenter: parent.verticalCenter
                spacing: 8
                Text {
                    id: title
                    anchors.verticalCenter: parent.verticalCenter
                    text: "Header and search results"
                    font: BrandFonts.display(16, Font.Bold)
                    color: Theme.fg
                }
                RoundRect {
                    anchors.verticalCenter: parent.verticalCenter
                    width: badge.implicitWidth + 12
                    height: badge.implicitHeight + 4
                    radius: height / 2
                    color: Qt.rgba(Theme.palette.body.r, Theme.palette.body.g, Theme.palette.body.b,
                                   Theme.dark ? 0.2 : 0.12)
                    Text {
                        id: badge
                        anchors.centerIn: parent
                        text: "NEW"
                        font: BrandFonts.mono(10, Font.Bold)
                        color: Theme.fg
                    }
                }
            }
            PillButton {
                id: design
                objectName: "designCreativesButton"
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                style: "ink"
                size: 12
                text: "✦ Design with Nobi"
                enabled: creatives.canAct
                onClicked: section.designing = true
                ToolTip.visible: hovered
                ToolTip.delay: 500
                ToolTip.text: "Nobi designs three looks from your description and screenshots; Velmo draws them at Apple's sizes. You pick one and confirm before anything is uploaded."
            }
        }
        Text {
            width: parent.width
            wrapMode: Text.Wrap
            text: "Optional image or video above your product page and on your search result, shown on iOS 27 and iPadOS 27. It goes to App Review with this version. No prices, URLs or awards; keep text localized."
            font: BrandFonts.text(11.5, Font.Normal)
            color: Theme.mute
        }
        Text {
            objectName: "creativesNote"
            visible: text !== ""
            width: parent.width
            wrapMode: Text.Wrap
            text: creatives.note
            font: BrandFonts.text(12, Font.Normal)
            color: Theme.mute
        }

        Row {
            id: cards
            width: parent.width
            spacing: 12
            Repeater {
                model: creatives.cards
                delegate: Column {
                    id: card
                    required property creativeCard modelData
                    width: (cards.width - cards.spacing) / 2
                    spacing: 6

                    Text {
                        width: parent.width
                        elide: Text.ElideRight
                        text: card.modelData.title
                        font: BrandFonts.text(12.5, Font.DemiBold)
                        color: Theme.fg
                    }
                    // Both previews as tall as the header's at full width (at most 200 points), so
                    // that the cards line up; the search-results one keeps its 3:2 and is narrower.
                    RoundRect {
                        height: Math.min(200, Math.round(card.width * 3 / 7))
                        width: Math.min(card.width, Math.round(height * card.modelData.aspect))
                        radius: 10
                        color: Theme.field
                        clip: true

                        Image {
                            id: thumbnail
                            anchors.fill: parent
                            visible: card.modelData.thumbnail.toString() !== ""
                            source: card.modelData.thumbnail
                            fillMode: Image.PreserveAspectFit
                        }
                        BusyIndicator {
                            anchors.centerIn: parent
                            width: 20
                            height: 20
                            visible: thumbnail.visible && thumbnail.status !== Image.Ready
                            running: visible
                        }
                        Text {
                            anchors.centerIn: parent
                            visible: text !== ""
                            text: card.modelData.placeholder
                            font: BrandFonts.text(11.5, Font.Normal)
                            color: Theme.mute
                        }
                        // Rounds the thumbnail's corners: a ring of the section's colour whose
                        // inner edge is the preview's outline.
                        RoundRect {
                            visible: thumbnail.visible
                            anchors.fill: parent
                            anchors.margins: -4
                            radius: 14
                            color: "transparent"
                            border.width: 4
                            border.color: section.color
                        }
                        RoundRect {
                            visible: card.modelData.video
                            x: 8
                            y: parent.height - height - 8
                            width: videoBadge.implicitWidth + 12
                            height: videoBadge.implicitHeight + 6
                            radius: height / 2
                            color: Qt.rgba(0, 0, 0, 0.6)
                            Text {
                                id: videoBadge
                                anchors.centerIn: parent
                                text: "▶\uFE0E VIDEO"
                                font: BrandFonts.mono(10, Font.Bold)
                                color: "white"
                            }
                        }
                    }
                    Text {
                        visible: card.modelData.hasAsset
                        width: parent.width
                        elide: Text.ElideMiddle
                        textFormat: Text.PlainText
                        text: card.modelData.fileLine
                        font: BrandFonts.mono(10.5, Font.Medium)
                        color: Theme.mute
                    }
                    Text {
                        width: parent.width
                        wrapMode: Text.Wrap
                        text: card.modelData.requirement
                        font: BrandFonts.text(10.5, Font.Normal)
                        color: Theme.mute
                    }
                    Row {
                        spacing: 8
                        PillButton {
                            objectName: card.modelData.placement === 0 ? "uploadHeaderButton" : "uploadSearchButton"
                            style: "line"
                            size: 12
                            text: card.modelData.uploadTitle
                            enabled: creatives.canAct
                            onClicked: section.choosing = card.modelData.placement
                        }
                        PillButton {
                            objectName: card.modelData.placement === 0 ? "removeHeaderButton" : "removeSearchButton"
                            visible: card.modelData.hasAsset
                            style: "line"
                            size: 12
                            text: "Remove"
                            enabled: creatives.canAct
                            onClicked: creatives.askRemove(card.modelData.placement)
                        }
                    }
                }
            }
        }

        // What the last pick came to, brought into view when it arrives.
        Column {
            id: sentences
            objectName: "creativeSentences"
            visible: implicitHeight > 0
            width: parent.width
            spacing: column.spacing
            Repeater {
                model: creatives.problems
                delegate: Text {
                    required property string modelData
                    width: sentences.width
                    wrapMode: Text.Wrap
                    text: "✕ " + modelData
                    font: BrandFonts.text(12, Font.Normal)
                    color: Theme.dangerText
                }
            }
            Text {
                objectName: "creativesMessage"
                visible: text !== ""
                width: parent.width
                wrapMode: Text.Wrap
                text: creatives.message
                font: BrandFonts.text(12, Font.Normal)
                color: section.accentText
            }
            Text {
                objectName: "creativesError"
                visible: text !== ""
                width: parent.width
                wrapMode: Text.Wrap
                text: creatives.error
                font: BrandFonts.text(12, Font.Normal)
                color: Theme.dangerText
            }
        }
    }

    KeepInView {
        id: sentencesInView
        target: sentences
        sentence: creatives.problems.join("\n") + creatives.message + creatives.error
    }

    Loader {
        active: section.choosing >= 0
        sourceComponent: FileChooser {
            nameFilters: creatives.nameFilters
            onAccepted: {
                // The placement is read before the closing picker clears it.
                const placement = section.choosing
                section.choosing = -1
                sentencesInView.expect()
                creatives.choose(placement, selectedFile)
            }
            onRejected: section.choosing = -1
            Component.onCompleted: openOrCancel()
        }
    }

    ConfirmDialog {
        shown: creatives.uploadShown
        confirmation: creatives.uploadConfirmation
        onConfirmed: creatives.confirmUpload()
        onCancelled: creatives.cancelUpload()
    }

    ConfirmDialog {
        shown: creatives.removeShown
        confirmation: creatives.removeConfirmation
        onConfirmed: creatives.confirmRemoval()
        onCancelled: creatives.cancelRemoval()
    }

    // Nobi's designer over the window, started from the creatives placed now.
    Popup {
        id: designer
        objectName: "creativeDesignerSheet"
        readonly property bool shown: section.designing
        parent: T.Overlay.overlay
        anchors.centerIn: parent
        padding: 0
        modal: true
        closePolicy: Popup.NoAutoClose
        clip: true
        onShownChanged: shown ? open() : close()
        T.Overlay.modal: Rectangle {
            color: Qt.rgba(0, 0, 0, Theme.dark ? 0.45 : 0.22)
        }
        background: RoundRect {
            radius: 22
            color: Theme.glassStrong
        }
        contentItem: Loader {
            id: designerLoader
            focus: true
            active: section.designing
            sourceComponent: CreativeNobiSheet {
                objectName: "creativeDesigner"
                locale: section.locale
                flowWindowSize: Qt.size(designer.parent?.width ?? 1440, designer.parent?.height ?? 900)
                onClosed: {
                    section.designing = false
                    creatives.designerClosed()
                }
            }
            onLoaded: creatives.handOver(item.model)
        }
    }
}
