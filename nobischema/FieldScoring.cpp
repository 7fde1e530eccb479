#include "FieldScoring.h"

#include <QJsonArray>

using StoredJSON::Reader;

QJsonObject RescoreFieldInput::toJson() const
{
    return {{QStringLiteral("field"), field}, {QStringLiteral("value"), value}, {QStringLiteral("context"), context.toJson()}};
}

NobiJSON::Decoded<FieldScore> FieldScore::fromJson(const QJsonValue &value)
{
    Reader r(value, QStringLiteral("result"));
    FieldScore s;
    s.score = r.integer(QStringLiteral("score"));
    s.verdict = r.text(QStringLiteral("verdict"));
    s.reasons = r.textList(QStringLiteral("reasons"));
    s.keywordsCovered = r.textList(QStringLiteral("keywords_covered"));
    s.keywordsMissing = r.textList(QStringLiteral("keywords_missing"));
    s.confidence = r.text(QStringLiteral("confidence"));
    s.length = r.integer(QStringLiteral("length"));
    s.limit = r.integer(QStringLiteral("limit"));
    s.overLimit = r.boolean(QStringLiteral("over_limit"));
    return r.finish(std::move(s));
}

QJsonObject FieldSuggestionsInput::toJson() const
{
    QJsonObject out{
        {QStringLiteral("field"), field},
        {QStringLiteral("current"), current},
        {QStringLiteral("lockedWords"), QJsonArray::fromStringList(lockedWords)},
        {QStringLiteral("context"), context.toJson()},
    };
    if (issue)
        out.insert(QStringLiteral("issue"), *issue);
    return out;
}

NobiJSON::Decoded<FieldSuggestions::Suggestion> FieldSuggestions::Suggestion::fromJson(const QJsonValue &value)
{
    Reader r(value, QStringLiteral("suggestions"));
    Suggestion s;
    s.style = r.text(QStringLiteral("style"));
    s.text = r.text(QStringLiteral("text"));
    s.points = r.integer(QStringLiteral("points"));
    s.reasons = r.textList(QStringLiteral("reasons"));
    s.keywordsAdded = r.textList(QStringLiteral("keywords_added"));
    s.keywordsRemoved = r.textList(QStringLiteral("keywords_removed"));
    s.unverifiedClaims = r.textList(QStringLiteral("unverified_claims"));
    s.length = r.integer(QStringLiteral("length"));
    s.limit = r.integer(QStringLiteral("limit"));
    s.overLimit = r.boolean(QStringLiteral("over_limit"));
    s.missingLocked = r.textList(QStringLiteral("missing_locked"));
    return r.finish(std::move(s));
}

NobiJSON::Decoded<FieldSuggestions> FieldSuggestions::fromJson(const QJsonValue &value)
{
    Reader r(value, QStringLiteral("result"));
    FieldSuggestions s;
    s.suggestions = NobiJSON::list<Suggestion>(r, QStringLiteral("suggestions"));
    return r.finish(std::move(s));
}
