#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

class QQuickItem;

// Space, Return and Enter press an item drawn as a button but built from a MouseArea or a
// TapHandler, as a click does: the item takes Tab with `activeFocusOnTab: true` and says what a
// press does with `KeyClick.onClicked`. Only the item that has the focus answers, never a key
// handed up from a field inside it, and a held key presses once. Where what the press changed
// leaves the focus on no control, it goes back to the item, or, where a list made its items
// again, to the new one of the same object name.
class KeyClick : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("KeyClick is an attached property")
    QML_ATTACHED(KeyClick)

public:
    explicit KeyClick(QObject *parent = nullptr);

    static KeyClick *qmlAttachedProperties(QObject *object);

Q_SIGNALS:
    void clicked();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};
