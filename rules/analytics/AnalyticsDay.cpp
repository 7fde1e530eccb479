#include "analytics/AnalyticsDay.h"

#include "json/OrderedWriter.h"

using StoredJSON::DecodingError;

QString rawValue(TrafficSource source)
{
    switch (source) {
    case TrafficSource::search: return QStringLiteral("search");
    case TrafficSource::browse: return QStringLiteral("browse");
    case TrafficSource::webReferrer: return QStringLiteral("webReferrer");
    case TrafficSource::appReferrer: return QStringLiteral("appReferrer");
    case TrafficSource::other: return QStringLiteral("other");
    }
    return {};
}

QString title(TrafficSource source)
{
    switch (source) {
    case TrafficSource::search: return QStringLiteral("App Store search");
    case TrafficSource::browse: return QStringLiteral("App Store browse");
    case TrafficSource::webReferrer: return QStringLiteral("Web referrer");
    case TrafficSource::appReferrer: return QStringLiteral("App referrer");
    case TrafficSource::other: return QStringLiteral("Other");
    }
    return {};
}

template<>
const QList<TrafficSource> &allCases<TrafficSource>()
{
    static const QList<TrafficSource> sources{TrafficSource::search, TrafficSource::browse, TrafficSource::webReferrer,
                                              TrafficSource::appReferrer, TrafficSource::other};
    return sources;
}

template<>
std::optional<TrafficSource> fromRaw<TrafficSource>(QStringView raw)
{
    return caseWithRawValue<TrafficSource>(raw);
}

// AnalyticsDay

QString AnalyticsDay::rowKey() const
{
    return date + u'|' + rawValue(source);
}

void AnalyticsDay::write(StoredJSON::OrderedWriter &out) const
{
    out.beginObject();
    out.key(u"date");
    out.text(date);
    out.key(u"source");
    out.text(rawValue(source));
    out.key(u"impressions");
    out.integer(impressions);
    out.key(u"pageViews");
    out.integer(pageViews);
    out.key(u"downloads");
    out.integer(downloads);
    out.key(u"redownloads");
    out.integer(redownloads);
    out.endObject();
}

StoredJSON::Decoded<AnalyticsDay> AnalyticsDay::fromJson(const QJsonValue &value)
{
    StoredJSON::Reader r(value, QStringLiteral("days"));
    AnalyticsDay day;
    day.date = r.text(QStringLiteral("date"));
    const QString source = r.text(QStringLiteral("source"));
    if (const std::optional<TrafficSource> known = fromRaw<TrafficSource>(source))
        day.source = *known;
    else if (r.ok())
        r.fail(DecodingError::Kind::dataCorrupted, QStringLiteral("source"),
               QStringLiteral("Cannot initialize TrafficSource from invalid String value %1").arg(source));
    day.impressions = r.integer(QStringLiteral("impressions"));
    day.pageViews = r.integer(QStringLiteral("pageViews"));
    day.downloads = r.integer(QStringLiteral("downloads"));
    day.redownloads = r.integer(QStringLiteral("redownloads"));
    return r.finish(std::move(day));
}

// UsageDay

void UsageDay::write(StoredJSON::OrderedWriter &out) const
{
    out.beginObject();
    out.key(u"sessions");
    out.integer(sessions);
    out.key(u"sessionSeconds");
    out.integer(sessionSeconds);
    out.key(u"activeDevices");
    out.integer(activeDevices);
    out.key(u"installs");
    out.integer(installs);
    out.key(u"deletions");
    out.integer(deletions);
    out.key(u"purchases");
    out.integer(purchases);
    out.key(u"proceedsUSD");
    out.number(proceedsUSD);
    out.endObject();
}

StoredJSON::Decoded<UsageDay> UsageDay::fromJson(const QJsonValue &value)
{
    StoredJSON::Reader r(value, QStringLiteral("usage"));
    UsageDay day{.sessions = r.integer(QStringLiteral("sessions")),
                 .sessionSeconds = r.integer(QStringLiteral("sessionSeconds")),
                 .activeDevices = r.integer(QStringLiteral("activeDevices")),
                 .installs = r.integer(QStringLiteral("installs")),
                 .deletions = r.integer(QStringLiteral("deletions")),
                 .purchases = r.integer(QStringLiteral("purchases")),
                 .proceedsUSD = r.number(QStringLiteral("proceedsUSD"))};
    return r.finish(std::move(day));
}

