#include "app/LocaleNames.h"

#include <QHash>
#include <QMutex>

#include <unicode/datefmt.h>
#include <unicode/locid.h>
#include <unicode/reldatefmt.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace {

QString fromIcu(const icu::UnicodeString &text)
{
    return QString(reinterpret_cast<const QChar *>(text.getBuffer()), text.length());
}

QString lookUp(const QString &code, const icu::Locale &language)
{
    const QByteArray id = code.toUtf8().replace('-', '_');
    const icu::Locale locale(id.constData());
    if (locale.isBogus() || code.isEmpty())
        return code;
    icu::UnicodeString languageName;
    locale.getDisplayLanguage(language, languageName);
    // ICU echoes the code for a language it has no name for.
    if (fromIcu(languageName) == QString::fromLatin1(locale.getLanguage()))
        return code;
    icu::UnicodeString name;
    locale.getDisplayName(language, name);
    return fromIcu(name);
}

// ICU's lookup costs tens of microseconds and the top bar names the locale after every save, so
// each name is looked up once per display language, by whichever thread asks first.
QString nameIn(const QString &code, const icu::Locale &language)
{
    static QMutex lock;
    static QHash<QString, QString> names;
    const QString key = QString::fromLatin1(language.getName()) + QLatin1Char('|') + code;
    {
        const QMutexLocker locked(&lock);
        const auto known = names.constFind(key);
        if (known != names.constEnd())
            return *known;
    }
    const QString name = lookUp(code, language);
    const QMutexLocker locked(&lock);
    names.insert(key, name);
    return name;
}

// Making an ICU formatter costs about three times what using it once does, and the History
// timeline dates every row it shows: each thread keeps the formatters it made, one for each key
// (ICU's are not to be shared between threads). Null where ICU could make none.
template<typename Formatter, typename Key, typename Make>
const Formatter *kept(const Key &key, Make make)
{
    thread_local std::vector<std::pair<Key, std::unique_ptr<Formatter>>> made;
    const auto found = std::find_if(made.begin(), made.end(), [&](const auto &entry) { return entry.first == key; });
    if (found != made.end())
        return found->second.get();
    std::unique_ptr<Formatter> formatter = make();
    if (!formatter)
        return nullptr;
    made.emplace_back(key, std::move(formatter));
    return made.back().second.get();
}

// ICU's own date format of the user's locale; ICU's default time zone is the system's.
QString formatted(const QDateTime &date, icu::DateFormat::EStyle dateStyle, icu::DateFormat::EStyle timeStyle)
{
    const icu::Locale &locale = icu::Locale::getDefault();
    const icu::DateFormat *format =
        kept<icu::DateFormat>(std::tuple(std::string(locale.getName()), dateStyle, timeStyle), [&] {
            return std::unique_ptr<icu::DateFormat>(icu::DateFormat::createDateTimeInstance(dateStyle, timeStyle, locale));
        });
    if (!format)
        return date.toString(Qt::ISODate);
    icu::UnicodeString text;
    format->format(UDate(date.toMSecsSinceEpoch()), text);
    return fromIcu(text);
}

// The user's locale's relative dates.
const icu::RelativeDateTimeFormatter *relativeFormatter()
{
    const icu::Locale &locale = icu::Locale::getDefault();
    return kept<icu::RelativeDateTimeFormatter>(std::string(locale.getName()), [&] {
        UErrorCode status = U_ZERO_ERROR;
        auto formatter = std::make_unique<icu::RelativeDateTimeFormatter>(locale, nullptr, UDAT_STYLE_LONG,
                                                                          UDISPCTX_CAPITALIZATION_NONE, status);
        return U_SUCCESS(status) ? std::move(formatter) : nullptr;
    });
}

} // namespace

QString LocaleNames::displayName(const QString &code)
{
    return nameIn(code, icu::Locale::getDefault());
}

QString LocaleNames::englishName(const QString &code)
{
    return nameIn(code, icu::Locale::getEnglish());
}

QString LocaleNames::relativeDate(const QDateTime &date, const QDateTime &now)
{
    const double seconds = double(now.msecsTo(date)) / 1000.0; // negative in the past
    const double magnitude = std::fabs(seconds);
    struct Unit {
        double seconds;
        URelativeDateTimeUnit unit;
    };
    static const Unit units[] = {
        {365.0 * 86400, UDAT_REL_UNIT_YEAR}, {30.0 * 86400, UDAT_REL_UNIT_MONTH}, {7.0 * 86400, UDAT_REL_UNIT_WEEK},
        {86400, UDAT_REL_UNIT_DAY},          {3600, UDAT_REL_UNIT_HOUR},          {60, UDAT_REL_UNIT_MINUTE},
    };
    double offset = std::trunc(seconds);
    URelativeDateTimeUnit unit = UDAT_REL_UNIT_SECOND;
    for (const Unit &u : units) {
        if (magnitude >= u.seconds) {
            offset = std::trunc(seconds / u.seconds);
            unit = u.unit;
            break;
        }
    }
    const icu::RelativeDateTimeFormatter *formatter = relativeFormatter();
    if (!formatter)
        return date.toString(Qt::ISODate);
    UErrorCode status = U_ZERO_ERROR;
    icu::UnicodeString text;
    formatter->format(offset, unit, text, status);
    if (U_FAILURE(status))
        return date.toString(Qt::ISODate);
    return fromIcu(text);
}

qint64 LocaleNames::relativeDateChangesIn(const QDateTime &date, const QDateTime &now)
{
    // The units of `relativeDate`, largest first, down to the second.
    constexpr qint64 second = 1000, minute = 60 * second, hour = 60 * minute, day = 24 * hour;
    constexpr std::array<qint64, 7> units{365 * day, 30 * day, 7 * day, day, hour, minute, second};
    const qint64 ahead = now.msecsTo(date);
    const qint64 magnitude = std::abs(ahead);
    std::size_t i = 0;
    while (i + 1 < units.size() && magnitude < units[i])
        ++i;
    const qint64 unit = units[i];
    if (ahead > 0) // still to come: the count falls as the moment nears
        return magnitude % unit + 1;
    // Past: the count grows by one, or the next larger unit takes over first.
    qint64 next = (magnitude / unit + 1) * unit;
    if (i > 0)
        next = std::min(next, units[i - 1]);
    return next - magnitude;
}

QString LocaleNames::mediumDate(const QDateTime &date)
{
    return formatted(date, icu::DateFormat::kMedium, icu::DateFormat::kNone);
}

QString LocaleNames::mediumDateTime(const QDateTime &date)
{
    return formatted(date, icu::DateFormat::kMedium, icu::DateFormat::kShort);
}
