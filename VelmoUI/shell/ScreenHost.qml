pragma ComponentBehavior: Bound
import QtQuick
import Velmo.Design
import Velmo.UI

// The section the model shows: the page the section table names, or the placeholder while it
// names none. A page once built stays alive, hidden, while the same project and listing stay
// open, so that going back to it shows it at once; another project or listing drops every hidden
// page, and a page shown again is told so through its `appeared()` where it has one. Only the
// most recently shown pages are kept: every page alive costs memory and follows every save.
Item {
    id: root

    required property ShellModel model

    readonly property bool hasPage: model.screenPage.toString() !== ""
    // The shown page's frame (the column of the guided launch's card and the page), or the
    // placeholder.
    property Item shown: null

    implicitHeight: shown ? shown.implicitHeight : 0

    // How many pages stay built, the shown one included.
    readonly property int keptPages: 6
    // The pages built so far, in the order they were first shown: {name, page}.
    ListModel {
        id: pages
    }
    // Their names, least recently shown first.
    property var recent: []

    function indexOf(name) {
        for (let i = 0; i < pages.count; ++i) {
            if (pages.get(i).name === name)
                return i
        }
        return -1
    }

    function showCurrent() {
        if (!hasPage) {
            shown = placeholder.count > 0 ? placeholder.itemAt(0) : null
            return
        }
        const name = model.screenName
        let index = indexOf(name)
        if (index < 0) {
            pages.append({name: name, page: model.screenPage.toString()})
            index = pages.count - 1
        }
        const frame = page.itemAt(index)
        if (frame === shown)
            return
        shown = frame
        recent = recent.filter(kept => kept !== name).concat([name])
        while (recent.length > keptPages) {
            pages.remove(indexOf(recent[0]))
            recent = recent.slice(1)
        }
        if (frame)
            frame.appearedAgain()
    }

    // Every page but the shown one goes; the shown page follows the change itself.
    function dropHidden() {
        const keep = hasPage ? model.screenName : ""
        for (let i = pages.count - 1; i >= 0; --i) {
            if (pages.get(i).name !== keep)
                pages.remove(i)
        }
        recent = recent.filter(kept => kept === keep)
    }

    Connections {
        target: root.model
        function onContentChanged() { root.showCurrent() }
    }
    Connections {
        target: root.model.app
        function onProjectChanged() { root.dropHidden() }
        function onListingChanged() { root.dropHidden() }
    }
    Component.onCompleted: showCurrent()

    Repeater {
        id: page
        model: pages
        // The audit section has the guided launch's card above its page.
        delegate: Column {
            id: frame
            required property string name
            required property string page
            // Set once shown: the first showing is the page's own completion.
            property bool wasShown: false

            function appearedAgain() {
                if (wasShown && loader.item && typeof loader.item.appeared === "function")
                    loader.item.appeared()
                wasShown = true
            }

            visible: root.hasPage && root.model.screenName === name
            // A page is built at the host's width, so that its text is laid out once, not first
            // at no width. A hidden page keeps its width: it is laid out again only once shown,
            // not on every step of the sidebar's slide.
            width: root.width
            Binding on width {
                when: frame.visible
                value: root.width
                restoreMode: Binding.RestoreNone
            }
            spacing: launchCard.visible ? 18 : 0
            // Made in the audit's frame only: a hidden card would follow every save.
            Loader {
                id: launchCard
                active: frame.name === "audit"
                width: parent.width
                visible: active && item !== null && item.model.shown
                source: Qt.resolvedUrl("../autopilot/LaunchWithNobiCard.qml")
            }
            Loader {
                id: loader
                objectName: "page " + frame.name
                width: parent.width
                source: frame.page
            }
        }
    }

    Repeater {
        id: placeholder
        model: root.hasPage ? [] : [root.model.screenName]
        delegate: PlaceholderScreen {
            width: root.width
            model: root.model
        }
        onItemAdded: root.showCurrent()
    }
}
