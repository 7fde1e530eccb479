#include "StoredAuditValues.h"

#include "json/StoredJSON.h"

#include <QJsonArray>

QJsonObject StoredConcession::toJson() const
{
    StoredJSON::Writer w;
    w.text(QStringLiteral("findingID"), findingID)
        .integer(QStringLiteral("remainingPoints"), remainingPoints)
        .text(QStringLiteral("reason"), reason)
        .date(QStringLiteral("date"), date);
    return w.object();
}

std::optional<StoredConcession> StoredConcession::fromJson(const QJsonValue &value)
{
    if (!value.isObject())
        return std::nullopt;
    StoredJSON::Reader r(value.toObject());
    StoredConcession c;
    c.findingID = r.text(QStringLiteral("findingID"));
    c.remainingPoints = r.integer(QStringLiteral("remainingPoints"));
    c.reason = r.text(QStringLiteral("reason"));
    c.date = r.date(QStringLiteral("date"));
    if (!r.ok())
        return std::nullopt;
    return c;
}

QJsonObject StoredAIAudit::toJson() const
{
    QJsonArray findingArray;
    for (const Finding &finding : findings)
        findingArray.append(finding.toJson());
    StoredJSON::Writer w;
    w.date(QStringLiteral("date"), date)
        .text(QStringLiteral("summary"), summary)
        .value(QStringLiteral("findings"), findingArray)
        .textList(QStringLiteral("screenshotNotes"), screenshotNotes)
        .boolean(QStringLiteral("firstThreeClear"), firstThreeClear)
        .integer(QStringLiteral("screenshotsReviewed"), screenshotsReviewed);
    return w.object();
}

std::optional<StoredAIAudit> StoredAIAudit::fromJson(const QJsonValue &value)
{
    if (!value.isObject())
        return std::nullopt;
    StoredJSON::Reader r(value.toObject());
    StoredAIAudit a;
    a.date = r.date(QStringLiteral("date"));
    a.summary = r.text(QStringLiteral("summary"));
    a.findings = r.list<Finding>(QStringLiteral("findings"), [](const QJsonValue &v) { return Finding::fromJson(v); });
    a.screenshotNotes = r.textList(QStringLiteral("screenshotNotes"));
    a.firstThreeClear = r.boolean(QStringLiteral("firstThreeClear"));
    a.screenshotsReviewed = r.integer(QStringLiteral("screenshotsReviewed"));
    if (!r.ok())
        return std::nullopt;
    return a;
}
