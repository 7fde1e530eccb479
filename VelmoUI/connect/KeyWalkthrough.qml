import QtQuick
import Velmo.Design
import Velmo.UI

// A self-running illustration of creating the Team API key on the App Store Connect website:
// five mock pages in a fake browser window, a numbered caption and the step controls. Only sample
// values are drawn, never the user's own.
Column {
    id: root

    readonly property KeyWalkthroughModel walk: walk
    readonly property color tint: Theme.palette.body
    readonly property color highlight: Qt.rgba(tint.r, tint.g, tint.b, Theme.dark ? 0.2 : 0.12)
    readonly property color accentText: Theme.dark ? Theme.palette.belly : Theme.palette.text
    readonly property color appleBlue: "#0071E3"

    spacing: 10

    KeyWalkthroughModel {
        id: walk
        reduced: Motion.level === "reduced"
    }

    BrowserFrame {
        id: browser
        objectName: "walkthroughBrowser"
        width: root.width
        height: 188
        url: walk.step.url

        HoverHandler {
            onHoveredChanged: walk.hovering = hovered
        }

        // Rebuilt on every step, so that each page's callout starts its pulse afresh.
        Repeater {
            model: [walk.index]
            delegate: Loader {
                id: pageLoader
                required property int modelData
                width: browser.width
                height: 188 - 28
                sourceComponent: [page1, page2, page3, page4, page5][modelData]
                x: Motion.level === "reduced" ? 0 : 16
                opacity: Motion.level === "reduced" ? 1 : 0
                Component.onCompleted: if (Motion.level !== "reduced") enter.start()
                ParallelAnimation {
                    id: enter
                    NumberAnimation { target: pageLoader; property: "x"; to: 0; duration: 300; easing.type: Easing.InOutQuad }
                    NumberAnimation { target: pageLoader; property: "opacity"; to: 1; duration: 300; easing.type: Easing.InOutQuad }
                }
            }
        }
    }

    Row {
        width: root.width
        spacing: 10
        RoundRect {
            width: 22
            height: 22
            radius: 11
            color: root.highlight
            Text {
                objectName: "walkthroughBadge"
                anchors.centerIn: parent
                text: walk.badge
                font: BrandFonts.mono(11, Font.Bold)
                color: root.accentText
            }
        }
        Text {
            objectName: "walkthroughCaption"
            width: parent.width - 32
            height: Math.max(36, implicitHeight)
            topPadding: 3
            text: walk.step.text
            textFormat: Text.StyledText
            wrapMode: Text.Wrap
            font: BrandFonts.text(13.5, Font.Normal)
            color: Theme.fg
        }
    }

    Row {
        spacing: 8
        ControlIcon {
            objectName: "walkthroughPrevious"
            symbol: "chevronLeft"
            tip: qsTr("Previous step")
            onClicked: walk.previous()
        }
        Row {
            anchors.verticalCenter: parent.verticalCenter
            Repeater {
                model: 5
                delegate: MouseArea {
                    id: dot
                    required property int index
                    objectName: "walkthroughDot" + index
                    width: (walk.index === index ? 22 : 8) + 8
                    height: 16
                    Accessible.role: Accessible.Button
                    Accessible.name: "Step " + (index + 1)
                    onClicked: walk.go(index)
                    RoundRect {
                        anchors.centerIn: parent
                        width: walk.index === dot.index ? 22 : 8
                        height: 8
                        radius: 4
                        color: walk.index === dot.index ? root.tint : Theme.line
                        Behavior on width {
                            enabled: Motion.animates
                            NumberAnimation { duration: 300; easing.type: Easing.InOutQuad }
                        }
                    }
                }
            }
        }
        ControlIcon {
            objectName: "walkthroughNext"
            symbol: "chevronRight"
            tip: qsTr("Next step")
            onClicked: walk.next()
        }
        ControlIcon {
            objectName: "walkthroughPause"
            visible: !walk.reduced
            symbol: walk.paused ? "play" : "pause"
            tip: walk.pauseTitle
            onClicked: walk.togglePause()
        }
    }

    // --- the pages ------------------------------------------------------------------------

    component ControlIcon: MouseArea {
        id: control
        property string symbol
        property string tip
        width: 24
        height: 24
        cursorShape: Qt.PointingHandCursor
        Accessible.role: Accessible.Button
        Accessible.name: tip
        activeFocusOnTab: true
        KeyClick.onClicked: control.clicked(null)
        RoundRect {
            anchors.fill: parent
            radius: 12
            color: Theme.pill
        }
        WalkthroughSymbol {
            anchors.centerIn: parent
            width: 10
            height: 10
            name: control.symbol
            weight: 2.6
            color: Theme.fg
        }
    }


    component NavItem: Text {
        property bool active: false
        font: BrandFonts.text(11.5, active ? Font.DemiBold : Font.Normal)
        color: active ? Theme.fg : Theme.mute
    }

    component PlaceholderRows: Column {
        id: rows
        property int count: 1
        spacing: 7
        Repeater {
            model: rows.count
            delegate: Row {
                id: placeholderRow
                required property int index
                spacing: 8
                Repeater {
                    model: [60, 90 - 14 * placeholderRow.index, 50]
                    delegate: RoundRect {
                        required property int modelData
                        width: modelData
                        height: 6
                        radius: 3
                        color: Theme.line
                    }
                }
            }
        }
    }

    component DialogField: Row {
        id: field
        property string label
        property string value
        width: parent ? parent.width : 0
        spacing: 10
        Text {
            width: 46
            anchors.verticalCenter: parent.verticalCenter
            text: field.label
            font: BrandFonts.text(11, Font.Normal)
            color: Theme.mute
        }
        RoundRect {
            width: field.width - 56
            height: valueText.implicitHeight + 8
            radius: 6
            color: Theme.field
            border.width: 1
            border.color: Theme.line
            Text {
                id: valueText
                x: 8
                anchors.verticalCenter: parent.verticalCenter
                text: field.value
                font: BrandFonts.text(11.5, Font.Medium)
                color: Theme.fg
            }
        }
    }

    Component {
        id: page1
        Column {
            spacing: 14
            Rectangle {
                width: parent.width
                height: navRow.implicitHeight + 16
                color: Theme.pill
                Row {
                    id: navRow
                    x: 12
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 14
                    WalkthroughSymbol {
                        anchors.verticalCenter: parent.verticalCenter
                        width: 12
                        height: 12
                        name: "apple"
                        color: Theme.fg
                    }
                    NavItem { anchors.verticalCenter: parent.verticalCenter; text: "Apps" }
                    NavItem { anchors.verticalCenter: parent.verticalCenter; text: "Analytics" }
                    NavItem { anchors.verticalCenter: parent.verticalCenter; text: "Trends" }
                    Callout {
                        anchors.verticalCenter: parent.verticalCenter
                        NavItem { text: "Users and Access"; active: true }
                    }
                    NavItem { anchors.verticalCenter: parent.verticalCenter; text: "Business" }
                }
            }
            Row {
                x: 12
                spacing: 10
                Repeater {
                    model: 4
                    delegate: Column {
                        spacing: 4
                        RoundRect { width: 44; height: 44; radius: 9; color: Theme.line }
                        RoundRect { anchors.horizontalCenter: parent.horizontalCenter; width: 36; height: 5; radius: 2.5; color: Theme.line }
                    }
                }
            }
        }
    }

    Component {
        id: page2
        Column {
            spacing: 10
            Item { width: 1; height: 8 }
            Row {
                x: 12
                spacing: 16
                NavItem { text: "People" }
                NavItem { text: "Sandbox" }
                NavItem {
                    id: integrations
                    text: "Integrations"
                    active: true
                    RoundRect {
                        width: parent.width
                        height: 2
                        radius: 1
                        y: parent.height + 5 - 2
                        color: root.tint
                    }
                }
            }
            Row {
                x: 12
                spacing: 12
                Column {
                    width: 150
                    spacing: 6
                    RoundRect {
                        width: activeSide.implicitWidth + 12
                        height: activeSide.implicitHeight + 6
                        radius: 5
                        color: root.highlight
                        NavItem { id: activeSide; anchors.centerIn: parent; text: "App Store Connect API"; active: true }
                    }
                    NavItem { x: 6; text: "Shared Secret" }
                    NavItem { x: 6; text: "Webhooks" }
                }
                Column {
                    spacing: 8
                    RoundRect {
                        width: segments.implicitWidth + 4
                        height: segments.implicitHeight + 4
                        radius: height / 2
                        color: Theme.pill
                        Row {
                            id: segments
                            anchors.centerIn: parent
                            RoundRect {
                                width: teamKeys.implicitWidth + 16
                                height: teamKeys.implicitHeight + 6
                                radius: height / 2
                                color: Theme.base
                                NavItem { id: teamKeys; anchors.centerIn: parent; text: "Team Keys"; active: true }
                            }
                            Item {
                                width: individual.implicitWidth + 16
                                height: individual.implicitHeight + 6
                                NavItem { id: individual; anchors.centerIn: parent; text: "Individual Keys" }
                            }
                        }
                    }
                    Row {
                        spacing: 8
                        Text {
                            anchors.verticalCenter: parent.verticalCenter
                            text: "Active"
                            font: BrandFonts.text(11, Font.Bold)
                            color: Theme.fg
                        }
                        Callout {
                            anchors.verticalCenter: parent.verticalCenter
                            RoundRect {
                                implicitWidth: 20
                                implicitHeight: 20
                                radius: 10
                                color: root.appleBlue
                                Text {
                                    anchors.centerIn: parent
                                    text: "+"
                                    font: BrandFonts.text(13, Font.ExtraBold)
                                    color: "white"
                                }
                            }
                        }
                    }
                    PlaceholderRows { count: 2 }
                }
            }
        }
    }

    Component {
        id: page3
        Item {
            PlaceholderRows {
                x: 14
                y: 14
                count: 4
                opacity: 0.35
            }
            RoundRect {
                anchors.centerIn: parent
                width: 290
                height: dialog.implicitHeight + 24
                radius: 10
                color: Theme.base
                border.width: 1
                border.color: Theme.line
                // The dialog's soft shadow, 4 down.
                RoundRect {
                    z: -1
                    anchors.fill: parent
                    anchors.topMargin: 4
                    anchors.bottomMargin: -4
                    radius: 10
                    color: Qt.rgba(0, 0, 0, 0.2)
                }
                Column {
                    id: dialog
                    x: 12
                    y: 12
                    width: parent.width - 24
                    spacing: 8
                    Text {
                        text: "Generate API Key"
                        font: BrandFonts.text(13, Font.Bold)
                        color: Theme.fg
                    }
                    DialogField { label: "Name"; value: "Velmo" }
                    DialogField { label: "Access"; value: "App Manager  ⌄" }
                    Item {
                        width: parent.width
                        height: generate.implicitHeight
                        Row {
                            anchors.right: parent.right
                            spacing: 8
                            Text {
                                anchors.verticalCenter: parent.verticalCenter
                                text: "Cancel"
                                font: BrandFonts.text(11.5, Font.Normal)
                                color: Theme.mute
                            }
                            Callout {
                                id: generate
                                anchors.verticalCenter: parent.verticalCenter
                                RoundRect {
                                    implicitWidth: generateText.implicitWidth + 20
                                    implicitHeight: generateText.implicitHeight + 8
                                    radius: height / 2
                                    color: root.appleBlue
                                    Text {
                                        id: generateText
                                        anchors.centerIn: parent
                                        text: "Generate"
                                        font: BrandFonts.text(11.5, Font.DemiBold)
                                        color: "white"
                                    }
                                }
                            }
                        }
                    }
                }
            }
        }
    }

    Component {
        id: page4
        Column {
            spacing: 10
            Item { width: 1; height: 2 }
            Row {
                x: 14
                spacing: 6
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    text: "Issuer ID"
                    font: BrandFonts.text(11, Font.DemiBold)
                    color: Theme.mute
                }
                DashedFrame {
                    anchors.verticalCenter: parent.verticalCenter
                    width: issuer.implicitWidth + 10
                    height: issuer.implicitHeight + 4
                    radius: 4
                    lineWidth: 1.5
                    dash: 3
                    gap: 2
                    color: root.tint
                    Text {
                        id: issuer
                        anchors.centerIn: parent
                        text: walk.sampleIssuerID
                        font: BrandFonts.mono(10.5, Font.Medium)
                        color: Theme.fg
                    }
                }
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    text: "Copy"
                    font: BrandFonts.text(10.5, Font.DemiBold)
                    color: root.appleBlue
                }
            }
            Row {
                x: 14
                Repeater {
                    model: [["Name", 70], ["Key ID", 100], ["Access", 100]]
                    delegate: Text {
                        required property var modelData
                        width: modelData[1]
                        text: String(modelData[0]).toUpperCase()
                        font: BrandFonts.mono(9.5, Font.DemiBold)
                        color: Theme.mute
                    }
                }
            }
            RoundRect {
                x: 14
                width: parent.width - 28
                height: keyRow.implicitHeight + 12
                radius: 6
                color: root.highlight
                Row {
                    id: keyRow
                    x: 8
                    anchors.verticalCenter: parent.verticalCenter
                    Text {
                        width: 70
                        anchors.verticalCenter: parent.verticalCenter
                        text: "Velmo"
                        font: BrandFonts.text(11.5, Font.DemiBold)
                        color: Theme.fg
                    }
                    Text {
                        width: 100
                        anchors.verticalCenter: parent.verticalCenter
                        text: walk.sampleKeyID
                        font: BrandFonts.mono(10.5, Font.Medium)
                        color: Theme.fg
                    }
                    Text {
                        width: 100
                        anchors.verticalCenter: parent.verticalCenter
                        text: "App Manager"
                        font: BrandFonts.text(11.5, Font.Normal)
                        color: Theme.fg
                    }
                }
                Callout {
                    anchors.right: parent.right
                    anchors.rightMargin: 8
                    anchors.verticalCenter: parent.verticalCenter
                    Text {
                        text: "Download API Key"
                        font: BrandFonts.text(11.5, Font.DemiBold)
                        color: root.appleBlue
                    }
                }
            }
            PlaceholderRows { x: 14; count: 1 }
        }
    }

    Component {
        id: page5
        Item {
            Row {
                anchors.centerIn: parent
                spacing: 18
                Column {
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 4
                    WalkthroughSymbol {
                        anchors.horizontalCenter: parent.horizontalCenter
                        width: 30
                        height: 30
                        name: "docLock"
                        color: root.accentText
                    }
                    Text {
                        anchors.horizontalCenter: parent.horizontalCenter
                        text: walk.sampleFileName
                        font: BrandFonts.mono(10.5, Font.DemiBold)
                        color: Theme.fg
                    }
                    Text {
                        anchors.horizontalCenter: parent.horizontalCenter
                        text: "Downloads"
                        font: BrandFonts.text(10.5, Font.Normal)
                        color: Theme.mute
                    }
                }
                Callout {
                    anchors.verticalCenter: parent.verticalCenter
                    WalkthroughSymbol {
                        implicitWidth: 18
                        implicitHeight: 18
                        name: "arrowRight"
                        weight: 2.4
                        color: root.tint
                    }
                }
                DashedFrame {
                    anchors.verticalCenter: parent.verticalCenter
                    width: appColumn.implicitWidth + 28
                    height: appColumn.implicitHeight + 28
                    radius: 14
                    lineWidth: 2
                    dash: 6
                    gap: 4
                    color: root.tint
                    Column {
                        id: appColumn
                        anchors.centerIn: parent
                        spacing: 6
                        NobiView {
                            anchors.horizontalCenter: parent.horizontalCenter
                            mood: "clip"
                            size: 56
                            palette: undefined
                            bubble: undefined
                            tight: true
                            tracksPointer: false
                            still: Motion.level === "reduced"
                        }
                        Text {
                            anchors.horizontalCenter: parent.horizontalCenter
                            text: "Velmo"
                            font: BrandFonts.text(11.5, Font.DemiBold)
                            color: Theme.fg
                        }
                    }
                }
            }
        }
    }
}
