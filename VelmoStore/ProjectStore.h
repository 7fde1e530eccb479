#pragma once

#include "ChangeDiscarder.h"
#include "Expected.h"
#include "ImportMapping.h"
#include "ListingHistory.h"
#include "ListingSnapshot.h"
#include "LocalScreenshots.h"
#include "PendingChange.h"
#include "StagedWrite.h"
#include "StoredAuditValues.h"
#include "StoreError.h"
#include "UndoManager.h"
#include "listing/ListingContext.h"
#include "listing/ListingFieldKey.h"

#include <QHash>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUuid>

#include <memory>
#include <optional>

class ChangeRecord;
class Clock;
class LocaleRecord;
class ModelContext;
class ProjectRecord;
class ScreenshotRecord;
class SnapshotRecord;

// The one store of the application: opens the record store, saves it, lists projects, reads and
// edits listing fields with a change record and undo, and stages writes. Snapshots and restore
// (ListingHistory) and taking pending changes back (ChangeDiscarder) are its collaborators.
// Main thread only.
class ProjectStore : public QObject
{
    Q_OBJECT
    // Raised by one on every save; views refresh on it.
    Q_PROPERTY(qint64 revision READ revision NOTIFY revisionChanged)
    // The sentence of the last save that failed, empty once a save succeeds. Unsaved changes
    // stay in memory and go out with the next successful save.
    Q_PROPERTY(QString lastSaveError READ lastSaveError NOTIFY lastSaveErrorChanged)

public:
    using Opened = Expected<std::unique_ptr<ProjectStore>, StoreError>;

    ~ProjectStore() override;

    // The store file at `path`, or why it cannot be opened.
    [[nodiscard]] static Opened open(const QString &path, const Clock &clock);
    [[nodiscard]] static Opened openInMemory(const Clock &clock);

    [[nodiscard]] ModelContext *context() const { return m_context.get(); }
    [[nodiscard]] qint64 revision() const { return m_revision; }
    [[nodiscard]] QString lastSaveError() const;
    [[nodiscard]] std::optional<StoreError> lastSaveFailure() const { return m_lastSaveError; }

    // Held weakly: edits stop registering undo when the window's manager goes away.
    [[nodiscard]] UndoManager *undoManager() const { return m_undoManager; }
    void setUndoManager(UndoManager *manager) { m_undoManager = manager; }

    void save();
    // Runs `work` as one save and one undo step: the saves it asks for become a single save at the
    // end (so the file gets all of it or none of it), and its field edits undo (and redo) together,
    // again in one save. Nests.
    template<typename Work>
    void asOneSave(Work &&work)
    {
        ++m_batch.depth;
        work();
        endBatch();
    }

    // --- projects and fields ---------------------------------------------------------------
    // Oldest first.
    [[nodiscard]] QList<ProjectRecord *> projects();
    [[nodiscard]] ProjectRecord *project(const QUuid &id);
    void deleteProject(ProjectRecord *project);
    [[nodiscard]] LocaleRecord *locale(ProjectRecord *project, const QString &code);
    [[nodiscard]] QString value(ProjectRecord *project, ListingFieldKey key, const QString &localeCode);
    void edit(const QString &text, ListingFieldKey key, ProjectRecord *project, const QString &localeCode,
              const QString &actor, const std::optional<QString> &note = std::nullopt);
    void setFindingSkipped(const QString &findingID, bool skipped, ProjectRecord *project);
    // Replaces the project's concession for that finding; the new one goes last.
    void saveConcession(const StoredConcession &concession, ProjectRecord *project);
    [[nodiscard]] ListingContext listingContext(ProjectRecord *project, const QString &localeCode);
    // The same for one of the project's locales, without looking it up (the audit reads every
    // locale after every save).
    [[nodiscard]] ListingContext listingContext(ProjectRecord *project, const LocaleRecord &locale);

    // --- snapshots, history, restore -------------------------------------------------------
    SnapshotRecord *snapshot(ProjectRecord *project, const QString &label, const QString &kind,
                             std::optional<qint64> score = std::nullopt)
    {
        return m_history.snapshot(project, label, kind, score);
    }
    SnapshotRecord *snapshotHeld(ProjectRecord *project, const QString &label, const QString &kind,
                                 std::optional<qint64> score = std::nullopt)
    {
        return m_history.snapshotHeld(project, label, kind, score);
    }
    [[nodiscard]] QList<ChangeRecord *> history(ProjectRecord *project, std::optional<ListingFieldKey> key = std::nullopt)
    {
        return ListingHistory::changes(project, key);
    }
    void restoreField(ListingFieldKey key, const QString &localeCode, SnapshotRecord *snapshot, ProjectRecord *project)
    {
        m_history.restoreField(key, localeCode, snapshot, project);
    }
    void restoreSnapshot(SnapshotRecord *snapshot, ProjectRecord *project) { m_history.restoreSnapshot(snapshot, project); }
    void snapshotLive(ProjectRecord *project, const QString &nextVersion) { m_history.snapshotLive(project, nextVersion); }

