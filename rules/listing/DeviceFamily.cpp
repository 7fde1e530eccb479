#include "listing/DeviceFamily.h"

#include <QHash>

QString rawValue(DeviceFamily family)
{
    switch (family) {
    case DeviceFamily::iPhone: return QStringLiteral("iPhone");
    case DeviceFamily::iPad: return QStringLiteral("iPad");
    case DeviceFamily::mac: return QStringLiteral("mac");
    case DeviceFamily::watch: return QStringLiteral("watch");
    case DeviceFamily::tv: return QStringLiteral("tv");
    case DeviceFamily::vision: return QStringLiteral("vision");
    }
    return {};
}

template<>
const QList<DeviceFamily> &allCases<DeviceFamily>()
{
    static const QList<DeviceFamily> cases{DeviceFamily::iPhone, DeviceFamily::iPad, DeviceFamily::mac,
                                           DeviceFamily::watch,  DeviceFamily::tv,   DeviceFamily::vision};
    return cases;
}

template<>
std::optional<DeviceFamily> fromRaw<DeviceFamily>(QStringView raw)
{
    return caseWithRawValue<DeviceFamily>(raw);
}

QString title(DeviceFamily family)
{
    switch (family) {
    case DeviceFamily::iPhone: return QStringLiteral("iPhone");
    case DeviceFamily::iPad: return QStringLiteral("iPad");
    case DeviceFamily::mac: return QStringLiteral("Mac");
    case DeviceFamily::watch: return QStringLiteral("Apple Watch");
    case DeviceFamily::tv: return QStringLiteral("Apple TV");
    case DeviceFamily::vision: return QStringLiteral("Apple Vision Pro");
    }
    return {};
}

QString primaryDisplayType(DeviceFamily family)
{
    switch (family) {
    case DeviceFamily::iPhone: return QStringLiteral("APP_IPHONE_67");
    case DeviceFamily::iPad: return QStringLiteral("APP_IPAD_PRO_3GEN_129");
    case DeviceFamily::mac: return QStringLiteral("APP_DESKTOP");
    case DeviceFamily::watch: return QStringLiteral("APP_WATCH_ULTRA");
    case DeviceFamily::tv: return QStringLiteral("APP_APPLE_TV");
    case DeviceFamily::vision: return QStringLiteral("APP_APPLE_VISION_PRO");
    }
    return {};
}

QSize primarySize(DeviceFamily family)
{
    switch (family) {
    case DeviceFamily::iPhone: return {1320, 2868};
    case DeviceFamily::iPad: return {2064, 2752};
    case DeviceFamily::mac: return {2880, 1800};
    case DeviceFamily::watch: return {422, 514};
    case DeviceFamily::tv: return {3840, 2160};
    case DeviceFamily::vision: return {3840, 2160};
    }
    return {};
}

QSet<QString> displayTypes(DeviceFamily family)
{
    switch (family) {
    case DeviceFamily::iPhone: return {QStringLiteral("APP_IPHONE_67"), QStringLiteral("APP_IPHONE_65")};
    case DeviceFamily::iPad: return {QStringLiteral("APP_IPAD_PRO_3GEN_129"), QStringLiteral("APP_IPAD_PRO_129")};
    case DeviceFamily::mac: return {QStringLiteral("APP_DESKTOP")};
    case DeviceFamily::watch:
        return {QStringLiteral("APP_WATCH_ULTRA"), QStringLiteral("APP_WATCH_SERIES_10"), QStringLiteral("APP_WATCH_SERIES_7"), QStringLiteral("APP_WATCH_SERIES_4"),
                QStringLiteral("APP_WATCH_SERIES_3")};
    case DeviceFamily::tv: return {QStringLiteral("APP_APPLE_TV")};
    case DeviceFamily::vision: return {QStringLiteral("APP_APPLE_VISION_PRO")};
    }
    return {};
}

using DeviceFamilies::displayTypeTitle;

namespace {
QString sizeText(QSize size)
{
    return QString::number(size.width()) + u'\u00D7' + QString::number(size.height());
}
} // namespace

