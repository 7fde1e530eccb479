import QtQuick
import QtQuick.Controls.Basic
import Velmo.Design
import Velmo.UI

// A labelled pop-up over (key, label) options: it shows the labels, stores the key, and shows no
// entry while the stored key is none of the options.
Row {
    id: picker

    property string label: ""
    property var options: [] // a list of shotOption
    property string current: ""
    property real boxWidth: 0 // 0: as wide as the longest label needs

    signal chosen(string key)

    spacing: 6

    Text {
        visible: picker.label.length > 0
        anchors.verticalCenter: parent.verticalCenter
        text: picker.label
        font: BrandFonts.text(12, Font.Normal)
        color: Theme.fg
    }

    ComboBox {
        id: box
        objectName: picker.objectName + "Box"
        readonly property var labels: {
            const out = [];
            for (let i = 0; i < picker.options.length; ++i)
                out.push(picker.options[i].label);
            return out;
        }
        model: labels
        currentIndex: {
            for (let i = 0; i < picker.options.length; ++i) {
                if (picker.options[i].key === picker.current)
                    return i;
            }
            return -1;
        }
        implicitContentWidthPolicy: ComboBox.WidestText
        width: picker.boxWidth > 0 ? picker.boxWidth : implicitWidth
        font: BrandFonts.text(12, Font.Normal)
        delegate: PlainChoice { comboBox: box }
        palette.text: Theme.fg
        palette.buttonText: Theme.fg
        palette.dark: Theme.fg
        background: RoundRect {
            implicitHeight: 28
            radius: 8
            color: Theme.field
            border.width: 1
            border.color: Theme.line
        }
        onActivated: index => picker.chosen(picker.options[index].key)
    }
}
