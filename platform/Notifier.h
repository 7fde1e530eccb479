#pragma once

#include <QCoroTask>
#include <QHash>
#include <QList>
#include <QString>

// One local notification, shown at once.
struct Notification {
    QString identifier; // a later notification with the same identifier replaces this one
    QString title;
    QString body;
    bool defaultSound = true;

    bool operator==(const Notification &) const = default;
};

// Local notifications for the user. Tests hand in a RecordingNotifier.
class Notifier
{
public:
    virtual ~Notifier() = default;
    // False when the notification was refused (no notification service, or the user turned them off).
    virtual QCoro::Task<bool> post(Notification notification) = 0;
};

// org.freedesktop.Notifications on the session bus.
class FreedesktopNotifier final : public Notifier
{
public:
    // `desktopEntry` names the application's .desktop file, without the suffix.
    explicit FreedesktopNotifier(QString appName, QString desktopEntry);
    QCoro::Task<bool> post(Notification notification) override;

private:
    QString m_appName;
    QString m_desktopEntry;
    // Our identifiers → the server's ids, so a repost replaces the shown one.
    QHash<QString, quint32> m_shown;
};

// Keeps every posted notification; refuses them all while `refusing` is set.
class RecordingNotifier final : public Notifier
{
public:
    QCoro::Task<bool> post(Notification notification) override;

    QList<Notification> posted;
    bool refusing = false;
};
