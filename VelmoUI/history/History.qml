pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Velmo.Design
import Velmo.UI

// The history section: the snapshots of the open listing compared with the draft, and the change
// timeline of one field. Every restore is a local edit; nothing here reaches Apple.
Item {
    id: root

    readonly property bool dark: Theme.dark
    readonly property color tint: Qt.rgba(Theme.palette.body.r, Theme.palette.body.g, Theme.palette.body.b,
                                          dark ? 0.2 : 0.12)
    readonly property color accentText: dark ? Theme.palette.belly : Theme.palette.text
    // Beside each other from this width, else the comparison goes under the list.
    readonly property bool compact: width < 860

    function struck(f: font): font {
        f.strikeout = true
        return f
    }

    implicitHeight: history.available ? content.implicitHeight : placeholder.implicitHeight

    HistoryModel {
        id: history
        app: App
        active: root.visible
    }

    // Without the store or an open app: the stand-in page only.
    PlaceholderSlot {
        id: placeholder
        width: root.width
        shown: !history.available
    }

    Column {
        id: content
        width: root.width
        visible: history.available
        spacing: 18

        // Header
        Rise {
            width: parent.width
            Item {
                width: root.width
                implicitHeight: Math.max(headerText.implicitHeight, tabs.height)
                height: implicitHeight
                Column {
                    id: headerText
                    width: parent.width - tabs.width - 16
                    spacing: 8
                    Text {
                        text: "History · stored on this computer"
                        font: BrandFonts.monoCapsLabel
                        color: root.accentText
                    }
                    Text {
                        width: parent.width
                        text: "Every version. Every field. Undoable."
                        font: BrandFonts.displayHeading(50, -0.045)
                        color: Theme.fg
                        wrapMode: Text.WordWrap
                        lineHeight: 0.95
                    }
                }
                RoundRect {
                    id: tabs
                    anchors.right: parent.right
                    anchors.bottom: parent.bottom
                    width: 220
                    height: 30
                    radius: 9
                    color: Theme.pill
                    border.width: 1
                    border.color: Theme.line
                    Row {
                        anchors.fill: parent
                        anchors.margins: 2
                        Repeater {
                            model: ["By update", "By field"]
                            delegate: RoundRect {
                                id: segment
                                required property string modelData
                                required property int index
                                readonly property bool chosen: history.tab === index
                                objectName: index === 0 ? "tabByUpdate" : "tabByField"
                                width: (tabs.width - 4) / 2
                                height: tabs.height - 4
                                radius: 7
                                color: chosen ? Theme.glassStrong : "transparent"
                                Accessible.role: Accessible.PageTab
                                Accessible.name: modelData
                                Accessible.selected: chosen
                                activeFocusOnTab: true
                                KeyClick.onClicked: history.tab = segment.index
                                border.width: chosen ? 1 : 0
                                border.color: Theme.line
                                Text {
                                    anchors.centerIn: parent
                                    text: segment.modelData
                                    font: BrandFonts.text(12, segment.chosen ? Font.DemiBold : Font.Normal)
                                    color: segment.chosen ? Theme.fg : Theme.mute
                                }
                                MouseArea {
                                    anchors.fill: parent
                                    onClicked: history.tab = segment.index
                                }
                            }
                        }
                    }
                }
            }
        }

        // Checkpoint row
        Row {
            spacing: 8
            TextField {
                id: nameField
                objectName: "checkpointName"
                width: Math.min(300, root.width - saveButton.width - 8)
                anchors.verticalCenter: parent.verticalCenter
                placeholderText: "Checkpoint name, e.g. Before launch"
                placeholderTextColor: Theme.placeholder
                text: history.checkpointName
                onTextEdited: history.checkpointName = text
                font: BrandFonts.text(13, Font.Normal)
                color: Theme.fg
                background: RoundRect {
                    implicitHeight: 30
                    radius: 8
                    color: Theme.field
                    border.width: 1
                    border.color: nameField.activeFocus ? Theme.palette.body : Theme.line
                }
            }
            PillButton {
                id: saveButton
                objectName: "saveCheckpoint"
                anchors.verticalCenter: parent.verticalCenter
                text: "Save checkpoint"
                style: "ink"
                size: 12.5
                onClicked: history.saveCheckpoint()
            }
        }

        // Version banner
        RoundRect {
            visible: history.bannerShown
            width: parent.width
            height: banner.implicitHeight + 24
            radius: 14
            color: root.tint
            Item {
                id: banner
                x: 12
                y: 12
                width: parent.width - 24
                implicitHeight: Math.max(bannerText.implicitHeight, goingOut.implicitHeight)
                height: implicitHeight
                Flow {
                    id: bannerText
                    anchors.verticalCenter: parent.verticalCenter
                    width: parent.width - goingOut.width - 10
                    spacing: 10
                    Text {
                        text: history.bannerTitle
                        font: BrandFonts.text(13, Font.Bold)
                        color: Theme.fg
                    }
                    Text {
                        width: Math.min(implicitWidth, bannerText.width)
                        text: "Everything it sends to App Review, the build and the checklist are in one place."
                        font: BrandFonts.text(12, Font.Normal)
                        color: Theme.mute
                        wrapMode: Text.WordWrap
                    }
                }
                PillButton {
                    id: goingOut
                    objectName: "seeWhatsGoingOut"
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    text: "See what's going out →"
                    style: "accent"
                    size: 12
                    onClicked: history.seeWhatsGoingOut()
                }
            }
        }

        // By update
        Grid {
            visible: history.tab === 0
            columns: root.compact ? 1 : 2
            columnSpacing: 14
            rowSpacing: 14
            width: parent.width

            Column {
                id: list
                width: root.compact ? root.width : 380
                spacing: 8

                Sticker {
                    width: parent.width
                    height: draftRow.implicitHeight + 24
                    radius: 14
                    fill: root.tint
                    outline: 1.5
                    shadow: 3
                    Item {
                        id: draftRow
                        x: 12
                        y: 12
                        width: parent.width - 24
                        implicitHeight: Math.max(draftText.implicitHeight, draftScore.implicitHeight)
                        RoundRect {
                            id: dot
                            anchors.verticalCenter: parent.verticalCenter
                            width: 12
                            height: 12
                            radius: 6
                            color: Theme.palette.body
                        }
                        Column {
                            id: draftText
                            anchors.left: dot.right
                            anchors.leftMargin: 12
                            anchors.right: draftScore.left
                            anchors.rightMargin: 12
                            anchors.verticalCenter: parent.verticalCenter
                            spacing: 2
                            Text {
                                width: parent.width
                                text: history.draftTitle
                                font: BrandFonts.text(13.5, Font.DemiBold)
                                color: Theme.fg
                                elide: Text.ElideRight
                            }
                            Text {
                                width: parent.width
                                text: history.draftStatus
                                font: BrandFonts.text(11.5, Font.Normal)
                                color: Theme.mute
                                elide: Text.ElideRight
                            }
                        }
                        Text {
                            id: draftScore
                            anchors.right: parent.right
                            anchors.verticalCenter: parent.verticalCenter
                            text: history.currentScore
                            font: BrandFonts.display(20, Font.Black)
                            color: Theme.fg
                        }
                    }
                }

                // The snapshots are one Tab stop, the one selected (the first while none is); Up
                // and Down select the one above or below, which keeps the focus.
                Repeater {
                    id: snapshotCards
                    readonly property bool anySelected: {
                        for (let i = 0; i < history.snapshots.length; ++i) {
                            if (history.snapshots[i].selected)
                                return true
                        }
                        return false
                    }
                    function step(from: int, by: int) {
                        const to = from + by
                        if (to < 0 || to >= history.snapshots.length)
                            return
                        history.selectedSnapshot = history.snapshots[to].id
                        snapshotCards.itemAt(to)?.forceActiveFocus(Qt.TabFocusReason)
                    }
                    model: history.snapshots
                    delegate: RoundRect {
                        id: card
                        required property historySnapshot modelData
                        required property int index
                        objectName: "snapshot" + index
                        width: list.width
                        height: cardRow.implicitHeight + 24
                        radius: 14
                        color: modelData.selected ? root.tint : Theme.glass
                        border.width: modelData.selected ? 2 : 1
                        border.color: modelData.selected ? Theme.palette.body : Theme.line
                        Item {
                            id: cardRow
                            x: 12
                            y: 12
                            width: parent.width - 24
                            implicitHeight: Math.max(cardText.implicitHeight, 22)
                            RoundRect {
                                id: markCircle
                                anchors.verticalCenter: parent.verticalCenter
                                width: 22
                                height: 22
                                radius: 11
                                color: card.modelData.markColor === "success" ? Theme.success
                                     : card.modelData.markColor === "body" ? Theme.palette.body : Theme.warning
                                Text {
                                    anchors.centerIn: parent
                                    text: card.modelData.mark
                                    font: BrandFonts.text(11, Font.Bold)
                                    color: "white"
                                }
                            }
                            Column {
                                id: cardText
                                anchors.left: markCircle.right
                                anchors.leftMargin: 12
                                anchors.right: cardScore.left
                                anchors.rightMargin: 12
                                anchors.verticalCenter: parent.verticalCenter
                                spacing: 2
                                Text {
                                    width: parent.width
                                    text: card.modelData.label
                                    font: BrandFonts.text(13, Font.DemiBold)
                                    color: Theme.fg
                                    elide: Text.ElideRight
                                }
                                Text {
                                    width: parent.width
                                    text: card.modelData.meta
                                    font: BrandFonts.mono(10.5, Font.Medium)
                                    color: Theme.mute
                                    elide: Text.ElideRight
                                }
                            }
                            Text {
                                id: cardScore
                                anchors.right: parent.right
                                anchors.verticalCenter: parent.verticalCenter
                                text: card.modelData.score
                                // An empty score is 0 wide by itself: no width of its own to loop over.
                                visible: text !== ""
                                font: BrandFonts.display(18, Font.Black)
                                color: Theme.fg
                            }
                        }
                        MouseArea {
                            anchors.fill: parent
                            onClicked: history.selectedSnapshot = card.modelData.id
                        }
                        Accessible.role: Accessible.Button
                        Accessible.name: card.modelData.label
                        Accessible.selected: modelData.selected
                        activeFocusOnTab: modelData.selected || activeFocus || (index === 0 && !snapshotCards.anySelected)
                        KeyClick.onClicked: history.selectedSnapshot = card.modelData.id
                        Keys.onUpPressed: snapshotCards.step(card.index, -1)
                        Keys.onDownPressed: snapshotCards.step(card.index, 1)
                    }
                }
            }

            // The comparison of the snapshot picked: built only while one is.
            Repeater {
                model: history.comparisonShown ? 1 : 0
                delegate: Sticker {
                    id: comparison
                    width: root.compact ? root.width : root.width - list.width - 14
                    height: compareColumn.implicitHeight + 36
                    radius: 22
                    fill: Theme.glass
                    outline: 2
                    shadow: 5
                    Column {
                        id: compareColumn
                        x: 18
                        y: 18
                        width: parent.width - 36
                        spacing: 10

                        Item {
                            width: parent.width
                            height: Math.max(compareTitle.implicitHeight, restoreAll.implicitHeight)
                            Text {
                                id: compareTitle
                                anchors.left: parent.left
                                anchors.right: restoreAll.visible ? restoreAll.left : parent.right
                                anchors.rightMargin: 10
                                anchors.verticalCenter: parent.verticalCenter
                                text: history.comparisonTitle
                                font: BrandFonts.display(17, Font.Bold)
                                color: Theme.fg
                                wrapMode: Text.WordWrap
                            }
                            PillButton {
                                id: restoreAll
                                objectName: "restoreAll"
                                visible: history.canRestoreAll
                                anchors.right: parent.right
                                anchors.verticalCenter: parent.verticalCenter
                                text: "Restore all as a draft"
                                style: "line"
                                size: 12
                                onClicked: history.restoreAll()
                            }
                        }
                        Text {
                            visible: !history.comparisonReadable
                            width: parent.width
                            text: "This snapshot can't be read."
                            font: BrandFonts.text(12.5, Font.Normal)
                            color: Theme.mute
                            wrapMode: Text.WordWrap
                        }
                        Text {
                            visible: history.comparisonReadable && history.differences.length === 0
                            width: parent.width
                            text: "Identical to your current draft."
                            font: BrandFonts.text(12.5, Font.Normal)
                            color: Theme.mute
                        }
                        Repeater {
                            model: history.differences
                            delegate: RoundRect {
                                id: block
                                required property historyDifference modelData
                                required property int index
                                width: compareColumn.width
                                height: blockColumn.implicitHeight + 20
                                radius: 12
                                color: Theme.pill
                                Column {
                                    id: blockColumn
                                    x: 10
                                    y: 10
                                    width: parent.width - 20
                                    spacing: 4
                                    Item {
                                        width: parent.width
                                        height: Math.max(fieldLabel.implicitHeight, revert.implicitHeight)
                                        Row {
                                            id: fieldLabel
                                            anchors.verticalCenter: parent.verticalCenter
                                            spacing: 6
                                            Text {
                                                anchors.verticalCenter: parent.verticalCenter
                                                text: block.modelData.label
                                                font: BrandFonts.text(12.5, Font.DemiBold)
                                                color: Theme.fg
                                            }
                                            Text {
                                                anchors.verticalCenter: parent.verticalCenter
                                                visible: block.modelData.otherLocale
                                                text: block.modelData.localeCode
                                                font: BrandFonts.mono(10.5, Font.Medium)
                                                color: root.accentText
                                            }
                                        }
                                        PillButton {
                                            id: revert
                                            objectName: "revert" + block.index
                                            anchors.right: parent.right
                                            anchors.verticalCenter: parent.verticalCenter
                                            text: "Revert this field"
                                            style: "soft"
                                            size: 11.5
                                            onClicked: history.revertField(block.modelData.field, block.modelData.localeCode)
                                        }
                                    }
                                    Text {
                                        width: parent.width
                                        text: block.modelData.snapshotLine
                                        font: BrandFonts.text(12, Font.Normal)
                                        color: Theme.mute
                                        wrapMode: Text.Wrap
                                        maximumLineCount: 3
                                        elide: Text.ElideRight
                                    }
                                    Text {
                                        width: parent.width
                                        text: block.modelData.draftLine
                                        font: BrandFonts.text(12, Font.Normal)
                                        color: Theme.fg
                                        wrapMode: Text.Wrap
                                        maximumLineCount: 3
                                        elide: Text.ElideRight
                                    }
                                }
                            }
                        }
                        Repeater {
                            model: [history.addedLocalesNote, history.removedLocalesNote]
                            delegate: Text {
                                required property string modelData
                                objectName: "localesNote"
                                visible: modelData !== ""
                                width: parent ? parent.width : 0
                                text: modelData
                                font: BrandFonts.text(12, Font.Normal)
                                color: Theme.fg
                                wrapMode: Text.WordWrap
                            }
                        }
                        Text {
                            visible: history.comparisonReadable
                            width: parent.width
                            text: "Reverts become new, auditable changes. Apple isn't touched until you apply."
                            font: BrandFonts.text(11, Font.Normal)
                            color: Theme.mute
                            wrapMode: Text.WordWrap
                        }
                    }
                }
            }
        }

        // By field, made only while it is the tab shown
        Repeater {
            model: history.tab === 1 ? 1 : 0
            delegate: Column {
                id: byField
                width: content.width
                spacing: 10

                ComboBox {
                    id: fieldMenu
                    objectName: "fieldChooser"
                    width: Math.min(320, parent.width)
                    model: history.fieldLabels
                    currentIndex: history.fieldIndex
                    font: BrandFonts.text(12.5, Font.Medium)
                    delegate: PlainChoice { comboBox: fieldMenu }
                    onActivated: index => history.fieldIndex = index
                    background: RoundRect {
                        implicitHeight: 32
                        radius: 10
                        color: Theme.field
                        border.width: 1
                        border.color: fieldMenu.hovered ? Theme.inkBorder : Theme.line
                    }
                    contentItem: Text {
                        leftPadding: 12
                        rightPadding: fieldMenu.indicator.width + 8
                        text: "Field: " + fieldMenu.displayText
                        font: fieldMenu.font
                        color: Theme.fg
                        verticalAlignment: Text.AlignVCenter
                        elide: Text.ElideRight
                    }
                    indicator: Text {
                        x: fieldMenu.width - width - 12
                        y: (fieldMenu.height - height) / 2
                        text: "▾"
                        font: BrandFonts.text(12, Font.Bold)
                        color: Theme.mute
                    }
                }
                Text {
                    visible: history.timelineRows.count === 0
                    text: history.timelineEmptyText
                    font: BrandFonts.text(12.5, Font.Normal)
                    color: Theme.mute
                }
                // The whole timeline's height, under a view that covers only the part of it the page's
                // scroller shows and creates only those rows. The view is a child of the scroller, not
                // of the page it scrolls, so that a frame of scrolling moves the rows once (the view's
                // content), not also the page and the view's own place.
                Item {
                    id: timelineArea
                    objectName: "timelineArea"
                    width: root.width
                    height: timelineView.count > 0 ? timelineView.contentHeight : 0

                    // The page's scroller, if any; without one every row is shown.
                    readonly property Item scroller: {
                        for (let item = root.parent; item; item = item.parent) {
                            if (item.contentItem !== undefined && item.contentY !== undefined && item.flicking !== undefined)
                                return item
                        }
                        return null
                    }
                    // The scroller's height, not the part of it the list fills: the list's height follows
                    // the rows the view has made, which follow the view's height. Nothing is shown once
                    // the page has left the window (a section left, its page waiting to be destroyed).
                    readonly property real shownHeight: scroller ? scroller.height : Window.window ? height : 0

                    // Tab and Shift+Tab go from a row's button to the next or previous row's, made first
                    // where the view hasn't made it yet: the view makes only the rows near the part shown
                    // and reuses them in any order, so the order of its items isn't the rows'. Past either
                    // end focus leaves the timeline for what comes after or before it.
                    function tabFrom(row: Item, forward: bool) {
                        const index = row.index + (forward ? 1 : -1)
                        if (index >= 0 && index < timelineView.count) {
                            if (!timelineView.itemAtIndex(index) && scroller) {
                                // The row starts a spacing past this one's edge: a point of it scrolled into
                                // view makes it.
                                const edge = row.mapToItem(scroller.contentItem, 0, forward
                                                           ? row.height + timelineView.spacing + 1
                                                           : -timelineView.spacing - 1).y
                                scroller.contentY = forward ? Math.max(scroller.contentY, edge - scroller.height)
                                                            : Math.min(scroller.contentY, edge)
                            }
                            if (focusRow(index, forward))
                                return
                        }
                        leave(row.button, forward)
                    }
                    // The row whose button had focus when the view let the row go, to be shown again as
                    // another entry: focus waits on the view meanwhile, and Tab and Shift+Tab go on from
                    // that row to the nearest one shown.
                    property int heldIndex: -1
                    function holdFocus(row: Item) {
                        heldIndex = row.index
                        // The view is a focus scope: what it gives its focus to is its own.
                        row.button.focus = false
                        timelineView.forceActiveFocus()
                    }
                    function tabFromHeld(forward: bool) {
                        const shown = shownRows()
                        const index = forward ? Math.max(heldIndex + 1, shown.first) : Math.min(heldIndex - 1, shown.last)
                        if (shown.first < 0 || index < shown.first || index > shown.last || !focusRow(index, forward))
                            leave(timelineView, forward)
                    }
                    // The first and last rows shown, at the view's edges or a spacing in from them; -1
                    // for none.
                    function shownRows() {
                        const shownAt = (y, step) => {
                            const index = timelineView.indexAt(1, y)
                            return index >= 0 ? index : timelineView.indexAt(1, y + step)
                        }
                        const first = shownAt(timelineView.contentY, timelineView.spacing)
                        const last = shownAt(timelineView.contentY + timelineView.height - 1, -timelineView.spacing)
                        return {first: first, last: first >= 0 && last < 0 ? timelineView.count - 1 : last}
                    }
                    function focusRow(index: int, forward: bool): bool {
                        const row = timelineView.itemAtIndex(index)
                        if (row)
                            row.button.forceActiveFocus(forward ? Qt.TabFocusReason : Qt.BacktabFocusReason)
                        return row !== null
                    }
                    // Focus to the first item after `from` (before, backwards) outside the timeline.
                    function leave(from: Item, forward: bool) {
                        const inTimeline = item => {
                            for (let up = item; up; up = up.parent) {
                                if (up === timelineView)
                                    return true
                            }
                            return false
                        }
                        let other = from.nextItemInFocusChain(forward)
                        for (let hops = 0; other && other !== from && inTimeline(other) && hops < 1000; ++hops)
                            other = other.nextItemInFocusChain(forward)
                        if (other && !inTimeline(other))
                            other.forceActiveFocus(forward ? Qt.TabFocusReason : Qt.BacktabFocusReason)
                    }
                    // The view over the part of the area the scroller shows, its content following the part
                    // scrolled past.
                    ViewFollower {
                        area: timelineArea
                        scroller: timelineArea.scroller
                        view: timelineView
                    }

                    // The window's grid under the rows, left out under their faces while they scroll.
                    GridBackdrop {
                        parent: timelineView.parent
                        z: -1
                        x: timelineView.x
                        y: timelineView.y
                        width: timelineView.width
                        height: timelineView.height
                        view: timelineView
                    }

                    ListView {
                        id: timelineView
                        objectName: "timeline"
                        parent: timelineArea.scroller ? timelineArea.scroller : timelineArea
                        visible: timelineArea.visible
                        width: timelineArea.width
                        height: timelineArea.shownHeight
                        interactive: false
                        // A row scrolled out is kept to show the next entry that comes in, or another
                        // field's: making one anew costs more than the frame that shows it.
                        reuseItems: true
                        // Nothing made ahead of the part shown: a row coming in is made, or reused, in
                        // the frame that shows it, and rows held ahead would be moved and walked in every
                        // frame of scrolling.
                        cacheBuffer: 0
                        spacing: 10
                        model: history.timelineRows
                        Keys.onTabPressed: timelineArea.tabFromHeld(true)
                        Keys.onBacktabPressed: timelineArea.tabFromHeld(false)

                        delegate: Sticker {
                            id: change
                            required property string changeID
                            required property string mark
                            required property string meta
                            required property string before
                            required property string after
                            required property int index
                            readonly property Item button: useValue
                            // Let go and kept for reuse, it takes no focus along to the entry it shows next.
                            ListView.onPooled: {
                                if (useValue.activeFocus)
                                    timelineArea.holdFocus(change)
                            }
                            width: timelineView.width
                            height: changeRow.implicitHeight + 24
                            radius: 14
                            fill: Theme.glass
                            outline: 1.5
                            shadow: 3
                            Item {
                                id: changeRow
                                x: 12
                                y: 12
                                width: parent.width - 24
                                implicitHeight: Math.max(changeText.implicitHeight, 24)
                                RoundRect {
                                    id: actor
                                    width: 24
                                    height: 24
                                    radius: 12
                                    color: root.tint
                                    Text {
                                        anchors.centerIn: parent
                                        text: change.mark
                                        font: BrandFonts.text(12, Font.Bold)
                                        color: Theme.fg
                                    }
                                }
                                // Stacked by bindings, not by a Column, which places its items only in
                                // the frame's layout pass: the row has its height when the view makes it,
                                // so the view's estimate of the rows it has not made holds still.
                                Item {
                                    id: changeText
                                    anchors.left: actor.right
                                    anchors.leftMargin: 12
                                    anchors.right: useValue.left
                                    anchors.rightMargin: 12
                                    implicitHeight: afterText.y + afterText.height
                                    Text {
                                        id: metaText
                                        width: parent.width
                                        text: change.meta
                                        font: BrandFonts.mono(10.5, Font.Medium)
                                        color: Theme.mute
                                        wrapMode: Text.Wrap
                                        maximumLineCount: 2
                                        elide: Text.ElideRight
                                    }
                                    Text {
                                        id: beforeText
                                        y: metaText.height + 3
                                        width: parent.width
                                        text: change.before
                                        font: root.struck(BrandFonts.text(12, Font.Normal))
                                        color: Theme.mute
                                        wrapMode: Text.Wrap
                                        maximumLineCount: 2
                                        elide: Text.ElideRight
                                    }
                                    Text {
                                        id: afterText
                                        y: beforeText.y + beforeText.height + 3
                                        width: parent.width
                                        text: change.after
                                        font: BrandFonts.text(12.5, Font.Normal)
                                        color: Theme.fg
                                        wrapMode: Text.Wrap
                                        maximumLineCount: 3
                                        elide: Text.ElideRight
                                    }
                                }
                                PillButton {
                                    id: useValue
                                    objectName: "useValue" + change.index
                                    anchors.right: parent.right
                                    text: "Use this value"
                                    style: "soft"
                                    size: 11.5
                                    onClicked: history.useValue(change.changeID)
                                    Keys.onTabPressed: timelineArea.tabFrom(change, true)
                                    Keys.onBacktabPressed: timelineArea.tabFrom(change, false)
                                }
                            }
                        }
                    }
                }
            }
        }
    }
}
