#include "AnalyticsAssistant.h"

#include "text/Text.h"

#include <QJsonArray>

#include <algorithm>

using StoredJSON::Reader;

AnalyticsInsightsInput::AnalyticsInsightsInput(NobiAppContext context, const QStringList &facts)
    : context(std::move(context)), facts(NobiJSON::firstLines(facts, 60, 400))
{
}

QJsonObject AnalyticsInsightsInput::toJson() const
{
    return {{QStringLiteral("context"), context.toJson()}, {QStringLiteral("facts"), QJsonArray::fromStringList(facts)}};
}

NobiJSON::Decoded<AnalyticsInsightsResult::Item> AnalyticsInsightsResult::Item::fromJson(const QJsonValue &value)
{
    Reader r(value, QStringLiteral("items"));
    Item i;
    i.title = r.text(QStringLiteral("title"));
    i.detail = r.text(QStringLiteral("detail"));
    i.kind = r.text(QStringLiteral("kind"));
    i.action = r.text(QStringLiteral("action"));
    return r.finish(std::move(i));
}

NobiJSON::Decoded<AnalyticsInsightsResult> AnalyticsInsightsResult::fromJson(const QJsonValue &value)
{
    Reader r(value, QStringLiteral("result"));
    AnalyticsInsightsResult a;
    a.headline = r.text(QStringLiteral("headline"));
    a.items = NobiJSON::list<Item>(r, QStringLiteral("items"));
    return r.finish(std::move(a));
}

QJsonObject AnalyticsQuestionInput::Turn::toJson() const
{
    return {{QStringLiteral("q"), q}, {QStringLiteral("a"), a}};
}

AnalyticsQuestionInput::AnalyticsQuestionInput(NobiAppContext context, const QStringList &facts,
                                               const QString &question, const QList<Turn> &history)
    : context(std::move(context))
    , facts(NobiJSON::firstLines(facts, 60, 400))
    , question(Text::prefix(question, 500))
    , history(history.mid(std::max<qsizetype>(0, history.size() - 4)))
{
}

QJsonObject AnalyticsQuestionInput::toJson() const
{
    return {
        {QStringLiteral("context"), context.toJson()},
        {QStringLiteral("facts"), QJsonArray::fromStringList(facts)},
        {QStringLiteral("question"), question},
        {QStringLiteral("history"), NobiJSON::array(history)},
    };
}

NobiJSON::Decoded<AnalyticsAnswer> AnalyticsAnswer::fromJson(const QJsonValue &value)
{
    Reader r(value, QStringLiteral("result"));
    AnalyticsAnswer a;
    a.answer = r.text(QStringLiteral("answer"));
    a.next_steps = r.textList(QStringLiteral("next_steps"));
    return r.finish(std::move(a));
}
