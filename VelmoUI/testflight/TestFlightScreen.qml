pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Velmo.Design
import Velmo.UI

// The TestFlight section: the app's beta groups, the chosen group's public link and testers, the
// processed builds with What to Test and Beta App Review, and the test information. Every change
// goes to App Store Connect at once. Narrow windows stack the groups above the other cards.
Item {
    id: root
    objectName: "testFlightScreen"

    readonly property TestFlightModel model: flight
    readonly property color accentInk: Theme.dark ? Theme.palette.belly : Theme.palette.text
    readonly property bool stacked: width < 820

    implicitHeight: flight.shown ? pageColumn.implicitHeight : placeholder.implicitHeight

    TestFlightModel {
        id: flight
        app: App
    }

    PlaceholderSlot {
        id: placeholder
        width: root.width
        shown: !flight.shown
    }

    component SmallHeading: Text {
        font: BrandFonts.text(12, Font.Bold)
        color: Theme.mute
    }

    // A rounded text field that grows with its text between two line counts.
    component GrowingField: RoundRect {
        id: growing
        property alias text: area.text
        property alias placeholderText: area.placeholderText
        property int minLines: 2
        property int maxLines: 5
        signal edited(string text)
        implicitHeight: area.implicitHeight
        radius: 8
        color: Theme.field
        border.width: 1
        border.color: Theme.line
        TextArea {
            id: area
            width: parent.width
            padding: 8
            placeholderTextColor: Theme.placeholder
            wrapMode: TextEdit.Wrap
            font: BrandFonts.text(12.5, Font.Normal)
            color: Theme.fg
            selectByMouse: true
            background: null
            FontMetrics { id: metrics; font: area.font }
            implicitHeight: Math.min(Math.max(contentHeight, growing.minLines * metrics.lineSpacing),
                                     growing.maxLines * metrics.lineSpacing) + 16
            onTextChanged: growing.edited(text)
        }
    }

    Column {
        id: pageColumn
        width: root.width
        visible: flight.shown
        spacing: 18

        Rise {
            width: parent.width
            Column {
                width: parent.width
                spacing: 8
                Text {
                    objectName: "caption"
                    width: parent.width
                    text: flight.caption.toUpperCase()
                    elide: Text.ElideRight
                    font: BrandFonts.monoCapsLabel
                    color: root.accentInk
                }
                Text {
                    width: parent.width
                    wrapMode: Text.Wrap
                    text: "Real people, real builds, before launch."
                    font: BrandFonts.displayHeading(46, -0.045)
                    color: Theme.fg
                }
            }
        }

        Text {
            objectName: "connectNote"
            width: parent.width
            visible: !flight.manages
            wrapMode: Text.Wrap
            text: "Connect App Store Connect and import the app to manage TestFlight here."
            font: BrandFonts.text(13, Font.Normal)
            color: Theme.mute
        }

        Text {
            objectName: "message"
            width: parent.width
            visible: flight.manages && flight.message.length > 0
            text: flight.message
            wrapMode: Text.Wrap
            font: BrandFonts.text(12.5, Font.Normal)
            color: root.accentInk
        }
        Text {
            objectName: "error"
            width: parent.width
            visible: flight.manages && flight.error.length > 0
            text: flight.error
            wrapMode: Text.Wrap
            font: BrandFonts.text(12.5, Font.Normal)
            color: Theme.dangerText
        }

        // Built only while the app is managed here; otherwise the page is its title and a note.
        Repeater {
            model: flight.manages ? 1 : 0
            delegate: Grid {
                id: cards
                width: parent.width
                columns: root.stacked ? 1 : 2
                columnSpacing: 14
                rowSpacing: 14

                SectionCard {
                    id: groupsCard
                    objectName: "groupsCard"
                    width: root.stacked ? cards.width : 340
                    title: "Groups"

                    Text {
                        objectName: "noGroups"
                        visible: flight.groupRows.length === 0
                        text: "No groups yet."
                        font: BrandFonts.text(12.5, Font.Normal)
                        color: Theme.mute
                    }
                    Repeater {
                        model: flight.groupRows
                        RoundRect {
                            id: groupRow
                            required property betaGroupRow modelData
                            objectName: "group-" + modelData.name
                            width: parent.width
                            implicitHeight: groupTexts.implicitHeight + 20
                            radius: 12
                            Accessible.role: Accessible.Button
                            Accessible.name: modelData.name
                            Accessible.selected: modelData.selected
                            activeFocusOnTab: true
                            KeyClick.onClicked: flight.selectGroup(groupRow.modelData.id)
                            color: modelData.selected
                                   ? Qt.rgba(Theme.palette.body.r, Theme.palette.body.g, Theme.palette.body.b, Theme.dark ? 0.2 : 0.12)
                                   : Theme.pill
                            Column {
                                id: groupTexts
                                x: 10
                                y: 10
                                width: parent.width - 20
                                spacing: 2
                                Text {
                                    width: parent.width
                                    elide: Text.ElideRight
                                    text: groupRow.modelData.name
                                    font: BrandFonts.text(13, Font.DemiBold)
                                    color: Theme.fg
                                }
                                Text {
                                    width: parent.width
                                    wrapMode: Text.Wrap
                                    text: groupRow.modelData.subtitle
                                    font: BrandFonts.text(11, Font.Normal)
                                    color: Theme.mute
                                }
                            }
                            MouseArea {
                                anchors.fill: parent
                                cursorShape: Qt.PointingHandCursor
                                onClicked: flight.selectGroup(groupRow.modelData.id)
                            }
                        }
                    }
                    Rectangle {
                        width: parent.width
                        height: 1
                        color: Theme.line
                    }
                    ProductField {
                        objectName: "newGroupField"
                        width: parent.width
                        placeholderText: "New group name"
                        text: flight.newGroup
                        onTextEdited: flight.newGroup = text
                    }
                    OnOffSwitch {
                        objectName: "internalSwitch"
                        width: parent.width
                        text: "Internal (team members only, no review)"
                        textSize: 12
                        checked: flight.newGroupInternal
                        onToggled: flight.newGroupInternal = checked
                    }
                    PillButton {
                        objectName: "createGroup"
                        text: "Create group"
                        style: "line"
                        size: 12
                        enabled: flight.canCreateGroup
                        onClicked: flight.startCreateGroup()
                    }
                }

                Column {
                    id: rightColumn
                    width: root.stacked ? cards.width : cards.width - groupsCard.width - cards.columnSpacing
                    spacing: 14

                    SectionCard {
                        objectName: "groupDetail"
                        width: parent.width
                        visible: flight.hasDetail
                        title: flight.detailTitle

                        Row {
                            objectName: "publicLinkRow"
                            width: parent.width
                            visible: !flight.detailInternal
                            spacing: 10
                            OnOffSwitch {
                                id: linkSwitch
                                objectName: "publicLinkSwitch"
                                anchors.verticalCenter: parent.verticalCenter
                                text: "Public link"
                                checked: flight.publicLinkEnabled
                                // The switch shows what App Store Connect holds, once it has answered.
                                onToggled: {
                                    flight.startSetPublicLink(checked)
                                    checked = Qt.binding(() => flight.publicLinkEnabled)
                                }
                            }
                            ProductField {
                                objectName: "limitField"
                                anchors.verticalCenter: parent.verticalCenter
                                width: 130
                                placeholderText: "Limit (optional)"
                                text: flight.linkLimit
                                onTextEdited: flight.linkLimit = text
                            }
                            Text {
                                objectName: "publicLinkText"
                                anchors.verticalCenter: parent.verticalCenter
                                visible: flight.publicLink.length > 0
                                width: Math.max(0, Math.min(implicitWidth, parent.width - linkSwitch.width - 130 - copyButton.width - 30))
                                text: flight.publicLink
                                elide: Text.ElideMiddle
                                maximumLineCount: 1
                                font: BrandFonts.mono(11, Font.Medium)
                                color: Theme.fg
                            }
                            ProductTextButton {
                                id: copyButton
                                objectName: "copyLink"
                                anchors.verticalCenter: parent.verticalCenter
                                visible: flight.publicLink.length > 0
                                text: "Copy"
                                font: BrandFonts.text(12, Font.DemiBold)
                                color: root.accentInk
                                onClicked: flight.copyLink()
                            }
                        }

                        Repeater {
                            model: flight.testerRows
                            Item {
                                id: testerRow
                                required property betaTesterRow modelData
                                objectName: "tester-" + modelData.email
                                width: parent.width
                                implicitHeight: Math.max(testerWho.implicitHeight, removeButton.implicitHeight)
                                Row {
                                    id: testerWho
                                    anchors.verticalCenter: parent.verticalCenter
                                    width: parent.width - testerEnd.width - 12
                                    spacing: 8
                                    clip: true
                                    Text {
                                        id: testerEmail
                                        anchors.verticalCenter: parent.verticalCenter
                                        width: Math.min(implicitWidth, testerWho.width)
                                        elide: Text.ElideRight
                                        text: testerRow.modelData.email
                                        font: BrandFonts.text(12.5, Font.Normal)
                                        color: Theme.fg
                                    }
                                    Text {
                                        anchors.verticalCenter: parent.verticalCenter
                                        width: Math.max(0, Math.min(implicitWidth, testerWho.width - testerEmail.width - 8))
                                        elide: Text.ElideRight
                                        text: testerRow.modelData.name
                                        font: BrandFonts.text(12, Font.Normal)
                                        color: Theme.mute
                                    }
                                }
                                Row {
                                    id: testerEnd
                                    anchors.right: parent.right
                                    anchors.verticalCenter: parent.verticalCenter
                                    spacing: 10
                                    Text {
                                        anchors.verticalCenter: parent.verticalCenter
                                        text: testerRow.modelData.stateText
                                        font: BrandFonts.mono(10.5, Font.Medium)
                                        color: Theme.mute
                                    }
                                    ProductTextButton {
                                        id: removeButton
                                        objectName: "removeTester"
                                        anchors.verticalCenter: parent.verticalCenter
                                        text: "Remove"
                                        font: BrandFonts.text(11.5, Font.DemiBold)
                                        color: Theme.dangerText
                                        onClicked: flight.askRemoveTester(testerRow.modelData.id)
                                    }
                                }
                            }
                        }

                        Flow {
                            objectName: "inviteRow"
                            width: parent.width
                            spacing: 8
                            ProductField {
                                objectName: "emailField"
                                width: Math.max(180, parent.width - 120 - 120 - inviteButton.width - 24)
                                placeholderText: "Email"
                                text: flight.email
                                onTextEdited: flight.email = text
                            }
                            ProductField {
                                objectName: "firstNameField"
                                width: 120
                                placeholderText: "First name"
                                text: flight.firstName
                                onTextEdited: flight.firstName = text
                            }
                            ProductField {
                                objectName: "lastNameField"
                                width: 120
                                placeholderText: "Last name"
                                text: flight.lastName
                                onTextEdited: flight.lastName = text
                            }
                            PillButton {
                                id: inviteButton
                                objectName: "invite"
                                text: "Invite"
                                style: "accent"
                                size: 12
                                enabled: flight.canInvite
                                onClicked: flight.startInvite()
                            }
                        }

                        Text {
                            width: parent.width
                            visible: flight.detailInternal
                            wrapMode: Text.Wrap
                            text: "Internal testers must already be users on your App Store Connect team."
                            font: BrandFonts.text(11.5, Font.Normal)
                            color: Theme.mute
                        }

                        Item {
                            width: parent.width
                            implicitHeight: deleteGroupButton.implicitHeight
                            ProductTextButton {
                                id: deleteGroupButton
                                objectName: "deleteGroup"
                                anchors.right: parent.right
                                text: "Delete group"
                                font: BrandFonts.text(11.5, Font.Normal)
                                color: Theme.dangerText
                                onClicked: flight.askDeleteGroup()
                            }
                        }
                    }

                    SectionCard {
                        objectName: "buildsCard"
                        width: parent.width
                        title: "Builds"

                        Text {
                            objectName: "noBuilds"
                            width: parent.width
                            visible: flight.noBuilds
                            wrapMode: Text.Wrap
                            text: "No processed builds yet. Upload one from Xcode (Archive → Distribute → TestFlight & App Store)."
                            font: BrandFonts.text(12.5, Font.Normal)
                            color: Theme.mute
                        }
                        Row {
                            spacing: 10
                            Text {
                                anchors.verticalCenter: parent.verticalCenter
                                text: "Build"
                                font: BrandFonts.text(12.5, Font.Normal)
                                color: Theme.fg
                            }
                            ComboBox {
                                id: buildBox
                                objectName: "buildPicker"
                                width: 260 - 10 - 40
                                model: flight.buildLabels
                                currentIndex: flight.buildIndex
                                displayText: currentIndex < 0 ? "" : currentText
                                font: BrandFonts.text(12.5, Font.Normal)
                                delegate: PlainChoice { comboBox: buildBox }
                                onActivated: index => flight.chooseBuildAt(index)
                                palette.text: Theme.fg
                                palette.buttonText: Theme.fg
                                palette.dark: Theme.fg
                                background: RoundRect {
                                    implicitHeight: 30
                                    radius: 8
                                    color: Theme.field
                                    border.width: 1
                                    border.color: Theme.line
                                }
                            }
                        }

                        Column {
                            width: parent.width
                            visible: flight.hasSelectedBuild
                            spacing: 10

                            SmallHeading { text: "Groups with this build" }
                            Repeater {
                                model: flight.groupBuildRows
                                Item {
                                    id: buildRow
                                    required property groupBuildRow modelData
                                    objectName: "groupBuild-" + modelData.name
                                    width: parent.width
                                    implicitHeight: Math.max(buildGroupName.implicitHeight, buildEnding.implicitHeight)
                                    Text {
                                        id: buildGroupName
                                        anchors.verticalCenter: parent.verticalCenter
                                        width: parent.width - buildEnding.width - 12
                                        elide: Text.ElideRight
                                        text: buildRow.modelData.name
                                        font: BrandFonts.text(12.5, Font.Normal)
                                        color: Theme.fg
                                    }
                                    Item {
                                        id: buildEnding
                                        anchors.right: parent.right
                                        anchors.verticalCenter: parent.verticalCenter
                                        width: buildRow.modelData.canAdd ? addBuildButton.implicitWidth : endingText.implicitWidth
                                        implicitHeight: buildRow.modelData.canAdd ? addBuildButton.implicitHeight : endingText.implicitHeight
                                        Text {
                                            id: endingText
                                            visible: !buildRow.modelData.canAdd
                                            text: buildRow.modelData.ending
                                            font: BrandFonts.text(11.5, Font.Normal)
                                            color: Theme.successText
                                        }
                                        ProductTextButton {
                                            id: addBuildButton
                                            objectName: "addBuild"
                                            visible: buildRow.modelData.canAdd
                                            text: "Add build"
                                            font: BrandFonts.text(11.5, Font.DemiBold)
                                            color: root.accentInk
                                            onClicked: flight.startAddBuild(buildRow.modelData.groupID)
                                        }
                                    }
                                }
                            }

                            SmallHeading { text: "What to Test" }
                            GrowingField {
                                objectName: "whatToTestField"
                                width: parent.width
                                minLines: 3
                                maxLines: 6
                                placeholderText: "What changed and what testers should try"
                                text: flight.whatToTest
                                onEdited: text => flight.whatToTest = text
                            }

                            // The review text on the left and the buttons at the right edge; the
                            // buttons go below the text when the card is too narrow for both.
                            Item {
                                id: reviewRow
                                objectName: "reviewRow"
                                readonly property bool oneLine: reviewText.implicitWidth + 16 + reviewButtons.width <= width
                                width: parent.width
                                implicitHeight: oneLine ? reviewButtons.height : reviewText.height + 8 + reviewButtons.height
                                Text {
                                    id: reviewText
                                    objectName: "reviewText"
                                    width: Math.min(implicitWidth, parent.width)
                                    height: reviewRow.oneLine ? reviewButtons.height : implicitHeight
                                    verticalAlignment: Text.AlignVCenter
                                    wrapMode: Text.Wrap
                                    text: flight.reviewText
                                    font: BrandFonts.text(12, Font.Normal)
                                    color: Theme.mute
                                }
                                Row {
                                    id: reviewButtons
                                    anchors.right: parent.right
                                    y: reviewRow.oneLine ? 0 : reviewText.height + 8
                                    spacing: 10
                                    PillButton {
                                        objectName: "saveWhatToTest"
                                        text: "Save What to Test"
                                        style: "line"
                                        size: 12
                                        enabled: flight.canSaveWhatToTest
                                        onClicked: flight.startSaveWhatToTest()
                                    }
                                    PillButton {
                                        objectName: "submitForReview"
                                        text: "Submit for Beta App Review"
                                        style: "accent"
                                        size: 12
                                        enabled: flight.canSubmitForReview
                                        onClicked: flight.startSubmitForReview()
                                    }
                                }
                            }

                            Text {
                                objectName: "infoWarning"
                                width: parent.width
                                visible: flight.needsTestInfo
                                wrapMode: Text.Wrap
                                text: "External testing needs test information below (description and feedback email) first."
                                font: BrandFonts.text(11.5, Font.Normal)
                                color: Theme.warningText
                            }
                        }
                    }

                    SectionCard {
                        objectName: "testInfoCard"
                        width: parent.width
                        title: "Test information"

                        Text {
                            width: parent.width
                            wrapMode: Text.Wrap
                            text: "What external testers see about the beta."
                            font: BrandFonts.text(12, Font.Normal)
                            color: Theme.mute
                        }
                        GrowingField {
                            objectName: "descriptionField"
                            width: parent.width
                            minLines: 2
                            maxLines: 5
                            placeholderText: "Beta description: what the app does and what to focus on"
                            text: flight.infoDescription
                            onEdited: text => flight.infoDescription = text
                        }
                        ProductField {
                            objectName: "feedbackEmailField"
                            width: parent.width
                            placeholderText: "Feedback email"
                            text: flight.feedbackEmail
                            onTextEdited: flight.feedbackEmail = text
                        }
                        Item {
                            width: parent.width
                            implicitHeight: saveInfo.implicitHeight
                            PillButton {
                                id: saveInfo
                                objectName: "saveTestInfo"
                                anchors.right: parent.right
                                text: "Save test information"
                                style: "line"
                                size: 12
                                enabled: flight.canSaveTestInfo
                                onClicked: flight.startSaveTestInfo()
                            }
                        }
                    }
                }
            }
        }
    }

    ConfirmDialog {
        shown: flight.confirming
        confirmation: flight.confirmation
        onConfirmed: flight.confirm()
        onCancelled: flight.cancelConfirmation()
    }
}
