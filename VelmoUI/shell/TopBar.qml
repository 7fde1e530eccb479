pragma ComponentBehavior: Bound
import QtQml.Models
import QtQuick
import QtQuick.Templates as T
import Velmo.Design
import Velmo.UI

// The strip across the top of the main column: all apps, settings and help; the breadcrumb and the
// locale being edited; on app screens the waiting changes, the version, the sync pill and Nobi.
// Where room is short the right-hand group steps down from full to short to minimal texts, the
// locale pill drops its name and the breadcrumb drops the app's name, in that order of priority.
Item {
    id: bar

    required property ShellModel model
    readonly property bool compact: model.compactLayout

    height: 64

    // The assistant pill's key, while the pill is offered.
    Shortcut {
        sequence: "Ctrl+K"
        context: Qt.ApplicationShortcut
        enabled: bar.model.askShown
        onActivated: bar.model.askNobi()
    }

    // The bar is the window's title bar: drag to move, double-click to zoom.
    MouseArea {
        anchors.fill: parent
        onPressed: bar.Window.window?.startSystemMove()
        onDoubleClicked: {
            const window = bar.Window.window
            if (window)
                window.visibility === Window.Maximized ? window.showNormal() : window.showMaximized()
        }
    }

    // Its width at each level is summed from its texts by RightGroupWidth below: a capsule's
    // padding changed here changes there too.
    component RightGroup: Row {
        id: group
        property int level: 0
        spacing: 10
        height: 64

        Item {
            visible: bar.model.pendingShown
            anchors.verticalCenter: parent.verticalCenter
            width: pending.implicitWidth + 24
            height: pending.implicitHeight + 12
            objectName: "pendingPill"
            Accessible.role: Accessible.Button
            Accessible.name: pending.text
            activeFocusOnTab: true
            KeyClick.onClicked: bar.model.showSectionNamed("preview")
            RoundRect { anchors.fill: parent; radius: height / 2; color: Theme.palette.body }
            Text {
                id: pending
                anchors.centerIn: parent
                text: bar.model.pendingTexts[group.level]
                font: BrandFonts.text(12.5, Font.DemiBold)
                color: Theme.palette.onAccent
            }
            MouseArea {
                id: pendingArea
                anchors.fill: parent
                hoverEnabled: true
                onClicked: bar.model.showSectionNamed("preview")
            }
            T.ToolTip.visible: pendingArea.containsMouse
            T.ToolTip.delay: 600
            T.ToolTip.text: bar.model.texts.pendingHelp
        }
        Item {
            visible: bar.model.versionShown
            anchors.verticalCenter: parent.verticalCenter
            width: version.implicitWidth + 20
            height: version.implicitHeight + 10
            objectName: "versionPill"
            Accessible.role: Accessible.Button
            Accessible.name: version.text
            activeFocusOnTab: true
            KeyClick.onClicked: bar.model.showSectionNamed("updates")
            RoundRect {
                anchors.fill: parent
                radius: height / 2
                color: Qt.rgba(Theme.warning.r, Theme.warning.g, Theme.warning.b, 0.14)
            }
            Text {
                id: version
                anchors.centerIn: parent
                text: bar.model.versionTexts[group.level]
                font: BrandFonts.mono(11.5, Font.DemiBold)
                color: Theme.warningText
            }
            MouseArea {
                id: versionArea
                anchors.fill: parent
                hoverEnabled: true
                onClicked: bar.model.showSectionNamed("updates")
            }
            T.ToolTip.visible: versionArea.containsMouse
            T.ToolTip.delay: 600
            T.ToolTip.text: bar.model.versionHelp
        }
        SyncPill {
            anchors.verticalCenter: parent.verticalCenter
            model: bar.model
            label: bar.syncLabel(group.level)
        }
        Item {
            visible: bar.model.askShown
            anchors.verticalCenter: parent.verticalCenter
            width: ask.implicitWidth + 24
            height: ask.implicitHeight + 12
            readonly property color body: Theme.palette.body
            objectName: "askPill"
            Accessible.role: Accessible.Button
            Accessible.name: ask.text
            activeFocusOnTab: true
            KeyClick.onClicked: bar.model.askNobi()
            RoundRect {
                anchors.fill: parent
                radius: height / 2
                color: Qt.rgba(parent.body.r, parent.body.g, parent.body.b, Theme.dark ? 0.2 : 0.12)
                border.width: 1
                border.color: Qt.rgba(parent.body.r, parent.body.g, parent.body.b, 0.4)
            }
            Text {
                id: ask
                anchors.centerIn: parent
                text: bar.model.askTexts[group.level]
                font: BrandFonts.text(12.5, Font.DemiBold)
                color: Theme.fg
            }
            T.ToolTip.visible: askArea.containsMouse
            T.ToolTip.delay: 600
            T.ToolTip.text: bar.model.texts.askHelp
            MouseArea {
                id: askArea
                objectName: "askNobi"
                anchors.fill: parent
                hoverEnabled: true
                onClicked: bar.model.askNobi()
            }
        }
    }

    // The sync pill's text at a level of the right-hand group: a compact bar shows at most the short
    // texts.
    function syncLabel(level) {
        const shown = bar.compact ? Math.max(level, 1) : level
        return bar.model.syncDownloading ? bar.model.syncProgressTexts[Math.min(shown, 2)] ?? ""
                                         : (shown > 0 ? "" : bar.model.syncText)
    }

    // A row's natural width, summed as Row sums it: each shown child's width (null: hidden; a row
    // leaves out what has no width too), the spacing between.
    function rowWidth(widths, spacing) {
        let width = 0
        let shown = 0
        for (const each of widths) {
            if (each === null || each === 0)
                continue
            width += each
            width += spacing
            ++shown
        }
        return shown > 0 ? width - spacing : 0
    }

    // The right-hand group's natural width at one level, from the texts it would show: the
    // group's capsules add their padding to them, in RightGroup and SyncPill.
    component RightGroupWidth: Item {
        id: measure
        property int level: 0
        readonly property real naturalWidth: bar.rowWidth([
            bar.model.pendingShown ? pendingText.implicitWidth + 24 : null,
            bar.model.versionShown ? versionText.implicitWidth + 20 : null,
            bar.model.syncShown
                ? bar.rowWidth([syncGlyph.implicitWidth, syncText.text !== "" ? syncText.implicitWidth : null], 6) + 20
                : null,
            bar.model.askShown ? askText.implicitWidth + 24 : null], 10)
        Text { id: pendingText; text: bar.model.pendingTexts[measure.level]; font: BrandFonts.text(12.5, Font.DemiBold) }
        Text { id: versionText; text: bar.model.versionTexts[measure.level]; font: BrandFonts.mono(11.5, Font.DemiBold) }
        Text { id: syncGlyph; text: "↻"; font: BrandFonts.text(12, Font.Bold) }
        Text { id: syncText; text: bar.syncLabel(measure.level); font: BrandFonts.text(12, Font.Medium) }
        Text { id: askText; text: bar.model.askTexts[measure.level]; font: BrandFonts.text(12.5, Font.DemiBold) }
    }

    // Each alternative measured at its natural width from its texts alone, out of sight and out of
    // the pointer's reach.
    Item {
        x: -10000
        opacity: 0
        enabled: false
        RightGroupWidth { id: measureFull; level: 0 }
        RightGroupWidth { id: measureShort; level: 1 }
        RightGroupWidth { id: measureMinimal; level: 2 }
        // The locale pill's texts, as LocalePill lays them out, with or without the locale's name.
        Text { id: measureGlobe; text: "🌐"; font: BrandFonts.text(13, Font.Normal) }
        Text { id: measureLocale; text: App.openAppSummary.locale; font: BrandFonts.mono(12, Font.Bold) }
        Text { id: measureLocaleName; text: App.openAppSummary.localeName; font: BrandFonts.text(12.5, Font.Medium) }
        Text { id: measureReadiness; text: App.openAppSummary.localeReadiness + "%"; font: BrandFonts.mono(11, Font.Bold) }
        Text { id: measureArrow; text: "▼"; font: BrandFonts.text(10, Font.Normal) }
        Text { id: measureTitle; text: bar.model.screenTitle; font: BrandFonts.text(13, Font.Bold) }
        Text { id: measureName; text: bar.model.breadcrumbName; font: BrandFonts.text(13, Font.Normal) }
        Text { id: measureSlash; text: "/"; font: BrandFonts.text(13, Font.Normal) }
    }

    readonly property real room: width - 26 - 22 - left.width - 10
    function localeWidth(named) {
        return rowWidth([measureGlobe.implicitWidth, measureLocale.implicitWidth,
                         named && !bar.compact ? measureLocaleName.implicitWidth : null,
                         measureReadiness.implicitWidth + 16, measureArrow.implicitWidth], 8) + 20
    }
    readonly property real titleRoom: measureTitle.implicitWidth + 10
    readonly property real localeRoom: bar.model.appItemsShown ? localeWidth(false) + 10 : 0
    // The app's name before the title: the right-hand group steps down before the name gives way.
    readonly property real nameRoom: bar.model.breadcrumbName !== ""
        ? Math.min(220, measureName.implicitWidth) + measureSlash.implicitWidth + 16 : 0
    readonly property int level: {
        const rest = room - 18 - titleRoom - localeRoom - nameRoom
        if (measureFull.naturalWidth <= rest) return 0
        if (measureShort.naturalWidth <= rest) return 1
        return 2
    }
    readonly property real rightWidth: [measureFull, measureShort, measureMinimal][level].naturalWidth
    readonly property bool localeNamed: localeWidth(true) + 10 <= room - 18 - rightWidth - titleRoom - nameRoom

    Row {
        id: left
        x: 26
        height: 64
        spacing: 10

        Item {
            visible: !bar.model.sidebarShown
            width: 58
            height: 12
            anchors.verticalCenter: parent.verticalCenter
        }
        SquareButton {
            anchors.verticalCenter: parent.verticalCenter
            objectName: "homeButton"
            glyph: "⌂"
            help: bar.model.sectionTitle("home")
            active: bar.model.screenName === "home"
            onClicked: bar.model.showSectionNamed("home")
        }
        SquareButton {
            anchors.verticalCenter: parent.verticalCenter
            objectName: "settingsButton"
            glyph: "⚙"
            help: bar.model.settingsHelp
            active: bar.model.screenName === "settings"
            onClicked: bar.model.toggleSettings()
        }
        HelpButton {
            objectName: "helpButton"
            anchors.verticalCenter: parent.verticalCenter
            model: bar.model
        }
    }

    // The breadcrumb takes what the other items leave.
    Item {
        id: crumbSlot
        x: left.x + left.width + 10
        height: 64
        width: Math.max(0, bar.width - 22 - bar.rightWidth - 18 - x - (localeMenu.visible ? localeMenu.width + 10 : 0))
        clip: true

        Repeater {
            model: [bar.model.screenName]
            delegate: Rise {
                width: crumbSlot.width
                height: crumbSlot.height
                Row {
                    id: crumb
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 8
                    readonly property bool withName: bar.model.breadcrumbName !== ""
                        && Math.min(220, appName.implicitWidth) + slash.implicitWidth + 16 + measureTitle.implicitWidth <= crumbSlot.width
                    Text {
                        id: appName
                        objectName: "breadcrumbName"
                        visible: crumb.withName
                        width: Math.min(220, implicitWidth)
                        elide: Text.ElideRight
                        text: bar.model.breadcrumbName
                        font: BrandFonts.text(13, Font.Normal)
                        color: backArea.containsMouse ? Theme.fg : Theme.mute
                        Accessible.role: Accessible.Link
                        Accessible.name: text
                        activeFocusOnTab: bar.model.breadcrumbLeadsBack || activeFocus
                        KeyClick.onClicked: if (bar.model.breadcrumbLeadsBack) bar.model.backToApp()
                        MouseArea {
                            id: backArea
                            anchors.fill: parent
                            enabled: bar.model.breadcrumbLeadsBack
                            hoverEnabled: true
                            cursorShape: Qt.PointingHandCursor
                            onClicked: bar.model.backToApp()
                            T.ToolTip.visible: containsMouse
                            T.ToolTip.text: bar.model.breadcrumbHelp
                            T.ToolTip.delay: 600
                        }
                    }
                    Text {
                        id: slash
                        visible: crumb.withName
                        text: "/"
                        font: BrandFonts.text(13, Font.Normal)
                        color: Qt.rgba(Theme.mute.r, Theme.mute.g, Theme.mute.b, 0.5)
                    }
                    Text {
                        text: bar.model.screenTitle
                        font: BrandFonts.text(13, Font.Bold)
                        color: Theme.fg
                    }
                }
            }
        }
    }

    LocalePill {
        id: localeMenu
        objectName: "localePill"
        visible: bar.model.appItemsShown
        x: crumbSlot.x + crumbSlot.width + 10
        anchors.verticalCenter: parent.verticalCenter
        width: implicitWidth
        height: implicitHeight
        model: bar.model
        showName: bar.localeNamed
        compact: bar.compact
        Accessible.role: Accessible.ButtonMenu
        Accessible.name: bar.model.texts.localeHeader
        Accessible.description: App.openAppSummary.locale
        activeFocusOnTab: true
        KeyClick.onClicked: openMenu()
        MouseArea {
            anchors.fill: parent
            onClicked: localeMenu.openMenu()
        }
        // The menu is made at its first opening, and kept: most sessions never open it.
        property ShellMenu menu: null
        function openMenu() {
            if (!menu)
                menu = menuMaker.createObject(localeMenu)
            menu.popup(localeMenu, 0, localeMenu.height + 4)
        }
        Component {
            id: menuMaker
            ShellMenu {
                id: localeItems
                objectName: "localeMenu"
                ShellMenuItem {
                    text: bar.model.texts.localeHeader
                    enabled: false
                    visible: bar.model.localeItems.length > 0
                    height: visible ? implicitHeight : 0
                }
                Instantiator {
                    active: localeItems.filled
                    model: bar.model.localeItems
                    delegate: ShellMenuItem {
                        required property localeMenuItem modelData
                        objectName: "localeItem-" + modelData.code
                        text: modelData.text
                        // Closed first: the choice rebuilds the items, this one with them, before the
                        // menu would close itself.
                        onTriggered: {
                            localeItems.close()
                            bar.model.chooseLocale(modelData.code)
                        }
                    }
                    onObjectAdded: (index, object) => localeItems.insertItem(index + 1, object)
                    onObjectRemoved: (index, object) => localeItems.removeItem(object)
                }
            }
        }
    }

    RightGroup {
        objectName: "rightGroup"
        level: bar.level
        x: bar.width - 22 - width
    }
}
