#pragma once

#include "Expected.h"
#include "KeywordSignal.h"
#include "MarketError.h"
#include "StoreApp.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <QCoroTask>

#include <optional>

class BundleInfo;
class Clock;
class QNetworkAccessManager;
class QNetworkRequest;

// The public, unauthenticated App Store endpoints: search, lookup, the top-free chart and search
// hints, and the keyword research built on them. Holds no state besides its collaborators.
class Market
{
public:
    // The envelope of a search or lookup reply. Strict: one element without an integer
    // "trackId" fails the whole page.
    struct Page {
        QList<StoreApp> results;

        [[nodiscard]] static std::optional<Page> decode(const QByteArray &json);
    };

    // Without these a stalled connection would keep a research busy for ever.
    struct Timeouts {
        int resultsMs = 60'000; // search and lookup
        int chartMs = 60'000;
        int hintsMs = 10'000;
    };

    // Reply bodies larger than these are refused.
    static constexpr qint64 maxResultsBytes = 16 * 1024 * 1024;
    static constexpr qint64 maxChartBytes = 4 * 1024 * 1024;
    static constexpr qint64 maxHintsBytes = 1024 * 1024;

    // The configured hosts when they are https addresses, else the store's own.
    [[nodiscard]] static QUrl searchHost(const BundleInfo &info);
    [[nodiscard]] static QUrl hintsHost(const BundleInfo &info);

    // Lower-case country code to Apple's storefront identifier, for every territory App Store
    // Connect sells in that has a storefront of its own; only the hints header uses it.
    [[nodiscard]] static const QHash<QString, qint64> &storefrontIDs();

    Market(QNetworkAccessManager *session, QUrl searchBase, QUrl hintsBase, const Clock *clock);
    Market(QNetworkAccessManager *session, QUrl searchBase, QUrl hintsBase, const Clock *clock, Timeouts timeouts);

    // At most 200 results, in the store's order.
    [[nodiscard]] QCoro::Task<Expected<QList<StoreApp>, MarketError>> search(QString term, QString country,
                                                                              qint64 limit, bool mac) const;
    // No request for an empty list.
    [[nodiscard]] QCoro::Task<Expected<QList<StoreApp>, MarketError>> lookupIDs(QList<qint64> ids,
                                                                                 QString country) const;
    [[nodiscard]] QCoro::Task<Expected<std::optional<StoreApp>, MarketError>> lookupBundleID(QString bundleID,
                                                                                            QString country) const;
    // The chart's apps in chart order; empty when anything fails.
    [[nodiscard]] QCoro::Task<QList<StoreApp>> topFree(qint64 genreID, QString country, qint64 limit, bool mac) const;
    // Hint texts in reply order; empty when anything fails.
    [[nodiscard]] QCoro::Task<QStringList> searchHints(QString term, QString storefront) const;

    // The demand, competition, own rank and top apps of one term. Fails only when its search does.
    [[nodiscard]] QCoro::Task<Expected<KeywordSignal, MarketError>> signal(QString term,
                                                                            std::optional<QString> bundleID,
                                                                            QString country) const;

    // The request URLs, for the tests of their shapes.
    [[nodiscard]] QUrl searchURL(const QString &term, const QString &country, qint64 limit, bool mac) const;
    [[nodiscard]] QUrl hintsURL(const QString &term) const;
    [[nodiscard]] QUrl lookupURL(const QList<qint64> &ids, const QString &country) const;
    [[nodiscard]] QUrl lookupURL(const QString &bundleID, const QString &country) const;
    // Invalid when the country makes no address.
    [[nodiscard]] QUrl chartURL(qint64 genreID, const QString &country, qint64 limit, bool mac) const;
    [[nodiscard]] static QByteArray storefrontHeader(const QString &storefront);

private:
    struct Reply {
        bool delivered = false;
        bool oversized = false;
        int status = 0;
        QByteArray body;
    };

    [[nodiscard]] QCoro::Task<Reply> get(QNetworkRequest request, qint64 maxBytes) const;
    [[nodiscard]] QCoro::Task<Expected<QList<StoreApp>, MarketError>> fetchResults(QUrl url) const;
    [[nodiscard]] QUrl address(const QUrl &base, const QString &path,
                               const QList<std::pair<QString, QString>> &query) const;

    QNetworkAccessManager *m_session;
    QUrl m_searchBase;
    QUrl m_hintsBase;
    const Clock *m_clock;
    Timeouts m_timeouts;
};
