pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Velmo.Design
import Velmo.UI

// The middle of the sign-in sheet: the sign-in options, the card of a link that waits, or who is
// signed in, with the last failure under it. What shows comes from the account on every change;
// only the typed address is kept here, and it survives every switch.
Column {
    id: panel

    required property AccountModel account
    readonly property bool dark: Theme.dark

    spacing: 10

    // --- a link waits ---
    Sticker {
        id: linkCard
        objectName: "linkCard"
        visible: panel.account.panelState === "link"
        width: panel.width
        height: visible ? linkColumn.implicitHeight + 32 : 0
        radius: 16
        outline: 2
        shadow: 4
        fill: panel.dark ? "#1B1A36" : Theme.palette.tile

        Column {
            id: linkColumn
            x: 16
            y: 16
            width: parent.width - 32
            spacing: 10
            Text {
                objectName: "linkCardText"
                width: parent.width
                // Rich text built by the model with the address escaped.
                textFormat: Text.StyledText
                text: panel.account.linkCardText
                font: BrandFonts.text(13.5, Font.Normal)
                color: Theme.fg
                wrapMode: Text.Wrap
            }
            Row {
                spacing: 8
                PillButton {
                    objectName: "resendButton"
                    text: panel.account.texts.resend
                    style: "line"
                    size: 12.5
                    onClicked: panel.account.resend()
                }
                PillButton {
                    objectName: "differentEmailButton"
                    text: panel.account.texts.differentEmail
                    style: "quiet"
                    size: 12.5
                    onClicked: panel.account.cancelEmailLink()
                }
            }
        }
    }

    // --- signed in ---
    Text {
        objectName: "signedInLine"
        visible: panel.account.panelState === "signedIn"
        width: panel.width
        textFormat: Text.PlainText
        text: panel.account.signedInLine
        font: BrandFonts.text(13.5, Font.Normal)
        color: Theme.fg
        wrapMode: Text.Wrap
    }

    // --- signed out ---
    Column {
        visible: panel.account.panelState === "options"
        width: panel.width
        spacing: 14

        // Sign in with Apple needs a way to open Apple's page and a store build; otherwise e-mail alone.
        Column {
            visible: panel.account.appleSignInAvailable
            width: parent.width
            spacing: 14
            PillButton {
                objectName: "appleButton"
                width: parent.width
                height: 44
                text: panel.account.texts.apple
                style: "ink"
                size: 14
                onClicked: panel.account.signInWithApple()
            }
            Row {
                objectName: "orDivider"
                width: parent.width
                spacing: 10
                Rectangle {
                    width: (parent.width - orText.width - 20) / 2
                    height: 1
                    anchors.verticalCenter: parent.verticalCenter
                    color: Theme.line
                }
                Text {
                    id: orText
                    text: panel.account.texts.divider
                    font: BrandFonts.text(12, Font.Normal)
                    color: Theme.mute
                }
                Rectangle {
                    width: (parent.width - orText.width - 20) / 2
                    height: 1
                    anchors.verticalCenter: parent.verticalCenter
                    color: Theme.line
                }
            }
        }

        Row {
            width: parent.width
            spacing: 8
            TextField {
                id: emailField
                objectName: "emailField"
                width: parent.width - sendButton.width - parent.spacing
                height: 40
                anchors.verticalCenter: parent.verticalCenter
                placeholderText: panel.account.texts.emailPlaceholder
                placeholderTextColor: Theme.placeholder
                inputMethodHints: Qt.ImhEmailCharactersOnly | Qt.ImhNoAutoUppercase
                font: BrandFonts.text(14, Font.Normal)
                color: Theme.fg
                leftPadding: 12
                rightPadding: 12
                verticalAlignment: TextInput.AlignVCenter
                background: RoundRect {
                    radius: 12
                    color: Theme.field
                    border.width: 2
                    border.color: Theme.inkBorder
                }
                onAccepted: panel.account.signInWithEmail(text)
            }
            PillButton {
                id: sendButton
                objectName: "emailButton"
                anchors.verticalCenter: parent.verticalCenter
                text: panel.account.emailButtonTitle
                style: "ink"
                size: 12.5
                enabled: !panel.account.busy
                onClicked: panel.account.signInWithEmail(emailField.text)
            }
        }
    }

    Text {
        objectName: "accountError"
        visible: text.length > 0
        width: panel.width
        // Often the backend's own words, never read as markup.
        textFormat: Text.PlainText
        text: panel.account.error
        font: BrandFonts.text(12, Font.Normal)
        color: Theme.dangerText
        wrapMode: Text.Wrap
    }
}
