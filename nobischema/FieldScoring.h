#pragma once

#include "NobiAppContext.h"
#include "NobiJSON.h"

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// Input of "rescore_field"; the text goes out whole.
struct RescoreFieldInput {
    QString field; // raw name of the listing field
    QString value;
    NobiAppContext context;

    [[nodiscard]] QJsonObject toJson() const;
};

// Result of "rescore_field"; every key required.
struct FieldScore {
    qint64 score = 0;
    QString verdict;
    QStringList reasons;
    QStringList keywordsCovered;
    QStringList keywordsMissing;
    QString confidence;
    qint64 length = 0;
    qint64 limit = 0;
    bool overLimit = false;

    [[nodiscard]] static NobiJSON::Decoded<FieldScore> fromJson(const QJsonValue &value);
    bool operator==(const FieldScore &) const = default;
};

// Input of "field_suggestions"; "issue" is left out when there is none.
struct FieldSuggestionsInput {
    QString field;
    QString current;
    QStringList lockedWords;
    NobiAppContext context;
    std::optional<QString> issue;

    [[nodiscard]] QJsonObject toJson() const;
};

// Result of "field_suggestions"; one faulty suggestion fails them all.
struct FieldSuggestions {
    struct Suggestion {
        QString style;
        QString text;
        qint64 points = 0;
        QStringList reasons;
        QStringList keywordsAdded;
        QStringList keywordsRemoved;
        QStringList unverifiedClaims;
        qint64 length = 0;
        qint64 limit = 0;
        bool overLimit = false;
        QStringList missingLocked;

        [[nodiscard]] static NobiJSON::Decoded<Suggestion> fromJson(const QJsonValue &value);
        bool operator==(const Suggestion &) const = default;
    };

    QList<Suggestion> suggestions;

    [[nodiscard]] static NobiJSON::Decoded<FieldSuggestions> fromJson(const QJsonValue &value);
    bool operator==(const FieldSuggestions &) const = default;
};
