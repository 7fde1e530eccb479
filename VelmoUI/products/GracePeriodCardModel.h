#pragma once

#include "SubscriptionOffers.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <optional>

class AppModel;

// The billing grace period of the open project's App Store Connect app: read when the card can
// show (the project is linked and the connection is up), switched there at once. Nothing is
// drawn until the read answered; a failed read stays silent. An app for which App Store Connect
// holds no grace period (`{"data": null}`) shows the card off: the API cannot create one, so
// turning it on reads again and says where to turn it on when there is still none.
class GracePeriodCardModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(AppModel *app READ app WRITE setApp NOTIFY appChanged)
    Q_PROPERTY(bool shown READ shown NOTIFY stateChanged)
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(QString explanation READ explanation CONSTANT)
    Q_PROPERTY(bool optIn READ optIn NOTIFY stateChanged)
    Q_PROPERTY(QStringList durationLabels READ durationLabels CONSTANT)
    Q_PROPERTY(int durationIndex READ durationIndex NOTIFY stateChanged)
    Q_PROPERTY(bool busy READ busy NOTIFY stateChanged)
    Q_PROPERTY(QString error READ errorOrEmpty NOTIFY stateChanged)

public:
    explicit GracePeriodCardModel(QObject *parent = nullptr);

    [[nodiscard]] AppModel *app() const { return m_app; }
    void setApp(AppModel *app);

    // The linked app's id while the connection is up; empty otherwise.
    [[nodiscard]] QString appID() const;
    [[nodiscard]] bool shown() const { return m_grace.has_value() && !appID().isEmpty(); }
    [[nodiscard]] static QString title() { return QStringLiteral("Billing grace period"); }
    [[nodiscard]] static QString explanation();
    // An empty id: App Store Connect holds none for the app.
    [[nodiscard]] const std::optional<GracePeriod> &grace() const { return m_grace; }
    [[nodiscard]] static QString noneToChange();
    [[nodiscard]] bool optIn() const { return m_grace && m_grace->optIn; }
    // The durations offered, in order: their labels and the values sent.
    [[nodiscard]] static QStringList durationLabels();
    [[nodiscard]] static const QStringList &durations();
    // -1 for a duration outside the three.
    [[nodiscard]] int durationIndex() const;
    [[nodiscard]] bool busy() const { return m_busy; }
    [[nodiscard]] const std::optional<QString> &error() const { return m_error; }
    [[nodiscard]] QString errorOrEmpty() const { return m_error.value_or(QString()); }

    // The switch: the new opt-in with the duration and renewal type held.
    Q_INVOKABLE void switchOptIn(bool on);
    // The picker: opt-in stays on, the renewal type held.
    Q_INVOKABLE void chooseDurationAt(int index);

    // Awaitable for tests.
    QCoro::Task<> load();
    QCoro::Task<> save(bool optIn, QString duration, QString renewalType);

Q_SIGNALS:
    void appChanged();
    void stateChanged();

private:
    // Reads again when the app the card is for has changed.
    void follow();

    QPointer<AppModel> m_app;
    QString m_loadedFor;
    quint64 m_generation = 0;
    std::optional<GracePeriod> m_grace;
    bool m_busy = false;
    std::optional<QString> m_error;
    QList<QMetaObject::Connection> m_watches;
};
