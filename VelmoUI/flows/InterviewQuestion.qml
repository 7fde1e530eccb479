pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Velmo.Design
import Velmo.UI

// One question of an assistant interview: the question, an optional hint, suggestion chips that
// add themselves to the answer or take themselves out, and the answer field. The answer is the
// flow's: every change comes back through `edited`.
Column {
    id: root

    property string question
    property string hint
    property var chips: []
    property string answer

    signal edited(string answer)

    readonly property bool dark: Theme.dark

    spacing: 6

    Text {
        width: root.width
        text: root.question
        font: BrandFonts.text(14, Font.DemiBold)
        color: Theme.fg
        wrapMode: Text.WordWrap
    }
    Text {
        visible: root.hint.length > 0
        width: root.width
        text: root.hint
        font: BrandFonts.text(11.5, Font.Normal)
        color: Theme.mute
        wrapMode: Text.WordWrap
    }
    // Chips wrap onto further lines when the options are long.
    Flow {
        visible: root.chips.length > 0
        width: root.width
        spacing: 6
        Repeater {
            model: root.chips
            delegate: RoundRect {
                id: chip
                required property string modelData
                readonly property bool chosen: InterviewAnswers.isChosen(modelData, root.answer)
                objectName: "chip_" + modelData
                width: chipText.implicitWidth + 20
                height: chipText.implicitHeight + 8
                radius: height / 2
                color: chosen ? Qt.rgba(Theme.palette.body.r, Theme.palette.body.g, Theme.palette.body.b, root.dark ? 0.2 : 0.12)
                              : Theme.pill
                border.width: chosen ? 1.5 : 1
                border.color: chosen ? Theme.palette.body
                                     : Qt.rgba(Theme.inkBorder.r, Theme.inkBorder.g, Theme.inkBorder.b, 0.35)
                Text {
                    id: chipText
                    anchors.centerIn: parent
                    text: (chip.chosen ? "✓ " : "") + chip.modelData
                    font: BrandFonts.text(11.5, Font.Medium)
                    color: chip.chosen ? (root.dark ? Theme.palette.belly : Theme.palette.text) : Theme.fg
                }
                TapHandler { onTapped: root.edited(InterviewAnswers.toggled(chip.modelData, root.answer)) }
                Accessible.role: Accessible.CheckBox
                Accessible.name: chip.modelData
                Accessible.checked: chip.chosen
                activeFocusOnTab: true
                KeyClick.onClicked: root.edited(InterviewAnswers.toggled(chip.modelData, root.answer))
                HoverHandler { cursorShape: Qt.PointingHandCursor }
            }
        }
    }
    RoundRect {
        width: root.width
        height: Math.min(area.implicitHeight, area.lineHeight * 4 + 20)
        radius: 11
        color: Theme.field
        border.width: 1.5
        border.color: Qt.rgba(Theme.inkBorder.r, Theme.inkBorder.g, Theme.inkBorder.b, 0.6)
        ScrollView {
            anchors.fill: parent
            TextArea {
                id: area
                objectName: "answerField"
                readonly property real lineHeight: fontMetrics.height
                padding: 10
                text: root.answer
                placeholderText: "Your answer"
                placeholderTextColor: Theme.placeholder
                font: BrandFonts.text(13, Font.Normal)
                color: Theme.fg
                wrapMode: TextEdit.Wrap
                background: null
                onTextChanged: if (text !== root.answer) root.edited(text)
                FontMetrics {
                    id: fontMetrics
                    font: area.font
                }
            }
        }
    }
}
