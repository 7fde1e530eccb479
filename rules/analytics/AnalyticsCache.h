#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

// A project's cached App Analytics and sales data, stored whole as one JSON document.
// The day rows, usage, sales, insights and questions are kept in their stored JSON shape; the
// request bookkeeping and the downloads per day and territory are typed.
struct AnalyticsCache {
    QJsonObject usage;                                // day key → usage object
    QJsonObject sales;                                // Pacific day key → sales object
    std::optional<QString> vendorNumber;
    std::optional<QDateTime> salesRefreshedAt;
    QJsonArray days;                                  // day objects, in list order
    QMap<QString, QMap<QString, qint64>> territories; // day key → territory → first-time downloads
    QSet<QString> seenInstances;
    QStringList requestIDs;
    std::optional<QDateTime> requestedAt;
    std::optional<QDateTime> refreshedAt;
    std::optional<QJsonObject> insights;
    QJsonArray questions;                             // question objects, oldest first

    friend bool operator==(const AnalyticsCache &, const AnalyticsCache &) = default;

    struct DownloadTotals {
        QHash<QString, qint64> byTerritory;
        qint64 total = 0;
    };
    // First-time downloads per territory over the newest `dayCount` day keys, and their sum. Stored
    // counts may be damaged or hostile: the sums stop at the 64-bit limits instead of overflowing.
    [[nodiscard]] DownloadTotals downloadTotals(qsizetype dayCount) const;

    // The stored document; nothing when a number inside is not finite.
    [[nodiscard]] std::optional<QByteArray> encode() const;
    // A missing or null key keeps its default; a value of the wrong shape fails the whole read.
    [[nodiscard]] static std::optional<AnalyticsCache> decode(const QByteArray &bytes);
    [[nodiscard]] QJsonObject toJson() const;
    [[nodiscard]] static std::optional<AnalyticsCache> fromJson(const QJsonObject &object);
};
