#pragma once

#include "ListingSnapshot.h"
#include "listing/ListingFieldKey.h"

#include <QList>
#include <QString>

#include <optional>

class ChangeRecord;
class ProjectRecord;
class ProjectStore;
class SnapshotRecord;

// A project's listing over time: snapshots of it, the change records, and restoring a snapshot
// or one field of it. Owned by the store, which it edits and saves through.
class ListingHistory
{
public:
    explicit ListingHistory(ProjectStore &store) : m_store(store) {}

    SnapshotRecord *snapshot(ProjectRecord *project, const QString &label, const QString &kind,
                             std::optional<qint64> score = std::nullopt);
    // What App Store Connect holds now, kept before the next version replaces the draft.
    void snapshotLive(ProjectRecord *project, const QString &nextVersion);
    // A snapshot of what App Store Connect holds (the baseline listing; the draft when nothing was
    // read), for a moment that sent no listing text: drafts still waiting stay waiting.
    SnapshotRecord *snapshotHeld(ProjectRecord *project, const QString &label, const QString &kind,
                                 std::optional<qint64> score = std::nullopt);
    // Newest first, optionally of one field.
    [[nodiscard]] static QList<ChangeRecord *> changes(ProjectRecord *project,
                                                       std::optional<ListingFieldKey> key = std::nullopt);
    void restoreField(ListingFieldKey key, const QString &localeCode, SnapshotRecord *snapshot, ProjectRecord *project);
    // One save and one undo step for the whole restore. Every text field of each locale the snapshot
    // holds comes back, empty where the snapshot has no text for it.
    void restoreSnapshot(SnapshotRecord *snapshot, ProjectRecord *project);

private:
    ProjectStore &m_store;
};

// The listing a snapshot holds; none when its payload does not decode.
[[nodiscard]] std::optional<ListingSnapshot> listing(const SnapshotRecord *snapshot);
