pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Templates as T
import Velmo.Design
import Velmo.UI

// The languages section: a card per locale of the open project, the bulk translation of the
// incomplete ones and the row that adds a locale. Everything here is a local change.
Item {
    id: root

    readonly property bool dark: Theme.dark
    readonly property color accentText: dark ? Theme.palette.belly : Theme.palette.text
    readonly property int columns: Math.max(1, Math.floor((width + 14) / (300 + 14)))

    implicitHeight: languages.available ? content.implicitHeight : placeholder.implicitHeight

    LanguagesModel {
        id: languages
        app: App
        active: root.visible
        // The cards of the first two rows: the rest are made once the add row is built.
        firstCards: root.columns * 2
    }

    PlaceholderSlot {
        id: placeholder
        width: root.width
        shown: !languages.available
    }

    Column {
        id: content
        width: root.width
        visible: languages.available
        spacing: 18

        Rise {
            width: parent.width
            height: header.height
            Item {
                id: header
                width: parent.width
                height: Math.max(headerText.implicitHeight, bulkButton.visible ? bulkButton.height : 0)
                // Sized by a binding, not anchors: anchors apply only once the column is complete,
                // after its heading was laid out at no width.
                Column {
                    id: headerText
                    width: parent.width - (languages.bulkShown ? bulkButton.width : 0) - 14
                    anchors.bottom: parent.bottom
                    spacing: 8
                    Text {
                        text: languages.eyebrow.toUpperCase()
                        font: BrandFonts.monoCapsLabel
                        color: root.accentText
                    }
                    Text {
                        width: parent.width
                        text: "Every locale is a whole listing."
                        font: BrandFonts.displayHeading(46, -0.045)
                        color: Theme.fg
                        wrapMode: Text.WordWrap
                        lineHeight: 0.95
                    }
                }
                PillButton {
                    id: bulkButton
                    objectName: "bulkTranslate"
                    visible: languages.bulkShown
                    anchors.right: parent.right
                    anchors.bottom: parent.bottom
                    anchors.bottomMargin: 4
                    // Laid out only while it shows.
                    text: languages.bulkShown ? languages.bulkTitle : ""
                    style: "accent"
                    size: 12.5
                    enabled: languages.canBulkTranslate
                    onClicked: languages.startBulkTranslation()
                }
            }
        }

        // Locales held back from the bulk run, and the switch that includes them: built only while
        // there are any.
        Repeater {
            model: languages.heldBackNote.length > 0 ? 1 : 0
            delegate: Row {
                width: content.width
                spacing: 10
                Text {
                    id: heldNote
                    anchors.verticalCenter: parent.verticalCenter
                    width: Math.min(implicitWidth, parent.width - includeBox.width - 10)
                    text: languages.heldBackNote
                    font: BrandFonts.text(12, Font.Normal)
                    color: Theme.mute
                    wrapMode: Text.WordWrap
                }
                CheckBox {
                    id: includeBox
                    objectName: "includeHeldBack"
                    anchors.verticalCenter: parent.verticalCenter
                    text: languages.includeHeldBackTitle
                    font: BrandFonts.text(12, Font.Normal)
                    checked: languages.includeHeldBack
                    onToggled: languages.includeHeldBack = checked
                    palette.windowText: Theme.fg
                }
            }
        }

        Text {
            objectName: "bulkError"
            visible: languages.bulkError.length > 0
            width: parent.width
            text: languages.bulkError
            font: BrandFonts.text(12, Font.Normal)
            color: Theme.dangerText
            wrapMode: Text.WordWrap
        }

        Grid {
            id: grid
            width: parent.width
            columns: root.columns
            columnSpacing: 14
            rowSpacing: 14
            verticalItemAlignment: Grid.AlignTop
            readonly property real cardWidth: Math.max(10, (width - (columns - 1) * columnSpacing) / columns)
            // The first two rows of cards (most of the first screenful) are built with the page;
            // the rest, with their slots, after its first frame and a few at a time on the frames
            // after, so that a long list does not hold back the first frame. Those later cards,
            // and the add row below them, show together once the last of them stands: the engine
            // builds them in no set order (the last first), so one shown alone could stand in
            // another's place, and while they build the frames between have nothing new to draw.
            property int lateBuilding: 0
            property bool lateShown: false
            function showLateOnceBuilt() {
                if (grid.lateBuilding === 0 && languages.allCardsShown)
                    grid.lateShown = true
            }
            onLateBuildingChanged: grid.showLateOnceBuilt()
            Component.onCompleted: grid.showLateOnceBuilt()
            Connections {
                target: languages
                function onAllCardsShownChanged() { grid.showLateOnceBuilt() }
            }
            Repeater {
                model: languages.cardList
                // Each slot is its card's loader.
                delegate: Loader {
                    id: slot
                    required property int index
                    required property localeCard card
                    // One of the cards built after the page's first frame, and whether it still builds.
                    property bool late: false
                    property bool building: false
                    width: grid.cardWidth
                    visible: !late || grid.lateShown
                    asynchronous: index >= root.columns * 2
                    function stopWaiting() {
                        if (!slot.building)
                            return
                        slot.building = false
                        // The grid may go first when the page is torn down.
                        if (grid)
                            grid.lateBuilding -= 1
                    }
                    onStatusChanged: if (status !== Loader.Loading) slot.stopWaiting()
                    Component.onCompleted: {
                        // Built at the slot's width, so that its texts are laid out once.
                        setSource("LocaleCardView.qml", {
                            "width": slot.width,
                            "objectName": "card_" + slot.card.code,
                            "card": slot.card,
                            "languages": languages
                        })
                        if (status === Loader.Loading && !grid.lateShown) {
                            slot.late = true
                            slot.building = true
                            grid.lateBuilding += 1
                        }
                    }
                    // A page left before its last cards are built stops building them.
                    Component.onDestruction: {
                        slot.stopWaiting()
                        slot.source = ""
                    }
                    // A changed row gives its built card the new value. One still building reads the
                    // row's value as it is built: the "card" handed to setSource reads this property.
                    onCardChanged: if (slot.item) slot.item.card = slot.card
                }
            }
        }

        // The row that adds a language: below every card, so built after the page's first frame.
        // The cards held back follow it.
        Loader {
            id: addRow
            width: parent.width
            visible: grid.lateShown
            asynchronous: true
            Component.onCompleted: setSource("AddLanguageCard.qml", {"languages": languages})
            Component.onDestruction: addRow.source = ""
            onLoaded: languages.showAllCards()
        }
    }

    // The translation sheet of one locale, built afresh for each.
    Popup {
        id: translateSheet
        readonly property bool shown: languages.translating.length > 0
        parent: T.Overlay.overlay
        anchors.centerIn: parent
        padding: 0
        modal: true
        closePolicy: Popup.NoAutoClose
        clip: true
        onShownChanged: {
            if (shown) {
                // Sized from the window, so that the frame fits one smaller than the default.
                translateLoader.setSource(Qt.resolvedUrl("TranslateFlow.qml"), {
                    "locale": languages.translating,
                    "flowWindowSize": Qt.size(translateSheet.parent?.width ?? 1440, translateSheet.parent?.height ?? 900)
                })
                open()
            } else {
                close()
                translateLoader.source = ""
            }
        }
        T.Overlay.modal: MouseArea {
            onClicked: languages.translating = ""
            Rectangle {
                anchors.fill: parent
                color: Qt.rgba(0, 0, 0, Theme.dark ? 0.45 : 0.22)
            }
        }
        background: RoundRect {
            radius: 22
            color: Theme.glassStrong
        }
        contentItem: Loader {
            id: translateLoader
        }
        Connections {
            target: translateLoader.item
            ignoreUnknownSignals: true
            function onDismissed() { languages.translating = "" }
        }
    }

    ConfirmDialog {
        shown: languages.removing
        confirmation: languages.removeConfirmation
        onConfirmed: languages.confirmRemove()
        onCancelled: languages.cancelRemove()
    }
}
