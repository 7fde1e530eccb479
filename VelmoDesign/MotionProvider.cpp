/*
 * Keeps the user's motion level and the desktop's reduce-motion wish, and serves the presets for
 * the two combined as maps for QML. The constructor settles a starting value from KDE's
 * configuration or, failing that, the user default, and then asks the settings portal without
 * waiting. The portal's reply and its later change signals both pass through desktopSettingChanged
 * to setSystemReduce, which announces a change only when the value differs.
 */
#include "MotionProvider.h"

#include "Settings.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>
#include <QDir>
#include <QSettings>
#include <QStandardPaths>

namespace {

const QString portalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString portalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString portalSettings = QStringLiteral("org.freedesktop.portal.Settings");
const QString gnomeInterface = QStringLiteral("org.gnome.desktop.interface");
const QString gnomeAnimations = QStringLiteral("enable-animations");

QVariantMap presetMap(const std::optional<MotionAnimation> &animation)
{
    // No animation still yields all four keys, so QML can read the same fields at every level. The
    // curve is a straight line from start to end.
    if (!animation)
        return {{QStringLiteral("duration"), 0}, {QStringLiteral("delay"), 0},
                {QStringLiteral("curve"), QVariantList{0.0, 0.0, 1.0, 1.0, 1.0, 1.0}},
                {QStringLiteral("animates"), false}};
    const CubicBezier &c = animation->curve;
    // Seconds become whole milliseconds, 0.45 giving 450. The closing 1.0, 1.0 is the end point
    // that a bezierCurve list needs after its two control points.
    return {{QStringLiteral("duration"), qRound(animation->duration * 1000)},
            {QStringLiteral("delay"), qRound(animation->delay * 1000)},
            {QStringLiteral("curve"), QVariantList{c.x1, c.y1, c.x2, c.y2, 1.0, 1.0}},
            {QStringLiteral("animates"), true}};
}

// The portal wraps the value in up to two variants.
QVariant unwrap(QVariant value)
{
    // Peels one layer per pass and stops at the first value that isn't a D-Bus variant, so a bare
    // value comes back unchanged.
    while (value.canConvert<QDBusVariant>() && value.userType() == qMetaTypeId<QDBusVariant>())
        value = value.value<QDBusVariant>().variant();
    return value;
}

} // namespace

MotionProvider::MotionProvider(QObject *parent) : QObject(parent)
{
    readDesktopSetting();
}

void MotionProvider::readDesktopSetting()
{
    // KDE turns animations off with a duration factor of 0.
    const QString kdeglobals = QStandardPaths::locate(QStandardPaths::GenericConfigLocation, QStringLiteral("kdeglobals"));
    const QSettings kde(kdeglobals, QSettings::IniFormat);
    if (!kdeglobals.isEmpty() && kde.contains(QStringLiteral("KDE/AnimationDurationFactor"))) {
        // Written directly, without a signal: this runs from the constructor, before anything can
        // be connected.
        m_systemReduce = kde.value(QStringLiteral("KDE/AnimationDurationFactor")).toDouble() == 0.0;
        // A KDE value settles the matter, and neither the user default nor the portal is
        // consulted.
        return;
    }

    // This value stands if there is no session bus, the portal answers with an error or the reply
    // isn't a boolean.
    m_systemReduce = Settings().value(reduceMotionKey, false).toBool();

    // GNOME and the desktops that follow its settings answer through the settings portal, later.
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return;
    QDBusMessage read = QDBusMessage::createMethodCall(portalService, portalPath, portalSettings, QStringLiteral("Read"));
    read << gnomeInterface << gnomeAnimations;
    // The call gives up after 2000 ms and never blocks construction. As a child of this object,
    // the watcher goes away with it if no reply has come by then.
    auto *watcher = new QDBusPendingCallWatcher(bus.asyncCall(read, 2000), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher *call) {
        const QDBusPendingReply<QVariant> reply = *call;
        call->deleteLater();
        if (reply.isError())
            return;
        desktopSettingChanged(gnomeInterface, gnomeAnimations, reply.value());
    });
    // The slot is found by name at run time, so renaming it or changing its parameter types would
    // break the connection without a compile error.
    bus.connect(portalService, portalPath, portalSettings, QStringLiteral("SettingChanged"), this,
                SLOT(portalSettingChanged(QString, QString, QDBusVariant)));
}

void MotionProvider::portalSettingChanged(const QString &group, const QString &key, const QDBusVariant &value)
{
    desktopSettingChanged(group, key, value.variant());
}

void MotionProvider::desktopSettingChanged(const QString &group, const QString &key, const QVariant &value)
{
    // The change signal reports other desktop settings too.
    if (group != gnomeInterface || key != gnomeAnimations)
        return;
    const QVariant enabled = unwrap(value);
    // The sense is reversed: animations enabled means no reduction. A value of another type leaves
    // the setting as it was.
    if (enabled.typeId() == QMetaType::Bool)
        setSystemReduce(!enabled.toBool());
}

void MotionProvider::setChosen(const QString &raw)
{
    const std::optional<MotionLevel> level = Motion::fromRaw(raw);
    if (!level || *level == m_chosen)
        return;
    m_chosen = *level;
    // Sent even while the desktop forces reduced and the effective level stays put, because the
    // chosen property shares this signal.
    Q_EMIT levelChanged();
}

void MotionProvider::setSystemReduce(bool reduce)
{
    if (reduce == m_systemReduce)
        return;
    m_systemReduce = reduce;
    Q_EMIT levelChanged();
}

QVariantMap MotionProvider::snap() const
{
    return presetMap(Motion::snap(effective()));
}

QVariantMap MotionProvider::bounce() const
{
    return presetMap(Motion::bounce(effective()));
}

QVariantMap MotionProvider::fill() const
{
    return presetMap(Motion::fill(effective()));
}

QVariantMap MotionProvider::rise(double delay) const
{
    return presetMap(Motion::rise(effective(), delay));
}

double MotionProvider::countUpInteger(double value) const
{
    // QML numbers are doubles, so 2.5 gives 3 exactly, while integers beyond 2^53 may be rounded
    // to the nearest double.
    return double(Motion::countUpInteger(value));
}
