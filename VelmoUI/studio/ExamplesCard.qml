pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Templates as T
import Velmo.Design
import Velmo.UI

// "Examples you like (optional)": up to three screenshots of other apps whose look Nobi matches.
Column {
    id: card

    required property CreateWithNobiFlowModel flow

    spacing: 6

    ShotEditorModel {
        id: pictures
        flow: card.flow
    }

    Text {
        text: "Examples you like (optional)"
        font: BrandFonts.text(13, Font.DemiBold)
        color: Theme.fg
    }

    Row {
        width: card.width
        spacing: 10

        Repeater {
            model: pictures.referenceCount
            delegate: Item {
                id: example

                required property int index
                anchors.verticalCenter: parent.verticalCenter
                width: pictures.referenceWidth(index, 64)
                height: 64

                ClippedPicture {
                    anchors.fill: parent
                    radius: 8
                    fill: Theme.pill
                    image: pictures.referenceImage(example.index)
                }
                T.AbstractButton {
                    objectName: "removeExample" + example.index
                    anchors.top: parent.top
                    anchors.right: parent.right
                    padding: 3
                    onClicked: pictures.removeReference(example.index)
                    background: RoundRect {
                        radius: 4
                        color: Theme.glass
                    }
                    contentItem: Text {
                        text: "✕"
                        font: BrandFonts.text(10, Font.Normal)
                        color: Theme.fg
                    }
                }
            }
        }
        PillButton {
            objectName: "addExamples"
            visible: pictures.addExamplesTitle.length > 0
            anchors.verticalCenter: parent.verticalCenter
            text: pictures.addExamplesTitle
            style: "line"
            size: 12
            onClicked: pictures.addExamples()
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            width: Math.max(120, card.width - x)
            wrapMode: Text.Wrap
            text: "Screenshots from any app whose look you like, up to 3. Nobi matches the layout, type and colour energy, never their words, brand or UI."
            font: BrandFonts.text(11.5, Font.Normal)
            color: Theme.mute
        }
    }
}
