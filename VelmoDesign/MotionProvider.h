#pragma once

#include "MotionLevel.h"

#include <QDBusVariant>
#include <QObject>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

// The motion level in force for the window, as the QML singleton `Motion`. The root view sets the
// user's choice; the desktop's reduce-motion setting, where the desktop has one, forces `reduced`.
// A preset is a map with `duration` and `delay` in milliseconds, `curve` (a bezierCurve list for
// Easing.BezierSpline) and `animates`; at reduced motion its duration is 0 and `animates` is false.
class MotionProvider : public QObject
{
    Q_OBJECT
    QML_NAMED_ELEMENT(Motion)
    QML_SINGLETON

    Q_PROPERTY(QString chosen READ chosen WRITE setChosen NOTIFY levelChanged)
    Q_PROPERTY(bool systemReduce READ systemReduce WRITE setSystemReduce NOTIFY levelChanged)
    Q_PROPERTY(QString level READ level NOTIFY levelChanged)
    Q_PROPERTY(bool animates READ animates NOTIFY levelChanged)
    Q_PROPERTY(QVariantMap snap READ snap NOTIFY levelChanged)
    Q_PROPERTY(QVariantMap bounce READ bounce NOTIFY levelChanged)
    Q_PROPERTY(QVariantMap fill READ fill NOTIFY levelChanged)

public:
    explicit MotionProvider(QObject *parent = nullptr);

    // The user default read when the desktop offers no reduce-motion setting.
    static inline const QString reduceMotionKey = QStringLiteral("appearance.reduceMotion");

    [[nodiscard]] MotionLevel effective() const { return Motion::merged(m_chosen, m_systemReduce); }

    [[nodiscard]] QString chosen() const { return Motion::rawValue(m_chosen); }
    // Raw text other than the three levels is ignored.
    void setChosen(const QString &raw);
    [[nodiscard]] bool systemReduce() const { return m_systemReduce; }
    void setSystemReduce(bool reduce);
    [[nodiscard]] QString level() const { return Motion::rawValue(effective()); }
    [[nodiscard]] bool animates() const { return Motion::animates(effective()); }
    [[nodiscard]] QVariantMap snap() const;
    [[nodiscard]] QVariantMap bounce() const;
    [[nodiscard]] QVariantMap fill() const;
    Q_INVOKABLE [[nodiscard]] QVariantMap rise(double delay) const;
    // The integer a counting number shows for `value`.
    Q_INVOKABLE [[nodiscard]] double countUpInteger(double value) const;

Q_SIGNALS:
    void levelChanged();

private Q_SLOTS:
    void portalSettingChanged(const QString &group, const QString &key, const QDBusVariant &value);

private:
    void readDesktopSetting();
    void desktopSettingChanged(const QString &group, const QString &key, const QVariant &value);

    MotionLevel m_chosen = MotionLevel::full;
    bool m_systemReduce = false;
};
