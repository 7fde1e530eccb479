#pragma once

#include "ListingSnapshot.h"
#include "PendingChange.h"

#include <QList>

#include <optional>

class ProjectRecord;

// The listing of the newest "baseline" or "applied" snapshot: what App Store Connect holds.
[[nodiscard]] std::optional<ListingSnapshot> baselineSnapshot(ProjectRecord *project);
// What is waiting for App Store Connect, in list order.
[[nodiscard]] QList<PendingChange> pendingChanges(ProjectRecord *project);
