#pragma once

#include "NobiAppContext.h"
#include "NobiJSON.h"

#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

// The six main texts of one locale: the base of a localisation request and the text of its result.
struct ListingFields {
    QString name;
    QString subtitle;
    QString keywords; // the keyword field as one text
    QString description;
    QString promotionalText;
    QString whatsNew;

    [[nodiscard]] static NobiJSON::Decoded<ListingFields> fromJson(const QJsonValue &value);
    [[nodiscard]] QJsonObject toJson() const;
    bool operator==(const ListingFields &) const = default;
};

// Input of "fill_with_nobi".
struct FillInput {
    NobiAppContext context;
    QMap<QString, QString> answers; // "story", or the interview's topics
    QStringList screenshots;        // JPEG data URLs

    [[nodiscard]] QJsonObject toJson() const;
};

// Result of "fill_with_nobi".
struct FillResult {
    struct NameOption {
        QString text;
        QString why;
        qint64 points = 0;

        [[nodiscard]] static NobiJSON::Decoded<NameOption> fromJson(const QJsonValue &value);
        bool operator==(const NameOption &) const = default;
    };

    // A factual statement of the draft. Without a known source it always needs confirming.
    struct Claim {
        QString claim;
        QString source = QStringLiteral("unverified");
        bool needsConfirmation = true;

        [[nodiscard]] static NobiJSON::Decoded<Claim> fromJson(const QJsonValue &value);
        bool operator==(const Claim &) const = default;
    };

    QList<NameOption> nameOptions;
    QString subtitle;
    QString keywords;
    QString description;
    QString promotionalText;
    QList<Claim> claims;
    QStringList decisionNotes;

    [[nodiscard]] static NobiJSON::Decoded<FillResult> fromJson(const QJsonValue &value);
    bool operator==(const FillResult &) const = default;
};

size_t qHash(const FillResult::Claim &claim, size_t seed = 0);

// Input of "locale_adapt" and "locale_interview"; `brief` is empty for adaptation.
struct LocaleGenInput {
    NobiAppContext context;
    ListingFields base;
    QString locale;
    QMap<QString, QString> brief;

    [[nodiscard]] QJsonObject toJson() const;
};

// Result of both localisation tasks.
struct LocaleGenResult {
    ListingFields fields;
    QStringList keywordNotes;
    QStringList needsReview;

    [[nodiscard]] static NobiJSON::Decoded<LocaleGenResult> fromJson(const QJsonValue &value);
    bool operator==(const LocaleGenResult &) const = default;
};
