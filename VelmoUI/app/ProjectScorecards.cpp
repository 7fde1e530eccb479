#include "app/ProjectScorecards.h"

#include <algorithm>

QHash<QString, AuditInput::LinkHealth> ProjectScorecards::urlChecks(const QMap<QString, URLHealth> &known)
{
    QHash<QString, AuditInput::LinkHealth> checks;
    for (auto it = known.cbegin(); it != known.cend(); ++it)
        if (!it->isUnchecked()) // a check that never reached the network says nothing of the link
            checks.insert(it.key(), AuditInput::LinkHealth{.healthy = it->isHealthy(), .summary = it->summary()});
    return checks;
}

QString ProjectScorecards::cacheKey(qint64 revision, const std::optional<StoredAIAudit> &aiAudit,
                                    qsizetype concessions, const QStringList &skipped,
                                    const QMap<QString, URLHealth> &known)
{
    // Shortest text that reads back to the same double; "0.0" without an audit.
    const QString auditDate = aiAudit
        ? QString::number(double(aiAudit->date.toMSecsSinceEpoch()) / 1000.0, 'g', QLocale::FloatingPointShortest)
        : QStringLiteral("0.0");
    QString links;
    for (auto it = known.cbegin(); it != known.cend(); ++it) // QMap: ascending URL text
        links += it.key() + QLatin1Char('=') + (it->isHealthy() ? QLatin1String("true") : QLatin1String("false"));
    return QStringList{QString::number(revision), auditDate, QString::number(concessions),
                       skipped.join(QLatin1Char(',')), links}
        .join(QLatin1Char('-'));
}

void ProjectScorecards::replayConcessions(Scorecard &card, const QList<StoredConcession> &concessions)
{
    QList<StoredConcession> ordered = concessions;
    std::stable_sort(ordered.begin(), ordered.end(),
                     [](const StoredConcession &a, const StoredConcession &b) { return a.date < b.date; });
    for (const StoredConcession &concession : std::as_const(ordered))
        card.concede(concession.findingID, int(concession.remainingPoints), concession.reason, concession.date);
}
