#include "listing/DeviceFamily.h"

#include <QHash>

using namespace Qt::StringLiterals;

QString rawValue(DeviceFamily family)
{
    switch (family) {
    case DeviceFamily::iPhone: return u"iPhone"_s;
    case DeviceFamily::iPad: return u"iPad"_s;
    case DeviceFamily::mac: return u"mac"_s;
    case DeviceFamily::watch: return u"watch"_s;
    case DeviceFamily::tv: return u"tv"_s;
    case DeviceFamily::vision: return u"vision"_s;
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
    case DeviceFamily::iPhone: return u"iPhone"_s;
    case DeviceFamily::iPad: return u"iPad"_s;
    case DeviceFamily::mac: return u"Mac"_s;
    case DeviceFamily::watch: return u"Apple Watch"_s;
    case DeviceFamily::tv: return u"Apple TV"_s;
    case DeviceFamily::vision: return u"Apple Vision Pro"_s;
    }
    return {};
}

QString primaryDisplayType(DeviceFamily family)
{
    switch (family) {
    case DeviceFamily::iPhone: return u"APP_IPHONE_67"_s;
    case DeviceFamily::iPad: return u"APP_IPAD_PRO_3GEN_129"_s;
    case DeviceFamily::mac: return u"APP_DESKTOP"_s;
    case DeviceFamily::watch: return u"APP_WATCH_ULTRA"_s;
    case DeviceFamily::tv: return u"APP_APPLE_TV"_s;
    case DeviceFamily::vision: return u"APP_APPLE_VISION_PRO"_s;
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
    case DeviceFamily::iPhone: return {u"APP_IPHONE_67"_s, u"APP_IPHONE_65"_s};
    case DeviceFamily::iPad: return {u"APP_IPAD_PRO_3GEN_129"_s, u"APP_IPAD_PRO_129"_s};
    case DeviceFamily::mac: return {u"APP_DESKTOP"_s};
    case DeviceFamily::watch:
        return {u"APP_WATCH_ULTRA"_s, u"APP_WATCH_SERIES_10"_s, u"APP_WATCH_SERIES_7"_s, u"APP_WATCH_SERIES_4"_s,
                u"APP_WATCH_SERIES_3"_s};
    case DeviceFamily::tv: return {u"APP_APPLE_TV"_s};
    case DeviceFamily::vision: return {u"APP_APPLE_VISION_PRO"_s};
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
        return {{u"APP_IPHONE_67"_s, u"iPhone 6.9\u2033"_s, 1320, 2868},
                {u"APP_IPHONE_65"_s, u"iPhone 6.5\u2033"_s, 1284, 2778}};
    case DeviceFamily::iPad:
        return {{u"APP_IPAD_PRO_3GEN_129"_s, u"iPad 13\u2033"_s, 2064, 2752},
                {u"APP_IPAD_PRO_3GEN_129"_s, u"iPad 13\u2033 (2048 wide)"_s, 2048, 2732}};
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
    return displayTypeTitle(primaryDisplayType(family)) + u" \u00B7 "_s + sizeText(primarySize(family));
}

QString requiredShotsPhrase(DeviceFamily family)
{
    switch (family) {
    case DeviceFamily::iPhone:
        return u"an iPhone 6.9\u2033 (1320\u00D72868) or 6.5\u2033 (1284\u00D72778 or 1242\u00D72688)"_s;
    case DeviceFamily::iPad: return u"an iPad 13\u2033 (2064\u00D72752 or 2048\u00D72732)"_s;
    case DeviceFamily::mac: return u"a Mac ("_s + sizeText(primarySize(family)) + u')';
    case DeviceFamily::watch:
    case DeviceFamily::tv:
    case DeviceFamily::vision:
        return u"an "_s + displayTypeTitle(primaryDisplayType(family)) + u" ("_s + sizeText(primarySize(family))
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
        {u"APP_IPHONE_67"_s, u"iPhone 6.9\u2033"_s},
        {u"APP_IPHONE_65"_s, u"iPhone 6.5\u2033"_s},
        {u"APP_IPAD_PRO_3GEN_129"_s, u"iPad 13\u2033"_s},
        {u"APP_DESKTOP"_s, u"Mac"_s},
        {u"APP_WATCH_ULTRA"_s, u"Apple Watch Ultra"_s},
        {u"APP_APPLE_TV"_s, u"Apple TV"_s},
        {u"APP_APPLE_VISION_PRO"_s, u"Apple Vision Pro"_s},
    };
    return titles.value(displayType, displayType);
}

} // namespace DeviceFamilies
