#pragma once

#include "json/StoredJSON.h"
#include "listing/RawValue.h"

#include <QDateTime>
#include <QFlags>
#include <QHash>
#include <QMap>
#include <QString>

#include <optional>

namespace StoredJSON {
class OrderedWriter;
}

// The five kinds of App Analytics traffic, in declaration order; stored by raw text.
enum class TrafficSource {
    search,
    browse,
    webReferrer,
    appReferrer,
    other,
};

[[nodiscard]] QString rawValue(TrafficSource source);
// The title shown to people ("App Store search").
[[nodiscard]] QString title(TrafficSource source);

template<>
[[nodiscard]] std::optional<TrafficSource> fromRaw<TrafficSource>(QStringView raw);

template<>
[[nodiscard]] const QList<TrafficSource> &allCases<TrafficSource>();

// One day and one traffic source of the discovery and downloads reports.
struct AnalyticsDay {
    QString date; // day key
    TrafficSource source = TrafficSource::search;
    qint64 impressions = 0;
    qint64 pageViews = 0;
    qint64 downloads = 0;
    qint64 redownloads = 0;

    friend bool operator==(const AnalyticsDay &, const AnalyticsDay &) = default;

    // "date|source": at most one row per key survives a merge.
    [[nodiscard]] QString rowKey() const;

    void write(StoredJSON::OrderedWriter &out) const;
    [[nodiscard]] static StoredJSON::Decoded<AnalyticsDay> fromJson(const QJsonValue &value);
};

// The field groups of a day row, one per report: discovery brings impressions and page views,
// downloads brings first-time downloads and redownloads.
enum class AnalyticsDayField {
    discovery = 0x1,
    downloads = 0x2,
};
Q_DECLARE_FLAGS(AnalyticsDayFields, AnalyticsDayField)
Q_DECLARE_OPERATORS_FOR_FLAGS(AnalyticsDayFields)

// A fetched row that carries only some reports' numbers.
struct AnalyticsDayUpdate {
    AnalyticsDay day;
    AnalyticsDayFields fields = AnalyticsDayField::discovery | AnalyticsDayField::downloads;

    friend bool operator==(const AnalyticsDayUpdate &, const AnalyticsDayUpdate &) = default;
};

// One day of the usage reports.
struct UsageDay {
    qint64 sessions = 0;
    qint64 sessionSeconds = 0;
    qint64 activeDevices = 0;
    qint64 installs = 0;
    qint64 deletions = 0;
    qint64 purchases = 0;
    double proceedsUSD = 0;

    friend bool operator==(const UsageDay &, const UsageDay &) = default;

    void write(StoredJSON::OrderedWriter &out) const;
    [[nodiscard]] static StoredJSON::Decoded<UsageDay> fromJson(const QJsonValue &value);
};

// The field groups of a usage day, one per usage report: sessions (with their duration and
// devices), installations and deletions, purchases and proceeds.
enum class UsageField {
    sessions = 0x1,
    installs = 0x2,
    purchases = 0x4,
};
Q_DECLARE_FLAGS(UsageFields, UsageField)
Q_DECLARE_OPERATORS_FOR_FLAGS(UsageFields)

struct UsageDayUpdate {
    QString date; // day key
    UsageDay day;
    UsageFields fields = UsageField::sessions | UsageField::installs | UsageField::purchases;

    friend bool operator==(const UsageDayUpdate &, const UsageDayUpdate &) = default;
};

// One day of the Sales and Trends daily summary.
struct SalesDay {
    qint64 downloads = 0;
    qint64 redownloads = 0;
    qint64 updates = 0;
    qint64 iapUnits = 0;
    QMap<QString, qint64> countries; // country code → units
    QMap<QString, double> proceeds;  // currency code → developer proceeds

    friend bool operator==(const SalesDay &, const SalesDay &) = default;

    void write(StoredJSON::OrderedWriter &out) const;
    [[nodiscard]] static StoredJSON::Decoded<SalesDay> fromJson(const QJsonValue &value);
};

// Day keys: "yyyy-MM-dd" of the date in UTC on the Gregorian calendar, ASCII digits.
[[nodiscard]] QString analyticsDayString(const QDateTime &date);
// 00:00 UTC of the day key; nothing unless the whole text is a real date in that pattern.
[[nodiscard]] std::optional<QDateTime> analyticsDate(QStringView dayKey);

// Upper-case two-letter country code to the lower-case code of its main language, for the
// countries whose language matters to localization advice. Exact-case lookup.
[[nodiscard]] const QHash<QString, QString> &countryLanguages();
[[nodiscard]] std::optional<QString> countryLanguage(const QString &countryCode);
