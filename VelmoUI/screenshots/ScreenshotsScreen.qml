pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Dialogs
import Velmo.Design
import Velmo.UI

// The screenshots section: the open project's sets of the listing's locale, one set at a time, as
// a strip of tiles with an inspector of one screenshot, the full audit's verdict on the first
// three, the set's app previews, and files added by the chooser or dropped anywhere on the page.
Item {
    id: root
    objectName: "screenshotsScreen"

    readonly property ScreenshotsModel model: shots
    readonly property color accentText: Theme.dark ? Theme.palette.belly : Theme.palette.text
    property bool choosing: false

    implicitHeight: shots.hasProject ? column.implicitHeight : placeholder.implicitHeight

    ScreenshotsModel {
        id: shots
        app: App
    }

    // The one add of files, dropped or chosen; what it refused comes into view.
    function addFiles(urls) {
        shots.addFiles(urls)
        if (shots.addErrors.length > 0)
            errorsInView.show()
    }

    KeepInView {
        id: errorsInView
        target: addErrorLines
    }

    DropArea {
        anchors.fill: parent
        keys: ["text/uri-list"]
        onEntered: shots.dropTargeted = true
        onExited: shots.dropTargeted = false
        onDropped: drop => {
            shots.dropTargeted = false
            root.addFiles(drop.urls)
            drop.accept()
        }
    }

    // Without the store or an open app: the stand-in page only.
    PlaceholderSlot {
        id: placeholder
        width: root.width
        shown: !shots.hasProject
    }

    Column {
        id: column
        visible: shots.hasProject
        width: root.width
        spacing: 18

        Rise {
            id: headerRise
            width: parent.width
            Item {
                width: headerRise.width
                height: Math.max(header.implicitHeight, buttons.height)
                Column {
                    id: header
                    anchors.bottom: parent.bottom
                    width: parent.width - buttons.width - 14
                    spacing: 8
                    Text {
                        objectName: "eyebrow"
                        width: parent.width
                        elide: Text.ElideRight
                        text: shots.eyebrow
                        font: BrandFonts.monoCapsLabel
                        color: root.accentText
                    }
                    Text {
                        width: parent.width
                        wrapMode: Text.Wrap
                        text: shots.headline
                        font: BrandFonts.displayHeading(root.width > 900 ? 46 : 34, -0.045)
                        color: Theme.fg
                    }
                }
                Row {
                    id: buttons
                    anchors.right: parent.right
                    anchors.bottom: parent.bottom
                    spacing: 8
                    PillButton {
                        objectName: "addScreenshotsButton"
                        style: "glass"
                        text: shots.addTitle
                        enabled: !shots.locked
                        onClicked: root.choosing = true
                    }
                    PillButton {
                        objectName: "designButton"
                        style: "ink"
                        text: shots.designTitle
                        enabled: !shots.locked
                        ToolTip.visible: hovered
                        ToolTip.text: shots.designTip
                        onClicked: shots.design()
                    }
                }
            }
        }

        // What the last add refused, under the add button, where the user looks after a pick; a
        // drop lower down the page brings it into view.
        Column {
            id: addErrorLines
            objectName: "addErrors"
            visible: shots.addErrors.length > 0
            width: parent.width
            spacing: 2
            Repeater {
                model: shots.addErrors
                delegate: Text {
                    required property string modelData
                    width: column.width
                    wrapMode: Text.Wrap
                    textFormat: Text.PlainText
                    text: modelData
                    font: BrandFonts.text(12, Font.Normal)
                    color: Theme.dangerText
                }
            }
        }

        DevicesBar {
            width: parent.width
        }

        // Made only while the live version locks the project.
        Loader {
            objectName: "versionGate"
            width: parent.width
            active: shots.locked
            visible: active
            // By its file: Qt 6.4 refuses a bound inline component here.
            source: Qt.resolvedUrl("../release/VersionGateCard.qml")
        }

        Sticker {
            objectName: "blockerBanner"
            visible: shots.blockerTitle !== ""
            width: parent.width
            height: visible ? blockerRow.implicitHeight + 28 : 0
            fill: Theme.redCard
            outline: 1
            outlineColor: Qt.rgba(Theme.danger.r, Theme.danger.g, Theme.danger.b, 0.25)
            Row {
                id: blockerRow
                x: 16
                y: 14
                width: parent.width - 32
                spacing: 12
                RoundRect {
                    anchors.verticalCenter: parent.verticalCenter
                    width: 22
                    height: 22
                    radius: 11
                    color: Theme.danger
                    Text {
                        anchors.centerIn: parent
                        text: "!"
                        font: BrandFonts.text(12, Font.Black)
                        color: "white"
                    }
                }
                Column {
                    anchors.verticalCenter: parent.verticalCenter
                    width: blockerRow.width - 34 - blockerButtons.width - 12
                    spacing: 2
                    Text {
                        width: parent.width
                        wrapMode: Text.Wrap
                        textFormat: Text.StyledText
                        text: "<b>Blocking: </b>" + shots.blockerTitle.replace(/&/g, "&amp;").replace(/</g, "&lt;")
                        font: BrandFonts.text(13, Font.Normal)
                        color: Theme.fg
                    }
                    Text {
                        width: parent.width
                        wrapMode: Text.Wrap
                        textFormat: Text.PlainText
                        text: shots.blockerDetail
                        font: BrandFonts.text(12, Font.Normal)
                        color: Theme.mute
                    }
                }
                Row {
                    id: blockerButtons
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 8
                    PillButton {
                        style: "glass"
                        text: "Why?"
                        onClicked: shots.why()
                    }
                    PillButton {
                        visible: shots.blockerDesigns
                        style: "ink"
                        text: shots.designTitle
                        enabled: !shots.locked
                        onClicked: shots.design()
                    }
                }
            }
        }

        // Made only while there is a note.
        Repeater {
            model: shots.localeNote !== "" ? 1 : 0
            delegate: Sticker {
                objectName: "localeNote"
                width: column.width
                height: note.implicitHeight + 28
                fill: Theme.dark ? "#1B1A36" : Theme.palette.tile
                Text {
                    id: note
                    x: 16
                    y: 14
                    width: parent.width - 32
                    wrapMode: Text.Wrap
                    textFormat: Text.PlainText
                    text: shots.localeNote
                    font: BrandFonts.text(13, Font.Normal)
                    color: Theme.fg
                }
            }
        }

        RoundRect {
            id: picker
            objectName: "devicePicker"
            visible: shots.sets.length > 1
            width: Math.min(640, parent.width)
            height: visible ? 32 : 0
            radius: 10
            color: Theme.pill
            border.width: 1
            border.color: Theme.line
            Row {
                anchors.fill: parent
                anchors.margins: 3
                Repeater {
                    // No segments are made while the picker is hidden.
                    model: shots.sets.length > 1 ? shots.sets : []
                    delegate: RoundRect {
                        id: segment
                        required property screenshotSetTab modelData
                        readonly property bool current: modelData.type === shots.currentType
                        objectName: "set." + modelData.type
                        width: (picker.width - 6) / Math.max(1, shots.sets.length)
                        height: parent.height
                        radius: 7
                        color: current ? Theme.base : "transparent"
                        Accessible.role: Accessible.PageTab
                        Accessible.name: modelData.label
                        Accessible.selected: current
                        activeFocusOnTab: true
                        KeyClick.onClicked: shots.chooseSet(segment.modelData.type)
                        Text {
                            anchors.centerIn: parent
                            width: parent.width - 10
                            horizontalAlignment: Text.AlignHCenter
                            elide: Text.ElideRight
                            text: segment.modelData.label
                            font: BrandFonts.text(12, segment.current ? Font.DemiBold : Font.Normal)
                            color: Theme.fg
                        }
                        MouseArea {
                            anchors.fill: parent
                            onClicked: shots.chooseSet(segment.modelData.type)
                        }
                    }
                }
            }
        }

        // The current set: the strip and the inspector, or the drop zone while it is empty.
        Rise {
            id: stripRise
            visible: shots.tiles.length > 0
            delay: 0.1
            width: parent.width
            // Built only while the set has screenshots. Hidden until it fades in after the page's
            // first frame: with motion it is built over the frames after that one; at reduced
            // motion, which shows it at once, with the page.
            Loader {
                id: strip
                width: stripRise.width
                active: shots.tiles.length > 0
                asynchronous: Motion.animates
                Component.onCompleted: setSource("ScreenshotStrip.qml", {"shots": shots, "width": stripRise.width})
                // A page left before the strip is built stops building it.
                Component.onDestruction: source = ""
            }
        }

        // The inspector, the checks and the full audit's verdict, built only while the set has
        // screenshots; below the strip, so over the frames after the page's first. Shown once the
        // strip stands, so as not to stand in its place first.
        Repeater {
            model: shots.tiles.length > 0 ? 1 : 0
            delegate: Loader {
                width: parent ? parent.width : 0
                visible: strip.status !== Loader.Loading
                asynchronous: true
                Component.onCompleted: setSource("ScreenshotDetail.qml", {"shots": shots})
                Component.onDestruction: source = ""
            }
        }

        // The empty set: the drop zone.
        Item {
            objectName: "dropZone"
            visible: shots.hasProject && shots.tiles.length === 0
            width: parent.width
            height: visible ? emptyColumn.implicitHeight + 72 : 0
            Canvas {
                id: dashes
                anchors.fill: parent
                readonly property color fillColor: shots.dropTargeted
                    ? Qt.rgba(Theme.palette.body.r, Theme.palette.body.g, Theme.palette.body.b, Theme.dark ? 0.2 : 0.12)
                    : Theme.pill
                readonly property color strokeColor: shots.dropTargeted
                    ? Theme.palette.body
                    : Qt.rgba(Theme.inkBorder.r, Theme.inkBorder.g, Theme.inkBorder.b, 0.4 * Theme.inkBorder.a)
                onFillColorChanged: requestPaint()
                onStrokeColorChanged: requestPaint()
                onWidthChanged: requestPaint()
                onHeightChanged: requestPaint()
                onPaint: {
                    const ctx = getContext("2d")
                    ctx.reset()
                    const r = 22
                    ctx.beginPath()
                    ctx.roundedRect(1, 1, width - 2, height - 2, r, r)
                    ctx.fillStyle = fillColor
                    ctx.fill()
                    ctx.setLineDash([3.5, 2.5])
                    ctx.lineWidth = 2
                    ctx.strokeStyle = strokeColor
                    ctx.stroke()
                }
            }
            Column {
                id: emptyColumn
                anchors.centerIn: parent
                width: parent.width - 72
                spacing: 10
                NobiView {
                    anchors.horizontalCenter: parent.horizontalCenter
                    mood: "clip"
                    size: 90
                    palette: undefined
                    bubble: undefined
                    tight: true
                    tracksPointer: false
                    still: false
                }
                Text {
                    objectName: "emptyTitle"
                    width: parent.width
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.Wrap
                    text: shots.emptyTitle
                    font: BrandFonts.display(18, Font.Bold)
                    color: Theme.fg
                }
                Text {
                    visible: text !== ""
                    width: parent.width
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.Wrap
                    text: shots.acceptsText
                    font: BrandFonts.mono(11.5, Font.Medium)
                    color: root.accentText
                }
                Text {
                    width: parent.width
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.Wrap
                    text: shots.dropText
                    font: BrandFonts.text(13, Font.Normal)
                    color: Theme.mute
                }
                PillButton {
                    objectName: "chooseFilesButton"
                    anchors.horizontalCenter: parent.horizontalCenter
                    style: "ink"
                    size: 13
                    text: shots.chooseTitle
                    enabled: !shots.locked
                    onClicked: root.choosing = true
                }
            }
        }

        // The two sections at the page's foot, below its first screenful, are built over the frames
        // after its first.
        Loader {
            id: previews
            visible: shots.showsPreviews
            width: parent.width
            asynchronous: true
            Component.onCompleted: setSource("AppPreviewSection.qml", {
                "objectName": "appPreviewSection",
                "locale": shots.locale,
                "displayType": shots.currentType
            })
            Component.onDestruction: source = ""
        }
        Binding {
            target: previews.item
            property: "locale"
            value: shots.locale
            when: previews.item !== null
        }
        Binding {
            target: previews.item
            property: "displayType"
            value: shots.currentType
            when: previews.item !== null
        }

        Loader {
            id: creatives
            visible: shots.showsCreatives
            width: parent.width
            asynchronous: true
            Component.onCompleted: setSource("CreativeAssetsSection.qml", {
                "objectName": "creativeAssetsSection",
                "locale": visible ? shots.locale : ""
            })
            Component.onDestruction: source = ""
        }
        Binding {
            target: creatives.item
            property: "locale"
            // Hidden, it reads nothing from App Store Connect.
            value: creatives.visible ? shots.locale : ""
            when: creatives.item !== null
        }

    }

    // A repeater rather than a loader: Qt 6.4's loader refuses to create a component of a file
    // whose components are bound, so the file picker would never open.
    Repeater {
        model: root.choosing ? 1 : 0
        delegate: Item {
            FileChooser {
                fileMode: FileDialog.OpenFiles
                nameFilters: shots.nameFilters
                onAccepted: {
                    root.choosing = false
                    root.addFiles(selectedFiles)
                }
                onRejected: root.choosing = false
                Component.onCompleted: openOrCancel()
            }
        }
    }

    ConfirmDialog {
        shown: shots.confirmShown
        confirmation: shots.confirmation
        onConfirmed: shots.confirmRemoval()
        onCancelled: shots.cancelRemoval()
    }
}
