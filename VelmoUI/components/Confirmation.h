#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

// What a confirmation dialog says, from the model that asks: a title naming the object, the
// message, and its two buttons. A destructive confirmation styles its confirm button as such.
struct Confirmation {
    Q_GADGET
    QML_VALUE_TYPE(confirmation)
    Q_PROPERTY(QString title MEMBER title CONSTANT)
    Q_PROPERTY(QString message MEMBER message CONSTANT)
    Q_PROPERTY(QString confirmTitle MEMBER confirmTitle CONSTANT)
    Q_PROPERTY(QString cancelTitle MEMBER cancelTitle CONSTANT)
    Q_PROPERTY(bool destructive MEMBER destructive CONSTANT)

public:
    QString title;
    QString message;
    QString confirmTitle;
    QString cancelTitle = QStringLiteral("Cancel");
    bool destructive = false;

    friend bool operator==(const Confirmation &, const Confirmation &) = default;
};
