#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QStringList>

#include <optional>

// The research result of one keyword term in one storefront.
struct KeywordSignal {
    QString term;
    QString storefront;
    QDateTime observedAt;
    std::optional<qint64> demand;
    qint64 competition = 0;
    std::optional<qint64> yourRank;
    QStringList topApps;

    // Signals of one term share their identity across storefronts.
    [[nodiscard]] QString id() const { return term; }

    friend bool operator==(const KeywordSignal &, const KeywordSignal &) = default;

    [[nodiscard]] QJsonObject toJson() const;
    // Strict: every key but "demand" and "yourRank" is required.
    [[nodiscard]] static std::optional<KeywordSignal> fromJson(const QJsonValue &value);
};