// SalesDay

void SalesDay::write(StoredJSON::OrderedWriter &out) const
{
    out.beginObject();
    out.key(u"downloads");
    out.integer(downloads);
    out.key(u"redownloads");
    out.integer(redownloads);
    out.key(u"updates");
    out.integer(updates);
    out.key(u"iapUnits");
    out.integer(iapUnits);
    out.key(u"countries");
    out.beginObject();
    for (auto it = countries.cbegin(); it != countries.cend(); ++it) {
        out.key(it.key());
        out.integer(it.value());
    }
    out.endObject();
    out.key(u"proceeds");
    out.beginObject();
    for (auto it = proceeds.cbegin(); it != proceeds.cend(); ++it) {
        out.key(it.key());
        out.number(it.value());
    }
    out.endObject();
    out.endObject();
}

StoredJSON::Decoded<SalesDay> SalesDay::fromJson(const QJsonValue &value)
{
    StoredJSON::Reader r(value, QStringLiteral("sales"));
    SalesDay day;
    day.downloads = r.integer(QStringLiteral("downloads"));
    day.redownloads = r.integer(QStringLiteral("redownloads"));
    day.updates = r.integer(QStringLiteral("updates"));
    day.iapUnits = r.integer(QStringLiteral("iapUnits"));
    day.countries = r.map<qint64>(QStringLiteral("countries"), &StoredJSON::toInteger);
    day.proceeds = r.map<double>(QStringLiteral("proceeds"), &StoredJSON::toNumber);
    return r.finish(std::move(day));
}

// Day keys

QString analyticsDayString(const QDateTime &date)
{
    // QDate formatting is Gregorian and locale-free for numeric patterns.
    return date.toUTC().date().toString(QStringLiteral("yyyy-MM-dd"));
}

std::optional<QDateTime> analyticsDate(QStringView dayKey)
{
    // Checked by hand: QDate::fromString takes one-digit months and days for "MM" and "dd".
    if (dayKey.size() != 10 || dayKey[4] != u'-' || dayKey[7] != u'-')
        return std::nullopt;
    int parts[3] = {0, 0, 0};
    const int starts[3] = {0, 5, 8};
    const int lengths[3] = {4, 2, 2};
    for (int p = 0; p < 3; ++p) {
        for (int i = starts[p]; i < starts[p] + lengths[p]; ++i) {
            const char16_t c = dayKey[i].unicode();
            if (c < u'0' || c > u'9')
                return std::nullopt;
            parts[p] = parts[p] * 10 + (c - u'0');
        }
    }
    const QDate date(parts[0], parts[1], parts[2]);
    if (!date.isValid())
        return std::nullopt;
    return QDateTime(date, QTime(0, 0), Qt::UTC);
}

const QHash<QString, QString> &countryLanguages()
{
    static const QHash<QString, QString> table = [] {
        const char *const rows[][2] = {
            {"DE", "de"}, {"AT", "de"}, {"CH", "de"}, {"FR", "fr"}, {"BE", "fr"}, {"ES", "es"}, {"MX", "es"},
            {"AR", "es"}, {"CO", "es"}, {"CL", "es"}, {"IT", "it"}, {"NL", "nl"}, {"BR", "pt"}, {"PT", "pt"},
            {"JP", "ja"}, {"KR", "ko"}, {"CN", "zh"}, {"TW", "zh"}, {"HK", "zh"}, {"RU", "ru"}, {"TR", "tr"},
            {"PL", "pl"}, {"SE", "sv"}, {"NO", "no"}, {"DK", "da"}, {"FI", "fi"}, {"ID", "id"}, {"TH", "th"},
            {"VN", "vi"}, {"SA", "ar"}, {"AE", "ar"}, {"IL", "he"}, {"UA", "uk"}, {"CZ", "cs"}, {"GR", "el"},
            {"HU", "hu"}, {"RO", "ro"},
        };
        QHash<QString, QString> out;
        for (const auto &row : rows)
            out.insert(QString::fromLatin1(row[0]), QString::fromLatin1(row[1]));
        return out;
    }();
    return table;
}

std::optional<QString> countryLanguage(const QString &countryCode)
{
    const auto &table = countryLanguages();
    const auto it = table.constFind(countryCode);
    if (it == table.constEnd())
        return std::nullopt;
    return it.value();
}
