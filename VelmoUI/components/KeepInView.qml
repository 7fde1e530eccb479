import QtQuick

// Brings `target` into the view of the scrolling area that holds it (the page's or the sheet's),
// moving that area no more than it must: a sentence about what the user just did shows where the
// user is looking. Call `show()` once the sentence is set, or `expect()` when the user's pick is
// made and the sentence (`sentence`, bound to what `target` says) arrives later.
QtObject {
    id: keeper

    required property Item target
    property string sentence
    property bool expecting: false

    function expect() {
        keeper.expecting = true
    }

    onSentenceChanged: {
        if (keeper.expecting && keeper.sentence !== "") {
            keeper.expecting = false
            keeper.show()
        }
    }

    function scrollArea() {
        let flick = keeper.target ? keeper.target.parent : null
        while (flick && (flick.contentY === undefined || flick.contentItem === undefined))
            flick = flick.parent
        return flick
    }

    function show() {
        // After the layout has taken the sentence's height.
        Qt.callLater(keeper.showNow)
    }

    function showNow() {
        const flick = keeper.scrollArea()
        if (!flick)
            return
        // The positioners from the sentence up take its new height now, not at the next frame.
        for (let item = keeper.target; item && item !== flick.contentItem; item = item.parent) {
            if (item.forceLayout)
                item.forceLayout()
        }
        if (!keeper.target.visible)
            return
        const top = keeper.target.mapToItem(flick.contentItem, 0, 0).y
        const bottom = top + keeper.target.height
        const margin = 12
        let y = flick.contentY
        if (bottom + margin > y + flick.height)
            y = bottom + margin - flick.height
        if (top - margin < y)
            y = top - margin
        y = Math.max(0, Math.min(y, flick.contentHeight - flick.height))
        if (Math.abs(y - flick.contentY) > 0.5)
            flick.contentY = y
    }
}
