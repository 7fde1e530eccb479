import QtQuick
import QtQuick.Controls.Basic
import Velmo.Design
import Velmo.UI

// One mock-up of the App Store for one device: the search result or the product page inside a
// drawing of the device. Drawn from the column's data alone; nothing in it can be clicked.
Column {
    id: root

    required property storefrontColumn column
    readonly property string device: column.device
    readonly property bool darkScreen: device === "watch" || device === "tv" || device === "vision"
    readonly property color accentText: Theme.dark ? Theme.palette.belly : Theme.palette.text
    readonly property color bodyTint: Theme.palette.body
    // The device's width, known as the column is made: the page sizes what stands beside the
    // columns from it before they are laid out, so nothing there is laid out twice.
    readonly property real frameWidth: device === "iPad" ? 360 : device === "mac" ? 470
        : device === "watch" ? 200 : device === "tv" ? 470 : device === "vision" ? 490 : 250

    spacing: 8

    // --- shared pieces ---
    component GetButton: RoundRect {
        property real size: 11
        property bool dark: false
        implicitWidth: getText.implicitWidth + 2.2 * size
        implicitHeight: getText.implicitHeight + 0.72 * size
        radius: height / 2
        color: dark ? Qt.rgba(1, 1, 1, 0.18)
                    : Qt.rgba(root.bodyTint.r, root.bodyTint.g, root.bodyTint.b, Theme.dark ? 0.2 : 0.12)
        Text {
            id: getText
            anchors.centerIn: parent
            text: "Get"
            font: BrandFonts.text(parent.size, Font.Bold)
            color: parent.dark ? "white" : Theme.palette.text
        }
    }
    component SearchField: RoundRect {
        property bool dark: false
        width: parent?.width ?? 0
        implicitHeight: searchText.implicitHeight + 16
        radius: 10
        color: dark ? Qt.rgba(1, 1, 1, 0.12) : Theme.pill
        Text {
            id: searchText
            x: 8
            width: parent.width - 16
            anchors.verticalCenter: parent.verticalCenter
            text: "⌕ " + root.column.searchTerm
            elide: Text.ElideRight
            font: BrandFonts.text(11, Font.Normal)
            color: parent.dark ? Qt.rgba(1, 1, 1, 0.7) : Theme.mute
        }
    }
    component NameBlock: Column {
        property real size: 12.5
        property bool dark: false
        property bool centred: false
        spacing: 2
        Text {
            width: parent.width
            text: root.column.name
            maximumLineCount: 2
            wrapMode: Text.Wrap
            elide: Text.ElideRight
            horizontalAlignment: parent.centred ? Text.AlignHCenter : Text.AlignLeft
            font: BrandFonts.text(parent.size, Font.DemiBold)
            color: parent.dark ? "white" : Theme.fg
        }
        Text {
            width: parent.width
            text: root.column.subtitle
            elide: Text.ElideRight
            horizontalAlignment: parent.centred ? Text.AlignHCenter : Text.AlignLeft
            font: BrandFonts.text(parent.size - 2, Font.Normal)
            color: parent.dark ? Qt.rgba(1, 1, 1, 0.65) : Theme.mute
        }
    }
    // Made only while the product page shows: laying out the whole description costs more than
    // the rest of a search result.
    component PromoBlock: Column {
        id: promo
        property int lines: 5
        property bool dark: false
        visible: root.column.product
        width: parent?.width ?? 0
        Repeater {
            model: root.column.product ? 1 : 0
            delegate: Column {
                width: promo.width
                spacing: 4
                Text {
                    width: parent.width
                    text: root.column.promo
                    wrapMode: Text.Wrap
                    maximumLineCount: 3
                    elide: Text.ElideRight
                    font: BrandFonts.text(10.5, Font.Medium)
                    color: promo.dark ? "white" : Theme.fg
                }
                Text {
                    width: parent.width
                    text: root.column.about
                    wrapMode: Text.Wrap
                    maximumLineCount: promo.lines
                    elide: Text.ElideRight
                    font: BrandFonts.text(10, Font.Normal)
                    color: promo.dark ? Qt.rgba(1, 1, 1, 0.65) : Theme.mute
                }
            }
        }
    }
    component Strip: Item {
        property bool dark: false
        property bool centred: false
        width: parent?.width ?? 0
        implicitHeight: root.column.stripHeight
        // Built only while there is something to show in it.
        Loader {
            active: root.column.video || root.column.shots.length > 0
            anchors.verticalCenter: parent.verticalCenter
            anchors.horizontalCenter: parent.centred ? parent.horizontalCenter : undefined
            sourceComponent: Row {
                spacing: root.column.stripSpacing
                Poster { visible: root.column.video }
                Repeater {
                    model: root.column.shots
                    delegate: ClippedPicture {
                        required property shotBox modelData
                        width: modelData.width
                        height: modelData.height
                        radius: modelData.radius
                        image: modelData.image
                        fill: Theme.pill
                    }
                }
            }
        }
        Text {
            visible: !root.column.video && root.column.shots.length === 0
            anchors.verticalCenter: parent.verticalCenter
            text: root.column.noShots
            font: BrandFonts.text(10.5, Font.Normal)
            color: parent.dark ? Qt.rgba(1, 1, 1, 0.6) : Theme.mute
        }
    }
    // The app preview's poster frame: dark until its picture arrives, with the play badge. The
    // video itself is never played.
    component Poster: ClippedPicture {
        id: poster
        objectName: "posterBox"
        width: root.column.poster.width
        height: root.column.poster.height
        radius: root.column.poster.radius
        fill: Qt.rgba(0, 0, 0, 0.8)
        source: root.column.posterURL
        RoundRect {
            x: 5
            y: parent.height - height - 5
            width: play.implicitWidth + 10
            height: width
            radius: width / 2
            color: Qt.rgba(0, 0, 0, 0.55)
            Text {
                id: play
                anchors.centerIn: parent
                anchors.horizontalCenterOffset: 1
                text: "▶"
                font: BrandFonts.text(9, Font.Bold)
                color: "white"
            }
        }
        HoverHandler { id: posterHover }
        ToolTip.visible: posterHover.hovered
        ToolTip.text: "App Preview video. On the App Store it plays first, before the screenshots."
    }
    // A soft shadow under a frame, stacked in place of a blur: `blur` wide, `down` lower.
    component SoftShadow: Item {
        id: shadow
        property real cornerRadius: 0
        property real blur: 14
        property real down: 6
        property real strength: 0.18
        anchors.fill: parent
        z: -1
        Repeater {
            model: 6
            RoundRect {
                required property int index
                readonly property real spread: shadow.blur * (index + 1) / 6
                x: -spread / 2
                y: shadow.down - spread / 2
                width: shadow.width + spread
                height: shadow.height + spread
                radius: shadow.cornerRadius + spread / 2
                color: Qt.rgba(0, 0, 0, shadow.strength / 6)
            }
        }
    }
    // The app icon: its picture clipped to the tile's corners, else the initial on the app's tile.
    // The picture is made only while there is one.
    component Icon: Item {
        id: icon
        property real size: 40
        readonly property bool hasPicture: root.column.hasIcon
        width: size
        height: size
        AppTile {
            size: icon.size
            initial: icon.hasPicture ? "" : root.column.initial
            color: root.column.color
            hasIconData: icon.hasPicture
        }
        Loader {
            active: icon.hasPicture
            anchors.fill: parent
            sourceComponent: ClippedPicture {
                radius: icon.size * 0.2237
                image: root.column.icon
            }
        }
    }
    // The same in a circle, as the watch and the headset show it.
    component RoundIcon: RoundRect {
        id: roundIcon
        property real size: 40
        readonly property bool hasPicture: root.column.hasIcon
        width: size
        height: size
        radius: size / 2
        color: root.column.color
        Text {
            anchors.centerIn: parent
            visible: !roundIcon.hasPicture
            text: roundIcon.hasPicture ? "" : root.column.initial
            font: BrandFonts.display(roundIcon.size * 0.45, Font.Black)
            color: "white"
        }
        Loader {
            active: roundIcon.hasPicture
            anchors.fill: parent
            sourceComponent: ClippedPicture {
                radius: roundIcon.size / 2
                image: root.column.icon
            }
        }
    }

    // --- header ---
    Row {
        spacing: 6
        Text {
            anchors.baseline: scoreText.baseline
            text: root.column.title
            font: BrandFonts.mono(11, Font.DemiBold)
            color: Theme.mute
        }
        Text {
            id: scoreText
            text: root.column.score
            font: BrandFonts.display(30, Font.Black)
            color: root.column.highlight ? root.accentText : Theme.fg
        }
    }

    // --- the device ---
    Item {
        id: frame
        objectName: "deviceFrame"
        implicitWidth: loader.item ? loader.item.width : 0
        implicitHeight: loader.item ? loader.item.height : 0

        Loader {
            id: loader
            sourceComponent: root.device === "iPad" ? tablet : root.device === "mac" ? macWindow
                : root.device === "watch" ? watch : root.device === "tv" ? tv
                : root.device === "vision" ? vision : phone
        }
        RoundRect {
            anchors.fill: parent
            anchors.margins: -6
            radius: (loader.item?.cornerRadius ?? 0) + 6
            color: "transparent"
            border.width: 2
            border.color: root.column.highlight ? Theme.palette.body : "transparent"
        }
    }

    Text {
        visible: root.column.caption.length > 0
        text: root.column.caption
        font: BrandFonts.mono(9.5, Font.Medium)
        color: Theme.mute
    }

    Component {
        id: phone
        RoundRect {
            readonly property real cornerRadius: 36
            width: root.frameWidth
            height: 470
            radius: cornerRadius
            color: Theme.base
            border.width: 8
            border.color: Theme.ink
            Column {
                x: 14
                y: 14
                width: parent.width - 28
                spacing: 10
                Item {
                    width: parent.width
                    height: 20
                    Text {
                        anchors.verticalCenter: parent.verticalCenter
                        text: "9:41"
                        font: BrandFonts.text(12, Font.DemiBold)
                        color: Theme.fg
                    }
                    RoundRect {
                        anchors.centerIn: parent
                        width: 70
                        height: 20
                        radius: 10
                        color: Theme.ink
                    }
                    Text {
                        anchors.right: parent.right
                        anchors.verticalCenter: parent.verticalCenter
                        text: "●●●"
                        font: BrandFonts.text(9, Font.Normal)
                        color: Theme.fg
                    }
                }
                SearchField { visible: !root.column.product }
                Row {
                    width: parent.width
                    spacing: 10
                    Icon { id: phoneIcon; size: 48; anchors.verticalCenter: parent.verticalCenter }
                    NameBlock {
                        anchors.verticalCenter: parent.verticalCenter
                        width: parent.width - phoneIcon.width - phoneGet.width - 24
                        size: 12.5
                    }
                    GetButton { id: phoneGet; size: 11; anchors.verticalCenter: parent.verticalCenter }
                }
                Strip {}
                PromoBlock { lines: 5 }
            }
        }
    }

    Component {
        id: tablet
        RoundRect {
            readonly property real cornerRadius: 26
            width: root.frameWidth
            height: 470
            radius: cornerRadius
            color: Theme.base
            border.width: 10
            border.color: Theme.ink
            Column {
                x: 16
                y: 16
                width: parent.width - 32
                spacing: 10
                Item {
                    width: parent.width
                    height: 14
                    Text {
                        text: "9:41  Mon 2 Oct"
                        font: BrandFonts.text(10, Font.DemiBold)
                        color: Theme.fg
                    }
                    Text {
                        anchors.right: parent.right
                        text: "100% ▮"
                        font: BrandFonts.text(9, Font.Normal)
                        color: Theme.fg
                    }
                }
                SearchField { visible: !root.column.product }
                Row {
                    width: parent.width
                    spacing: 10
                    Icon { id: tabletIcon; size: 54; anchors.verticalCenter: parent.verticalCenter }
                    NameBlock {
                        anchors.verticalCenter: parent.verticalCenter
                        width: parent.width - tabletIcon.width - tabletGet.width - 24
                        size: 13
                    }
                    GetButton { id: tabletGet; size: 11.5; anchors.verticalCenter: parent.verticalCenter }
                }
                Strip {}
                PromoBlock { lines: 6 }
            }
        }
    }

    Component {
        id: macWindow
        RoundRect {
            readonly property real cornerRadius: 12
            width: root.frameWidth
            height: 300
            radius: cornerRadius
            color: Theme.base
            border.width: 1
            border.color: Qt.rgba(Theme.inkBorder.r, Theme.inkBorder.g, Theme.inkBorder.b, Theme.inkBorder.a * 0.6)
            SoftShadow { cornerRadius: 12; blur: 14; down: 6; strength: 0.18 }
            Row {
                anchors.fill: parent
                anchors.margins: 1
                clip: true
                Rectangle {
                    width: 104
                    height: parent.height
                    color: Qt.rgba(Theme.pill.r, Theme.pill.g, Theme.pill.b, Theme.pill.a * 0.9)
                    Column {
                        x: 10
                        y: 10
                        width: parent.width - 20
                        spacing: 8
                        Row {
                            spacing: 5
                            bottomPadding: 4
                            Repeater {
                                model: ["#FF5F57", "#FEBC2E", "#28C840"]
                                delegate: RoundRect {
                                    required property string modelData
                                    width: 9
                                    height: 9
                                    radius: 4.5
                                    color: modelData
                                }
                            }
                        }
                        RoundRect {
                            width: parent.width
                            height: macSearch.implicitHeight + 10
                            radius: 6
                            color: Qt.rgba(Theme.base.r, Theme.base.g, Theme.base.b, Theme.base.a * 0.8)
                            Text {
                                id: macSearch
                                x: 5
                                width: parent.width - 10
                                anchors.verticalCenter: parent.verticalCenter
                                text: "⌕ " + (root.column.product ? "Search" : root.column.searchTerm)
                                elide: Text.ElideRight
                                font: BrandFonts.text(9.5, Font.Normal)
                                color: Theme.mute
                            }
                        }
                        Repeater {
                            model: ["Discover", "Arcade", "Create", "Work", "Play", "Develop", "Categories"]
                            delegate: Text {
                                required property string modelData
                                text: modelData
                                font: BrandFonts.text(9.5, root.column.product && modelData === "Categories"
                                                      ? Font.DemiBold : Font.Normal)
                                color: Qt.rgba(Theme.fg.r, Theme.fg.g, Theme.fg.b, Theme.fg.a * 0.8)
                            }
                        }
                    }
                }
                Rectangle {
                    width: 1
                    height: parent.height
                    color: Theme.line
                }
                Column {
                    width: parent.width - 105
                    padding: 14
                    spacing: 10
                    Text {
                        visible: !root.column.product
                        width: parent.width - 28
                        text: "Results for “" + root.column.searchTerm + "”"
                        elide: Text.ElideRight
                        font: BrandFonts.text(11, Font.Bold)
                        color: Theme.fg
                    }
                    Row {
                        width: parent.width - 28
                        spacing: 10
                        Icon { id: macIcon; size: root.column.product ? 58 : 44; anchors.verticalCenter: parent.verticalCenter }
                        NameBlock {
                            anchors.verticalCenter: parent.verticalCenter
                            width: parent.width - macIcon.width - macGet.width - 24
                            size: 12.5
                        }
                        GetButton { id: macGet; size: 11; anchors.verticalCenter: parent.verticalCenter }
                    }
                    Strip { width: parent.width - 28 }
                    PromoBlock { width: parent.width - 28; lines: 4 }
                }
            }
        }
    }

    Component {
        id: watch
        Item {
            readonly property real cornerRadius: 46
            width: root.frameWidth
            height: 300
            RoundRect {
                width: 180
                height: 300
                radius: 46
                color: "black"
                border.width: 9
                border.color: Theme.ink
                Column {
                    y: 16
                    x: 12
                    width: parent.width - 24
                    spacing: 8
                    RoundIcon { size: 44; anchors.horizontalCenter: parent.horizontalCenter }
                    NameBlock { width: parent.width; size: 11; dark: true; centred: true }
                    GetButton { size: 10; dark: true; anchors.horizontalCenter: parent.horizontalCenter }
                    Strip { dark: true; centred: true }
                }
            }
            Column {
                x: 178
                anchors.verticalCenter: parent.verticalCenter
                spacing: 22
                RoundRect { width: 9; height: 34; radius: 3; color: Theme.ink }
                RoundRect { width: 6; height: 44; radius: 2; color: Theme.ink }
            }
        }
    }

    Component {
        id: tv
        Column {
            readonly property real cornerRadius: 6
            width: root.frameWidth
            Rectangle {
                width: 470
                height: 264
                radius: 6
                border.width: 7
                border.color: "black"
                gradient: Gradient {
                    GradientStop { position: 0; color: "#1C1E26" }
                    GradientStop { position: 1; color: "#0B0C10" }
                }
                Column {
                    x: 18
                    y: 18
                    width: parent.width - 36
                    spacing: 12
                    Text {
                        visible: !root.column.product
                        text: "⌕ " + root.column.searchTerm
                        font: BrandFonts.text(12, Font.DemiBold)
                        color: Qt.rgba(1, 1, 1, 0.85)
                    }
                    Row {
                        spacing: 14
                        RoundRect {
                            width: 100
                            height: 60
                            radius: 8
                            color: root.column.color
                            SoftShadow { cornerRadius: 8; blur: 6; down: 4; strength: 0.5 }
                            Text {
                                anchors.centerIn: parent
                                visible: !root.column.hasIcon
                                text: root.column.initial
                                font: BrandFonts.display(26, Font.Black)
                                color: "white"
                            }
                            ClippedPicture {
                                anchors.fill: parent
                                visible: root.column.hasIcon
                                radius: 8
                                image: root.column.icon
                            }
                        }
                        Column {
                            width: 300
                            spacing: 3
                            Text {
                                width: parent.width
                                text: root.column.name
                                elide: Text.ElideRight
                                font: BrandFonts.text(13, Font.Bold)
                                color: "white"
                            }
                            Text {
                                width: parent.width
                                text: root.column.subtitle
                                elide: Text.ElideRight
                                font: BrandFonts.text(10.5, Font.Normal)
                                color: Qt.rgba(1, 1, 1, 0.65)
                            }
                            Item { width: 1; height: 2 }
                            GetButton { size: 10.5; dark: true }
                        }
                    }
                    Strip { dark: true }
                    PromoBlock { dark: true; lines: 2 }
                }
            }
            Rectangle {
                anchors.horizontalCenter: parent.horizontalCenter
                width: 46
                height: 16
                color: Qt.rgba(Theme.ink.r, Theme.ink.g, Theme.ink.b, Theme.ink.a * 0.85)
            }
            RoundRect {
                anchors.horizontalCenter: parent.horizontalCenter
                width: 150
                height: 6
                radius: 3
                color: Qt.rgba(Theme.ink.r, Theme.ink.g, Theme.ink.b, Theme.ink.a * 0.85)
            }
        }
    }

    Component {
        id: vision
        Rectangle {
            readonly property real cornerRadius: 18
            width: root.frameWidth
            height: 320
            radius: 18
            gradient: Gradient {
                GradientStop { position: 0; color: "#C9B79C" }
                GradientStop { position: 0.5; color: "#8C7A66" }
                GradientStop { position: 1; color: "#5E5246" }
            }
            Row {
                anchors.centerIn: parent
                spacing: 8
                // Qt 6.4's software renderer draws no backdrop blur: the glass is a flat translucent fill.
                RoundRect {
                    anchors.verticalCenter: parent.verticalCenter
                    width: ornament.implicitWidth + 16
                    height: ornament.implicitHeight + 24
                    radius: width / 2
                    color: Qt.rgba(1, 1, 1, 0.22)
                    Column {
                        id: ornament
                        anchors.centerIn: parent
                        spacing: 10
                        Repeater {
                            model: ["◎", "◇", "⌕", "▤"]
                            delegate: Text {
                                required property string modelData
                                text: modelData
                                font: BrandFonts.text(11, Font.Normal)
                                color: Qt.rgba(1, 1, 1, 0.85)
                            }
                        }
                    }
                }
                RoundRect {
                    width: 400
                    height: 250
                    radius: 30
                    color: Qt.rgba(0.16, 0.15, 0.14, 0.62)
                    border.width: 1
                    border.color: Qt.rgba(1, 1, 1, 0.35)
                    Column {
                        x: 16
                        y: 16
                        width: parent.width - 32
                        spacing: 10
                        SearchField { visible: !root.column.product; dark: true }
                        Row {
                            width: parent.width
                            spacing: 10
                            RoundIcon { id: visionIcon; size: 46; anchors.verticalCenter: parent.verticalCenter }
                            NameBlock {
                                anchors.verticalCenter: parent.verticalCenter
                                width: parent.width - visionIcon.width - visionGet.width - 24
                                size: 12.5
                                dark: true
                            }
                            GetButton { id: visionGet; size: 11; dark: true; anchors.verticalCenter: parent.verticalCenter }
                        }
                        Strip { dark: true }
                        PromoBlock { dark: true; lines: 2 }
                    }
                }
            }
            RoundRect {
                x: parent.width / 2 + 22 - 30
                y: parent.height / 2 + 140 - 2.5
                width: 60
                height: 5
                radius: 2.5
                color: Qt.rgba(1, 1, 1, 0.6)
            }
        }
    }
}
