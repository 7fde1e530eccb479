#include "DisplayType.h"

#include "TextTable.h"

#include <QTextBoundaryFinder>

#include <utility>

namespace DisplayType {

namespace {

// The inch sign is U+2033 DOUBLE PRIME.
constexpr TextPair titleTable[] = {
    {u"APP_IPHONE_67", u"iPhone 6.9″"},
    {u"APP_IPHONE_65", u"iPhone 6.5″"},
    {u"APP_IPHONE_61", u"iPhone 6.3″ / 6.1″"},
    {u"APP_IPHONE_58", u"iPhone 5.8″"},
    {u"APP_IPHONE_55", u"iPhone 5.5″"},
    {u"APP_IPHONE_47", u"iPhone 4.7″"},
    {u"APP_IPAD_PRO_3GEN_129", u"iPad 13″"},
    {u"APP_IPAD_PRO_129", u"iPad 12.9″ (2nd gen)"},
    {u"APP_IPAD_PRO_3GEN_11", u"iPad 11″"},
    {u"APP_IPAD_105", u"iPad 10.5″"},
    {u"APP_IPAD_97", u"iPad 9.7″"},
    {u"APP_DESKTOP", u"Mac"},
    {u"APP_APPLE_TV", u"Apple TV"},
    {u"APP_APPLE_VISION_PRO", u"Apple Vision Pro"},
    {u"APP_WATCH_ULTRA", u"Apple Watch Ultra"},
    {u"APP_WATCH_SERIES_10", u"Apple Watch Series 10"},
    {u"APP_WATCH_SERIES_7", u"Apple Watch Series 7"},
};

// First character of every white-space separated word upper-cased, the rest lower-cased.
QString capitaliseWords(const QString &text)
{
    QString result;
    result.reserve(text.size());
    qsizetype i = 0;
    while (i < text.size()) {
        if (text.at(i).isSpace()) {
            result.append(text.at(i));
            ++i;
            continue;
        }
        qsizetype end = i;
        while (end < text.size() && !text.at(end).isSpace())
            ++end;
        const QString word = text.mid(i, end - i);
        QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, word);
        qsizetype split = finder.toNextBoundary();
        if (split < 0)
            split = word.size();
        result.append(word.left(split).toUpper() + word.mid(split).toLower());
        i = end;
    }
    return result;
}

} // namespace

QString title(const QString &displayType)
{
    if (auto tabled = valueFor(titleTable, displayType))
        return *tabled;
    QString words = displayType;
    words.remove(QStringLiteral("APP_"));
    words.replace(QLatin1Char('_'), QLatin1Char(' '));
    return capitaliseWords(words);
}

const QMap<QString, QList<QSize>> &sizes()
{
    // Built once; a function-local static is safe against concurrent first use.
    static const QMap<QString, QList<QSize>> table = {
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
    return table;
}

std::optional<bool> accepts(const QString &displayType, qint64 width, qint64 height)
{
    const auto &table = sizes();
    const auto row = table.constFind(displayType);
    if (row == table.cend())
        return std::nullopt;
    for (const QSize &size : *row) {
        if ((size.width() == width && size.height() == height) || (size.width() == height && size.height() == width))
            return true;
    }
    return false;
}

} // namespace DisplayType
