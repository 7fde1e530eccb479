#pragma once

#include "NobiAppContext.h"
#include "NobiJSON.h"

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

// Input of "analytics_insights": at most 60 fact lines of at most 400 characters.
struct AnalyticsInsightsInput {
    AnalyticsInsightsInput(NobiAppContext context, const QStringList &facts);

    NobiAppContext context;
    QStringList facts;

    [[nodiscard]] QJsonObject toJson() const;
};

// Result of "analytics_insights"; every key required.
struct AnalyticsInsightsResult {
    struct Item {
        QString title;
        QString detail;
        QString kind; // "win", "problem", "opportunity"; anything else is one to watch
        QString action;

        [[nodiscard]] static NobiJSON::Decoded<Item> fromJson(const QJsonValue &value);
        bool operator==(const Item &) const = default;
    };

    QString headline;
    QList<Item> items;

    [[nodiscard]] static NobiJSON::Decoded<AnalyticsInsightsResult> fromJson(const QJsonValue &value);
    bool operator==(const AnalyticsInsightsResult &) const = default;
};

// Input of "analytics_question": the facts as for insights, the question cut to 500 characters
// and only the last 4 earlier turns.
struct AnalyticsQuestionInput {
    struct Turn {
        QString q;
        QString a;

        [[nodiscard]] QJsonObject toJson() const;
    };

    AnalyticsQuestionInput(NobiAppContext context, const QStringList &facts, const QString &question,
                           const QList<Turn> &history);

    NobiAppContext context;
    QStringList facts;
    QString question;
    QList<Turn> history;

    [[nodiscard]] QJsonObject toJson() const;
};

// Result of "analytics_question"; both keys required.
struct AnalyticsAnswer {
    QString answer;
    QStringList next_steps;

    [[nodiscard]] static NobiJSON::Decoded<AnalyticsAnswer> fromJson(const QJsonValue &value);
    bool operator==(const AnalyticsAnswer &) const = default;
};
