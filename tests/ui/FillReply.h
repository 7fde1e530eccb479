#pragma once

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>
#include <QUuid>

// The assistant's answer to "Fill with Nobi" for a habit counter: two names, the texts, a claim to
// confirm and one from the screenshots, and two decision notes.
inline QByteArray fillReply(const QString &description = QStringLiteral(
                                "Tally counts the things you do every day with one tap and keeps your streaks going."))
{
    const QJsonObject result{
        {"name_options", QJsonArray{QJsonObject{{"text", "Tally"}, {"why", "Short and easy to say"}, {"points", 4}},
                                    QJsonObject{{"text", "Tally Counter: Habits & Streaks"},
                                                {"why", "Carries two search terms"}, {"points", 6}}}},
        {"subtitle", "Count every habit, one tap a day"},
        {"keywords", "counter,habit,streak,tracker,daily"},
        {"description", description},
        {"promotionalText", "Now with home screen widgets."},
        {"claims", QJsonArray{QJsonObject{{"claim", "Works offline"}, {"source", "story"}, {"needs_confirmation", true}},
                              QJsonObject{{"claim", "Has widgets"}, {"source", "screenshots"}, {"needs_confirmation", false}}}},
        {"decision_notes", QJsonArray{"Kept the name short", "Left the price out"}},
    };
    return QJsonDocument(QJsonObject{{"job_id", QUuid::createUuid().toString(QUuid::WithoutBraces)}, {"result", result}})
        .toJson(QJsonDocument::Compact);
}
