pragma ComponentBehavior: Bound
import QtQuick
import Velmo.Design
import Velmo.UI

// Preview & apply: the score before and after, why it moved, and the exact changes waiting to be
// sent, with the apply confirmation and the apply sheet over it.
Item {
    id: root

    readonly property PreviewModel model: preview
    readonly property color accentText: Theme.dark ? Theme.palette.belly : Theme.palette.text

    implicitHeight: preview.available ? column.implicitHeight : placeholder.implicitHeight

    PreviewModel {
        id: preview
        app: App
        active: root.visible
    }
    ApplySheetModel {
        id: applySheet
        app: App
    }

    // Without the store or an open app: the stand-in page only.
    PlaceholderSlot {
        id: placeholder
        width: root.width
        shown: !preview.available
    }

    Column {
        id: column
        visible: preview.available
        width: root.width
        spacing: 18

        Rise {
            id: headerRise
            width: parent.width
            // Wide: the pickers at the title's bottom right; narrow: under the title. (The children
            // sit in the rise's holder, so they name the rise by id.)
            readonly property bool wide: root.width > 900
            implicitHeight: wide ? Math.max(header.implicitHeight, pickers.implicitHeight)
                                 : header.implicitHeight + 12 + pickers.implicitHeight
            Row {
                id: pickers
                readonly property bool choosesDevice: preview.deviceLabels.length > 1
                x: headerRise.wide ? parent.width - width : 0
                y: parent.height - height
                // The row's own width comes only when it is laid out; the title beside would be laid
                // out twice.
                width: (choosesDevice ? devicePicker.width + spacing : 0) + facePicker.width
                spacing: 8
                Segmented {
                    id: devicePicker
                    objectName: "devicePicker"
                    visible: pickers.choosesDevice
                    segmentWidth: 90
                    // No segments are made while it is hidden.
                    labels: pickers.choosesDevice ? preview.deviceLabels : []
                    current: preview.deviceIndex
                    onPicked: index => preview.deviceIndex = index
                }
                Segmented {
                    id: facePicker
                    objectName: "facePicker"
                    segmentWidth: 130
                    labels: ["Search result", "Product page"]
                    current: preview.productFace ? 1 : 0
                    onPicked: index => preview.productFace = index === 1
                }
            }
            Column {
                id: header
                width: parent.width - (headerRise.wide ? pickers.width + 12 : 0)
                spacing: 8
                Text {
                    text: "Preview & apply"
                    font: BrandFonts.monoCapsLabel
                    color: root.accentText
                }
                Text {
                    width: parent.width
                    text: "See it before you ship."
                    wrapMode: Text.WordWrap
                    font: BrandFonts.displayHeading(50, -0.045)
                    color: Theme.fg
                }
            }
        }

        DevicesBar {
            width: parent.width
        }

        Flow {
            id: body
            width: parent.width
            spacing: 18

            readonly property bool wide: root.width >= columns.settledWidth + 18 + 340

            Grid {
                id: columns
                // The grid's width before it is laid out, from its devices: the panels' text is laid
                // out once, at its final width.
                readonly property real settledWidth: implicitWidth > 0 ? implicitWidth
                    : preview.stacked ? nowColumn.frameWidth : nowColumn.frameWidth + columnSpacing + proposedColumn.frameWidth
                columns: preview.stacked ? 1 : 2
                rowSpacing: 22
                columnSpacing: 18
                StorefrontColumn {
                    id: nowColumn
                    objectName: "nowColumn"
                    column: preview.nowColumn
                }
                StorefrontColumn {
                    id: proposedColumn
                    objectName: "proposedColumn"
                    column: preview.proposedColumn
                }
            }

            Column {
                id: panels
                width: body.wide ? body.width - columns.settledWidth - 18 : body.width
                spacing: 14

                // --- the score ---
                PreviewPanel {
                    width: parent.width
                    Text {
                        width: parent.width
                        text: "Each point below has a reason. Guidance, not a prediction of rank or downloads."
                        wrapMode: Text.Wrap
                        font: BrandFonts.text(12, Font.Normal)
                        color: Theme.mute
                    }
                    Row {
                        spacing: 14
                        Column {
                            Text {
                                text: "NOW"
                                font: BrandFonts.mono(10, Font.DemiBold)
                                color: Theme.mute
                            }
                            Text {
                                objectName: "beforeScore"
                                text: preview.beforeScore
                                font: BrandFonts.display(44, Font.Black)
                                color: Theme.fg
                            }
                        }
                        Text {
                            anchors.bottom: parent.bottom
                            anchors.bottomMargin: 10
                            text: "→"
                            font: BrandFonts.text(22, Font.Normal)
                            color: Theme.mute
                        }
                        Column {
                            Text {
                                text: "PROPOSED"
                                font: BrandFonts.mono(10, Font.DemiBold)
                                color: Theme.mute
                            }
                            Text {
                                objectName: "afterScore"
                                text: preview.afterScore
                                font: BrandFonts.display(44, Font.Black)
                                color: root.accentText
                            }
                        }
                        RoundRect {
                            anchors.bottom: parent.bottom
                            anchors.bottomMargin: 2
                            width: deltaText.implicitWidth + 24
                            height: deltaText.implicitHeight + 12
                            radius: height / 2
                            color: preview.deltaNegative ? Theme.redCard : Theme.greenCard
                            Text {
                                id: deltaText
                                objectName: "deltaBadge"
                                anchors.centerIn: parent
                                text: preview.delta
                                font: BrandFonts.mono(14, Font.Bold)
                                color: preview.deltaNegative ? Theme.dangerText : Theme.successText
                            }
                        }
                    }
                }

                // --- why it moved ---
                PreviewPanel {
                    width: parent.width
                    Text {
                        text: "Why the score moved"
                        font: BrandFonts.display(17, Font.Bold)
                        color: Theme.fg
                    }
                    Text {
                        readonly property bool shown: preview.moves.length === 0
                        visible: shown
                        width: parent.width
                        // Laid out only while it shows.
                        text: shown ? "Nothing changed yet. Edit fields in Listing or accept Nobi's suggestions, and each point shows up here with its reason." : ""
                        wrapMode: Text.Wrap
                        font: BrandFonts.text(12.5, Font.Normal)
                        color: Theme.mute
                    }
                    Repeater {
                        model: preview.moves
                        delegate: Row {
                            id: moveRow
                            required property scoreMoveRow modelData
                            width: parent?.width ?? 0
                            spacing: 10
                            Text {
                                width: 34
                                text: moveRow.modelData.points
                                font: BrandFonts.mono(12.5, Font.Bold)
                                color: moveRow.modelData.won ? Theme.successText : Theme.dangerText
                            }
                            Text {
                                width: moveRow.width - 44
                                text: moveRow.modelData.text
                                elide: Text.ElideRight
                                font: BrandFonts.text(12.5, Font.Normal)
                                color: Theme.fg
                            }
                        }
                    }
                }

                // --- the exact changes ---
                // Below the first screenful: built over the frames after the page's first.
                Loader {
                    width: parent.width
                    asynchronous: true
                    Component.onCompleted: setSource("ChangesPanel.qml", {"preview": preview, "accentText": Qt.binding(() => root.accentText)})
                    Component.onDestruction: source = ""
                }
            }
        }
    }

    ConfirmDialog {
        shown: preview.confirming
        confirmation: preview.confirmation
        onConfirmed: preview.confirm()
        onCancelled: preview.cancelConfirmation()
    }

    SheetPopup {
        source: "ApplySheet.qml"
        model: applySheet.shown ? applySheet : null
        sheetWidth: 600
    }

    SheetPopup {
        source: "NextVersionSheet.qml"
        model: preview.nextVersionSheet
    }

    component Segmented: RoundRect {
        id: segmented
        property var labels: []
        property int current: 0
        property real segmentWidth: 90
        signal picked(int index)
        width: segmentWidth * labels.length
        height: 28
        radius: 8
        color: Theme.pill
        Row {
            anchors.fill: parent
            anchors.margins: 2
            Repeater {
                model: segmented.labels
                delegate: RoundRect {
                    required property int index
                    required property string modelData
                    objectName: segmented.objectName + "." + modelData
                    width: segmented.segmentWidth - 4 / segmented.labels.length
                    height: parent.height
                    radius: 6
                    color: index === segmented.current ? Theme.base : "transparent"
                    Accessible.role: Accessible.PageTab
                    Accessible.name: modelData
                    Accessible.selected: index === segmented.current
                    activeFocusOnTab: true
                    KeyClick.onClicked: segmented.picked(index)
                    Text {
                        anchors.centerIn: parent
                        width: parent.width - 8
                        horizontalAlignment: Text.AlignHCenter
                        elide: Text.ElideRight
                        text: parent.modelData
                        font: BrandFonts.text(12, index === segmented.current ? Font.DemiBold : Font.Normal)
                        color: Theme.fg
                    }
                    MouseArea {
                        anchors.fill: parent
                        onClicked: segmented.picked(parent.index)
                    }
                }
            }
        }
    }
}
