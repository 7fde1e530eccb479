pragma ComponentBehavior: Bound
import QtQuick
import Velmo.Design
import Velmo.UI

// The section the model shows: the page the section table names, or the placeholder while it
// names none. Each section is its own page: leaving it destroys the page with its models and
// everything they run, and coming back builds it anew, so a section shown again starts as fresh
// as on its first showing (its reads, its motion, empty fields). Another project or listing keeps
// the shown page, which follows the change itself.
Item {
    id: root

    required property ShellModel model

    readonly property bool hasPage: model.screenPage.toString() !== ""
    // The shown page's frame (the column of the guided launch's card and the page), or the
    // placeholder.
    property Item shown: null

    implicitHeight: shown ? shown.implicitHeight : 0

    // Another section's page is about to be built: the scrolling area around it goes back to its
    // top first, so that the page appears at its top and may still move the view itself.
    signal showingAnother()

    // The shown page last, after the one just left while it waits to be destroyed: {name, page}.
    ListModel {
        id: pages
    }

    // Follows the model's section. Its notifications also come with every save, so a page is
    // replaced only when the section (or the page it names) is another one.
    function showCurrent() {
        if (!firstLayout.done)
            return
        const name = hasPage ? model.screenName : ""
        const url = hasPage ? model.screenPage.toString() : ""
        if (pages.count > 0 && pages.get(pages.count - 1).name === name && pages.get(pages.count - 1).page === url)
            return
        showingAnother()
        if (hasPage)
            pages.append({name: name, page: url})
        else
            shown = placeholder.count > 0 ? placeholder.itemAt(0) : null
        dropPending = pages.count > (hasPage ? 1 : 0)
    }

    // The page left is put out of sight at once and destroyed once the new one is on screen, so
    // that its teardown does not delay the switch; without a frame (a window not shown) a moment
    // later.
    property bool dropPending: false
    onDropPendingChanged: {
        if (dropPending)
            dropLater.restart()
    }
    function dropOld() {
        dropLater.stop()
        const keep = hasPage ? 1 : 0
        while (pages.count > keep)
            pages.remove(0)
        dropPending = false
        collectLater.restart()
    }
    // The script engine collects garbage once enough has been made since it last did, and left to
    // itself it does so in the middle of building a page, adding several milliseconds to a click.
    // Collected just after a page left is gone instead: its objects go too, and the next page
    // starts on an engine that has room.
    Timer {
        id: collectLater
        interval: 50
        onTriggered: gc()
    }
    Connections {
        target: root.Window.window
        enabled: root.dropPending
        function onFrameSwapped() { root.dropOld() }
    }
    Timer {
        id: dropLater
        interval: 250
        onTriggered: root.dropOld()
    }

    Connections {
        target: root.model
        function onContentChanged() { root.showCurrent() }
    }
    // The first page is built in the layout of the window's first frame, once the window has its
    // size, so that its text is laid out once, at the width it is shown at, and still in that frame.
    FirstLayout {
        id: firstLayout
        onDue: root.showCurrent()
    }

    Repeater {
        id: page
        model: pages
        onItemAdded: (index, item) => root.shown = item
        onItemRemoved: (index, item) => {
            if (root.shown === item)
                root.shown = null
        }
        // The audit section has the guided launch's card above its page.
        delegate: Column {
            id: frame
            required property string name
            required property string page

            readonly property bool isShown: frame === root.shown
            // Built at the host's width, so that its text is laid out once, not first at no width.
            width: root.width
            // The page left keeps its width until it goes: following the host's, as the sidebar
            // comes or goes, would lay its text out again in the frames that show the new page.
            onIsShownChanged: {
                if (!isShown)
                    width = width
            }
            // The page left is moved out of sight rather than hidden until it goes: hiding it would
            // tell each of its items, and drop each of their nodes, in the frame that shows the new
            // page. Hidden or not, a focused field keeps its focus until the page is destroyed.
            x: isShown ? 0 : -100000
            spacing: launchCard.visible ? 18 : 0
            // A control asks each item above it by name for a `locale` until one answers. The
            // window has none, so without this each control a page builds asks every item up to
            // the window. The answer is the window's: the default locale.
            readonly property var locale: Qt.locale()
            // Made in the audit's frame only.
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

    // Built from its file, whose types (the mascot's among them) load only when a section shows it:
    // the window's first frame shows a page.
    Repeater {
        id: placeholder
        model: root.hasPage ? [] : [root.model.screenName]
        delegate: Loader {
            width: root.width
            Component.onCompleted: setSource(Qt.resolvedUrl("PlaceholderScreen.qml"), {model: root.model})
        }
        onItemAdded: root.showCurrent()
    }
}
