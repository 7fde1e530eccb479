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

StoredJSON::Decoded<StoredConcession> StoredConcession::fromJson(const QJsonValue &value)
{
    StoredJSON::Reader r(value, QStringLiteral("concessions"));
    StoredConcession c;
    c.findingID = r.text(QStringLiteral("findingID"));
    c.remainingPoints = r.integer(QStringLiteral("remainingPoints"));
    c.reason = r.text(QStringLiteral("reason"));
    c.date = r.date(QStringLiteral("date"));
    return r.finish(std::move(c));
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

StoredJSON::Decoded<StoredAIAudit> StoredAIAudit::fromJson(const QJsonValue &value)
{
    StoredJSON::Reader r(value, QStringLiteral("aiAudit"));
    StoredAIAudit a;
    a.date = r.date(QStringLiteral("date"));
    a.summary = r.text(QStringLiteral("summary"));
    a.findings = r.decodedList<Finding>(QStringLiteral("findings"), &Finding::fromJson);
    a.screenshotNotes = r.textList(QStringLiteral("screenshotNotes"));
    a.firstThreeClear = r.boolean(QStringLiteral("firstThreeClear"));
    a.screenshotsReviewed = r.integer(QStringLiteral("screenshotsReviewed"));
    return r.finish(std::move(a));
}
