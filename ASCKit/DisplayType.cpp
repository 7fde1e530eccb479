#include "DisplayType.h"

#include "TextTable.h"
#include "listing/DisplaySizes.h"
#include "text/Text.h"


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
        result.append(Text::prefix(word, 1).toUpper() + Text::dropFirst(word, 1).toLower());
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
    return DisplaySizes::table();
}

std::optional<bool> accepts(const QString &displayType, qint64 width, qint64 height)
{
    return DisplaySizes::accepts(displayType, width, height);
}

} // namespace DisplayType
