pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Velmo.Design
import Velmo.UI

// The product pages section: custom product pages planned on this computer and those in App Store
// Connect, with the new-page sheet, the page detail sheet and the questions before a submission or
// a deletion.
Item {
    id: root
    objectName: "productPagesScreen"

    readonly property ProductPagesModel model: pages
    readonly property color accentInk: Theme.dark ? Theme.palette.belly : Theme.palette.text
    // The least width a card's name and second line keep beside the card's buttons.
    readonly property real textRoom: 220

    implicitHeight: pages.shown ? pageColumn.implicitHeight : placeholder.implicitHeight

    ProductPagesModel {
        id: pages
        app: App
    }

    PlaceholderSlot {
        id: placeholder
        width: root.width
        shown: !pages.shown
    }

    component Heading: Text {
        topPadding: 4
        font: BrandFonts.display(17, Font.Bold)
        color: Theme.fg
    }

    Column {
        id: pageColumn
        width: root.width
        visible: pages.shown
        spacing: 18

        Rise {
            width: parent.width
            Item {
                width: parent.width
                implicitHeight: header.implicitHeight
                Column {
                    id: header
                    width: parent.width - newButton.width - 16
                    spacing: 8
                    Text {
                        objectName: "caption"
                        width: parent.width
                        text: pages.caption.toUpperCase()
                        elide: Text.ElideRight
                        font: BrandFonts.monoCapsLabel
                        color: root.accentInk
                    }
                    Text {
                        width: parent.width
                        wrapMode: Text.Wrap
                        text: "A page for every audience."
                        font: BrandFonts.displayHeading(46, -0.045)
                        color: Theme.fg
                    }
                    Text {
                        width: Math.min(parent.width, 720)
                        wrapMode: Text.Wrap
                        text: "Custom product pages: your own screenshots, promotional text, keywords and link for each audience, ad or campaign. Up to 70 per app; each one is reviewed by Apple."
                        font: BrandFonts.text(13, Font.Normal)
                        color: Theme.mute
                        lineHeight: 1.15
                    }
                }
                PillButton {
                    id: newButton
                    objectName: "newPage"
                    anchors.right: parent.right
                    anchors.bottom: parent.bottom
                    text: "+ New product page"
                    style: "ink"
                    size: 13
                    enabled: pages.canAddPage
                    onClicked: pages.newPage()
                }
            }
        }

        Text {
            objectName: "message"
            width: parent.width
            visible: pages.message.length > 0
            text: pages.message
            wrapMode: Text.Wrap
            font: BrandFonts.text(12.5, Font.Normal)
            color: root.accentInk
        }
        Text {
            objectName: "error"
            width: parent.width
            visible: pages.error.length > 0
            text: pages.error
            wrapMode: Text.Wrap
            font: BrandFonts.text(12.5, Font.Normal)
            color: Theme.dangerText
        }
        RoundRect {
            objectName: "notice"
            width: parent.width
            visible: pages.notice.length > 0
            implicitHeight: noticeText.implicitHeight + 28
            radius: 14
            color: Theme.pill
            Text {
                id: noticeText
                x: 14
                y: 14
                width: parent.width - 28
                text: pages.notice
                wrapMode: Text.Wrap
                font: BrandFonts.text(12.5, Font.Normal)
                color: Theme.mute
            }
        }
        Item {
            objectName: "unreadableDrafts"
            width: parent.width
            visible: pages.unreadableNote.length > 0
            implicitHeight: Math.max(unreadableText.implicitHeight, startOverButton.implicitHeight)
            Text {
                id: unreadableText
                width: parent.width - startOverButton.width - 12
                anchors.verticalCenter: parent.verticalCenter
                text: pages.unreadableNote
                wrapMode: Text.Wrap
                font: BrandFonts.text(12.5, Font.Normal)
                color: Theme.dangerText
            }
            PillButton {
                id: startOverButton
                objectName: "startOverDrafts"
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                text: "Start over"
                style: "line"
                size: 12
                onClicked: pages.startOver()
            }
        }

        Heading {
            visible: pages.draftRows.length > 0
            text: "Drafts on this computer"
        }
        Repeater {
            model: pages.draftRows
            Sticker {
                id: draftCard
                required property pageDraftRow modelData
                objectName: "draft-" + modelData.title
                width: pageColumn.width
                radius: 16
                fill: Theme.glass
                outline: 2
                shadow: 5
                // The buttons sit beside the texts while that leaves the texts room enough, and go
                // to a line of their own below them otherwise.
                readonly property bool oneLine: width - 28 - draftButtons.width - 12 >= root.textRoom
                implicitHeight: (oneLine ? Math.max(draftTexts.implicitHeight, draftButtons.implicitHeight)
                                         : draftTexts.implicitHeight + 10 + draftButtons.implicitHeight) + 28
                Column {
                    id: draftTexts
                    x: 14
                    y: draftCard.oneLine ? Math.round((parent.height - height) / 2) : 14
                    width: draftCard.oneLine ? parent.width - 28 - draftButtons.width - 12 : parent.width - 28
                    spacing: 3
                    Text {
                        width: parent.width
                        elide: Text.ElideRight
                        text: draftCard.modelData.title
                        font: BrandFonts.text(14, Font.DemiBold)
                        color: Theme.fg
                    }
                    Text {
                        width: parent.width
                        elide: Text.ElideRight
                        text: draftCard.modelData.subtitle
                        font: BrandFonts.text(12, Font.Normal)
                        color: Theme.mute
                    }
                }
                Row {
                    id: draftButtons
                    x: parent.width - 14 - width
                    y: draftCard.oneLine ? Math.round((parent.height - height) / 2) : draftTexts.y + draftTexts.height + 10
                    spacing: 12
                    PillButton {
                        objectName: "editDraft"
                        text: "Edit"
                        style: "line"
                        size: 12
                        onClicked: pages.editDraft(draftCard.modelData.id)
                    }
                    PillButton {
                        objectName: "createDraft"
                        text: draftCard.modelData.createTitle
                        style: "accent"
                        size: 12
                        enabled: draftCard.modelData.canCreate
                        onClicked: pages.createDraft(draftCard.modelData.id)
                    }
                    ProductTextButton {
                        objectName: "deleteDraft"
                        anchors.verticalCenter: parent.verticalCenter
                        text: "Delete"
                        font: BrandFonts.text(12, Font.Normal)
                        color: Theme.dangerText
                        onClicked: pages.askDeleteDraft(draftCard.modelData.id)
                    }
                }
            }
        }

        Heading {
            visible: pages.pageRows.length > 0
            text: "In App Store Connect"
        }
        Repeater {
            model: pages.pageRows
            Sticker {
                id: pageCard
                required property pageRow modelData
                objectName: "page-" + modelData.name
                width: pageColumn.width
                radius: 16
                fill: Theme.glass
                outline: 2
                shadow: 5
                readonly property bool oneLine: width - 28 - pageButtons.width - 12 >= root.textRoom
                implicitHeight: (oneLine ? Math.max(pageTexts.implicitHeight, pageButtons.implicitHeight)
                                         : pageTexts.implicitHeight + 10 + pageButtons.implicitHeight) + 28
                Column {
                    id: pageTexts
                    x: 14
                    y: pageCard.oneLine ? Math.round((parent.height - height) / 2) : 14
                    width: Math.max(0, pageCard.oneLine ? parent.width - 28 - pageButtons.width - 12 : parent.width - 28)
                    clip: true
                    spacing: 3
                    Row {
                        spacing: 8
                        Text {
                            objectName: "pageName"
                            anchors.verticalCenter: parent.verticalCenter
                            width: Math.max(0, Math.min(implicitWidth, pageTexts.width - chip.width - 8))
                            clip: true
                            elide: Text.ElideRight
                            text: pageCard.modelData.name
                            font: BrandFonts.text(14, Font.DemiBold)
                            color: Theme.fg
                        }
                        RoundRect {
                            id: chip
                            anchors.verticalCenter: parent.verticalCenter
                            width: chipText.implicitWidth + 16
                            height: chipText.implicitHeight + 4
                            radius: height / 2
                            color: Qt.rgba(Theme.palette.body.r, Theme.palette.body.g, Theme.palette.body.b, 0.12)
                            Text {
                                id: chipText
                                anchors.centerIn: parent
                                text: pageCard.modelData.stateLabel
                                font: BrandFonts.text(10.5, Font.Bold)
                                color: root.accentInk
                            }
                        }
                    }
                    Text {
                        width: parent.width
                        elide: Text.ElideRight
                        maximumLineCount: 1
                        text: pageCard.modelData.promo
                        font: BrandFonts.text(12, Font.Normal)
                        color: Theme.mute
                    }
                }
                Row {
                    id: pageButtons
                    x: parent.width - 14 - width
                    y: pageCard.oneLine ? Math.round((parent.height - height) / 2) : pageTexts.y + pageTexts.height + 10
                    spacing: 12
                    ProductTextButton {
                        objectName: "copyLink"
                        anchors.verticalCenter: parent.verticalCenter
                        visible: pageCard.modelData.hasLink
                        text: "Copy link"
                        font: BrandFonts.text(12, Font.Normal)
                        color: root.accentInk
                        onClicked: pages.copyLink(pageCard.modelData.id)
                    }
                    OnOffSwitch {
                        objectName: "shownSwitch"
                        anchors.verticalCenter: parent.verticalCenter
                        text: "Shown"
                        textSize: 12
                        checked: pageCard.modelData.shown
                        enabled: pageCard.modelData.canToggle
                        hoverEnabled: true
                        ToolTip.visible: hovered
                        ToolTip.text: "Only approved pages can be shown."
                        onToggled: pages.startSetShown(pageCard.modelData.id, checked)
                    }
                    PillButton {
                        objectName: "openPage"
                        text: "Open"
                        style: "line"
                        size: 12
                        onClicked: pages.openPage(pageCard.modelData.id)
                    }
                    PillButton {
                        objectName: "submitPage"
                        visible: pageCard.modelData.submittable
                        text: "Submit for review…"
                        style: "accent"
                        size: 12
                        enabled: pageCard.modelData.canSubmit
                        onClicked: pages.askSubmit(pageCard.modelData.id)
                    }
                    ProductTextButton {
                        objectName: "deletePage"
                        anchors.verticalCenter: parent.verticalCenter
                        text: "Delete…"
                        font: BrandFonts.text(12, Font.Normal)
                        color: Theme.dangerText
                        onClicked: pages.askDeletePage(pageCard.modelData.id)
                    }
                }
            }
        }

        Text {
            objectName: "emptyNote"
            width: parent.width
            visible: pages.showEmpty
            wrapMode: Text.Wrap
            text: "No product pages yet. Make one for an audience your main page doesn't speak to: a feature, a use case, a campaign."
            font: BrandFonts.text(13, Font.Normal)
            color: Theme.mute
        }
    }

    // The sheets come and go with their models. Repeaters rather than loaders: Qt 6.4's loader
    // refuses to create a bound component, so a loaded sheet would never open.
    Repeater {
        model: pages.draftSheet ? [pages.draftSheet] : []
        delegate: Item {
            id: draftHolder
            required property ProductPageDraftSheetModel modelData
            ProductPageDraftSheet {
                model: draftHolder.modelData
            }
        }
    }
    Repeater {
        model: pages.detail ? [pages.detail] : []
        delegate: Item {
            id: detailHolder
            required property ProductPageDetailModel modelData
            ProductPageDetailSheet {
                model: detailHolder.modelData
            }
        }
    }

    ConfirmDialog {
        shown: pages.confirming
        confirmation: pages.confirmation
        onConfirmed: pages.confirm()
        onCancelled: pages.cancelConfirmation()
    }
}
