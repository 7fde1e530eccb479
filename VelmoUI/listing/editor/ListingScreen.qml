pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Velmo.Design
import Velmo.UI

// The listing section: one locale of the open project's store listing as cards of rows under a
// readiness summary. A click on a row opens its editor under it; one row is open at a time.
Item {
    id: root
    objectName: "listingScreen"

    readonly property ListingScreenModel model: ListingScreenModel { app: App }
    // Narrow pages put the assistant button under the headline.
    readonly property bool stacked: width - assistant.width - 14 < 520

    implicitHeight: body.implicitHeight

    Component.onCompleted: {
        model.appeared()
        if (model.scrollTarget !== "")
            scrollDelay.start()
    }

    // The row in focus comes to the middle of the scrolling area once the cards have risen.
    Timer {
        id: scrollDelay
        interval: 350
        onTriggered: root.scrollToRow(root.model.scrollTarget)
    }
    NumberAnimation {
        id: scrolling
        property: "contentY"
        duration: 450
        easing.type: Easing.InOutQuad
    }

    // A row opened below an open editor moves up when that editor closes, perhaps above the top
    // edge: once the cards have taken their new heights, the open row comes back into view.
    Connections {
        target: root.model
        function onOpenChanged() { Qt.callLater(root.keepOpenInView) }
    }

    function layOut(item) {
        for (let i = 0; i < item.children.length; ++i)
            layOut(item.children[i])
        if (item.forceLayout)
            item.forceLayout()
    }

    function scrollArea() {
        let flick = root.parent
        while (flick && flick.contentY === undefined)
            flick = flick.parent
        return flick
    }

    function keepOpenInView() {
        if (root.model.open === "")
            return
        const flick = scrollArea()
        if (!flick)
            return
        layOut(cards)
        const target = findItem(cards, "row-" + root.model.open)
        if (!target)
            return
        const y = target.mapToItem(flick.contentItem, 0, 0).y
        if (y >= flick.contentY)
            return
        scrolling.stop()
        flick.contentY = Math.max(0, y - 12)
    }

    function findItem(item, name) {
        if (item.objectName === name)
            return item
        for (let i = 0; i < item.children.length; ++i) {
            const found = findItem(item.children[i], name)
            if (found)
                return found
        }
        return null
    }

    function scrollToRow(rowID) {
        const target = findItem(cards, "row-" + rowID)
        const flick = scrollArea()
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
        id: body
        width: root.width
        spacing: 18

        // Above the listing while the live version locks it; made only then.
        Loader {
            objectName: "versionGate"
            width: parent.width
            active: root.model.gateShown
            visible: active
            // By its file: Qt 6.4 refuses a bound inline component here.
            source: Qt.resolvedUrl("../../release/VersionGateCard.qml")
        }

        Rise {
            width: parent.width
            Item {
                id: header
                width: root.width
                height: root.stacked ? headerText.implicitHeight + 14 + assistant.height
                                     : Math.max(headerText.implicitHeight, assistant.height)
                Column {
                    id: headerText
                    anchors.bottom: root.stacked ? undefined : parent.bottom
                    width: root.stacked ? root.width : root.width - assistant.width - 14
                    spacing: 8
                    Text {
                        objectName: "eyebrow"
                        width: parent.width
                        elide: Text.ElideRight
                        text: root.model.eyebrow
                        font: BrandFonts.monoCapsLabel
                        color: Theme.dark ? Theme.palette.belly : Theme.palette.text
                    }
                    Text {
                        objectName: "summary"
                        width: parent.width
                        wrapMode: Text.Wrap
                        textFormat: Text.PlainText
                        text: root.model.summary
                        font: BrandFonts.displayHeading(root.width < 700 ? 36 : 50, -0.045)
                        color: Theme.fg
                    }
                }
                PillButton {
                    id: assistant
                    objectName: "assistantButton"
                    x: root.stacked ? 0 : header.width - width
                    anchors.bottom: parent.bottom
                    visible: root.model.showsAssistant
                    text: root.model.assistantTitle
                    style: "ink"
                    size: 13
                    onClicked: root.model.runAssistant()
                    ToolTip.visible: hovered
                    ToolTip.text: root.model.assistantTip
                }
            }
        }

        // Hidden until it fades in after the page's first frame: with motion it is built over the
        // frames after that one, and the rows under it wait for it, so as not to stand in its place
        // first. At reduced motion, which shows it at once, it is built with the page.
        Rise {
            width: parent.width
            delay: 0.1
            Loader {
                id: readiness
                width: root.width
                asynchronous: Motion.animates
                Component.onCompleted: setSource("ReadinessCard.qml", {
                    "objectName": "readinessCard",
                    "width": root.width,
                    "percent": Qt.binding(() => root.model.percent),
                    "fraction": Qt.binding(() => root.model.fraction),
                    "chips": Qt.binding(() => root.model.countChips)
                })
                // A page left before the card is built stops building it.
                Component.onDestruction: source = ""
            }
        }

        SendWithApply {
            objectName: "sendFooter"
            visible: root.model.showsFooter && model.shown && readiness.status !== Loader.Loading
            width: root.width
            app: App
        }

        // Made only while a notice is due.
        Repeater {
            model: root.model.linksNotice !== "" ? 1 : 0
            delegate: RoundRect {
                objectName: "linksNotice"
                visible: readiness.status !== Loader.Loading
                width: root.width
                height: Math.max(notice.implicitHeight, links.implicitHeight) + 20
                radius: 14
                color: Theme.pill
                Text {
                    id: notice
                    x: 14
                    anchors.verticalCenter: parent.verticalCenter
                    width: links.x - 12 - x
                    text: root.model.linksNotice
                    wrapMode: Text.Wrap
                    font: BrandFonts.text(12.5, Font.Normal)
                    color: Theme.fg
                }
                PillButton {
                    id: links
                    objectName: "useLinksButton"
                    x: parent.width - width - 14
                    anchors.verticalCenter: parent.verticalCenter
                    text: root.model.linksTitle
                    style: "line"
                    size: 12.5
                    onClicked: root.model.useLinks()
                }
            }
        }

        Column {
            id: cards
            width: root.width
            spacing: 18
            // Counted, not the list itself: a new list on every save would build every card and
            // its open editor afresh; this way the cards stay and take the new values.
            Repeater {
                model: root.model.groups.length
                delegate: Rise {
                    id: rise
                    required property int index
                    readonly property listingGroup modelData: root.model.groups[index]
                    width: cards.width
                    delay: 0.14 + 0.04 * index
                    // The first two cards fill the first screenful. With motion they fade in after
                    // the page's first frame, so they are built over the frames after it, as the
                    // rest always are; at reduced motion, which shows them at once, with the page.
                    Loader {
                        id: card
                        width: rise.width
                        asynchronous: rise.index >= 2 || Motion.animates
                        Component.onCompleted: setSource("GroupCard.qml", {"group": rise.modelData, "screen": root.model})
                        // A page left before its last cards are built stops building them.
                        Component.onDestruction: source = ""
                    }
                    Binding {
                        target: card.item
                        property: "group"
                        value: rise.modelData
                        when: card.item !== null
                    }
                }
            }
        }
    }
}
