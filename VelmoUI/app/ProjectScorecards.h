#pragma once

#include "StoredAuditValues.h"
#include "audit/AuditInput.h"
#include "audit/Scorecard.h"
#include "audit/URLHealth.h"

#include <QHash>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <optional>

// The pure steps of a project's scorecard: the link checks as audit input, the cache key and the
// replay of accepted concessions.
namespace ProjectScorecards {

// Ok only for an HTTPS link that answered 200 to 399; redirects count as reachable.
[[nodiscard]] QHash<QString, AuditInput::LinkHealth> urlChecks(const QMap<QString, URLHealth> &known);

// Everything a card depends on besides the store's content, which the revision stands for.
[[nodiscard]] QString cacheKey(qint64 revision, const std::optional<StoredAIAudit> &aiAudit, qsizetype concessions,
                               const QStringList &skipped, const QMap<QString, URLHealth> &known);

// Concessions oldest first (equal dates in stored order), each given back up to its category's cap.
void replayConcessions(Scorecard &card, const QList<StoredConcession> &concessions);

} // namespace ProjectScorecards
