#pragma once

#include "AnalyticsFetch.h"

#include <optional>

class ProjectRecord;
class ProjectStore;

// Merges one App Analytics fetch into the project's stored analytics cache (`mergeFetch`, now from
// the store's clock) and saves the store, without suspending, so that no other write to the cache
// falls in between. Answers how many day keys the cache's rows gained; none when the merged cache
// holds a number that cannot be written, and the stored cache then stays as it was.
[[nodiscard]] std::optional<qsizetype> mergeAnalyticsFetch(ProjectStore &store, ProjectRecord &project,
                                                           const AnalyticsFetch &fetch);
