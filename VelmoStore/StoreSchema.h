#pragma once

#include "StoreError.h"

#include "Expected.h"

#include <QSqlDatabase>

// The tables of the five record types and their numbered migrations. The schema version lives in
// the file's user_version; each migration runs in its own transaction together with the version
// bump, so a file is always at one whole version.
namespace StoreSchema {

// The version this build writes; files at a higher version are refused.
[[nodiscard]] int currentVersion();
// The file's version (0 for a new, empty file).
[[nodiscard]] int version(const QSqlDatabase &database);
// Refuses a file this build cannot read: a version above the current one, or below 0.
[[nodiscard]] Expected<void, StoreError> checkVersion(const QSqlDatabase &database);
// Brings the file to the current version; an error when a step fails or the file is newer.
[[nodiscard]] Expected<void, StoreError> migrate(QSqlDatabase &database);
// Creates the indexes a file lacks that reads here rely on. They stand outside the numbered
// steps: a file gains them without a new version, so every build still opens it (and keeps them
// up to date on its writes).
[[nodiscard]] Expected<void, StoreError> ensureIndexes(QSqlDatabase &database);

} // namespace StoreSchema
