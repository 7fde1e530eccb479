pragma ComponentBehavior: Bound
import QtQuick
import Velmo.Design
import Velmo.UI

// "All apps": the date, the greeting and three counts; the three ways to start a project; the
// project cards, or the sample app while there is none. Removing a project asks first.
Item {
    id: root

    readonly property bool dark: Theme.dark
    readonly property color accentText: dark ? Theme.palette.belly : Theme.palette.text
    readonly property int columns: 3

    implicitHeight: home.available ? column.implicitHeight : placeholder.implicitHeight

    HomeModel {
        id: home
        app: App
        active: root.visible
    }

    Component.onCompleted: {
        if (home.available)
            home.startIconFetch()
        else
            placeholder.setSource(Qt.resolvedUrl("../shell/PlaceholderScreen.qml"), {model: shell})
    }

    // Without the project store: what happened, in place of the page. Made only then.
    ShellModel {
        id: shell
        // Only the placeholder reads it: with the store open it follows nothing.
        app: home.available ? null : App
    }
    Loader {
        id: placeholder
        objectName: "storePlaceholder"
        width: root.width
        visible: !home.available
    }

    component Stat: Sticker {
        id: stat
        property int value
        property string label
        width: Math.max(72, statColumn.implicitWidth + 32)
        height: statColumn.implicitHeight + 20
        radius: 18
        outline: 2
        shadow: 4
        Column {
            id: statColumn
            anchors.centerIn: parent
            Text {
                text: stat.value
                font: BrandFonts.display(30, Font.Black)
                color: Theme.fg
            }
            Text {
                text: stat.label
                font: BrandFonts.text(11.5, Font.Normal)
                color: Theme.mute
            }
        }
    }

    Column {
        id: column
        width: root.width
        visible: home.available
        spacing: 18

        Rise {
            width: parent.width
            height: header.height
            Item {
                id: header
                width: parent.width
                height: Math.max(greeting.implicitHeight, stats.height)
                // Sized by a binding, not anchors: anchors apply only once the column is complete,
                // after its text was laid out at no width.
                Column {
                    id: greeting
                    width: parent.width - stats.width - 14
                    anchors.bottom: parent.bottom
                    spacing: 8
                    Text {
                        text: home.dateLine.toUpperCase()
                        font: BrandFonts.monoCapsLabel
                        color: root.accentText
                    }
                    Text {
                        width: parent.width
                        text: "Hoo's shipping this week?"
                        font: BrandFonts.displayHeading(56, -0.045)
                        color: Theme.fg
                        wrapMode: Text.WordWrap
                    }
                    Text {
                        width: parent.width
                        text: "Draft your next version, apply it to App Store Connect and submit for review, all from here."
                        font: BrandFonts.text(14, Font.Normal)
                        color: Theme.mute
                        wrapMode: Text.WordWrap
                    }
                }
                Row {
                    id: stats
                    anchors.right: parent.right
                    anchors.bottom: parent.bottom
                    anchors.bottomMargin: 4
                    spacing: 14
                    height: appsStat.height
                    Stat { id: appsStat; objectName: "appsStat"; value: home.appCount; label: home.appLabel }
                    Stat { objectName: "reviewStat"; value: home.inReviewCount; label: "in review" }
                    Stat { objectName: "blockingStat"; value: home.blockingCount; label: "blocking" }
                }
            }
        }

        Rise {
            delay: 0.03
            width: parent.width
            height: addRow.height
            Row {
                id: addRow
                width: parent.width
                spacing: 14
                readonly property real cardWidth: (width - 2 * spacing) / 3
                height: Math.max(scratch.implicitHeight, xcode.implicitHeight, asc.implicitHeight)
                AddCard {
                    id: scratch
                    objectName: "newProjectCard"
                    width: addRow.cardWidth
                    height: addRow.height
                    glyph: "+"
                    title: "Start from scratch"
                    subtitle: "Name it and go. No Apple account needed"
                    primary: true
                    tall: !home.hasProjects
                    onClicked: home.startNewProject()
                }
                AddCard {
                    id: xcode
                    objectName: "xcodeCard"
                    width: addRow.cardWidth
                    height: addRow.height
                    glyph: "\u2318"
                    title: "Open an Xcode project"
                    subtitle: "Reads it on this computer and shows what it found"
                    tall: !home.hasProjects
                    onClicked: home.startCodeImport()
                }
                AddCard {
                    id: asc
                    objectName: "importCard"
                    width: addRow.cardWidth
                    height: addRow.height
                    glyph: "\u21C4"
                    title: "Import from App Store Connect"
                    subtitle: home.importSubtitle
                    tall: !home.hasProjects
                    onClicked: home.importFromAppStoreConnect()
                }
            }
        }

        // The cards, three to a row, in the store's order.
        Grid {
            id: grid
            visible: home.hasProjects
            width: parent.width
            columns: root.columns
            columnSpacing: 18
            rowSpacing: 18
            readonly property real cardWidth: Math.max(10, (width - (columns - 1) * columnSpacing) / columns)
            Repeater {
                model: home.cards
                delegate: Rise {
                    id: cell
                    required property projectCardValue modelData
                    required property int index
                    delay: 0.05 * index
                    width: grid.cardWidth
                    height: card.item ? card.item.implicitHeight : 0
                    // Hidden until it fades in after the page's first frame: with motion it is built
                    // over the frames after that one (a later row's cards fade in later still, so
                    // none is seen before the row above it stands); at reduced motion, which shows
                    // it at once, with the page.
                    Loader {
                        id: card
                        width: cell.width
                        asynchronous: Motion.animates
                        Component.onCompleted: setSource("ProjectCard.qml", {
                            "objectName": "projectCard",
                            "width": cell.width,
                            "card": cell.modelData,
                            "metaLine": Qt.binding(() => home.metaLines[cell.index] ?? cell.modelData.metaLine)
                        })
                        // A page left before its cards are built stops building them.
                        Component.onDestruction: source = ""
                    }
                    Connections {
                        target: card.item
                        function onOpenRequested() { home.openProject(cell.modelData.id) }
                        function onRefreshRequested() { home.refreshProject(cell.modelData.id) }
                        function onRemoveRequested() { home.askToRemove(cell.modelData.id) }
                    }
                }
            }
        }

        Rise {
            visible: !home.hasProjects
            delay: 0.06
            width: parent.width
            height: sampleRow.implicitHeight
            Row {
                id: sampleRow
                anchors.horizontalCenter: parent.horizontalCenter
                spacing: 6
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    text: "Just looking?"
                    font: BrandFonts.text(13, Font.Normal)
                    color: Theme.mute
                }
                Text {
                    objectName: "exploreSample"
                    anchors.verticalCenter: parent.verticalCenter
                    text: "Explore a sample app"
                    font: BrandFonts.text(13, Font.DemiBold)
                    color: root.accentText
                    TapHandler { onTapped: home.exploreSample() }
                    Accessible.role: Accessible.Link
                    Accessible.name: text
                    activeFocusOnTab: true
                    KeyClick.onClicked: home.exploreSample()
                    HoverHandler { cursorShape: Qt.PointingHandCursor }
                }
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    text: "\u00B7 FoodCal, a made-up calorie tracker. Remove it any time."
                    font: BrandFonts.text(13, Font.Normal)
                    color: Theme.mute
                }
            }
        }
    }

    ConfirmDialog {
        shown: home.removing
        confirmation: home.removeConfirmation
        onConfirmed: home.confirmRemove()
        onCancelled: home.cancelRemove()
    }
}
