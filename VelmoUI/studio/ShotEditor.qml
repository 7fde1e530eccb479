pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import QtQuick.Templates as T
import Velmo.Design
import Velmo.UI

// The shot editor under the chosen direction: the strip of its shots (a click gives one shot its
// own style), the tweak panel for all shots or the selected one, and the caption table.
Column {
    id: root

    required property CreateWithNobiFlowModel flow

    // Nothing to edit until a direction is chosen.
    visible: editor.hasDirection
    spacing: 16

    component CaptionField: TextField {
        id: captionField
        required property ShotEditorModel editorModel
        required property int shot
        required property string field
        objectName: field + shot
        implicitHeight: 30
        leftPadding: 8
        rightPadding: 8
        font: BrandFonts.text(12, Font.Normal)
        color: Theme.fg
        placeholderTextColor: Theme.placeholder
        selectByMouse: true
        // The revision is compared, not only read: the compiled binding drops a bare read, and
        // with it the update when a direction arrives or changes.
        text: captionField.editorModel.revision >= 0
              ? captionField.editorModel.captionText(captionField.shot, captionField.field) : ""
        onTextEdited: captionField.editorModel.setCaptionText(captionField.shot, captionField.field, captionField.text)
        background: RoundRect {
            radius: 7
            color: Theme.field
            border.width: 1
            border.color: Theme.line
        }
    }

    ShotEditorModel {
        id: editor
        flow: root.flow
    }

    // --- the strip ---
    Flickable {
        id: strip
        objectName: "shotStrip"
        width: root.width
        height: stripRow.height + 12
        contentWidth: stripRow.width
        contentHeight: stripRow.height
        flickableDirection: Flickable.HorizontalFlick
        boundsBehavior: Flickable.StopAtBounds
        clip: true
        ScrollBar.horizontal: ScrollBar {
            visible: strip.contentWidth > strip.width
            policy: ScrollBar.AlwaysOn
        }

        Row {
            id: stripRow
            spacing: editor.stripSpacing
            bottomPadding: 6

            Repeater {
                model: editor.shotCount
                delegate: Column {
                    id: shot

                    required property int index
                    readonly property bool selected: editor.selectedShot === index

                    spacing: 4

                    T.AbstractButton {
                        objectName: "shot" + shot.index
                        width: editor.thumbnailSize.width
                        height: editor.thumbnailSize.height
                        onClicked: editor.toggleSelectedShot(shot.index)
                        background: Item {
                            ClippedPicture {
                                anchors.fill: parent
                                radius: 10
                                fill: Theme.pill
                                image: editor.revision >= 0 ? editor.shotImage(shot.index) : null
                            }
                            RoundRect {
                                anchors.fill: parent
                                radius: 10
                                color: "transparent"
                                border.width: shot.selected ? 3 : 0
                                border.color: Theme.palette.body
                            }
                        }
                    }
                    Text {
                        text: editor.stripLabels[shot.index] ?? ""
                        font: BrandFonts.mono(11, Font.Normal)
                        color: shot.selected ? Theme.fg : Theme.mute
                    }
                }
            }
        }
    }

    // --- the tweak panel ---
    Column {
        id: panel
        width: root.width
        spacing: 10

        RowLayout {
            width: panel.width
            spacing: 10

            Text {
                text: "Tweak"
                font: BrandFonts.text(13, Font.DemiBold)
                color: Theme.fg
            }
            StudioPicker {
                objectName: "shotMenu"
                visible: editor.shotPickerIsMenu
                options: editor.shotChoices
                current: String(editor.selectedShot)
                onChosen: key => editor.selectedShot = parseInt(key)
            }
            RoundRect {
                id: segments
                objectName: "shotSegments"
                visible: !editor.shotPickerIsMenu
                Layout.preferredWidth: Math.min(editor.shotPickerWidth, panel.width)
                implicitHeight: 28
                radius: 8
                color: Theme.pill
                border.width: 1
                border.color: Theme.line

                Row {
                    anchors.fill: parent
                    anchors.margins: 2
                    Repeater {
                        model: editor.shotChoices
                        delegate: T.AbstractButton {
                            id: segment
                            required property shotOption modelData
                            readonly property bool chosen: String(editor.selectedShot) === modelData.key
                            objectName: "segment" + modelData.key
                            width: (segments.width - 4) / editor.shotChoices.length
                            height: parent.height
                            onClicked: editor.selectedShot = parseInt(modelData.key)
                            background: RoundRect {
                                radius: 6
                                color: segment.chosen ? Theme.field : "transparent"
                                border.width: segment.chosen ? 1 : 0
                                border.color: Theme.line
                            }
                            contentItem: Text {
                                text: segment.modelData.label
                                horizontalAlignment: Text.AlignHCenter
                                verticalAlignment: Text.AlignVCenter
                                elide: Text.ElideRight
                                font: BrandFonts.text(11.5, segment.chosen ? Font.DemiBold : Font.Normal)
                                color: segment.chosen ? Theme.fg : Theme.mute
                            }
                        }
                    }
                }
            }
            Item {
                Layout.fillWidth: true
            }
            PillButton {
                objectName: "resetShot"
                visible: editor.resetShotTitle.length > 0
                text: editor.resetShotTitle
                style: "quiet"
                size: 11.5
                onClicked: editor.resetShot()
            }
            PillButton {
                objectName: "restoreOriginal"
                visible: editor.canRestore
                text: "↺ Back to Nobi's version"
                style: "line"
                size: 11.5
                ToolTip.visible: hovered
                ToolTip.text: "Undo every tweak to this direction: layout, colours, words and per-shot styles"
                onClicked: editor.restoreOriginal()
            }
        }

        Text {
            visible: editor.selectedShot < 0
            width: panel.width
            wrapMode: Text.Wrap
            text: "Click a shot above (or pick Shot 1, 2…) to give it its own layout, background, colours or mascot."
            font: BrandFonts.text(12, Font.Normal)
            color: Theme.mute
        }

        FlowRow {
            width: panel.width
            spacing: 12

            StudioPicker {
                objectName: "layoutPicker"
                label: "Layout"
                options: editor.layoutOptions
                current: editor.layout
                onChosen: key => editor.layout = key
            }
            StudioPicker {
                objectName: "backgroundPicker"
                label: "Background"
                options: editor.backgroundOptions
                current: editor.backgroundStyle
                onChosen: key => editor.backgroundStyle = key
            }
            StudioPicker {
                objectName: "fontPicker"
                label: "Font"
                options: editor.fontOptions
                current: editor.font
                onChosen: key => editor.font = key
            }
            StudioPicker {
                objectName: "decorPicker"
                label: "Decor"
                options: editor.decorOptions
                current: editor.decor
                onChosen: key => editor.decor = key
            }
            PillButton {
                objectName: "shuffle"
                text: "⟳ Shuffle"
                style: "quiet"
                size: 11.5
                ToolTip.visible: hovered
                ToolTip.text: "Rearranges the decoration for the whole set. Nothing is sent to Nobi."
                onClicked: editor.shuffleDecor()
            }
        }

        FlowRow {
            width: panel.width
            spacing: 14

            StudioPicker {
                objectName: "framePicker"
                label: "Frame"
                boxWidth: 170
                options: editor.frameOptions
                current: editor.frame
                onChosen: key => editor.frame = key
            }
            CheckBox {
                id: caps
                objectName: "allCaps"
                text: "ALL CAPS"
                checked: editor.uppercase
                font: BrandFonts.text(12, Font.Normal)
                palette.windowText: Theme.fg
                onToggled: editor.uppercase = caps.checked
            }
            Text {
                height: caps.height
                verticalAlignment: Text.AlignVCenter
                text: "Colours"
                font: BrandFonts.text(12, Font.Normal)
                color: Theme.mute
            }
            ColourWell {
                objectName: "baseWell"
                height: caps.height
                label: "Base"
                colour: editor.baseColour
                onPicked: colour => editor.baseColour = colour
            }
            ColourWell {
                objectName: "blendWell"
                height: caps.height
                label: "Blend"
                colour: editor.blendColour
                onPicked: colour => editor.blendColour = colour
            }
            ColourWell {
                objectName: "accentWell"
                height: caps.height
                label: "Accent"
                colour: editor.accentColour
                onPicked: colour => editor.accentColour = colour
            }
            ColourWell {
                objectName: "textWell"
                height: caps.height
                label: "Text"
                colour: editor.textColour
                onPicked: colour => editor.textColour = colour
            }
        }

        StudioPicker {
            objectName: "mascotPicker"
            visible: editor.hasMascot
            label: "Mascot"
            boxWidth: 300
            options: editor.mascotOptions
            current: editor.mascotPosition
            onChosen: key => editor.mascotPosition = key
        }
    }

    // --- the caption table ---
    Column {
        id: table
        width: root.width
        spacing: 6

        RowLayout {
            width: table.width
            spacing: 8
            Item {
                Layout.preferredWidth: 20
            }
            Repeater {
                model: [["Headline", 0], ["Highlight", 110], ["Subline (optional)", 0], ["Badge (a real fact)", 120]]
                delegate: Text {
                    required property var modelData
                    Layout.fillWidth: modelData[1] === 0
                    Layout.minimumWidth: modelData[1] === 0 ? 90 : modelData[1]
                    Layout.preferredWidth: modelData[1] === 0 ? 90 : modelData[1]
                    text: modelData[0]
                    elide: Text.ElideRight
                    font: BrandFonts.text(11, Font.DemiBold)
                    color: Theme.mute
                }
            }
        }

        Repeater {
            model: editor.shotCount
            delegate: RowLayout {
                id: row

                required property int index
                readonly property bool selected: editor.selectedShot === index

                width: table.width
                spacing: 8

                T.AbstractButton {
                    objectName: "captionRow" + row.index
                    Layout.preferredWidth: 20
                    implicitHeight: 30
                    onClicked: editor.toggleSelectedShot(row.index)
                    contentItem: Text {
                        text: row.index + 1
                        horizontalAlignment: Text.AlignHCenter
                        verticalAlignment: Text.AlignVCenter
                        font: BrandFonts.mono(11, row.selected ? Font.Bold : Font.Normal)
                        color: row.selected ? Theme.palette.body : Theme.fg
                    }
                }
                CaptionField {
                    editorModel: editor
                    shot: row.index
                    field: "headline"
                    placeholderText: "Headline"
                    Layout.fillWidth: true
                    Layout.minimumWidth: 90
                    Layout.preferredWidth: 90
                }
                CaptionField {
                    editorModel: editor
                    shot: row.index
                    field: "highlight"
                    placeholderText: "Words to colour"
                    Layout.preferredWidth: 110
                }
                CaptionField {
                    editorModel: editor
                    shot: row.index
                    field: "subline"
                    placeholderText: "Subline"
                    Layout.fillWidth: true
                    Layout.minimumWidth: 90
                    Layout.preferredWidth: 90
                }
                CaptionField {
                    editorModel: editor
                    shot: row.index
                    field: "badge"
                    placeholderText: "e.g. 7-day free trial"
                    Layout.preferredWidth: 120
                }

            }
        }
    }
}
