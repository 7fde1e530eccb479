#pragma once

#include "ListingSnapshot.h"
#include "PendingChange.h"

#include <QList>

#include <optional>

class LocaleRecord;
class ProjectRecord;

// The listing of the newest "baseline" or "applied" snapshot: what App Store Connect holds.
[[nodiscard]] std::optional<ListingSnapshot> baselineSnapshot(ProjectRecord *project);
// What is waiting for App Store Connect, in list order.
[[nodiscard]] QList<PendingChange> pendingChanges(ProjectRecord *project);
// Whether a change of `locale` needs a localization App Store Connect does not hold for it yet, on a
// version or app info the project has: a field of the side it lacks, or a screenshot upload while it
// has no version localization. Such a change brings the locale's "Add" with it.
[[nodiscard]] bool needsMissingLocalization(const PendingChange::Kind &kind, const LocaleRecord &locale,
                                            const ProjectRecord &project);