QList<ScreenshotTarget> screenshotTargets(DeviceFamily family)
{
    switch (family) {
    case DeviceFamily::iPhone:
        return {{QStringLiteral("APP_IPHONE_67"), QStringLiteral("iPhone 6.9\u2033"), 1320, 2868},
                {QStringLiteral("APP_IPHONE_65"), QStringLiteral("iPhone 6.5\u2033"), 1284, 2778}};
    case DeviceFamily::iPad:
        return {{QStringLiteral("APP_IPAD_PRO_3GEN_129"), QStringLiteral("iPad 13\u2033"), 2064, 2752},
                {QStringLiteral("APP_IPAD_PRO_3GEN_129"), QStringLiteral("iPad 13\u2033 (2048 wide)"), 2048, 2732}};
    case DeviceFamily::mac:
    case DeviceFamily::watch:
    case DeviceFamily::tv:
    case DeviceFamily::vision: {
        const QSize size = primarySize(family);
        return {{primaryDisplayType(family), displayTypeTitle(primaryDisplayType(family)), size.width(),
                 size.height()}};
    }
    }
    return {};
}

QString primaryShotLabel(DeviceFamily family)
{
    return displayTypeTitle(primaryDisplayType(family)) + QStringLiteral(" \u00B7 ") + sizeText(primarySize(family));
}

QString requiredShotsPhrase(DeviceFamily family)
{
    switch (family) {
    case DeviceFamily::iPhone:
        return QStringLiteral("an iPhone 6.9\u2033 (1320\u00D72868) or 6.5\u2033 (1284\u00D72778 or 1242\u00D72688)");
    case DeviceFamily::iPad: return QStringLiteral("an iPad 13\u2033 (2064\u00D72752 or 2048\u00D72732)");
    case DeviceFamily::mac: return QStringLiteral("a Mac (") + sizeText(primarySize(family)) + u')';
    case DeviceFamily::watch:
    case DeviceFamily::tv:
    case DeviceFamily::vision:
        return QStringLiteral("an ") + displayTypeTitle(primaryDisplayType(family)) + QStringLiteral(" (") + sizeText(primarySize(family))
            + u')';
    }
    return {};
}

namespace DeviceFamilies {

std::optional<DeviceFamily> fromDisplayType(QStringView code)
{
    if (code.contains(u"IPHONE"))
        return DeviceFamily::iPhone;
    if (code.contains(u"IPAD"))
        return DeviceFamily::iPad;
    if (code == u"APP_DESKTOP")
        return DeviceFamily::mac;
    if (code.contains(u"WATCH"))
        return DeviceFamily::watch;
    if (code == u"APP_APPLE_TV")
        return DeviceFamily::tv;
    if (code == u"APP_APPLE_VISION_PRO")
        return DeviceFamily::vision;
    return std::nullopt;
}

std::optional<DeviceFamily> fromLabel(QStringView label)
{
    if (label == u"iPhone")
        return DeviceFamily::iPhone;
    if (label == u"iPad")
        return DeviceFamily::iPad;
    if (label == u"Mac")
        return DeviceFamily::mac;
    if (label == u"Watch")
        return DeviceFamily::watch;
    if (label == u"TV")
        return DeviceFamily::tv;
    if (label == u"Vision")
        return DeviceFamily::vision;
    return std::nullopt;
}

QString displayTypeTitle(const QString &displayType)
{
    static const QHash<QString, QString> titles{
        {QStringLiteral("APP_IPHONE_67"), QStringLiteral("iPhone 6.9\u2033")},
        {QStringLiteral("APP_IPHONE_65"), QStringLiteral("iPhone 6.5\u2033")},
        {QStringLiteral("APP_IPAD_PRO_3GEN_129"), QStringLiteral("iPad 13\u2033")},
        {QStringLiteral("APP_DESKTOP"), QStringLiteral("Mac")},
        {QStringLiteral("APP_WATCH_ULTRA"), QStringLiteral("Apple Watch Ultra")},
        {QStringLiteral("APP_APPLE_TV"), QStringLiteral("Apple TV")},
        {QStringLiteral("APP_APPLE_VISION_PRO"), QStringLiteral("Apple Vision Pro")},
    };
    return titles.value(displayType, displayType);
}

} // namespace DeviceFamilies
