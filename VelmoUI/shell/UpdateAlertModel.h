#pragma once

#include "UpdateCheck.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <optional>

class AppModel;

// The alert of "Check for Updates…": a forced check when the application asks for one, then
// its title, message and buttons until one of them is chosen. The check and its six-hour cache
// are the application model's; the shell makes one of these for its lifetime.
class UpdateAlertModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(AppModel *app READ app WRITE setApp NOTIFY appChanged)
    Q_PROPERTY(bool shown READ shown NOTIFY alertChanged)
    Q_PROPERTY(QString title READ title NOTIFY alertChanged)
    Q_PROPERTY(QString message READ message NOTIFY alertChanged)
    // In order; the first is the default.
    Q_PROPERTY(QStringList buttons READ buttons NOTIFY alertChanged)

public:
    explicit UpdateAlertModel(QObject *parent = nullptr);
    explicit UpdateAlertModel(AppModel *app, QObject *parent = nullptr);

    [[nodiscard]] AppModel *app() const { return m_app; }
    void setApp(AppModel *app);

    [[nodiscard]] bool shown() const { return m_alert.has_value(); }
    [[nodiscard]] QString title() const { return m_alert ? m_alert->title : QString(); }
    [[nodiscard]] QString message() const { return m_alert ? m_alert->message : QString(); }
    [[nodiscard]] QStringList buttons() const { return m_alert ? m_alert->buttons : QStringList(); }

    // A forced check, then the alert.
    QCoro::Task<> checkForUpdates();
    // Closes the alert; "Download" and "What's New" open their address (https only).
    Q_INVOKABLE void choose(int index);
    // Closing it any other way counts as the last button ("Later", or the only "OK").
    Q_INVOKABLE void dismiss();

Q_SIGNALS:
    void appChanged();
    void alertChanged();

private:
    struct Alert {
        QString title;
        QString message;
        QStringList buttons;
        std::optional<AvailableUpdate> update; // none: the up-to-date alert
    };
    QPointer<AppModel> m_app;
    std::optional<Alert> m_alert;
};
