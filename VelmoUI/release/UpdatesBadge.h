#pragma once

#include "app/Fixtures.h"

#include "PendingChange.h"
#include "audit/Scorecard.h"

#include <QList>

#include <optional>

class ProjectRecord;

// The sidebar's badge of the updates: a version only on this computer, the review's state, what
// waits to be sent (of `pending`, the project's waiting changes), or whether the version is ready
// to submit.
namespace UpdatesBadge {
[[nodiscard]] std::optional<Fixtures::Badge> sidebar(ProjectRecord &project, const Scorecard &card,
                                                    const QList<PendingChange> &pending);
} // namespace UpdatesBadge
