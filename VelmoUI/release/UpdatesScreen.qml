pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Velmo.Design
import Velmo.UI

// The updates section: where the open project's version stands with App Review, the cards that
// get it there, the customer reviews and the project's activity. Nothing is submitted on its own.
Item {
    id: root

    readonly property color accentText: Theme.dark ? Theme.palette.belly : Theme.palette.text
    readonly property color tint: Qt.rgba(Theme.palette.body.r, Theme.palette.body.g, Theme.palette.body.b,
                                          Theme.dark ? 0.2 : 0.12)
    // The reviews and the activity side by side from this width, else one under the other.
    readonly property bool compact: width < 860
    // The cards built after the page's first frame are both there (not yet while the page is built).
    readonly property bool lowerBuilt: root.stands(alertsCard) && root.stands(buildsCard)

    implicitHeight: updates.available ? content.implicitHeight : placeholder.implicitHeight

    function stands(loader: Loader): bool {
        return loader.status === Loader.Ready || loader.status === Loader.Error
    }

    UpdatesScreenModel {
        id: updates
        app: App
    }

    PlaceholderSlot {
        id: placeholder
        width: root.width
        shown: !updates.available
    }

    component Line: Text {
        width: parent ? parent.width : 0
        font: BrandFonts.text(12.5, Font.Normal)
        color: Theme.mute
        wrapMode: Text.WordWrap
    }

    Column {
        id: content
        width: root.width
        visible: updates.available
        spacing: 18

        // 1. Header
        Rise {
            width: parent.width
            Column {
                width: root.width
                spacing: 8
                Text {
                    text: updates.headerLabel
                    font: BrandFonts.monoCapsLabel
                    color: root.accentText
                }
                Text {
                    width: parent.width
                    text: "I never auto-submit. That's your button."
                    font: BrandFonts.displayHeading(50, -0.045)
                    color: Theme.fg
                    wrapMode: Text.WordWrap
                    lineHeight: 0.95
                }
            }
        }

        LaunchWithNobiCard {
            width: parent.width
        }

        // 3. Version gate, upper slot
        Item { id: gateTop; width: parent.width; height: gateTop.childrenRect.height; visible: updates.gateOnTop }
        // 4. Submission card, upper slot
        Item { id: submissionTop; width: parent.width; height: submissionTop.childrenRect.height; visible: updates.submissionOnTop }
        // 5. Checklist
        SubmissionSummary {
            width: parent.width
            visible: updates.summaryShown
        }

        // 6. Review state
        UpdatesCard {
            objectName: "reviewStateCard"
            width: parent.width
            spacing: 12
            Item {
                width: parent.width
                implicitHeight: stateTag.height
                height: implicitHeight
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    text: "Review state"
                    font: BrandFonts.display(17, Font.Bold)
                    color: Theme.fg
                }
                RoundRect {
                    id: stateTag
                    anchors.right: parent.right
                    width: tagText.implicitWidth + 20
                    height: tagText.implicitHeight + 8
                    radius: height / 2
                    color: root.tint
                    Text {
                        id: tagText
                        objectName: "stateTag"
                        anchors.centerIn: parent
                        text: updates.stateTag
                        font: BrandFonts.mono(11.5, Font.DemiBold)
                        color: Theme.fg
                    }
                }
            }
            Row {
                id: track
                width: parent.width
                spacing: 6
                Repeater {
                    model: updates.stageNames
                    delegate: Column {
                        id: stageColumn
                        required property string modelData
                        required property int index
                        width: (track.width - 4 * track.spacing) / 5
                        spacing: 6
                        RoundRect {
                            width: parent.width
                            height: 6
                            radius: 3
                            color: stageColumn.index <= updates.stage ? Theme.palette.body : Theme.line
                        }
                        Text {
                            objectName: "stage:" + stageColumn.index
                            text: stageColumn.modelData
                            font: BrandFonts.text(12, stageColumn.index === updates.stage ? Font.Bold : Font.Medium)
                            color: stageColumn.index <= updates.stage ? Theme.fg : Theme.mute
                        }
                    }
                }
            }
            Line {
                visible: text !== ""
                text: updates.userMarkedLine
                font: BrandFonts.text(12, Font.Normal)
            }
            Line {
                visible: text !== ""
                text: updates.latestSubmissionLine
                font: BrandFonts.text(12, Font.Normal)
            }
        }

        // 7. Review alerts. It and the builds, below the first screenful, are built over the frames
        // after the page's first; what follows them shows once they stand, never in their place.
        Loader {
            id: alertsCard
            width: parent.width
            visible: updates.alertsShown
            asynchronous: true
            Component.onCompleted: setSource("ReviewAlertsCard.qml")
            Component.onDestruction: source = ""
        }
        // 8. Version gate, lower slot
        Item { id: gateBottom; width: parent.width; height: gateBottom.childrenRect.height; visible: root.lowerBuilt && !updates.gateOnTop }
        // 9. Release settings, built only while shown, with what follows the later cards
        Repeater {
            model: updates.releaseShown && root.lowerBuilt ? 1 : 0
            delegate: ReleaseCard {
                objectName: "releaseSlot"
                width: root.width
            }
        }
        // 10. Builds, while its model shows them
        Loader {
            id: buildsCard
            width: parent.width
            visible: root.lowerBuilt && item !== null && item.shown
            asynchronous: true
            Component.onCompleted: setSource("BuildsCard.qml")
            Component.onDestruction: source = ""
        }
        // 11. Submission card, lower slot
        Item { id: submissionBottom; width: parent.width; height: submissionBottom.childrenRect.height; visible: root.lowerBuilt && !updates.submissionOnTop }

        // 12. Reviews and activity, built with what follows the later cards
        Repeater {
            model: root.lowerBuilt ? 1 : 0
            delegate: Grid {
                width: parent.width
                columns: root.compact ? 1 : 2
                columnSpacing: 14
                rowSpacing: 14
                readonly property real cellWidth: root.compact ? width : (width - columnSpacing) / 2

                UpdatesCard {
                    id: reviewsCard
                    objectName: "reviewsCard"
                    width: parent.cellWidth
                    height: root.compact ? implicitHeight : Math.max(implicitHeight, activityCard.implicitHeight)
                    Text {
                        text: "Ratings & reviews"
                        font: BrandFonts.display(17, Font.Bold)
                        color: Theme.fg
                    }
                    Line {
                        visible: updates.reviewsError !== ""
                        text: updates.reviewsError
                        font: BrandFonts.text(12, Font.Normal)
                    }
                    Line {
                        visible: text !== ""
                        text: updates.reviewsEmptyText
                    }
                    Text {
                        visible: text !== ""
                        text: updates.ratingSummary
                        font: BrandFonts.text(13, Font.DemiBold)
                        color: Theme.fg
                    }
                    Repeater {
                        model: updates.reviews
                        delegate: ReviewRow {
                            width: reviewsCard.width - 36
                            list: updates.reviews
                        }
                    }
                }

                UpdatesCard {
                    id: activityCard
                    objectName: "activityCard"
                    width: parent.cellWidth
                    height: root.compact ? implicitHeight : Math.max(implicitHeight, reviewsCard.implicitHeight)
                    spacing: 8
                    Text {
                        text: "Activity"
                        font: BrandFonts.display(17, Font.Bold)
                        color: Theme.fg
                    }
                    Repeater {
                        model: updates.activity
                        delegate: Item {
                            id: eventRow
                            required property activityItem modelData
                            width: activityCard.width - 36
                            implicitHeight: eventText.implicitHeight
                            height: implicitHeight
                            Text {
                                width: 18
                                horizontalAlignment: Text.AlignHCenter
                                anchors.baseline: eventText.baseline
                                text: eventRow.modelData.glyph
                                font: BrandFonts.text(12, Font.Bold)
                                color: Theme.fg
                            }
                            Text {
                                id: eventText
                                x: 28
                                width: parent.width - 28 - eventWhen.implicitWidth - 10
                                text: eventRow.modelData.text
                                font: BrandFonts.text(12.5, Font.Normal)
                                color: Theme.fg
                                wrapMode: Text.WordWrap
                                maximumLineCount: 2
                                elide: Text.ElideRight
                            }
                            Text {
                                id: eventWhen
                                anchors.right: parent.right
                                anchors.baseline: eventText.baseline
                                text: eventRow.modelData.when
                                font: BrandFonts.mono(10, Font.Medium)
                                color: Theme.mute
                            }
                        }
                    }
                }
            }
        }
    }

    // The version gate and the submission card, each shown once: near the top while they need the
    // user, lower down otherwise. Lower down, each is built with what follows the later cards.
    Item {
        parent: updates.gateOnTop ? gateTop : gateBottom
        width: parent.width
        height: childrenRect.height
        Repeater {
            model: updates.gateOnTop || root.lowerBuilt ? 1 : 0
            delegate: Item {
                width: parent.width
                height: gateCard.visible ? gateCard.height : 0
                VersionGateCard {
                    id: gateCard
                    width: parent.width
                }
                RoundRect {
                    anchors.fill: parent
                    visible: gateCard.visible
                    color: "transparent"
                    radius: 22
                    border.width: updates.gateOutlined ? 3 : 0
                    border.color: Theme.palette.body
                }
            }
        }
    }

    Item {
        parent: updates.submissionOnTop ? submissionTop : submissionBottom
        width: parent.width
        height: childrenRect.height
        Repeater {
            model: updates.submissionOnTop || root.lowerBuilt ? 1 : 0
            delegate: UpdatesCard {
                objectName: "submissionCard"
                width: parent.width
                fill: Theme.dark ? "#1B1A36" : Theme.palette.tile

                Text {
                    width: parent.width
                    text: updates.submitTitle
                    font: BrandFonts.display(17, Font.Bold)
                    color: Theme.fg
                    wrapMode: Text.WordWrap
                }
                Line {
                    visible: text !== ""
                    text: updates.resubmitLine
                }
                // The rows with a button of their own are built only while they show (Repeaters: a
                // Loader can't make an inline component of this file).
                Repeater {
                    model: updates.inReviewLine !== "" ? 1 : 0
                    delegate: Item {
                        width: parent ? parent.width : 0
                        implicitHeight: Math.max(inReviewText.implicitHeight, removeButton.height)
                        height: implicitHeight
                        Line {
                            id: inReviewText
                            width: parent.width - removeButton.width - 12
                            text: updates.inReviewLine
                        }
                        PillButton {
                            id: removeButton
                            objectName: "removeFromReview"
                            anchors.right: parent.right
                            text: "Remove from review…"
                            style: "line"
                            size: 12
                            onClicked: updates.askRemove()
                        }
                    }
                }
                Repeater {
                    model: updates.awaitingLine !== "" ? 1 : 0
                    delegate: Item {
                        width: parent ? parent.width : 0
                        implicitHeight: Math.max(awaitingText.implicitHeight, releaseButton.height)
                        height: implicitHeight
                        Line {
                            id: awaitingText
                            width: parent.width - releaseButton.width - 12
                            text: updates.awaitingLine
                            color: Theme.fg
                        }
                        PillButton {
                            id: releaseButton
                            objectName: "releaseVersion"
                            anchors.right: parent.right
                            text: updates.releaseButtonTitle
                            style: "accent"
                            size: 12
                            onClicked: updates.askRelease()
                        }
                    }
                }
                Line {
                    visible: text !== ""
                    text: updates.reviewAction
                    font: BrandFonts.text(12.5, Font.DemiBold)
                    color: root.accentText
                }
                Line {
                    visible: text !== ""
                    text: updates.blockersLine
                    color: Theme.dangerText
                }
                Line {
                    visible: text !== ""
                    text: updates.readyLine
                    font: BrandFonts.text(12.5, Font.DemiBold)
                    color: Theme.successText
                }
                Repeater {
                    model: updates.pendingLine !== "" ? 1 : 0
                    delegate: Flow {
                        width: parent ? parent.width : 0
                        spacing: 8
                        Text {
                            width: Math.min(implicitWidth, parent.width)
                            text: updates.pendingLine
                            font: BrandFonts.text(12.5, Font.Normal)
                            color: Theme.warningText
                            wrapMode: Text.WordWrap
                        }
                        Text {
                            objectName: "openPreview"
                            text: "Open Preview & apply →"
                            font: BrandFonts.text(12.5, Font.DemiBold)
                            color: root.accentText
                            Accessible.role: Accessible.Link
                            Accessible.name: text
                            activeFocusOnTab: true
                            KeyClick.onClicked: updates.openPreview()
                            MouseArea {
                                anchors.fill: parent
                                cursorShape: Qt.PointingHandCursor
                                onClicked: updates.openPreview()
                            }
                        }
                    }
                }
                Line {
                    visible: text !== ""
                    text: updates.notEditableLine
                }
                Repeater {
                    model: updates.notLinkedLine !== "" ? 1 : 0
                    delegate: Item {
                        width: parent ? parent.width : 0
                        implicitHeight: Math.max(notLinkedText.implicitHeight, setupButton.height)
                        height: implicitHeight
                        Line {
                            id: notLinkedText
                            width: parent.width - setupButton.width - 10
                            text: updates.notLinkedLine
                        }
                        PillButton {
                            id: setupButton
                            objectName: "putOnAppStore"
                            anchors.right: parent.right
                            text: "Put it on the App Store →"
                            style: "accent"
                            size: 12.5
                            onClicked: updates.openAppStoreSetup()
                        }
                    }
                }
                Row {
                    spacing: 8
                    PillButton {
                        objectName: "submitForReview"
                        text: "Submit for review…"
                        style: "ink"
                        size: 13
                        enabled: updates.canSubmit
                        onClicked: updates.openSubmit()
                    }
                    PillButton {
                        objectName: "userMark"
                        anchors.verticalCenter: parent.verticalCenter
                        text: updates.markTitle
                        style: "quiet"
                        size: 12.5
                        onClicked: updates.toggleUserMark()
                    }
                }
                Line {
                    visible: text !== ""
                    text: updates.submitResult
                    font: BrandFonts.text(12.5, Font.DemiBold)
                    color: Theme.fg
                }
            }
        }
    }

    LazySheet {
        shown: updates.showSubmit
        title: updates.sheetTitle
        sheetWidth: 520
        onDismissed: updates.closeSubmit()
        // Its content and buttons are made only while it is shown.
        shownContent: Component {
            Column {
                width: parent?.width ?? 0
                spacing: 14
                Text {
                    width: parent.width
                    text: updates.sheetBody
                    font: BrandFonts.text(13, Font.Normal)
                    color: Theme.fg
                    wrapMode: Text.WordWrap
                }
                Text {
                    text: updates.typePrompt
                    font: BrandFonts.text(12.5, Font.DemiBold)
                    color: Theme.fg
                }
                TextField {
                    id: confirmField
                    objectName: "confirmVersion"
                    width: 200
                    placeholderText: updates.version
                    placeholderTextColor: Theme.placeholder
                    text: updates.confirmText
                    onTextEdited: updates.confirmText = text
                    font: BrandFonts.text(13, Font.Normal)
                    color: Theme.fg
                    background: RoundRect {
                        implicitHeight: 30
                        radius: 8
                        color: Theme.field
                        border.width: 1
                        border.color: confirmField.activeFocus ? Theme.palette.body : Theme.line
                    }
                }
            }
        }
        shownButtons: Component {
            Row {
                layoutDirection: Qt.RightToLeft
                spacing: 10
                PillButton {
                    objectName: "submitToApple"
                    text: updates.submitButtonTitle
                    style: "danger"
                    size: 13
                    enabled: updates.canSubmitToApple
                    onClicked: updates.startSubmitToApple()
                }
                PillButton {
                    objectName: "cancelSubmit"
                    text: "Cancel"
                    style: "quiet"
                    size: 13
                    onClicked: updates.closeSubmit()
                }
            }
        }
    }

    ConfirmDialog {
        shown: updates.confirmRemove
        confirmation: updates.removeConfirmation
        onConfirmed: updates.startRemoveFromReview()
        onCancelled: updates.cancelConfirmations()
    }
    ConfirmDialog {
        shown: updates.confirmRelease
        confirmation: updates.releaseConfirmation
        onConfirmed: updates.startReleaseNow()
        onCancelled: updates.cancelConfirmations()
    }
    ConfirmDialog {
        shown: updates.reviews.deleting
        confirmation: updates.reviews.deleteConfirmation
        onConfirmed: updates.reviews.startDelete()
        onCancelled: updates.reviews.cancelDelete()
    }
}
