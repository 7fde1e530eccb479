pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Dialogs
import QtQuick.Templates as T
import Velmo.Design
import Velmo.UI

// Turns an image of any size into one App Store Connect accepts. The presenter shows it in a modal
// popup and closes it on `done` (with the PNG) and on `cancelled`; the sheet never closes itself.
Item {
    id: root

    // The picked file's bytes, the project's platform, and what the image is for.
    property var source
    property string platform: "iOS"
    property string purpose
    readonly property ScreenshotFitSheetModel model: sheet

    signal done(var png)
    signal cancelled

    ScreenshotFitSheetModel {
        id: sheet
        source: root.source ?? new ArrayBuffer(0)
        platform: root.platform
        purpose: root.purpose
        onDone: png => root.done(png)
        onCancelled: root.cancelled()
    }

    implicitWidth: 640
    implicitHeight: layout.implicitHeight + 48
    focus: true
    Keys.onEscapePressed: sheet.cancel()

    Sticker {
        anchors.fill: parent
        radius: 22
        fill: Theme.glass
        shadow: 4
        outline: 2
    }

    Column {
        id: layout
        x: 24
        y: 24
        width: parent.width - 48
        spacing: 14

        Column {
            width: parent.width
            spacing: 4
            Text {
                text: sheet.title
                font: BrandFonts.displayHeading(24, -0.03)
                color: Theme.fg
            }
            Text {
                objectName: "fitExplanation"
                width: parent.width
                text: sheet.explanation
                font: BrandFonts.text(12.5, Font.Normal)
                color: Theme.mute
                wrapMode: Text.Wrap
            }
        }

        Row {
            width: parent.width
            spacing: 20

            // The preview shows the very picture "Use this" hands over.
            Item {
                width: 260
                height: 420
                RoundRect {
                    anchors.fill: parent
                    visible: !sheet.canUse
                    radius: 12
                    color: Theme.pill
                }
                FittedImage {
                    id: preview
                    objectName: "fitPreview"
                    anchors.fill: parent
                    image: sheet.fittedImage
                }
                RoundRect {
                    anchors.fill: parent
                    radius: 6
                    color: "transparent"
                    border.width: 1
                    border.color: Qt.rgba(Theme.inkBorder.r, Theme.inkBorder.g, Theme.inkBorder.b, 0.4)
                }
            }

            Item {
                id: controlsBox
                width: parent.width - 280
                height: 420

                Column {
                    width: parent.width
                    spacing: 12

                    Column {
                        width: parent.width
                        spacing: 4
                        Text {
                            text: sheet.sizeLabel
                            font: BrandFonts.text(12, Font.DemiBold)
                            color: Theme.fg
                        }
                        ComboBox {
                            id: sizeMenu
                            objectName: "fitSize"
                            width: parent.width
                            model: sheet.targets
                            textRole: "label"
                            valueRole: "key"
                            currentIndex: sheet.targetIndex
                            font: BrandFonts.text(12.5, Font.Medium)
                            onActivated: index => sheet.chooseTarget(index)
                            background: RoundRect {
                                implicitHeight: 32
                                radius: 10
                                color: Theme.field
                                border.width: 1
                                border.color: sizeMenu.hovered ? Theme.inkBorder : Theme.line
                            }
                            contentItem: Text {
                                leftPadding: 12
                                rightPadding: sizeMenu.indicator.width + 8
                                text: sizeMenu.displayText
                                font: sizeMenu.font
                                color: Theme.fg
                                verticalAlignment: Text.AlignVCenter
                                elide: Text.ElideRight
                            }
                            indicator: Text {
                                x: sizeMenu.width - width - 12
                                y: (sizeMenu.height - height) / 2
                                text: "▾"
                                font: BrandFonts.text(12, Font.Bold)
                                color: Theme.mute
                            }
                            delegate: ItemDelegate {
                                id: entry
                                required property int index
                                required property string label
                                width: sizeMenu.width
                                highlighted: sizeMenu.highlightedIndex === index
                                contentItem: Text {
                                    text: entry.label
                                    font: BrandFonts.text(12.5, entry.index === sizeMenu.currentIndex
                                                          ? Font.DemiBold : Font.Normal)
                                    color: Theme.fg
                                    verticalAlignment: Text.AlignVCenter
                                }
                                background: RoundRect {
                                    radius: 6
                                    color: entry.highlighted ? Theme.line : "transparent"
                                }
                            }
                            popup.background: RoundRect {
                                radius: 10
                                color: Theme.glassStrong
                                border.width: 1
                                border.color: Theme.glassBorder
                            }
                        }
                    }

                    // The two modes as one segmented capsule.
                    RoundRect {
                        width: segments.implicitWidth + 6
                        height: segments.implicitHeight + 6
                        radius: height / 2
                        color: Theme.pill
                        border.width: 1
                        border.color: Theme.line
                        Row {
                            id: segments
                            x: 3
                            y: 3
                            Repeater {
                                model: sheet.modeLabels
                                T.AbstractButton {
                                    id: segment
                                    required property int index
                                    required property string modelData
                                    readonly property bool chosen: sheet.modeIndex === index
                                    objectName: "fitMode " + modelData
                                    implicitWidth: segmentText.implicitWidth + 28
                                    implicitHeight: segmentText.implicitHeight + 12
                                    background: RoundRect {
                                        radius: height / 2
                                        color: segment.chosen ? Theme.fg : "transparent"
                                    }
                                    contentItem: Text {
                                        id: segmentText
                                        text: segment.modelData
                                        font: BrandFonts.text(12.5, Font.DemiBold)
                                        color: segment.chosen ? Theme.base : Theme.fg
                                        horizontalAlignment: Text.AlignHCenter
                                        verticalAlignment: Text.AlignVCenter
                                    }
                                    onClicked: sheet.chooseMode(index)
                                }
                            }
                        }
                    }

                    // Crop to fill: which part to keep.
                    Column {
                        visible: sheet.positionShown
                        width: parent.width
                        spacing: 6
                        Text {
                            text: sheet.keepCaption
                            font: BrandFonts.text(12, Font.DemiBold)
                            color: Theme.fg
                        }
                        Row {
                            width: parent.width
                            spacing: 8
                            Text {
                                id: topLabel
                                anchors.verticalCenter: parent.verticalCenter
                                text: sheet.topLabel
                                font: BrandFonts.text(11, Font.Normal)
                                color: Theme.mute
                            }
                            Slider {
                                id: keep
                                objectName: "fitPosition"
                                anchors.verticalCenter: parent.verticalCenter
                                width: parent.width - topLabel.width - bottomLabel.width - 16
                                from: 0
                                to: 1
                                value: sheet.position
                                onMoved: sheet.position = value
                                background: RoundRect {
                                    x: keep.leftPadding
                                    y: keep.topPadding + keep.availableHeight / 2 - height / 2
                                    width: keep.availableWidth
                                    height: 4
                                    radius: 2
                                    color: Theme.line
                                    RoundRect {
                                        width: keep.visualPosition * parent.width
                                        height: parent.height
                                        radius: 2
                                        color: Theme.palette.body
                                    }
                                }
                                handle: RoundRect {
                                    x: keep.leftPadding + keep.visualPosition * (keep.availableWidth - width)
                                    y: keep.topPadding + keep.availableHeight / 2 - height / 2
                                    width: 18
                                    height: 18
                                    radius: 9
                                    color: "white"
                                    border.width: 1.5
                                    border.color: Theme.inkBorder
                                }
                            }
                            Text {
                                id: bottomLabel
                                anchors.verticalCenter: parent.verticalCenter
                                text: sheet.bottomLabel
                                font: BrandFonts.text(11, Font.Normal)
                                color: Theme.mute
                            }
                        }
                    }

                    // Fit inside: the colour of the bands.
                    Column {
                        visible: !sheet.positionShown
                        width: parent.width
                        spacing: 6
                        Text {
                            text: sheet.backgroundLabel
                            font: BrandFonts.text(12.5, Font.Normal)
                            color: Theme.fg
                        }
                        Flow {
                            width: parent.width
                            spacing: 6
                            Repeater {
                                model: sheet.swatches
                                T.AbstractButton {
                                    id: swatch
                                    required property string modelData
                                    readonly property bool chosen: Qt.colorEqual(sheet.background, modelData)
                                    objectName: "fitSwatch " + modelData
                                    implicitWidth: 24
                                    implicitHeight: 24
                                    background: RoundRect {
                                        radius: 12
                                        color: swatch.modelData
                                        border.width: swatch.chosen ? 2.5 : 1
                                        border.color: swatch.chosen ? Theme.palette.body : Theme.inkBorder
                                    }
                                    onClicked: sheet.background = modelData
                                }
                            }
                            PillButton {
                                text: sheet.customColourTitle
                                style: "line"
                                size: 11.5
                                topPadding: 4
                                bottomPadding: 4
                                onClicked: colourDialog.open()
                            }
                        }
                    }

                    Text {
                        width: parent.width
                        text: sheet.note
                        font: BrandFonts.text(11.5, Font.Normal)
                        color: Theme.mute
                        wrapMode: Text.Wrap
                    }
                }

                Row {
                    anchors.right: parent.right
                    anchors.bottom: parent.bottom
                    anchors.bottomMargin: 5
                    spacing: 8
                    PillButton {
                        objectName: "fitCancel"
                        text: sheet.cancelTitle
                        style: "quiet"
                        size: 13
                        onClicked: sheet.cancel()
                    }
                    PillButton {
                        objectName: "fitUse"
                        text: sheet.useTitle
                        style: "ink"
                        size: 13
                        enabled: sheet.canUse
                        onClicked: sheet.use()
                    }
                }
            }
        }
    }

    ColorDialog {
        id: colourDialog
        selectedColor: sheet.background
        onAccepted: sheet.background = selectedColor
    }
}
