#pragma once

#include "analytics/AnalyticsDay.h"
#include "json/StoredJSON.h"

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QJsonValue>
#include <QList>
#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <functional>
#include <optional>

namespace StoredJSON {
class OrderedWriter;
}

// The assistant's reading of the analytics data.
struct AnalyticsInsights {
    struct Item {
        QString title;
        QString detail;
        QString kind; // as the assistant gave it
        std::optional<QString> action;

        friend bool operator==(const Item &, const Item &) = default;

        void write(StoredJSON::OrderedWriter &out) const;
        [[nodiscard]] static StoredJSON::Decoded<Item> fromJson(const QJsonValue &value);
    };

    QString headline;
    QList<Item> items;
    QString basedOn; // day key of the newest data day; empty when there was none
    QDateTime createdAt;

    friend bool operator==(const AnalyticsInsights &, const AnalyticsInsights &) = default;

    void write(StoredJSON::OrderedWriter &out) const;
    [[nodiscard]] static StoredJSON::Decoded<AnalyticsInsights> fromJson(const QJsonValue &value);
};

// One question to the assistant about the data, with its answer.
struct AnalyticsQA {
    QUuid id;
    QString question;
    QString answer;
    QStringList steps;
    QDateTime askedAt;

    friend bool operator==(const AnalyticsQA &, const AnalyticsQA &) = default;

    // A new record with a fresh id.
    [[nodiscard]] static AnalyticsQA asked(const QString &question, const QString &answer, const QStringList &steps,
                                           const QDateTime &now);

    void write(StoredJSON::OrderedWriter &out) const;
    [[nodiscard]] static StoredJSON::Decoded<AnalyticsQA> fromJson(const QJsonValue &value);
};

// A project's cached App Analytics and sales data, stored whole as one JSON document.
struct AnalyticsCache {
    QMap<QString, UsageDay> usage;                    // day key → usage
    QMap<QString, SalesDay> sales;                    // Pacific day key → sales summary
    std::optional<QString> vendorNumber;
    std::optional<QDateTime> salesRefreshedAt;
    QList<AnalyticsDay> days;                         // by date, then raw source text
    using TerritoryDownloads = QMap<QString, QMap<QString, qint64>>;
    TerritoryDownloads territories; // day key → territory → first-time downloads
    QSet<QString> seenInstances;
    QStringList requestIDs;
    std::optional<QDateTime> requestedAt;
    std::optional<QDateTime> refreshedAt;
    std::optional<AnalyticsInsights> insights;
    QList<AnalyticsQA> questions;                     // oldest first

    friend bool operator==(const AnalyticsCache &, const AnalyticsCache &) = default;

    // --- merging and totals --------------------------------------------------------------

    // Puts complete rows in place of the stored rows of the same date and source, keeps the rows
    // sorted, and drops rows and territory entries more than 366 days before the newest day.
    void mergeDays(const QList<AnalyticsDay> &rows);
    // The same for rows that carry only some reports: a stored row keeps the fields of the
    // reports a row does not carry; a new row starts from zeros.
    void mergeDays(const QList<AnalyticsDayUpdate> &updates);
    // Usage days from some of the usage reports: only the carried fields are replaced.
    void mergeUsage(const QList<UsageDayUpdate> &updates);

    // Sums over the newest `dayCount` day keys (days with data, not calendar days). The integer
    // sums stop at the 64-bit limits instead of overflowing.
    [[nodiscard]] UsageDay usageTotals(qsizetype dayCount) const;
    // Sums over the `dayCount` calendar days that end on the newest stored sales day (every day
    // Apple has published is stored, a day without sales as zeros), with the same limits.
    [[nodiscard]] SalesDay salesTotals(qsizetype dayCount) const;

    struct DownloadTotals {
        QHash<QString, qint64> byTerritory;
        qint64 total = 0;
    };
    // First-time downloads per territory over the newest `dayCount` day keys, and their sum. Stored
    // counts may be damaged or hostile: the sums stop at the 64-bit limits instead of overflowing.
    [[nodiscard]] DownloadTotals downloadTotals(qsizetype dayCount) const;
    [[nodiscard]] static DownloadTotals downloadTotals(const TerritoryDownloads &territories, qsizetype dayCount);

    // --- stored form ---------------------------------------------------------------------

    // Stored elements that did not decode, kept to be written back as they were: whole values by
    // key, array elements with their positions, object members by key.
    using Unread = StoredJSON::Unread;
    struct Salvaged;

    // The stored document; nothing when a number inside is not finite. `unread` goes back where it
    // was: a member whose key the cache does not hold, an element at its old position, a whole
    // value when the cache's field is still at its default.
    [[nodiscard]] std::optional<QByteArray> encode(const Unread &unread = {}) const;
    // A missing or null key keeps its default; a value of the wrong shape fails the whole read.
    [[nodiscard]] static StoredJSON::Decoded<AnalyticsCache> decode(const QByteArray &bytes);
    // A document that does not read as a whole, read element by element: what reads, and what does
    // not. Nothing when the bytes are not a JSON object. `territoriesRead`, when given, has the
    // territories as soon as they have been read, before the rest of the document.
    [[nodiscard]] static std::optional<Salvaged>
    salvage(const QByteArray &bytes, const std::function<void(const TerritoryDownloads &)> &territoriesRead = {});
    // The same sums as salvage(bytes)->cache.downloadTotals(dayCount), taken from the bytes at once:
    // only the newest days' territories are read into values. Nothing when telling would take the
    // whole read (the text does not scan, or keys are escaped, repeated or not ASCII).
    [[nodiscard]] static std::optional<DownloadTotals> storedDownloadTotals(const QByteArray &bytes,
                                                                            qsizetype dayCount);
};

struct AnalyticsCache::Salvaged {
    AnalyticsCache cache;
    Unread unread;
};
