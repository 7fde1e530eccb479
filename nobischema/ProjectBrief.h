#pragma once

#include "NobiJSON.h"

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

// Input of "project_brief": what the project folder says, with no app context.
struct BriefInput {
    struct Doc {
        QString path;
        QString text;

        [[nodiscard]] QJsonObject toJson() const;
    };

    QString name;
    QStringList facts;
    QList<Doc> docs;
    QStringList outline;

    [[nodiscard]] QJsonObject toJson() const;
};

// Result of "project_brief"; every key required.
struct BriefResult {
    QString story;
    QString whatItDoes;
    QString audience;
    QStringList features;
    QString categoryGuess;
    QString monetizationGuess;
    QStringList openQuestions;

    [[nodiscard]] static NobiJSON::Decoded<BriefResult> fromJson(const QJsonValue &value);
    bool operator==(const BriefResult &) const = default;
};
