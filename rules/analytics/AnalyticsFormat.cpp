#include "analytics/AnalyticsFormat.h"

#include <QLocale>
#include <QTimeZone>

#include <unicode/udat.h>
#include <unicode/udatpg.h>
#include <unicode/uloc.h>
#include <unicode/ustring.h>

#include <clocale>
#include <cmath>
#include <cstdio>
#include <limits>
#include <memory>
#include <mutex>

#include <locale.h>

namespace {

QString fromICU(const UChar *text, int32_t length)
{
    return QString(reinterpret_cast<const QChar *>(text), length);
}

// A month-and-day formatter of one locale and time zone. ICU formatters are not safe to share
// between threads while formatting, hence the lock.
class MonthDayFormatter
{
public:
    MonthDayFormatter(const QByteArray &locale, const QString &timeZoneID)
    {
        UErrorCode status = U_ZERO_ERROR;
        UDateTimePatternGenerator *generator = udatpg_open(locale.constData(), &status);
        if (U_FAILURE(status))
            return;
        const std::u16string skeleton = u"MMMd";
        UChar pattern[64];
        const int32_t length = udatpg_getBestPattern(generator, reinterpret_cast<const UChar *>(skeleton.data()),
                                                     int32_t(skeleton.size()), pattern, 64, &status);
        udatpg_close(generator);
        if (U_FAILURE(status))
            return;
        m_format = udat_open(UDAT_PATTERN, UDAT_PATTERN, locale.constData(),
                             reinterpret_cast<const UChar *>(timeZoneID.utf16()), int32_t(timeZoneID.size()), pattern,
                             length, &status);
        if (U_FAILURE(status)) {
            if (m_format)
                udat_close(m_format);
            m_format = nullptr;
        }
    }
    ~MonthDayFormatter()
    {
        if (m_format)
            udat_close(m_format);
    }
    MonthDayFormatter(const MonthDayFormatter &) = delete;
    MonthDayFormatter &operator=(const MonthDayFormatter &) = delete;

    QString format(const QDateTime &date)
    {
        if (!m_format || !date.isValid())
            return QLocale::c().toString(date.toUTC().date(), QStringLiteral("MMM d"));
        const std::lock_guard lock(m_mutex);
        UErrorCode status = U_ZERO_ERROR;
        UChar out[64];
        const int32_t length = udat_format(m_format, UDate(date.toMSecsSinceEpoch()), out, 64, nullptr, &status);
        if (U_FAILURE(status))
            return {};
        return fromICU(out, length);
    }

private:
    UDateFormat *m_format = nullptr;
    std::mutex m_mutex;
};

QString icuRegionName(const QByteArray &displayLocale, const QString &code)
{
    // A bare region in the "und" language: ICU names it, or gives the code back when it can't.
    const QByteArray localeID = "und_" + code.toUpper().toLatin1();
    UErrorCode status = U_ZERO_ERROR;
    UChar name[128];
    const int32_t length = uloc_getDisplayCountry(localeID.constData(), displayLocale.constData(), name, 128, &status);
    if (U_FAILURE(status) || status == U_USING_DEFAULT_WARNING || length <= 0)
        return code;
    return fromICU(name, length);
}

} // namespace

AnalyticsLocaleFormat AnalyticsLocaleFormat::forLocale(const QString &locale, const QByteArray &timeZoneID)
{
    const QByteArray icuLocale = locale.toLatin1();
    const QLocale qtLocale(locale);
    auto local = std::make_shared<MonthDayFormatter>(icuLocale, QString::fromLatin1(timeZoneID));
    auto utc = std::make_shared<MonthDayFormatter>(icuLocale, QStringLiteral("UTC"));
    return {
        .count = [qtLocale](qint64 value) { return qtLocale.toString(value); },
        .regionName = [icuLocale](const QString &code) { return icuRegionName(icuLocale, code); },
        .monthDay = [local](const QDateTime &date) { return local->format(date); },
        .dayKeyMonthDay = [utc](const QDateTime &date) { return utc->format(date); },
    };
}

const AnalyticsLocaleFormat &AnalyticsLocaleFormat::system()
{
    static const AnalyticsLocaleFormat format = forLocale(QLocale::system().name(), QTimeZone::systemTimeZoneId());
    return format;
}

namespace AnalyticsFormat {

QString printf(const char *format, double value)
{
    // The C locale for this thread only: the application's locale may use a decimal comma.
    static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", locale_t(nullptr));
    const locale_t previous = uselocale(cLocale);
    char buffer[512]; // room for any double with "%.0f"
    const int length = std::snprintf(buffer, sizeof buffer, format, value);
    uselocale(previous);
    if (length < 0)
        return {};
    return QString::fromLatin1(buffer, std::min<int>(length, int(sizeof buffer) - 1));
}

qint64 wholePercent(double ratio)
{
    const double rounded = std::round(ratio * 100.0);
    if (!std::isfinite(rounded))
        return 0;
    if (rounded >= 9223372036854775807.0)
        return std::numeric_limits<qint64>::max();
    if (rounded <= -9223372036854775808.0)
        return std::numeric_limits<qint64>::min();
    return qint64(rounded);
}

QString percent(double ratio)
{
    if (!std::isfinite(ratio))
        return QStringLiteral("n/a");
    return printf(ratio < 0.1 ? "%.1f%%" : "%.0f%%", ratio * 100.0);
}

QString shortCount(qint64 value, const AnalyticsLocaleFormat &locale)
{
    if (value < 10000)
        return locale.count(value);
    return printf("%.1fk", double(value) / 1000.0);
}

} // namespace AnalyticsFormat
