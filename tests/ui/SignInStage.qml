import QtQuick
import Velmo.Design
import Velmo.UI

// The sign-in sheet over an empty window, as the shell presents it, for the settings test.
Rectangle {
    id: root

    property int closes: 0
    readonly property AccountModel account: account

    color: Theme.base

    AccountModel {
        id: account
        app: App
    }

    SignInSheet {
        account: account
        shown: true
        onCloseRequested: root.closes += 1
    }
}
