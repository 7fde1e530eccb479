#pragma once

#include "audit/AuditInput.h"

#include <QHash>
#include <QSet>
#include <QString>

#include <optional>

class ProjectRecord;
class ProjectStore;

// What the audit reads of a project: its draft listing with screenshots, market and code facts.
[[nodiscard]] AuditInput auditInput(ProjectStore &store, ProjectRecord *project,
                                    const QHash<QString, AuditInput::LinkHealth> &urlHealth);
// The fields named by the stored assistant audit's findings whose primary-locale text is no
// longer what it was when that audit was made.
[[nodiscard]] QSet<ListingFieldKey> changedSinceAssistantAudit(ProjectStore &store, ProjectRecord *project);
// The audit input of the listing as App Store Connect holds it (the baseline snapshot); none
// without a baseline.
[[nodiscard]] std::optional<AuditInput> baselineAuditInput(ProjectStore &store, ProjectRecord *project);
// The market facts of the project's research; none when it holds no keywords or competitors.
[[nodiscard]] std::optional<AuditInput::Market> marketInput(ProjectStore &store, ProjectRecord *project);
// The text the keyword gaps are measured against: the description, or the app's story when the
// description is too short to say much.
[[nodiscard]] QString appDescriptionText(ProjectStore &store, ProjectRecord *project);
// Each territory's share of the newest 28 days of downloads; none below 50 downloads.
[[nodiscard]] std::optional<QHash<QString, double>> downloadShare(ProjectRecord *project);
