#pragma once

#include "KeywordSignal.h"
#include "SimilarityScan.h"
#include "SimilarApp.h"
#include "StoreApp.h"
#include "json/StoredJSON.h"
#include "json/StoredList.h"

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <optional>

// Everything the market research of a project has gathered and decided: competitors, which are
// pinned or hidden, labels, keyword results, the storefront and the last similar-app results.
struct MarketState {
    // Stored similar-app results count as current only when computed by this version.
    static constexpr qint64 currentSimilarVersion = 3;

    QList<StoreApp> competitors;
    QList<qint64> pinned;
    QList<qint64> excluded;
    QMap<qint64, QString> labels;
    // Stored under "signals" (a reserved word in Qt code).
    QList<KeywordSignal> keywordSignals;
    QString storefront = QStringLiteral("us");
    std::optional<QByteArray> similarityData;
    std::optional<QDateTime> similarityDate;
    std::optional<QList<SimilarApp>> similar;
    std::optional<QStringList> similarTerms;
    std::optional<QDateTime> similarAt;
    std::optional<qint64> similarVersion;
    std::optional<QString> similarKey;

    friend bool operator==(const MarketState &, const MarketState &) = default;

    // Pinned competitors first, then those neither pinned nor excluded, each in stored order.
    [[nodiscard]] QList<StoreApp> visibleCompetitors() const;
    // Pinned competitors, then the other visible ones that a similar app matches, best score first.
    [[nodiscard]] QList<StoreApp> orderedCompetitors() const;

    // Elements of the stored lists (and label entries) that did not decode, kept to be written
    // back with the next state.
    struct Unread {
        QHash<QString, QList<StoredList::Unread>> lists;
        QJsonObject labels;

        [[nodiscard]] bool isEmpty() const { return lists.isEmpty() && labels.isEmpty(); }
    };

    [[nodiscard]] QJsonObject toJson() const;
    // Fails when a required key is missing or of the wrong type; single list elements and label
    // entries that do not decode are left out and described in `unread`.
    [[nodiscard]] static StoredJSON::Decoded<MarketState> fromJson(const QJsonObject &object, Unread *unread = nullptr);
    // The assistant's stored look-alike result; none when there is none or it no longer reads.
    [[nodiscard]] std::optional<SimilarityResult> similarity() const;
    // Replaces the stored result (none clears it); the date is the caller's.
    void setSimilarity(const std::optional<SimilarityResult> &result);

    // The encoded state with the unread elements of an earlier one put back.
    [[nodiscard]] static QJsonObject withUnread(QJsonObject encoded, const Unread &unread);
};
