pragma ComponentBehavior: Bound
import QtQuick
import Velmo.Design
import Velmo.UI

// Where the user's data goes: the diagram, then what stays here, what goes to the assistant, what
// goes to Apple and what the account holds. The compact form only uses smaller sizes.
Column {
    id: root

    property bool compact: false
    readonly property PrivacyPromiseModel model: promise
    readonly property color tint: Qt.rgba(Theme.palette.body.r, Theme.palette.body.g, Theme.palette.body.b,
                                          Theme.dark ? 0.2 : 0.12)
    readonly property color accent: Theme.dark ? Theme.palette.belly : Theme.palette.text

    PrivacyPromiseModel {
        id: promise
        compact: root.compact
    }

    spacing: promise.diagramGap

    PrivacyDiagram {
        width: root.width
        height: promise.diagramHeight
        model: promise
    }

    Column {
        width: root.width
        spacing: 8
        Repeater {
            model: promise.rows
            RoundRect {
                id: row
                required property string icon
                required property string title
                required property string detail
                required property string tone
                width: parent.width
                height: Math.max(texts.implicitHeight, tile.height) + 2 * promise.rowMargin
                radius: 12
                color: Theme.pill

                RoundRect {
                    id: tile
                    x: promise.rowMargin
                    y: promise.rowMargin
                    width: 30
                    height: 30
                    radius: 9
                    color: root.tint
                    Glyph {
                        anchors.centerIn: parent
                        width: 14
                        height: 14
                        name: row.icon
                        color: row.tone === "success" ? Theme.successText
                             : row.tone === "accent" ? root.accent
                             : row.tone === "fg" ? Theme.fg
                             : Theme.mute
                    }
                }
                Column {
                    id: texts
                    anchors.left: tile.right
                    anchors.leftMargin: 12
                    anchors.right: parent.right
                    anchors.rightMargin: promise.rowMargin
                    y: promise.rowMargin
                    spacing: 2
                    Text {
                        width: parent.width
                        text: row.title
                        font: BrandFonts.text(promise.rowTitleSize, Font.Bold)
                        color: Theme.fg
                        wrapMode: Text.Wrap
                    }
                    Text {
                        width: parent.width
                        text: row.detail
                        font: BrandFonts.text(promise.rowBodySize, Font.Normal)
                        color: Theme.mute
                        wrapMode: Text.Wrap
                    }
                }
            }
        }
    }
}
