#include "KeywordSignal.h"

#include "json/StoredJSON.h"

#include <QHash>
#include <QSet>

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

StoredJSON::Decoded<KeywordSignal> KeywordSignal::fromJson(const QJsonValue &value)
{
    StoredJSON::Reader r(value, QStringLiteral("signals"));
    KeywordSignal s;
    s.term = r.text(QStringLiteral("term"));
    s.storefront = r.text(QStringLiteral("storefront"));
    s.observedAt = r.date(QStringLiteral("observedAt"));
    s.demand = r.optionalInteger(QStringLiteral("demand"));
    s.competition = r.integer(QStringLiteral("competition"));
    s.yourRank = r.optionalInteger(QStringLiteral("yourRank"));
    s.topApps = r.textList(QStringLiteral("topApps"));
    return r.finish(std::move(s));
}

QList<KeywordSignal> mergedSignals(const QList<KeywordSignal> &stored, const QList<KeywordSignal> &researched)
{
    QHash<QString, qsizetype> latest;
    for (qsizetype i = 0; i < researched.size(); ++i)
        latest.insert(researched[i].id(), i);
    QList<KeywordSignal> out;
    QSet<QString> placed;
    for (const KeywordSignal &signal : stored) {
        const auto it = latest.constFind(signal.id());
        if (it == latest.cend()) {
            out.append(signal);
        } else if (!placed.contains(signal.id())) {
            out.append(researched[*it]);
            placed.insert(signal.id());
        }
    }
    for (qsizetype i = 0; i < researched.size(); ++i) {
        const QString term = researched[i].id();
        if (latest.value(term) == i && !placed.contains(term)) {
            out.append(researched[i]);
            placed.insert(term);
        }
    }
    return out;
}
