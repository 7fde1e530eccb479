#pragma once

#include "json/StoredJSON.h"

#include <QDateTime>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// The research result of one keyword term in one storefront.
struct KeywordSignal {
    QString term;
    QString storefront;
    QDateTime observedAt;
    std::optional<qint64> demand{};
    qint64 competition = 0;
    std::optional<qint64> yourRank{};
    QStringList topApps{};

    // Signals of one term share their identity across storefronts.
    [[nodiscard]] QString id() const { return term; }

    friend bool operator==(const KeywordSignal &, const KeywordSignal &) = default;

    [[nodiscard]] QJsonObject toJson() const;
    // Strict: every key but "demand" and "yourRank" is required.
    [[nodiscard]] static StoredJSON::Decoded<KeywordSignal> fromJson(const QJsonValue &value);
};

// The stored signals after a research: a stored signal gives way only to a new signal of the same
// term, so terms whose research failed or was not attempted keep what was learned before. New
// terms follow in the order researched; of two new signals of one term the later wins.
[[nodiscard]] QList<KeywordSignal> mergedSignals(const QList<KeywordSignal> &stored,
                                                 const QList<KeywordSignal> &researched);
