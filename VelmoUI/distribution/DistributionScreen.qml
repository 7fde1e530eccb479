pragma ComponentBehavior: Bound
import QtQuick
import Velmo.Design
import Velmo.UI

// The distribution section: where the open app sells, what it costs, content rights, export
// compliance, accessibility declarations and the age rating. What Apple reviews is staged here
// and sent with Preview & apply.
Item {
    id: root
    objectName: "distributionScreen"

    readonly property bool dark: Theme.dark
    readonly property DistributionModel model: distribution

    implicitHeight: distribution.shown ? content.implicitHeight : placeholder.implicitHeight

    DistributionModel {
        id: distribution
        app: App
        onScrollRequested: anchor => root.scrollToAnchor(anchor)
    }

    PlaceholderSlot {
        id: placeholder
        width: root.width
        shown: !distribution.shown
    }

    NumberAnimation {
        id: scrolling
        property: "contentY"
        duration: 450
        easing.type: Easing.InOutQuad
    }

    // Centres a section in the shell's scrolling area.
    function scrollToAnchor(anchor) {
        const shown = linkedSections.count > 0 ? linkedSections.itemAt(0) : null
        const target = !shown ? null
                     : anchor === "price" ? shown.priceAnchor
                     : anchor === "compliance" ? shown.complianceAnchor
                     : anchor === "age" ? shown.ageAnchor : null
        let flick = root.parent
        while (flick && flick.contentY === undefined)
            flick = flick.parent
        if (!target || !flick)
            return
        const y = target.mapToItem(flick.contentItem, 0, 0).y + target.height / 2 - flick.height / 2
        const top = Math.max(0, Math.min(y, flick.contentHeight - flick.height))
        if (!Motion.animates) {
            flick.contentY = top
            return
        }
        scrolling.target = flick
        scrolling.to = top
        scrolling.start()
    }

    Column {
        id: content
        width: root.width
        visible: distribution.shown
        spacing: 18

        Rise {
            width: parent.width
            Column {
                width: parent.width
                spacing: 8
                Text {
                    objectName: "caption"
                    width: parent.width
                    text: distribution.caption.toUpperCase()
                    elide: Text.ElideRight
                    font: BrandFonts.monoCapsLabel
                    color: root.dark ? Theme.palette.belly : Theme.palette.text
                }
                Text {
                    width: parent.width
                    wrapMode: Text.Wrap
                    text: "Where it sells, what it costs, who it's for."
                    font: BrandFonts.displayHeading(46, -0.045)
                    color: Theme.fg
                }
            }
        }

        Text {
            objectName: "notLinkedNote"
            visible: !distribution.linked
            width: parent.width
            wrapMode: Text.Wrap
            text: "Connect App Store Connect and import the app to manage price, countries and age rating here."
            font: BrandFonts.text(13, Font.Normal)
            color: Theme.mute
        }

        Spinner {
            objectName: "loading"
            visible: distribution.linked && distribution.loading
        }

        // Made only while the app is linked: an app on this computer alone has none of them.
        Repeater {
            id: linkedSections
            model: distribution.linked ? 1 : 0
            delegate: Column {
                id: sections
                objectName: "sections"
                // The places the screen scrolls to.
                readonly property Item priceAnchor: priceRow
                readonly property Item complianceAnchor: complianceCard
                readonly property Item ageAnchor: ageCard
                width: content.width
                spacing: 18

                Row {
                    id: priceRow
                    width: parent.width
                    spacing: 14
                    readonly property real cardWidth: (width - spacing) / 2
                    readonly property real rowHeight: Math.max(priceCard.implicitHeight, countriesCard.implicitHeight)

                    SectionCard {
                        id: priceCard
                        objectName: "priceCard"
                        width: priceRow.cardWidth
                        height: priceRow.rowHeight
                        title: "App price"
                        ringed: distribution.focus === "price"

                        Text {
                            objectName: "priceText"
                            width: parent.width
                            elide: Text.ElideRight
                            text: distribution.priceText
                            font: BrandFonts.display(24, Font.Bold)
                            color: Theme.fg
                        }
                        Text {
                            width: parent.width
                            wrapMode: Text.Wrap
                            text: "Price changes don't need review and apply right away."
                            font: BrandFonts.text(12, Font.Normal)
                            color: Theme.mute
                        }
                        PillButton {
                            objectName: "changePrice"
                            style: "line"
                            size: 12
                            text: "Change price…"
                            enabled: distribution.connected
                            onClicked: distribution.changePrice()
                        }
                    }

                    SectionCard {
                        id: countriesCard
                        objectName: "countriesCard"
                        width: priceRow.cardWidth
                        height: priceRow.rowHeight
                        title: "Countries"
                        ringed: distribution.focus === "price"

                        Text {
                            objectName: "countText"
                            text: distribution.countText
                            font: BrandFonts.display(24, Font.Bold)
                            color: Theme.fg
                        }
                        Text {
                            width: parent.width
                            wrapMode: Text.Wrap
                            text: distribution.newTerritoriesNote
                            font: BrandFonts.text(12, Font.Normal)
                            color: Theme.mute
                        }
                        Text {
                            objectName: "availabilityFailure"
                            visible: text !== ""
                            width: parent.width
                            wrapMode: Text.Wrap
                            text: distribution.availabilityFailure
                            font: BrandFonts.text(12, Font.Normal)
                            color: Theme.dangerText
                        }
                        PillButton {
                            objectName: "chooseCountries"
                            style: "line"
                            size: 12
                            text: "Choose countries…"
                            enabled: distribution.canChooseCountries
                            onClicked: distribution.chooseCountries()
                        }
                    }
                }

                SectionCard {
                    id: complianceCard
                    objectName: "complianceCard"
                    width: parent.width
                    title: "Content rights & export compliance"
                    ringed: distribution.focus === "exportCompliance" || distribution.focus === "contentRights"

                    QuestionRow {
                        objectName: "contentRightsRow"
                        width: parent.width
                        question: "Does the app contain, show or access third-party content (music, video, images, text you don't own)?"
                        answer: distribution.contentRightsAnswer
                        namePrefix: "contentRights-"
                        enabled: distribution.connected
                        onChosen: value => distribution.answerContentRights(value)
                    }
                    // Asked only once there is a build: built only then.
                    Repeater {
                        model: distribution.hasBuild ? 1 : 0
                        delegate: QuestionRow {
                            objectName: "exportRow"
                            width: parent ? parent.width : 0
                            question: distribution.exportQuestion
                            answer: distribution.exportAnswer
                            namePrefix: "export-"
                            enabled: distribution.connected
                            onChosen: value => distribution.answerExportCompliance(value)
                        }
                    }
                    Text {
                        visible: distribution.hasBuild
                        width: parent.width
                        wrapMode: Text.Wrap
                        text: "Most apps answer No. To stop this question on every upload, set ITSAppUsesNonExemptEncryption in Info.plist."
                        font: BrandFonts.text(11.5, Font.Normal)
                        color: Theme.mute
                    }
                    // A card shown again is a new one.
                    Repeater {
                        model: distribution.hasBuild && distribution.exportAnswer === 1 ? [distribution.buildID] : []
                        delegate: EncryptionDeclarations {
                            required property string modelData
                            objectName: "encryptionDeclarations"
                            width: complianceCard.width - 36
                            buildID: modelData
                        }
                    }
                    Text {
                        objectName: "noBuildText"
                        visible: !distribution.hasBuild
                        width: parent.width
                        wrapMode: Text.Wrap
                        text: "Export compliance is answered per build. Attach a build to the version in Updates first."
                        font: BrandFonts.text(12, Font.Normal)
                        color: Theme.mute
                    }
                }

                // The two sections at the page's foot are built over the frames after its first.
                Loader {
                    width: parent.width
                    asynchronous: true
                    Component.onCompleted: setSource("AccessibilityCard.qml", {"objectName": "accessibilityCard"})
                }

                SectionCard {
                    id: ageCard
                    objectName: "ageCard"
                    width: parent.width
                    title: "Age rating"
                    ringed: distribution.focus === "age"

                    Loader {
                        width: parent.width
                        asynchronous: true
                        Component.onCompleted: setSource("AgeRatingSection.qml", {"model": distribution})
                    }
                }

                Text {
                    objectName: "errorLine"
                    visible: text !== ""
                    width: parent.width
                    wrapMode: Text.Wrap
                    text: distribution.error
                    font: BrandFonts.text(12.5, Font.Normal)
                    color: Theme.dangerText
                }

                SendWithApply {
                    width: parent.width
                    app: App
                    saved: distribution.message
                }
            }
        }

        OnlyInAppStoreConnectCard {
            objectName: "onlyInAppStoreConnect"
            width: parent.width
            appID: distribution.ascAppID
            onLinkActivated: address => App.openExternalURL(address)
        }
    }

    // The products area's shared sheets, each made while it is open.
    Repeater {
        model: distribution.editingCountries && distribution.picker ? [distribution.picker] : []
        delegate: Item {
            id: pickerHolder
            required property CountryPickerModel modelData
            CountryPicker {
                shown: true
                model: pickerHolder.modelData
            }
        }
    }
    Repeater {
        model: distribution.editingPrice && distribution.priceSheet ? [distribution.priceSheet] : []
        delegate: Item {
            id: priceHolder
            required property PriceSheetModel modelData
            PriceSheet {
                shown: true
                model: priceHolder.modelData
            }
        }
    }

    ConfirmDialog {
        shown: distribution.confirmingAge
        confirmation: distribution.ageConfirmation
        onConfirmed: distribution.confirmAge()
        onCancelled: distribution.cancelAge()
    }
}
