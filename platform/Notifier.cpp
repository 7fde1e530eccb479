#include "Notifier.h"

#include <QCoroSignal>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QStringList>
#include <QVariantMap>

#include <memory>

FreedesktopNotifier::FreedesktopNotifier(QString appName, QString desktopEntry)
    : m_appName(std::move(appName))
    , m_desktopEntry(std::move(desktopEntry))
{
}

QCoro::Task<bool> FreedesktopNotifier::post(Notification notification)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        co_return false;
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("/org/freedesktop/Notifications"),
        QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("Notify"));
    QVariantMap hints{{QStringLiteral("desktop-entry"), m_desktopEntry}};
    if (!notification.defaultSound)
        hints.insert(QStringLiteral("suppress-sound"), true);
    // -1: the server's own display time.
    call << m_appName << m_shown.value(notification.identifier, 0u) << QString() << notification.title
         << notification.body << QStringList() << hints << qint32(-1);
    const auto watcher = std::make_unique<QDBusPendingCallWatcher>(bus.asyncCall(call));
    if (!watcher->isFinished())
        co_await qCoro(watcher.get(), &QDBusPendingCallWatcher::finished);
    const QDBusPendingReply<quint32> reply = *watcher;
    if (reply.isError())
        co_return false;
    m_shown.insert(notification.identifier, reply.value());
    co_return true;
}

QCoro::Task<bool> RecordingNotifier::post(Notification notification)
{
    if (refusing)
        co_return false;
    posted.append(std::move(notification));
    co_return true;
}
