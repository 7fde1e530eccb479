import QtQuick
import Velmo.Design
import Velmo.UI

// A question with its three-state answer at the right: "—" only while unanswered, then "No"
// and "Yes". Choosing a segment reports -1, 0 or 1.
Item {
    id: row

    property string question
    property int answer: -1
    property string namePrefix: ""

    signal chosen(int value)

    implicitHeight: Math.max(text.implicitHeight, segments.implicitHeight)

    Text {
        id: text
        width: row.width - segments.width - 12
        wrapMode: Text.Wrap
        text: row.question
        font: BrandFonts.text(12.5, Font.Normal)
        color: Theme.fg
    }
    AnswerSegments {
        id: segments
        anchors.right: parent.right
        // On the question's first line.
        y: Math.max(0, (text.font.pixelSize * 1.3 - height) / 2)
        width: 140
        labels: row.answer < 0 ? ["\u2014", "No", "Yes"] : ["No", "Yes"]
        values: row.answer < 0 ? [-1, 0, 1] : [0, 1]
        current: row.answer
        namePrefix: row.namePrefix
        enabled: row.enabled
        onChosen: value => row.chosen(value)
    }
}
