#pragma once

#include "listing/ListingFieldKey.h"

#include <QString>

#include <optional>

// When a linked project's App Store Connect version locks the listing, and the sentences that
// say so. Everything follows from the project's fields at the moment of reading.
namespace VersionLocks {

// The project fields the lock rules read.
struct Facts
{
    std::optional<QString> ascAppID;
    bool ascVersionEditable = false;
    std::optional<QString> plannedVersion;
    QString version;
    std::optional<QString> ascVersionState;
    std::optional<QString> ascAppInfoState;

    bool operator==(const Facts &) const = default;
};

// How a field's lock is worded: app-info fields, version fields, and the never-locked one.
enum class FieldFamily { appInfo, version, promotionalText };
[[nodiscard]] FieldFamily family(ListingFieldKey field);

[[nodiscard]] bool isLockedUntilNextVersion(const Facts &facts);
[[nodiscard]] bool hasUnpushedVersion(const Facts &facts);
[[nodiscard]] QString workingVersion(const Facts &facts);
// Shown beside a listing field that cannot be edited now.
[[nodiscard]] std::optional<QString> lockReason(const Facts &facts, FieldFamily family);
[[nodiscard]] std::optional<QString> lockReason(const Facts &facts, ListingFieldKey field);
// Attached to pending changes bound for the version or the app info.
[[nodiscard]] std::optional<QString> versionLockReason(const Facts &facts);
[[nodiscard]] std::optional<QString> appInfoLockReason(const Facts &facts);

// App-info states in which the app info counts as locked (exact, case-sensitive).
[[nodiscard]] bool isLiveAppInfoState(const QString &state);
// A state constant in lower-case words: "READY_FOR_DISTRIBUTION" reads "ready for distribution".
[[nodiscard]] QString stateWords(const QString &constant);

} // namespace VersionLocks

class ProjectRecord;

namespace VersionLocks {
// The lock facts of a project as it is now.
[[nodiscard]] Facts facts(const ProjectRecord &project);
[[nodiscard]] inline bool isLockedUntilNextVersion(const ProjectRecord &project) { return isLockedUntilNextVersion(facts(project)); }
[[nodiscard]] inline bool hasUnpushedVersion(const ProjectRecord &project) { return hasUnpushedVersion(facts(project)); }
[[nodiscard]] inline QString workingVersion(const ProjectRecord &project) { return workingVersion(facts(project)); }
[[nodiscard]] inline std::optional<QString> lockReason(const ProjectRecord &project, ListingFieldKey field)
{
    return lockReason(facts(project), field);
}
[[nodiscard]] inline std::optional<QString> versionLockReason(const ProjectRecord &project) { return versionLockReason(facts(project)); }
[[nodiscard]] inline std::optional<QString> appInfoLockReason(const ProjectRecord &project) { return appInfoLockReason(facts(project)); }
} // namespace VersionLocks
