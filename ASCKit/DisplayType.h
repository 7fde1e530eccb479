#pragma once

#include <QList>
#include <QMap>
#include <QSize>
#include <QString>

#include <optional>

// App Store Connect screenshot display types ("APP_IPHONE_67"): titles and accepted pixel sizes.
namespace DisplayType {

// The title shown for a display type; types without a row are worded from the constant.
[[nodiscard]] QString title(const QString &displayType);

// Accepted sizes per display type, in the device's natural orientation, in order.
[[nodiscard]] const QMap<QString, QList<QSize>> &sizes();

// Whether an image of width × height (either orientation) fits; absent for a type without sizes.
[[nodiscard]] std::optional<bool> accepts(const QString &displayType, qint64 width, qint64 height);

} // namespace DisplayType
