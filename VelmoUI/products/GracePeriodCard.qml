import QtQuick
import Velmo.Design
import Velmo.UI

// The billing grace period of the open project's app: nothing until it is read, then one row
// with a switch and, while on, the number of days. Changes go to App Store Connect at once.
Item {
    id: card
    objectName: "gracePeriodCard"

    GracePeriodCardModel {
        id: grace
        app: App
    }

    property alias model: grace

    visible: grace.shown
    implicitHeight: face.item ? face.item.implicitHeight : 0

    // Made only while shown: until App Store Connect has answered, and without subscriptions, the
    // page holds it hidden.
    Loader {
        id: face
        active: grace.shown
        width: card.width
        sourceComponent: Item {
            implicitHeight: row.implicitHeight + 28
            height: implicitHeight

            RoundRect {
                anchors.fill: parent
                radius: 14
                color: Qt.rgba(Theme.pill.r, Theme.pill.g, Theme.pill.b, Theme.pill.a * 0.6)
            }

            Row {
                id: row
                x: 14
                y: 14
                width: card.width - 28
                spacing: 12

                Column {
                    anchors.verticalCenter: parent.verticalCenter
                    width: row.width - (picker.visible ? picker.width + 12 : 0) - toggle.width - 12
                    spacing: 2
                    Text {
                        text: grace.title
                        font: BrandFonts.text(13, Font.DemiBold)
                        color: Theme.fg
                    }
                    Text {
                        width: parent.width
                        wrapMode: Text.Wrap
                        text: grace.explanation
                        font: BrandFonts.text(11.5, Font.Normal)
                        color: Theme.mute
                    }
                    Text {
                        objectName: "graceError"
                        width: parent.width
                        visible: text.length > 0
                        wrapMode: Text.Wrap
                        text: grace.error
                        font: BrandFonts.text(11.5, Font.Normal)
                        color: Theme.dangerText
                    }
                }
                ProductChoice {
                    id: picker
                    objectName: "graceDuration"
                    anchors.verticalCenter: parent.verticalCenter
                    visible: grace.optIn
                    width: 110
                    model: grace.durationLabels
                    currentIndex: grace.durationIndex
                    onActivated: index => {
                        grace.chooseDurationAt(index);
                        currentIndex = Qt.binding(() => grace.durationIndex);
                    }
                }
                ProductSwitch {
                    id: toggle
                    objectName: "graceSwitch"
                    anchors.verticalCenter: parent.verticalCenter
                    checked: grace.optIn
                    enabled: !grace.busy
                    // The switch shows what App Store Connect holds: a refused change springs back.
                    onToggled: {
                        grace.switchOptIn(checked);
                        checked = Qt.binding(() => grace.optIn);
                    }
                }
            }
        }
    }
}
