#include "KeywordSignal.h"

#include "json/StoredJSON.h"

QJsonObject KeywordSignal::toJson() const
{
    StoredJSON::Writer w;
    w.text(QStringLiteral("term"), term)
        .text(QStringLiteral("storefront"), storefront)
        .date(QStringLiteral("observedAt"), observedAt)
        .optionalInteger(QStringLiteral("demand"), demand)
        .integer(QStringLiteral("competition"), competition)
        .optionalInteger(QStringLiteral("yourRank"), yourRank)
        .textList(QStringLiteral("topApps"), topApps);
    return w.object();
}

std::optional<KeywordSignal> KeywordSignal::fromJson(const QJsonValue &value)
{
    if (!value.isObject())
        return std::nullopt;
    StoredJSON::Reader r(value.toObject());
    KeywordSignal s;
    s.term = r.text(QStringLiteral("term"));
    s.storefront = r.text(QStringLiteral("storefront"));
    s.observedAt = r.date(QStringLiteral("observedAt"));
    s.demand = r.optionalInteger(QStringLiteral("demand"));
    s.competition = r.integer(QStringLiteral("competition"));
    s.yourRank = r.optionalInteger(QStringLiteral("yourRank"));
    s.topApps = r.textList(QStringLiteral("topApps"));
    if (!r.ok())
        return std::nullopt;
    return s;
}
