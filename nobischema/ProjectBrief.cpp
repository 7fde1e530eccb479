#include "ProjectBrief.h"

#include <QJsonArray>

QJsonObject BriefInput::Doc::toJson() const
{
    return {{QStringLiteral("path"), path}, {QStringLiteral("text"), text}};
}

QJsonObject BriefInput::toJson() const
{
    return {
        {QStringLiteral("name"), name},
        {QStringLiteral("facts"), QJsonArray::fromStringList(facts)},
        {QStringLiteral("docs"), NobiJSON::array(docs)},
        {QStringLiteral("outline"), QJsonArray::fromStringList(outline)},
    };
}

NobiJSON::Decoded<BriefResult> BriefResult::fromJson(const QJsonValue &value)
{
    StoredJSON::Reader r(value, QStringLiteral("result"));
    BriefResult b;
    b.story = r.text(QStringLiteral("story"));
    b.whatItDoes = r.text(QStringLiteral("what_it_does"));
    b.audience = r.text(QStringLiteral("audience"));
    b.features = r.textList(QStringLiteral("features"));
    b.categoryGuess = r.text(QStringLiteral("category_guess"));
    b.monetizationGuess = r.text(QStringLiteral("monetization_guess"));
    b.openQuestions = r.textList(QStringLiteral("open_questions"));
    return r.finish(std::move(b));
}
