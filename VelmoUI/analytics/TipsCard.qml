pragma ComponentBehavior: Bound
import QtQuick
import Velmo.Design
import Velmo.UI

// What to do next, each tip with the button that takes the user there.
AnalyticsSection {
    id: card

    required property AnalyticsModel model

    objectName: "tipsCard"
    title: "Tips"
    Repeater {
        model: card.model.tipRows
        delegate: Row {
            id: tip
            required property analyticsKindRow modelData
            required property int index
            width: card.width - 36
            spacing: 10
            KindRow {
                width: tip.width - (go.visible ? go.width + 10 : 0)
                item: tip.modelData
            }
            PillButton {
                id: go
                objectName: "tipButton-" + tip.index
                visible: tip.modelData.button !== ""
                style: "line"
                size: 11.5
                text: tip.modelData.button
                onClicked: card.model.openTip(tip.index)
            }
        }
    }
}