    // --- staged writes ---------------------------------------------------------------------
    void stage(const StagedWrite &write, ProjectRecord *project);
    void removeStagedWrite(const QString &id, ProjectRecord *project);

    // --- taking pending changes back -------------------------------------------------------
    void discard(const PendingChange &change, ProjectRecord *project) { m_discarder.discard(change, project); }
    qsizetype discardAll(ProjectRecord *project) { return m_discarder.discardAll(project); }
    void deleteLocalScreenshot(ScreenshotRecord *screenshot, ProjectRecord *project)
    {
        m_discarder.deleteLocalScreenshot(screenshot, project);
    }

    // --- App Store Connect imports and media ------------------------------------------------
    ImportOutcome applyImport(const ImportedListing &listing, const std::optional<QString> &label, const QString &kind)
    {
        return m_import.applyImport(listing, label, kind);
    }
    // The same into the given project (an apply's read-back goes to the project that was applied).
    ImportOutcome applyImport(const ImportedListing &listing, const std::optional<QString> &label, const QString &kind,
                              ProjectRecord *project)
    {
        return m_import.applyImport(listing, label, kind, project);
    }
    [[nodiscard]] Expected<void, LinkRefusal> linkApp(ProjectRecord *project, const ImportedListing &listing)
    {
        return m_import.linkApp(project, listing);
    }
    void applyDownloads(const QList<MediaDownloadResult> &results, ProjectRecord *project)
    {
        m_import.applyDownloads(results, project);
    }

    // --- screenshots added on this computer ------------------------------------------------
    QList<LocalShotError> addLocalScreenshots(const QStringList &files, ProjectRecord *project, const QString &localeCode,
                                              const std::optional<QString> &preferredDisplayType, const MediaVault &vault)
    {
        return m_localShots.add(files, project, localeCode, preferredDisplayType, vault);
    }
    QList<LocalShotError> replaceLocalScreenshots(const QStringList &files, ProjectRecord *project,
                                                  const QString &localeCode, const QString &displayType,
                                                  const MediaVault &vault)
    {
        return m_localShots.replace(files, project, localeCode, displayType, vault);
    }
    void setRemoveOnApply(ScreenshotRecord *screenshot, bool remove, ProjectRecord *project)
    {
        m_localShots.setRemoveOnApply(screenshot, remove, project);
    }
    void reorderScreenshots(ScreenshotRecord *screenshot, int offset, ProjectRecord *project)
    {
        m_localShots.reorder(screenshot, offset, project);
    }

    [[nodiscard]] const Clock &clock() const { return m_clock; }

Q_SIGNALS:
    void revisionChanged();
    void lastSaveErrorChanged();

private:
    // A field's text before an edit inside a batch, for the batch's one undo action.
    struct FieldText
    {
        QPointer<ProjectRecord> project;
        ListingFieldKey key;
        QString localeCode;
        QString text;
    };
    struct Batch
    {
        int depth = 0;
        bool savePending = false;
        QString undoName;
        QList<FieldText> undo;
    };

    // A locale's listing context and what it was made from.
    struct KeptContext
    {
        QMap<QString, QString> values;
        std::optional<QString> primaryCategory;
        std::optional<QString> secondaryCategory;
        QString copyright;
        bool isFirstVersion = false;
        ListingContext context;

        [[nodiscard]] bool sameSource(const KeptContext &other) const;
    };

    ProjectStore(std::unique_ptr<ModelContext> context, const Clock &clock);

    void endBatch();
    ListingContext listingContext(ProjectRecord *project, const LocaleRecord *record, const QString &localeCode);
    void writeField(const QString &text, ListingFieldKey key, ProjectRecord *project, const QString &localeCode);
    LocaleRecord *addLocale(ProjectRecord *project, const QString &code);

    std::unique_ptr<ModelContext> m_context;
    const Clock &m_clock;
    qint64 m_revision = 0;
    std::optional<StoreError> m_lastSaveError;
    QPointer<UndoManager> m_undoManager;
    Batch m_batch;
    QHash<QPair<QUuid, QString>, KeptContext> m_contexts;
    ListingHistory m_history{*this};
    ChangeDiscarder m_discarder{*this};
    ImportMapping m_import{*this};
    LocalScreenshots m_localShots{*this};
};

// --- reading a project's fields (no writes) ------------------------------------------------

// The category field's text: the present categories joined by " · ".
[[nodiscard]] QString joinedCategories(const std::optional<QString> &primary, const std::optional<QString> &secondary);
// A field's text in a listing snapshot: the categories joined, the copyright, or the locale's
// entry (empty when the locale or the entry is missing).
[[nodiscard]] QString fieldText(const ListingSnapshot &listing, ListingFieldKey key, const QString &localeCode);
