#pragma once

#include "ListingSnapshot.h"
#include "PendingChange.h"
#include "StagedWrite.h"
#include "StoredAuditValues.h"
#include "StoreError.h"
#include "UndoManager.h"
#include "audit/AuditInput.h"
#include "listing/ListingContext.h"
#include "listing/ListingFieldKey.h"

#include <QHash>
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
// edits listing fields with a change record and undo, keeps snapshots, staged writes and audit
// marks, takes pending changes back, and provides the sample project. Main thread only.
class ProjectStore : public QObject
{
    Q_OBJECT
    // Raised by one on every save; views refresh on it.
    Q_PROPERTY(qint64 revision READ revision NOTIFY revisionChanged)
    // The sentence of the last save that failed, empty once a save succeeds. Unsaved changes
    // stay in memory and go out with the next successful save.
    Q_PROPERTY(QString lastSaveError READ lastSaveError NOTIFY lastSaveErrorChanged)

public:
    ~ProjectStore() override;

    // The store file at `path`; nothing when it cannot be opened (the error says why).
    [[nodiscard]] static std::unique_ptr<ProjectStore> open(const QString &path, const Clock &clock,
                                                            std::optional<StoreError> *error = nullptr);
    [[nodiscard]] static std::unique_ptr<ProjectStore> openInMemory(const Clock &clock,
                                                                    std::optional<StoreError> *error = nullptr);

    [[nodiscard]] ModelContext *context() const { return m_context.get(); }
    [[nodiscard]] qint64 revision() const { return m_revision; }
    [[nodiscard]] QString lastSaveError() const;
    [[nodiscard]] std::optional<StoreError> lastSaveFailure() const { return m_lastSaveError; }

    // Held weakly: edits stop registering undo when the window's manager goes away.
    [[nodiscard]] UndoManager *undoManager() const { return m_undoManager; }
    void setUndoManager(UndoManager *manager) { m_undoManager = manager; }

    void save();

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

    // --- snapshots, history, restore -------------------------------------------------------
    SnapshotRecord *snapshot(ProjectRecord *project, const QString &label, const QString &kind,
                             std::optional<qint64> score = std::nullopt);
    [[nodiscard]] QList<ChangeRecord *> history(ProjectRecord *project, std::optional<ListingFieldKey> key = std::nullopt);
    void restoreField(ListingFieldKey key, const QString &localeCode, SnapshotRecord *snapshot, ProjectRecord *project);
    // One undo step for the whole restore.
    void restoreSnapshot(SnapshotRecord *snapshot, ProjectRecord *project);
    [[nodiscard]] ListingContext listingContext(ProjectRecord *project, const QString &localeCode);

    // --- staged writes ---------------------------------------------------------------------
    void stage(const StagedWrite &write, ProjectRecord *project);
    void removeStagedWrite(const QString &id, ProjectRecord *project);

    // --- taking pending changes back -------------------------------------------------------
    void discard(const PendingChange &change, ProjectRecord *project);
    // Returns how many changes were pending; one undo step for the whole discard.
    qsizetype discardAll(ProjectRecord *project);
    // Removes a screenshot that exists only on this Mac and closes the gap in its set.
    void deleteLocalScreenshot(ScreenshotRecord *screenshot, ProjectRecord *project);

    // --- next version ----------------------------------------------------------------------
    void snapshotLive(ProjectRecord *project, const QString &nextVersion);

    // --- audit and market inputs -----------------------------------------------------------
    [[nodiscard]] AuditInput auditInput(ProjectRecord *project, const QHash<QString, AuditInput::LinkHealth> &urlHealth);
    [[nodiscard]] std::optional<AuditInput::Market> marketInput(ProjectRecord *project);
    [[nodiscard]] std::optional<AuditInput::Market> auditMarket(ProjectRecord *project) { return marketInput(project); }
    [[nodiscard]] QString appDescriptionText(ProjectRecord *project);
    [[nodiscard]] std::optional<QHash<QString, double>> downloadShare(ProjectRecord *project);

    // --- sample project --------------------------------------------------------------------
    // The oldest project, or a new sample when the store holds none.
    ProjectRecord *firstProjectOrSample();
    ProjectRecord *insertSampleProject();

    [[nodiscard]] const Clock &clock() const { return m_clock; }

Q_SIGNALS:
    void revisionChanged();
    void lastSaveErrorChanged();

private:
    ProjectStore(std::unique_ptr<ModelContext> context, const Clock &clock);

    void writeField(const QString &text, ListingFieldKey key, ProjectRecord *project, const QString &localeCode);
    LocaleRecord *addLocale(ProjectRecord *project, const QString &code);

    std::unique_ptr<ModelContext> m_context;
    const Clock &m_clock;
    qint64 m_revision = 0;
    std::optional<StoreError> m_lastSaveError;
    QPointer<UndoManager> m_undoManager;
};

// --- reading a project (no writes) ---------------------------------------------------------

// The category field's text: the present categories joined by " · ".
[[nodiscard]] QString joinedCategories(const std::optional<QString> &primary, const std::optional<QString> &secondary);
// A field's text in a listing snapshot: the categories joined, the copyright, or the locale's
// entry (empty when the locale or the entry is missing).
[[nodiscard]] QString fieldText(const ListingSnapshot &listing, ListingFieldKey key, const QString &localeCode);
[[nodiscard]] std::optional<ListingSnapshot> listing(const SnapshotRecord *snapshot);
// The listing of the newest "baseline" or "applied" snapshot.
[[nodiscard]] std::optional<ListingSnapshot> baselineSnapshot(ProjectRecord *project);
// What is waiting for App Store Connect, in list order.
[[nodiscard]] QList<PendingChange> pendingChanges(ProjectRecord *project);
// The staged writes that decode, in stored order.
[[nodiscard]] QList<StagedWrite> stagedWrites(const ProjectRecord *project);
