#include "listing/DisplaySizes.h"

namespace DisplaySizes {

const QMap<QString, QList<QSize>> &table()
{
    // Built once; a function-local static is safe against concurrent first use.
    static const QMap<QString, QList<QSize>> sizes = {
        {QStringLiteral("APP_IPHONE_67"), {{1320, 2868}, {1290, 2796}, {1260, 2736}}},
        {QStringLiteral("APP_IPHONE_65"), {{1242, 2688}, {1284, 2778}}},
        {QStringLiteral("APP_IPHONE_61"), {{1179, 2556}, {1206, 2622}}},
        {QStringLiteral("APP_IPHONE_55"), {{1242, 2208}}},
        {QStringLiteral("APP_IPAD_PRO_3GEN_129"), {{2064, 2752}, {2048, 2732}}},
        {QStringLiteral("APP_IPAD_PRO_3GEN_11"), {{1668, 2420}, {1668, 2388}, {1640, 2360}, {1488, 2266}}},
        {QStringLiteral("APP_DESKTOP"), {{1280, 800}, {1440, 900}, {2560, 1600}, {2880, 1800}}},
        {QStringLiteral("APP_APPLE_TV"), {{1920, 1080}, {3840, 2160}}},
        {QStringLiteral("APP_APPLE_VISION_PRO"), {{3840, 2160}}},
        {QStringLiteral("APP_WATCH_ULTRA"), {{422, 514}, {410, 502}}},
        {QStringLiteral("APP_WATCH_SERIES_10"), {{416, 496}}},
        {QStringLiteral("APP_WATCH_SERIES_7"), {{396, 484}}},
        {QStringLiteral("APP_WATCH_SERIES_4"), {{368, 448}}},
        {QStringLiteral("APP_WATCH_SERIES_3"), {{312, 390}}},
    };
    return sizes;
}

std::optional<bool> accepts(const QString &displayType, qint64 width, qint64 height)
{
    const auto &sizes = table();
    const auto row = sizes.constFind(displayType);
    if (row == sizes.cend())
        return std::nullopt;
    for (const QSize &size : *row) {
        if ((size.width() == width && size.height() == height) || (size.width() == height && size.height() == width))
            return true;
    }
    return false;
}

} // namespace DisplaySizes
