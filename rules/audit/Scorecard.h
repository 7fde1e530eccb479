#pragma once

#include "audit/Finding.h"

#include <QDateTime>
#include <QMap>
#include <QSet>
#include <QUuid>

// One line of the score log: a change of score after the audit.
struct ScoreLogEntry
{
    QUuid id{};
    int delta = 0;
    QString title{};
    QString reason{};
    QDateTime date{};

    // Draws a new random id.
    [[nodiscard]] static ScoreLogEntry make(int delta, const QString &title, const QString &reason,
                                            const QDateTime &date);

    bool operator==(const ScoreLogEntry &) const = default;

    [[nodiscard]] QJsonObject toJson() const;
    [[nodiscard]] static StoredJSON::Decoded<ScoreLogEntry> fromJson(const QJsonValue &value);
};

// A suggested change of App Store category (display names, not identifiers).
struct CategoryRecommendation
{
    QString current{};
    QString currentNote{};
    QString recommended{};
    QString recommendedNote{};
    Confidence confidence = Confidence::medium;
    QString why{};
    int points = 0;

    bool operator==(const CategoryRecommendation &) const = default;

    [[nodiscard]] QJsonObject toJson() const;
    [[nodiscard]] static StoredJSON::Decoded<CategoryRecommendation> fromJson(const QJsonValue &value);
};

// The result of one audit: earned points per category, the open findings, the score log and the
// findings the user set aside.
struct Scorecard
{
    QMap<ScoreCategory, int> earned;
    QList<Finding> findings;
    QDateTime auditedAt;
    std::optional<CategoryRecommendation> categoryRecommendation;
    QList<ScoreLogEntry> log;
    QList<Finding> skipped;

    Scorecard() = default;
    Scorecard(QMap<ScoreCategory, int> earned, QList<Finding> findings, QDateTime auditedAt,
              std::optional<CategoryRecommendation> categoryRecommendation, QList<ScoreLogEntry> log);

    bool operator==(const Scorecard &) const = default;

    // The earned value (0 when missing), never above the category's cap.
    [[nodiscard]] int points(ScoreCategory category) const;
    [[nodiscard]] int score() const;
    [[nodiscard]] QList<Finding> blockers() const;
    [[nodiscard]] QList<Finding> opportunities() const;
    [[nodiscard]] QList<Finding> experiments() const;
    // The score reachable by fixing every open finding, at most 100.
    [[nodiscard]] int potential() const;
    [[nodiscard]] QString headline() const;
    [[nodiscard]] QString countsLine() const;

    // Lowers a finding to the remaining points and adds what that frees to its category;
    // returns the points added to the score.
    int concede(const QString &findingID, int remainingPoints, const QString &reason, const QDateTime &date);
    // Sets aside the non-blocking findings with these ids; the score stays as it is.
    void skip(const QSet<QString> &ids);

    [[nodiscard]] QJsonObject toJson() const;
    [[nodiscard]] static StoredJSON::Decoded<Scorecard> fromJson(const QJsonValue &value);
};

[[nodiscard]] size_t qHash(const ScoreLogEntry &entry, size_t seed = 0);
[[nodiscard]] size_t qHash(const CategoryRecommendation &recommendation, size_t seed = 0);
[[nodiscard]] size_t qHash(const Scorecard &card, size_t seed = 0);
