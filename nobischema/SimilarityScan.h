#pragma once

#include "NobiAppContext.h"
#include "NobiJSON.h"

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// Input of "similarity_scan". The sender cuts every text and list before building it.
struct SimilarityInput {
    struct Own {
        QString name;
        QString subtitle;
        QString description;
        QString category;
        QStringList screenshots; // image data URLs
        QString icon;            // image data URL, empty for none

        [[nodiscard]] QJsonObject toJson() const;
    };

    struct Competitor {
        QString name;
        QString seller;
        QString genre;
        QString description;
        QStringList screenshots; // store URLs
        QString icon;
        // Sent as "signals" (a reserved word in Qt code): the local comparison's measurement line.
        QString signalLine;

        [[nodiscard]] QJsonObject toJson() const;
    };

    struct Owned {
        QString name;
        QString subtitle;
        QString category;
        QString description;
        QString icon;
        // Sent as "signals" (a reserved word in Qt code): the local comparison's measurement line.
        QString signalLine;

        [[nodiscard]] QJsonObject toJson() const;
    };

    std::optional<NobiAppContext> context; // "context" left out when absent
    Own own;
    QList<Competitor> competitors;
    QList<Owned> owned;

    [[nodiscard]] QJsonObject toJson() const;
};

// Result of "similarity_scan"; also kept with the market state in the same keys.
struct SimilarityResult {
    struct Flag {
        QString whichApp;
        QString whatMatches;
        QString whyItMatters;
        QString whatDiffers;
        QString whatCanChange;
        QString severity;
        QStringList sharedFeatures;
        QStringList uniqueFeatures;
        QString fix = QStringLiteral("none"); // "name", "subtitle", "description", "screenshots" or "none"

        [[nodiscard]] static NobiJSON::Decoded<Flag> fromJson(const QJsonValue &value);
        [[nodiscard]] QJsonObject toJson() const;
        bool operator==(const Flag &) const = default;
    };

    struct Check {
        QString area;
        QString status; // "distinct", "similar", anything else is worth a look
        QString closestApp;
        QString note;

        // The area's display title; unknown areas are capitalised word by word.
        [[nodiscard]] QString areaTitle() const;

        [[nodiscard]] static NobiJSON::Decoded<Check> fromJson(const QJsonValue &value);
        [[nodiscard]] QJsonObject toJson() const;
        bool operator==(const Check &) const = default;
    };

    QString overall;
    QString label;
    QList<Flag> flags;
    QStringList ownFeatures;
    QString reviewNote;
    QString appSummary;
    QList<Check> checks;
    QStringList notComparable;

    [[nodiscard]] static NobiJSON::Decoded<SimilarityResult> fromJson(const QJsonValue &value);
    // All eight keys.
    [[nodiscard]] QJsonObject toJson() const;
    bool operator==(const SimilarityResult &) const = default;

    // The stored form; bytes that do not read are no result.
    [[nodiscard]] static std::optional<SimilarityResult> fromStored(const QByteArray &bytes);
    [[nodiscard]] QByteArray stored() const;
};

size_t qHash(const SimilarityResult::Flag &flag, size_t seed = 0);
size_t qHash(const SimilarityResult::Check &check, size_t seed = 0);

// Input of "sort_competitors".
struct SortCompetitorsInput {
    struct Own {
        QString name;
        QString text; // subtitle and description, at most 800 characters
        QString category;

        [[nodiscard]] QJsonObject toJson() const;
    };

    struct Candidate {
        qint64 id = 0; // App Store id; what the verdicts refer to
        QString name;
        QString seller;
        QString genre;
        qint64 ratings = 0;
        QString description;
        QString evidence;

        [[nodiscard]] QJsonObject toJson() const;
    };

    Own own;
    QList<Candidate> candidates;

    [[nodiscard]] QJsonObject toJson() const;
};

// Result of "sort_competitors"; every key required.
struct SortCompetitorsResult {
    struct Verdict {
        qint64 id = 0;
        QString kind; // "direct", "adjacent" or "not_competitor"
        QString why;

        [[nodiscard]] static NobiJSON::Decoded<Verdict> fromJson(const QJsonValue &value);
        bool operator==(const Verdict &) const = default;
    };

    QList<Verdict> verdicts;

    [[nodiscard]] static NobiJSON::Decoded<SortCompetitorsResult> fromJson(const QJsonValue &value);
    bool operator==(const SortCompetitorsResult &) const = default;
};
