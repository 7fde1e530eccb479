#pragma once

#include "listing/RawValue.h"

#include <QHashFunctions>
#include <QList>
#include <QSet>
#include <QSize>
#include <QString>

// The kinds of device an app ships screenshots for.
enum class DeviceFamily {
    iPhone,
    iPad,
    mac,
    watch,
    tv,
    vision,
};

[[nodiscard]] QString rawValue(DeviceFamily family);
template<>
[[nodiscard]] std::optional<DeviceFamily> fromRaw<DeviceFamily>(QStringView raw);
template<>
[[nodiscard]] const QList<DeviceFamily> &allCases<DeviceFamily>();
inline size_t qHash(DeviceFamily f, size_t seed = 0) noexcept { return qHash(static_cast<int>(f), seed); }

// One size the screenshot studio renders for a family.
struct ScreenshotTarget {
    QString displayType;
    QString title;
    int width = 0;
    int height = 0;

    friend bool operator==(const ScreenshotTarget &, const ScreenshotTarget &) = default;
};

[[nodiscard]] QString title(DeviceFamily family);
[[nodiscard]] QString primaryDisplayType(DeviceFamily family);
[[nodiscard]] QSize primarySize(DeviceFamily family);
[[nodiscard]] QSet<QString> displayTypes(DeviceFamily family);
[[nodiscard]] QList<ScreenshotTarget> screenshotTargets(DeviceFamily family);
// "iPhone 6.9″ · 1320×2868"
[[nodiscard]] QString primaryShotLabel(DeviceFamily family);
// The size App Store Connect requires, as the readiness findings name it.
[[nodiscard]] QString requiredShotsPhrase(DeviceFamily family);

namespace DeviceFamilies {

// The family of a display-type or device code ("APP_IPHONE_65", "IPAD"…), case-sensitive.
[[nodiscard]] std::optional<DeviceFamily> fromDisplayType(QStringView code);
// The family of a platform label from an Xcode project ("iPhone", "Mac", "TV"…), exact match.
[[nodiscard]] std::optional<DeviceFamily> fromLabel(QStringView label);
// The title people see for a display-type code; an unknown code is its own title.
[[nodiscard]] QString displayTypeTitle(const QString &displayType);

} // namespace DeviceFamilies
