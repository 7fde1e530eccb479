#pragma once

#include <QList>
#include <QMap>
#include <QSize>
#include <QString>

#include <optional>

// Screenshot pixel sizes App Store Connect accepts per display type ("APP_IPHONE_67").
namespace DisplaySizes {

// Accepted sizes per display type, in the device's natural orientation, in order.
[[nodiscard]] const QMap<QString, QList<QSize>> &table();

// Whether an image of width × height (either orientation) fits; absent for a type without sizes.
[[nodiscard]] std::optional<bool> accepts(const QString &displayType, qint64 width, qint64 height);

} // namespace DisplaySizes
