import QtQuick
import QtQuick.Controls.Basic
import Velmo.Design
import Velmo.UI

// The first-run guide in place of the window's shell: Nobi and the step dots on the left, the
// current step's page over a footer with the caption and the buttons on the right.
Item {
    id: root

    readonly property OnboardingModel model: flow
    readonly property real panelWidth: flow.panelWidthFor(width)
    // The footer's height at the window's foot, with its buttons: what a message there stays above.
    readonly property real footerHeight: footer.height

    OnboardingModel {
        id: flow
        app: App
        Component.onCompleted: shown()
    }

    Rectangle {
        anchors.fill: parent
        color: Theme.base
    }

    // --- the mascot panel ---
    Rectangle {
        id: panel
        width: root.panelWidth
        height: root.height
        color: Theme.dark ? "#1B1A36" : Theme.palette.tile

        Column {
            anchors.centerIn: parent
            width: parent.width - 48
            spacing: 18

            Sticker {
                id: bubble
                objectName: "mascotBubble"
                anchors.horizontalCenter: parent.horizontalCenter
                width: Math.min(360, parent.width, line.implicitWidth + 36)
                height: line.height + 24
                radius: 18
                fill: Theme.glassStrong
                outline: 2
                shadow: 5
                // A new line pops in: from 0.85 of its size and transparent, springing a little.
                transformOrigin: Item.Center
                ParallelAnimation {
                    id: pop
                    NumberAnimation {
                        target: bubble
                        property: "scale"
                        from: 0.85
                        to: 1
                        duration: 450
                        easing.type: Easing.BezierSpline
                        easing.bezierCurve: [0.3, 1.5, 0.5, 1.0, 1, 1]
                    }
                    NumberAnimation { target: bubble; property: "opacity"; from: 0; to: 1; duration: 450 }
                }
                Text {
                    id: line
                    x: 18
                    y: 12
                    width: bubble.width - 36
                    text: flow.mascotLine
                    onTextChanged: if (Motion.animates) pop.restart()
                    font: BrandFonts.display(17, Font.DemiBold)
                    color: Theme.fg
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.WordWrap
                }
            }

            NobiView {
                objectName: "mascot"
                anchors.horizontalCenter: parent.horizontalCenter
                mood: flow.mascotMood
                size: flow.mascotSizeFor(root.height)
                palette: undefined
                bubble: undefined
                tight: false
                tracksPointer: true
                still: false
            }

            Row {
                objectName: "stepDots"
                anchors.horizontalCenter: parent.horizontalCenter
                spacing: 6
                Repeater {
                    model: flow.names.length
                    delegate: RoundRect {
                        required property int index
                        width: index === flow.step ? 26 : 8
                        height: 8
                        radius: 4
                        color: index <= flow.step ? Theme.palette.body : Theme.line
                        Behavior on width { enabled: Motion.animates; NumberAnimation { duration: 250 } }
                    }
                }
            }
        }
    }

    // --- the page and the footer ---
    Item {
        id: content
        x: panel.width
        width: root.width - panel.width
        height: root.height

        Flickable {
            id: pageArea
            objectName: "pageArea"
            anchors.top: parent.top
            anchors.bottom: footer.top
            width: parent.width
            clip: true
            interactive: !flow.demo
            contentWidth: width
            contentHeight: page.y + (page.item ? page.item.implicitHeight : 0) + 24
            boundsBehavior: Flickable.StopAtBounds
            ScrollBar.vertical: ScrollBar { policy: flow.demo ? ScrollBar.AlwaysOff : ScrollBar.AsNeeded }

            Loader {
                id: page
                objectName: "page"
                x: 44
                y: 56
                width: pageArea.width - 88
                sourceComponent: {
                    switch (flow.page) {
                    case "welcome": return welcomePage
                    case "path": return pathPage
                    case "xcode": return xcodePage
                    case "draft": return draftPage
                    default: return connectPage
                    }
                }
                // A new page slides in from the right as it fades in; the demonstration only fades.
                onSourceComponentChanged: if (Motion.animates) entering.restart()
                ParallelAnimation {
                    id: entering
                    NumberAnimation {
                        target: page
                        property: "opacity"
                        from: 0
                        to: 1
                        duration: 450
                        easing.type: Easing.BezierSpline
                        easing.bezierCurve: [0.2, 0.8, 0.2, 1.0, 1, 1]
                    }
                    NumberAnimation {
                        target: page
                        property: "x"
                        from: flow.demo ? 44 : 68
                        to: 44
                        duration: 450
                        easing.type: Easing.BezierSpline
                        easing.bezierCurve: [0.2, 0.8, 0.2, 1.0, 1, 1]
                    }
                }
            }
        }

        Item {
            id: footer
            anchors.bottom: parent.bottom
            width: parent.width
            height: footerRow.implicitHeight + 40

            Rectangle {
                width: parent.width
                height: 1
                color: Theme.line
            }

            Row {
                id: footerRow
                x: 44
                y: 18
                width: parent.width - 88
                spacing: 12

                PillButton {
                    id: backButton
                    objectName: "onboardingBack"
                    // One Back at a time: while the connect panel steps back through its own
                    // pages, the footer's page Back waits.
                    visible: flow.backShown && !(page.item && page.item.panelBackShown === true)
                    anchors.verticalCenter: parent.verticalCenter
                    text: "Back"
                    style: "quiet"
                    size: 13
                    onClicked: flow.goBack()
                }
                Text {
                    id: caption
                    objectName: "footerNote"
                    anchors.verticalCenter: parent.verticalCenter
                    width: Math.max(0, footerRow.width - footerRow.buttonsWidth)
                    text: flow.footerNote
                    font: BrandFonts.text(12, Font.Normal)
                    color: Theme.mute
                    // Whole on one line where it fits; on two beside the narrow window's buttons.
                    wrapMode: Text.WordWrap
                    maximumLineCount: 2
                    elide: Text.ElideRight
                }
                PillButton {
                    id: skipButton
                    objectName: "onboardingSkip"
                    visible: flow.skipTitle !== ""
                    anchors.verticalCenter: parent.verticalCenter
                    text: flow.skipTitle
                    style: "quiet"
                    size: 13
                    onClicked: flow.skip()
                }
                PillButton {
                    id: primaryButton
                    objectName: "onboardingPrimary"
                    visible: flow.primaryTitle !== ""
                    anchors.verticalCenter: parent.verticalCenter
                    text: flow.primaryTitle
                    style: "ink"
                    size: 14
                    enabled: flow.primaryEnabled
                    onClicked: flow.primary()
                }

                // What the caption leaves to the buttons beside it.
                readonly property real buttonsWidth: {
                    let used = 0
                    let shown = 0
                    for (const item of [backButton, skipButton, primaryButton]) {
                        if (item && item.visible) {
                            used += item.implicitWidth
                            shown += 1
                        }
                    }
                    return used + shown * spacing
                }
            }
        }
    }

    Component {
        id: welcomePage
        WelcomePage { model: flow }
    }
    Component {
        id: pathPage
        PathPage { model: flow }
    }
    Component {
        id: xcodePage
        XcodePage { model: flow }
    }
    Component {
        id: draftPage
        DraftPage { model: flow }
    }
    Component {
        id: connectPage
        Item {
            readonly property bool panelBackShown: panelLoader.item ? panelLoader.item.model.backShown : false
            implicitHeight: panelLoader.item ? panelLoader.item.implicitHeight : 0
            // Nothing without a connection.
            Loader {
                id: panelLoader
                width: parent.width
                active: flow.hasConnection
                sourceComponent: ConnectPanel {
                    offersPrePublish: true
                    offersLater: true
                    onPrePublishChosen: flow.prePublishChosen()
                    onLaterChosen: flow.laterChosen()
                }
            }
        }
    }

    // The Xcode import the Xcode page started, as a sheet over the onboarding.
    XcodeImportModel {
        id: pendingImport
        app: App
    }
    SheetFrame {
        shown: pendingImport.pending
        sheetWidth: 680
        onDismissed: pendingImport.close()
        source: Qt.resolvedUrl("../home/XcodeImportSheet.qml")
    }

    // The window's sign-in sheet while the onboarding stands in for the shell, so a control that
    // asks for the account (or a build without the service) is answered over the step it was
    // pressed on; a repeater for the reason the shell gives.
    AccountModel {
        id: signInAccount
        app: App
    }
    Repeater {
        model: App.showSignIn ? 1 : 0
        delegate: Item {
            SignInSheet {
                account: signInAccount
                shown: true
                onCloseRequested: App.showSignIn = false
            }
        }
    }
}
