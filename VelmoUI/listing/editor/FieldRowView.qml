import QtQuick
import Velmo.Design
import Velmo.UI

// One listing row: status, label and hint, the value on one line, its count and status word,
// and under it, while open, the row's field editor. Not a bound component: Qt 6.4 refuses to
// load the editor's inline component into the loader when it is.
Item {
    id: view

    required property listingRow row
    required property ListingScreenModel screen

    readonly property bool open: screen.open === row.id
    readonly property bool fixing: screen.fixingRow === row.id
    readonly property color statusFg: row.status === "ok" ? Theme.successText
                                    : row.status === "needsWork" ? Theme.warningText : Theme.dangerText
    readonly property color statusBg: row.status === "ok" ? Theme.greenCard
                                    : row.status === "needsWork" ? Qt.rgba(Theme.warning.r, Theme.warning.g, Theme.warning.b, 0.16)
                                                                 : Theme.redCard
    // The value's column gives way first; at narrow widths the hint column shrinks too.
    readonly property real labelWidth: width < 620 ? 130 : 180

    implicitHeight: button.height + (editorLoader.active ? editorLoader.height + 16 : 0)

    // The fixing highlight, made only for the row being fixed; it swells a few times when the row
    // appears as the one being fixed. 1.5 points, 3 once told to pulse: five eased half-swings
    // that end swollen.
    property real borderWidth: 1.5
    Loader {
        anchors.fill: parent
        active: view.fixing
        sourceComponent: Rectangle {
            color: Qt.rgba(Theme.palette.body.r, Theme.palette.body.g, Theme.palette.body.b, 0.07)
            RoundRect {
                anchors.fill: parent
                anchors.margins: 2
                color: "transparent"
                radius: 14
                border.color: Theme.palette.body
                border.width: view.borderWidth
            }
            SequentialAnimation {
                id: pulsing
                SequentialAnimation {
                    loops: 2
                    NumberAnimation { target: view; property: "borderWidth"; to: 3; duration: 600; easing.type: Easing.InOutQuad }
                    NumberAnimation { target: view; property: "borderWidth"; to: 1.5; duration: 600; easing.type: Easing.InOutQuad }
                }
                NumberAnimation { target: view; property: "borderWidth"; to: 3; duration: 600; easing.type: Easing.InOutQuad }
            }
            Component.onCompleted: {
                if (!view.pulse)
                    return
                if (Motion.animates)
                    pulsing.start()
                else
                    view.borderWidth = 3
            }
        }
    }
    // Whether the row was the one being fixed when it appeared: only then does it pulse. Bound
    // until the row is complete, so that the highlight sees it whichever completes first.
    property bool pulse: fixing
    Component.onCompleted: pulse = fixing

    RoundRect {
        id: button
        objectName: "row-" + view.row.id
        width: view.width
        height: content.implicitHeight + 26
        color: hover.hovered && !view.open ? Qt.rgba(Theme.pill.r, Theme.pill.g, Theme.pill.b, Theme.pill.a * 0.6) : "transparent"
        radius: 0

        HoverHandler { id: hover }
        TapHandler { onTapped: view.screen.toggle(view.row.id) }
        Accessible.role: Accessible.Button
        Accessible.name: view.row.label
        activeFocusOnTab: true
        KeyClick.onClicked: view.screen.toggle(view.row.id)

        Item {
            id: content
            x: 16
            y: 13
            width: parent.width - 32
            implicitHeight: Math.max(26, labels.implicitHeight)

            RoundRect {
                id: glyph
                anchors.verticalCenter: parent.verticalCenter
                width: 26
                height: 26
                radius: 13
                color: view.statusBg
                Text {
                    anchors.centerIn: parent
                    text: view.screen.statusGlyph(view.row.status)
                    font: BrandFonts.text(12, Font.Black)
                    color: view.statusFg
                }
            }
            Column {
                id: labels
                x: glyph.width + 14
                anchors.verticalCenter: parent.verticalCenter
                width: view.labelWidth
                spacing: 2
                Text {
                    width: parent.width
                    text: view.row.label
                    elide: Text.ElideRight
                    font: BrandFonts.text(13.5, Font.DemiBold)
                    color: Theme.fg
                }
                Text {
                    width: parent.width
                    text: view.row.hint
                    elide: Text.ElideRight
                    font: BrandFonts.text(11, Font.Normal)
                    color: Theme.mute
                }
            }
            Text {
                objectName: "value-" + view.row.id
                x: labels.x + labels.width + 14
                anchors.verticalCenter: parent.verticalCenter
                width: Math.max(0, trailing.x - 14 - x)
                text: view.screen.preview(view.row, width, font)
                elide: Text.ElideRight
                maximumLineCount: 1
                textFormat: Text.PlainText
                font: view.row.id === "keywords" ? BrandFonts.mono(12.5, Font.Medium) : BrandFonts.text(13.5, Font.Normal)
                color: view.screen.previewMuted(view.row) ? Theme.mute : Theme.fg
            }
            Row {
                id: trailing
                x: content.width - width
                anchors.verticalCenter: parent.verticalCenter
                spacing: 14
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    visible: view.row.countLabel !== ""
                    text: view.row.countLabel
                    font: BrandFonts.mono(11.5, Font.Medium)
                    color: view.row.status === "blocking" ? Theme.dangerText : Theme.mute
                }
                // Right-aligned in a fixed frame so the words line up down the card.
                Item {
                    anchors.verticalCenter: parent.verticalCenter
                    width: Math.max(92, word.width)
                    height: word.height
                    RoundRect {
                        id: word
                        anchors.right: parent.right
                        width: wordText.implicitWidth + 20
                        height: wordText.implicitHeight + 8
                        radius: height / 2
                        color: view.statusBg
                        Text {
                            id: wordText
                            anchors.centerIn: parent
                            text: view.screen.statusWord(view.row.status)
                            font: BrandFonts.text(11.5, Font.DemiBold)
                            color: view.statusFg
                        }
                    }
                }
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    text: "›"
                    font: BrandFonts.text(15, Font.Normal)
                    color: Theme.mute
                    rotation: view.open ? 90 : 0
                    Behavior on rotation {
                        enabled: Motion.animates
                        NumberAnimation { duration: 350; easing.type: Easing.BezierSpline; easing.bezierCurve: [0.2, 0.9, 0.25, 1.05, 1, 1] }
                    }
                }
            }
        }
    }

    Loader {
        id: editorLoader
        objectName: "editor-" + view.row.id
        x: 56
        y: button.height
        width: view.width - 56 - 16
        active: view.open
        opacity: active ? 1 : 0
        sourceComponent: FieldEditor {
            row: view.row
            listing: view.screen.listing
            onSignIn: function() { view.screen.signIn() }
        }
    }
}
