pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Velmo.Design
import Velmo.UI

// The App Review details of the version being prepared: contact, notes, the demo account, the
// attachments, and the save that stages them for the next apply.
Column {
    id: editor

    property ListingModel listing: App.listing
    readonly property ReviewInfoEditorModel model: ReviewInfoEditorModel { listing: editor.listing }

    spacing: 10
    Component.onCompleted: model.load()

    component Field: TextField {
        height: 30
        leftPadding: 10
        rightPadding: 10
        placeholderTextColor: Theme.placeholder
        font: BrandFonts.text(12.5, Font.Normal)
        color: Theme.fg
        selectByMouse: true
        background: RoundRect {
            radius: 8
            color: Theme.field
            border.width: 1
            border.color: Theme.line
        }
    }

    component Labelled: Column {
        id: labelled
        property string label
        property alias text: input.text
        property alias echoMode: input.echoMode
        property alias placeholder: input.placeholderText
        signal edited(string text)
        spacing: 4
        Text {
            text: labelled.label
            font: BrandFonts.text(11.5, Font.DemiBold)
            color: Theme.fg
        }
        Field {
            id: input
            objectName: labelled.objectName + "Field"
            width: labelled.width
            placeholderText: labelled.label
            onTextEdited: labelled.edited(text)
        }
    }

    readonly property real half: (width - 8) / 2

    Row {
        spacing: 8
        Labelled {
            objectName: "first"
            width: editor.half
            label: "First name"
            text: editor.model.first
            onEdited: text => editor.model.first = text
        }
        Labelled {
            objectName: "last"
            width: editor.half
            label: "Last name"
            text: editor.model.last
            onEdited: text => editor.model.last = text
        }
    }
    Row {
        spacing: 8
        Labelled {
            objectName: "email"
            width: editor.half
            label: "Email"
            text: editor.model.email
            onEdited: text => editor.model.email = text
        }
        Labelled {
            objectName: "phone"
            width: editor.half
            label: "Phone"
            text: editor.model.phone
            onEdited: text => editor.model.phone = text
        }
    }

    Text {
        text: "Notes for App Review"
        font: BrandFonts.text(12, Font.DemiBold)
        color: Theme.fg
    }
    // Two to six lines, then the notes scroll.
    TextBox {
        width: editor.width
        radius: 8
        color: Theme.field
        border.width: 1
        border.color: Theme.line
        minimumLines: 2
        maximumLines: 6
        input.objectName: "notesField"
        padding: 8
        text: editor.model.notes
        placeholderText: "How to reach the core feature, test accounts, anything unusual"
        font: BrandFonts.text(12.5, Font.Normal)
        onTextChanged: if (text !== editor.model.notes) editor.model.notes = text
    }

    Switch {
        id: demo
        objectName: "demoToggle"
        leftPadding: 0
        checked: editor.model.demoRequired
        onToggled: editor.model.demoRequired = checked
        text: "Sign-in required (App Review needs a demo account)"
        font: BrandFonts.text(12.5, Font.Normal)
        contentItem: Text {
            leftPadding: demo.indicator.width + 8
            text: demo.text
            font: demo.font
            color: Theme.fg
            verticalAlignment: Text.AlignVCenter
        }
        indicator: RoundRect {
            implicitWidth: 36
            implicitHeight: 20
            y: (demo.height - height) / 2
            radius: 10
            color: demo.checked ? Theme.successText : Theme.line
            RoundRect {
                x: demo.checked ? parent.width - width - 2 : 2
                y: 2
                width: 16
                height: 16
                radius: 8
                color: "white"
            }
        }
    }

    Row {
        visible: editor.model.demoRequired
        spacing: 8
        Labelled {
            objectName: "demoName"
            width: editor.half
            label: "Demo username"
            text: editor.model.demoName
            onEdited: text => editor.model.demoName = text
        }
        Labelled {
            objectName: "demoPassword"
            width: editor.half
            label: "Demo password"
            placeholder: "Kept in the keychain"
            echoMode: TextInput.Password
            text: editor.model.demoPassword
            onEdited: text => editor.model.demoPassword = text
        }
    }

    ReviewAttachmentsView {
        objectName: "attachments"
        width: editor.width
        listing: editor.listing
    }

    Item {
        width: editor.width
        height: Math.max(saveError.implicitHeight, save.implicitHeight)
        Text {
            id: saveError
            objectName: "saveMessage"
            anchors.verticalCenter: parent.verticalCenter
            width: save.x - 12
            visible: editor.model.failed && editor.model.message !== ""
            text: editor.model.message
            wrapMode: Text.Wrap
            font: BrandFonts.text(12, Font.Normal)
            color: Theme.dangerText
        }
        PillButton {
            id: save
            objectName: "saveReviewInfo"
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            text: "Save"
            style: "ink"
            size: 12.5
            enabled: editor.model.canSave
            onClicked: editor.model.save()
        }
    }
    Text {
        visible: text !== ""
        width: editor.width
        text: editor.model.lockNote
        wrapMode: Text.Wrap
        font: BrandFonts.text(11.5, Font.Normal)
        color: Theme.warningText
    }

    SendWithApply {
        objectName: "sendFooter"
        visible: editor.listing !== null && editor.listing.appModel !== null && model.shown
        width: editor.width
        app: editor.listing ? editor.listing.appModel : null
        saved: editor.model.failed ? "" : editor.model.message
    }
}
