#pragma once

#include "app/AppValues.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

// The built-in sample app "FoodCal" and the badge a sidebar row shows.
namespace Fixtures {
Q_NAMESPACE

enum class BadgeStyle { action, todo, info, dot };
Q_ENUM_NS(BadgeStyle)

// The short status of one sidebar section.
struct Badge {
    Q_GADGET
    QML_VALUE_TYPE(badge)
    Q_PROPERTY(QString text MEMBER text CONSTANT)
    Q_PROPERTY(Fixtures::BadgeStyle style MEMBER style CONSTANT)

public:
    QString text;
    BadgeStyle style = BadgeStyle::info;

    friend bool operator==(const Badge &, const Badge &) = default;

    [[nodiscard]] static Badge count(qsizetype n, BadgeStyle style) { return Badge{QString::number(n), style}; }
};

namespace FoodCal {
// What the app switcher and top bar show while no project is open.
[[nodiscard]] const AppSummary &summary();
} // namespace FoodCal

} // namespace Fixtures
