#include "SimilarApp.h"

#include "json/StoredJSON.h"

#include <cmath>

QString rawValue(SimilarApp::Group group)
{
    switch (group) {
    case SimilarApp::Group::direct:
        return QStringLiteral("direct");
    case SimilarApp::Group::leader:
        return QStringLiteral("leader");
    case SimilarApp::Group::rising:
        return QStringLiteral("rising");
    }
    return {};
}

std::optional<SimilarApp::Group> similarGroupFromRaw(const QString &raw)
{
    for (SimilarApp::Group g : {SimilarApp::Group::direct, SimilarApp::Group::leader, SimilarApp::Group::rising}) {
        if (rawValue(g) == raw)
            return g;
    }
    return std::nullopt;
}

QJsonObject SimilarApp::toJson() const
{
    StoredJSON::Writer w;
    w.value(QStringLiteral("app"), app.toJson())
        .text(QStringLiteral("group"), rawValue(group))
        .number(QStringLiteral("score"), score)
        .integer(QStringLiteral("termsHit"), termsHit)
        .integer(QStringLiteral("termsTotal"), termsTotal)
        .optionalInteger(QStringLiteral("bestRank"), bestRank)
        .optionalNumber(QStringLiteral("meaning"), meaning)
        .boolean(QStringLiteral("sameCategory"), sameCategory)
        .optionalInteger(QStringLiteral("chartRank"), chartRank)
        .integer(QStringLiteral("alsoBy"), alsoBy)
        .optionalInteger(QStringLiteral("ratingsPerMonth"), ratingsPerMonth);
    if (nobi)
        w.value(QStringLiteral("nobi"), QJsonObject{{QStringLiteral("kind"), nobi->kind}, {QStringLiteral("why"), nobi->why}});
    return w.object();
}

StoredJSON::Decoded<SimilarApp> SimilarApp::fromJson(const QJsonValue &value)
{
    using StoredJSON::DecodingError;
    StoredJSON::Reader r(value, QStringLiteral("similar"));
    SimilarApp s;
    const std::optional<StoreApp> app = StoreApp::fromJson(r.object(QStringLiteral("app")));
    if (!app && r.ok())
        r.fail(DecodingError::Kind::dataCorrupted, QStringLiteral("app"), QStringLiteral("The app has no readable store id."));
    const QString groupText = r.text(QStringLiteral("group"));
    const std::optional<Group> group = similarGroupFromRaw(groupText);
    if (!group && r.ok())
        r.fail(DecodingError::Kind::dataCorrupted, QStringLiteral("group"),
               QStringLiteral("Cannot initialize Group from invalid String value %1").arg(groupText));
    s.score = r.number(QStringLiteral("score"));
    s.termsHit = r.integer(QStringLiteral("termsHit"));
    s.termsTotal = r.integer(QStringLiteral("termsTotal"));
    s.bestRank = r.optionalInteger(QStringLiteral("bestRank"));
    s.meaning = r.optionalNumber(QStringLiteral("meaning"));
    s.sameCategory = r.boolean(QStringLiteral("sameCategory"));
    s.chartRank = r.optionalInteger(QStringLiteral("chartRank"));
    s.alsoBy = r.integer(QStringLiteral("alsoBy"));
    s.ratingsPerMonth = r.optionalInteger(QStringLiteral("ratingsPerMonth"));
    if (const std::optional<QJsonObject> verdict = r.optionalObject(QStringLiteral("nobi"))) {
        StoredJSON::Reader v(*verdict);
        Verdict out{v.text(QStringLiteral("kind")), v.text(QStringLiteral("why"))};
        if (const auto &error = v.error())
            r.fail(*error);
        s.nobi = out;
    }
    if (app)
        s.app = *app;
    if (group)
        s.group = *group;
    return r.finish(std::move(s));
}

QStringList SimilarApp::evidence(const QLocale &locale) const
{
    QStringList lines;
    if (termsHit >= 1) {
        QString line = QStringLiteral("Ranks for %1 of your %2 searches").arg(termsHit).arg(termsTotal);
        if (bestRank)
            line += QStringLiteral(" (best #%1)").arg(*bestRank);
        lines.append(line);
    }
    if (meaning && std::isfinite(*meaning))
        lines.append(QStringLiteral("%1% similar description").arg(qint64(std::round(*meaning * 100))));
    if (chartRank)
        lines.append(QStringLiteral("#") + QString::number(*chartRank) + QStringLiteral(" in the ") + app.genre
                     + QStringLiteral(" top chart"));
    else if (sameCategory)
        lines.append(QStringLiteral("Same category"));
    if (group == Group::rising && ratingsPerMonth)
        lines.append(QStringLiteral("New \u00b7 about ") + locale.toString(*ratingsPerMonth) + QStringLiteral(" ratings a month"));
    if (alsoBy > 0)
        lines.append(QStringLiteral("+") + QString::number(alsoBy) + QStringLiteral(" more by ") + app.seller);
    return lines;
}
