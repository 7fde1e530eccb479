/*
 * Exercises the project store from outside: field edits, the change history they leave, undo and
 * redo, snapshots and restores, and saves that fail. Most tests share an in-memory store and one
 * project, both made anew before each test. Those about failure or reopening open a store on a
 * temporary file, since only a file can be locked by a second connection or read back by a second
 * store. The revision number is the main probe: it goes up by one for each save, failed ones
 * included, so its difference shows how often an operation saved. Time comes from a manual clock
 * that moves only when told to.
 */
#include "AuditInputs.h"
#include "ChangeRecord.h"
#include "Clock.h"
#include "LocaleRecord.h"
#include "ModelContext.h"
#include "PendingChangeList.h"
#include "ProjectRecord.h"
#include "ProjectStore.h"
#include "SnapshotRecord.h"
#include "SubmissionSummary.h"
#include "UndoManager.h"

#include <QSignalSpy>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

class TestProjectStore : public QObject
{
    Q_OBJECT

    ManualClock m_clock{QDateTime(QDate(2026, 3, 2), QTime(9, 0), Qt::UTC)};
    std::unique_ptr<ProjectStore> m_store;
    // Borrowed from the store's context. A test that deletes the project sets this to null at
    // once, so that nothing uses the dead record later.
    ProjectRecord *m_project = nullptr;

    ProjectRecord *makeProject(const QString &name = QStringLiteral("Tally"))
    {
        auto *project = new ProjectRecord(name, "iOS", "1.0", "#2F9BFF", "en-US", "prePublish", true, "© 2026 Tally",
                                          {}, m_clock.now());
        // The pointer that insert returns is the one used from here on. The locale is appended
        // after that and the save takes both along.
        project = m_store->context()->insert(project);
        project->appendLocale(new LocaleRecord("en-US", true, {{"name", "Tally"}, {"subtitle", "Count things"}}));
        m_store->save();
        // Moving the clock on gives the next project a later creation time, which the oldest-first
        // order needs to tell them apart.
        m_clock.advance(1);
        return project;
    }

private Q_SLOTS:
    void init()
    {
        ProjectStore::Opened opened = ProjectStore::openInMemory(m_clock);
        QVERIFY(opened);
        m_store = std::move(opened).value();
        m_project = makeProject();
    }

    void cleanup()
    {
        // The project pointer goes first, as it would dangle once the store is gone.
        m_project = nullptr;
        m_store.reset();
    }

    void values()
    {
        QCOMPARE(m_store->value(m_project, ListingFieldKey::name, "en-US"), QStringLiteral("Tally"));
        QCOMPARE(m_store->value(m_project, ListingFieldKey::keywords, "en-US"), QString());
        QCOMPARE(m_store->value(m_project, ListingFieldKey::name, "fr-FR"), QString());
        QCOMPARE(m_store->value(m_project, ListingFieldKey::copyright, "fr-FR"), QStringLiteral("© 2026 Tally"));
        m_project->setSecondaryCategory(QStringLiteral("Food & Drink"));
        // With no primary category the secondary stands alone, without a separator. Below, a
        // secondary that is set but empty still counts as a piece, which leaves "Health & Fitness
        // · " with the separator at its end.
        QCOMPARE(m_store->value(m_project, ListingFieldKey::category, "en-US"), QStringLiteral("Food & Drink"));
        m_project->setPrimaryCategory(QStringLiteral("Health & Fitness"));
        m_project->setSecondaryCategory(QString());
        QCOMPARE(m_store->value(m_project, ListingFieldKey::category, "en-US"), QStringLiteral("Health & Fitness · "));
    }

    void categoryEdits_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<std::optional<QString>>("primary");
        QTest::addColumn<std::optional<QString>>("secondary");
        // No value and an empty string are different results here, and the rows below need both.
        const std::optional<QString> none;
        QTest::newRow("two") << "Health & Fitness · Food & Drink" << std::optional<QString>("Health & Fitness")
                             << std::optional<QString>("Food & Drink");
        QTest::newRow("one") << "Health & Fitness" << std::optional<QString>("Health & Fitness") << none;
        QTest::newRow("three, the third ignored") << "A · B · C" << std::optional<QString>("A") << std::optional<QString>("B");
        // The two sides treat an empty piece differently: "A · " stores an empty secondary, while
        // " · B" stores no primary at all.
        QTest::newRow("empty second piece") << "A · " << std::optional<QString>("A") << std::optional<QString>("");
        QTest::newRow("empty first piece") << " · B" << none << std::optional<QString>("B");
    }

    void categoryEdits()
    {
        QFETCH(QString, text);
        QFETCH(std::optional<QString>, primary);
        QFETCH(std::optional<QString>, secondary);
        // Starting from "Games" gives each row an old value to replace and the change record a
        // known text for its before side.
        m_project->setPrimaryCategory(QStringLiteral("Games"));
        m_store->edit(text, ListingFieldKey::category, m_project, "en-US", "user");
        QCOMPARE(m_project->primaryCategory(), primary);
        QCOMPARE(m_project->secondaryCategory(), secondary);
        const ChangeRecord *change = m_store->history(m_project).first();
        QCOMPARE(change->field(), QStringLiteral("category"));
        // A category is shared by all locales, so the record carries no locale code although the
        // edit was given "en-US".
        QCOMPARE(change->localeCode(), std::optional<QString>());
        QCOMPARE(change->before(), QStringLiteral("Games"));
    }

    void clearingCategory()
    {
        m_project->setPrimaryCategory(QStringLiteral("Games"));
        m_project->setSecondaryCategory(QStringLiteral("Music"));
        // Empty text clears both categories to no value; neither is left as an empty string.
        m_store->edit(QString(), ListingFieldKey::category, m_project, "en-US", "user");
        QCOMPARE(m_project->primaryCategory(), std::optional<QString>());
        QCOMPARE(m_project->secondaryCategory(), std::optional<QString>());
    }

    void editOfMissingLocaleCreatesIt()
    {
        const qint64 revision = m_store->revision();
        m_store->edit("Zähle Dinge", ListingFieldKey::subtitle, m_project, "de-DE", "user", QStringLiteral("typed"));
        // Creating the locale and setting its text go out in one save, so the revision moves by
        // one and not by two.
        QCOMPARE(m_store->revision(), revision + 1);
        const LocaleRecord *german = m_store->locale(m_project, "de-DE");
        QVERIFY(german);
        QVERIFY(!german->isPrimary());
        QCOMPARE(german->values().value("subtitle"), QStringLiteral("Zähle Dinge"));
        const ChangeRecord *change = m_store->history(m_project).first();
        QCOMPARE(change->localeCode(), std::optional<QString>("de-DE"));
        QCOMPARE(change->field(), QStringLiteral("subtitle"));
        // The locale did not exist before the edit, and the record shows that as an empty text.
        QCOMPARE(change->before(), QString());
        QCOMPARE(change->after(), QStringLiteral("Zähle Dinge"));
        QCOMPARE(change->actor(), QStringLiteral("user"));
        QCOMPARE(change->note(), std::optional<QString>("typed"));
        QCOMPARE(change->date(), m_clock.now());

        m_store->edit("Tally", ListingFieldKey::name, m_project, "en-GB", "user");
        // Whether a locale is primary is kept on its own record. Changing the project's primary
        // code does not set that flag on the existing en-GB record, and neither does a later edit
        // that creates another locale.
        m_project->setPrimaryLocale("en-GB");
        m_store->edit("x", ListingFieldKey::name, m_project, "fr-FR", "user");
        QVERIFY(!m_store->locale(m_project, "en-GB")->isPrimary());
    }

    void unchangedEditDoesNothing_data()
    {
        QTest::addColumn<ListingFieldKey>("key");
        QTest::addColumn<QString>("text");
        // One field of the project and one of a locale, as the two are stored in different
        // records.
        QTest::newRow("copyright") << ListingFieldKey::copyright << "© 2026 Tally";
        QTest::newRow("name") << ListingFieldKey::name << "Tally";
    }

    void unchangedEditDoesNothing()
    {
        QFETCH(ListingFieldKey, key);
        QFETCH(QString, text);
        UndoManager undo;
        // The manager is attached so that the test also catches an undo step registered for an
        // edit that changed nothing.
        m_store->setUndoManager(&undo);
        const qint64 revision = m_store->revision();
        const qsizetype changes = m_project->changes().size();
        m_store->edit(text, key, m_project, "en-US", "user");
        QCOMPARE(m_store->revision(), revision);
        QCOMPARE(m_project->changes().size(), changes);
        QVERIFY(!undo.canUndo());
    }

    void nfcEqualTextIsNoEdit()
    {
        // Both spellings read "Café": the first has é as one code point, the second an e followed
        // by a combining accent. They are equal once normalised to NFC, so the second edit must
        // not save.
        m_store->edit(QStringLiteral("Caf\u00e9"), ListingFieldKey::name, m_project, "en-US", "user");
        const qint64 revision = m_store->revision();
        m_store->edit(QStringLiteral("Cafe\u0301"), ListingFieldKey::name, m_project, "en-US", "user");
        QCOMPARE(m_store->revision(), revision);
    }

    void undoAndRedo()
    {
        UndoManager undo;
        m_store->setUndoManager(&undo);
        m_store->edit("Tally Pro", ListingFieldKey::name, m_project, "en-US", "user");
        QCOMPARE(undo.undoActionName(), QStringLiteral("Edit Name"));
        m_store->edit("count", ListingFieldKey::keywords, m_project, "en-US", "user");
        QCOMPARE(undo.undoActionName(), QStringLiteral("Edit Keyword field"));

        undo.undo();
        // The keyword field had no text before its edit, so undoing that edit brings back empty
        // text.
        QCOMPARE(m_store->value(m_project, ListingFieldKey::keywords, "en-US"), QString());
        undo.undo();
        QCOMPARE(m_store->value(m_project, ListingFieldKey::name, "en-US"), QStringLiteral("Tally"));
        const ChangeRecord *revert = m_store->history(m_project).first();
        QCOMPARE(revert->actor(), QStringLiteral("revert"));
        QCOMPARE(revert->note(), std::optional<QString>("Undo"));
        QCOMPARE(revert->before(), QStringLiteral("Tally Pro"));
        QCOMPARE(revert->after(), QStringLiteral("Tally"));
        // Undo adds to the history and never takes from it: two edits and two undos make four
        // records.
        QCOMPARE(m_project->changes().size(), 4);

        QVERIFY(undo.canRedo());
        QCOMPARE(undo.redoActionName(), QStringLiteral("Edit Name"));
        undo.redo();
        QCOMPARE(m_store->value(m_project, ListingFieldKey::name, "en-US"), QStringLiteral("Tally Pro"));
        QVERIFY(undo.canUndo());
        // The history tells the redo from the undo it took back.
        const ChangeRecord *redo = m_store->history(m_project).first();
        QCOMPARE(redo->actor(), QStringLiteral("revert"));
        QCOMPARE(redo->note(), std::optional<QString>("Redo"));
        QCOMPARE(redo->after(), QStringLiteral("Tally Pro"));
        undo.undo();
        // Each undo registers a redo and each redo an undo, so the pair can be repeated, and every
        // pass is noted under its own name.
        QCOMPARE(m_store->history(m_project).first()->note(), std::optional<QString>("Undo"));
        undo.redo();

        // Without a manager nothing is registered.
        m_store->setUndoManager(nullptr);
        m_store->edit("Tally Max", ListingFieldKey::name, m_project, "en-US", "user");
        QCOMPARE(undo.undoActionName(), QStringLiteral("Edit Name"));
        undo.undo(); // the redo's registration: back to "Tally"
        // An undo step writes the text from before its own edit, not the text that the latest edit
        // replaced. "Tally Max" is therefore skipped and the name goes straight to "Tally".
        QCOMPARE(m_store->value(m_project, ListingFieldKey::name, "en-US"), QStringLiteral("Tally"));
    }

    void undoGroups()
    {
        UndoManager undo;
        QStringList log;
        // The nested group melts into the outer one: both actions make a single step, shown under
        // the outer name although "Inner" was registered later.
        undo.beginGroup();
        undo.registerUndo("Outer", [&] { log << "a"; });
        undo.beginGroup();
        undo.registerUndo("Inner", [&] { log << "b"; });
        undo.endGroup();
        undo.endGroup();
        undo.beginGroup(); // an empty group adds no step
        undo.endGroup();
        QCOMPARE(undo.undoActionName(), QStringLiteral("Outer"));
        undo.undo();
        QCOMPARE(log, (QStringList{"b", "a"})); // last registered first
        QVERIFY(!undo.canUndo());
        // Redo exists only if an undone action registers its own inverse while it runs. These two
        // only write to the log.
        QVERIFY(!undo.canRedo()); // the actions registered nothing

        // A new edit clears what could be redone.
        m_store->setUndoManager(&undo);
        m_store->edit("One", ListingFieldKey::name, m_project, "en-US", "user");
        undo.undo();
        QVERIFY(undo.canRedo());
        m_store->edit("Two", ListingFieldKey::name, m_project, "en-US", "user");
        QVERIFY(!undo.canRedo());
    }

    void undoOfDeletedProjectIsDropped()
    {
        UndoManager undo;
        m_store->setUndoManager(&undo);
        m_store->edit("Tally Pro", ListingFieldKey::name, m_project, "en-US", "user");
        m_store->deleteProject(m_project);
        // The undo step still refers to the deleted project. Running it must change nothing and
        // must not save, which the unchanged revision shows.
        m_project = nullptr;
        const qint64 revision = m_store->revision();
        undo.undo();
        QCOMPARE(m_store->revision(), revision);

        // Also once the deleted record has been freed.
        ProjectRecord *other = makeProject("Other");
        m_store->edit("Other Pro", ListingFieldKey::name, other, "en-US", "user");
        // A QPointer turns null when its object is destroyed, so it proves that the record is
        // really gone before the undo runs.
        const QPointer<ProjectRecord> watched(other);
        m_store->deleteProject(other);
        // No event loop is running in the test, so pending deferred deletions have to be delivered
        // by hand.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!watched);
        const qint64 later = m_store->revision();
        undo.undo();
        QCOMPARE(m_store->revision(), later);
        QVERIFY(m_store->projects().isEmpty());
    }

    void revisionAndSaves()
    {
        QSignalSpy spy(m_store.get(), &ProjectStore::revisionChanged);
        const qint64 revision = m_store->revision();
        // Save counts even when nothing has changed. An edit that must not move the revision
        // therefore has to stop before it calls save.
        m_store->save();
        m_store->save();
        QCOMPARE(m_store->revision(), revision + 2);
        QCOMPARE(spy.count(), 2);
        QCOMPARE(m_store->lastSaveError(), QString());
    }

    void failedSaveIsReportedAndKept()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("store.sqlite");
        ProjectStore::Opened opened = ProjectStore::open(path, m_clock);
        QVERIFY(opened);
        std::unique_ptr<ProjectStore> store = std::move(opened).value();
        // The lock below is never let go while the save waits: fail at once instead of after the wait.
        QVERIFY(QSqlQuery(QSqlDatabase::database(store->context()->connectionName())).exec("PRAGMA busy_timeout = 0"));
        auto *project = store->context()->insert(new ProjectRecord("Kept", "iOS", "1.0", "#2F9BFF", "en-US",
                                                                   "prePublish", true, "", {}, m_clock.now()));
        store->save();
        QCOMPARE(store->lastSaveError(), QString());

        // A second connection holds the write lock: the next save fails.
        {
            // The connection lives in its own block because removeDatabase expects no handle or
            // query on that name to be left.
            QSqlDatabase blocker = QSqlDatabase::addDatabase("QSQLITE", "blocker");
            blocker.setDatabaseName(path);
            QVERIFY(blocker.open());
            QSqlQuery query(blocker);
            QVERIFY(query.exec("PRAGMA busy_timeout = 0"));
            // An exclusive transaction shuts out every other writer until the ROLLBACK below.
            QVERIFY(query.exec("BEGIN EXCLUSIVE"));

            QSignalSpy errors(store.get(), &ProjectStore::lastSaveErrorChanged);
            const qint64 revision = store->revision();
            // Each call swallows one matching warning, and one that never arrives fails the test.
            // The failing save is thus required to log two, one of them with the [Store] prefix.
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(".*"));
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^\\[Store\\] .*"));
            store->edit("Kept Pro", ListingFieldKey::name, project, "en-US", "user");
            // The failed save still moves the revision. The error text is set with a single
            // signal, and the edit stays pending in the context so that a later save can write it.
            QCOMPARE(store->revision(), revision + 1);
            QVERIFY(!store->lastSaveError().isEmpty());
            QCOMPARE(errors.count(), 1);
            QVERIFY(store->context()->hasChanges());
            QVERIFY(query.exec("ROLLBACK"));
            // The query is emptied before the connection closes, so no statement is still open on
            // it.
            query = QSqlQuery();
            blocker.close();
        }
        QSqlDatabase::removeDatabase("blocker");

        store->save();
        QCOMPARE(store->lastSaveError(), QString());
        // The first store is closed before the file is opened again, so what is read next comes
        // from disk and not from records in memory.
        store.reset();
        opened = ProjectStore::open(path, m_clock);
        QVERIFY(opened);
        store = std::move(opened).value();
        QCOMPARE(store->projects().size(), 1);
        QCOMPARE(store->value(store->projects().first(), ListingFieldKey::name, "en-US"), QStringLiteral("Kept Pro"));
    }

    void projectsOldestFirst()
    {
        ProjectRecord *second = makeProject("Second");
        QCOMPARE(m_store->projects(), (QList<ProjectRecord *>{m_project, second}));
        QCOMPARE(m_store->project(second->id()), second);
        QCOMPARE(m_store->project(QUuid::createUuid()), nullptr);
        m_store->deleteProject(m_project);
        m_project = nullptr;
        QCOMPARE(m_store->projects(), QList<ProjectRecord *>{second});
    }

    void skippedFindings()
    {
        m_project->setSkippedFindings({"a", "b", "a"});
        const qint64 revision = m_store->revision();
        // Skipping first removes every copy of the entry and then appends one: "a", "b", "a"
        // becomes "b", "a". Taking the skip back removes it altogether, and each call saves once.
        m_store->setFindingSkipped("a", true, m_project);
        QCOMPARE(m_project->skippedFindings(), (QStringList{"b", "a"}));
        m_store->setFindingSkipped("a", false, m_project);
        QCOMPARE(m_project->skippedFindings(), QStringList{"b"});
        QCOMPARE(m_store->revision(), revision + 2);
    }

    void concessions()
    {
        const StoredConcession first{"name.short", 3, "Brand name", m_clock.now()};
        const StoredConcession other{"keywords.dup", 1, "Fine", m_clock.now()};
        const StoredConcession again{"name.short", 5, "Still the brand", m_clock.now()};
        m_store->saveConcession(first, m_project);
        m_store->saveConcession(other, m_project);
        m_store->saveConcession(again, m_project);
        // A concession replaces the earlier one with the same first value and moves to the end.
        // The second "name.short" pushes out the first, and "keywords.dup" is now in front.
        QCOMPARE(m_project->concessions(), (QList<StoredConcession>{other, again}));
    }

    void snapshotsAndHistory()
    {
        const qint64 revision = m_store->revision();
        SnapshotRecord *base = m_store->snapshot(m_project, "Base", "checkpoint");
        QCOMPARE(m_store->revision(), revision + 1);
        // No score was passed, and that is kept as no value, not as zero.
        QCOMPARE(base->score(), std::optional<qint64>());
        QCOMPARE(m_project->snapshots().last(), base);
        // The local variable has the same name as the free function and hides it from its own
        // initialiser on, so the :: is needed here and further down.
        const std::optional<ListingSnapshot> listing = ::listing(base);
        QVERIFY(listing);
        QCOMPARE(listing->copyright, QStringLiteral("© 2026 Tally"));
        QCOMPARE(listing->locales.value("en-US").value("subtitle"), QStringLiteral("Count things"));

        // The steps between the edits give the records different times, so newest first is clear:
        // description, name, description. Filtering by field leaves two of the three.
        m_clock.advance(5);
        m_store->edit("Long text", ListingFieldKey::description, m_project, "en-US", "user");
        m_clock.advance(5);
        m_store->edit("Tally Pro", ListingFieldKey::name, m_project, "en-US", "user");
        m_clock.advance(5);
        m_store->edit("Longer text", ListingFieldKey::description, m_project, "en-US", "user");
        const QList<ChangeRecord *> descriptions = m_store->history(m_project, ListingFieldKey::description);
        QCOMPARE(descriptions.size(), 2);
        QCOMPARE(descriptions.first()->after(), QStringLiteral("Longer text"));
        QCOMPARE(m_store->history(m_project).size(), 3);
        QCOMPARE(m_store->history(m_project).at(1)->field(), QStringLiteral("name"));

        auto *empty = new ProjectRecord("Empty", "iOS", "1.0", "#2F9BFF", "en-US", "prePublish", true, "©", {});
        empty = m_store->context()->insert(empty);
        QVERIFY(::listing(m_store->snapshot(empty, "Nothing", "checkpoint"))->locales.isEmpty());
    }

    void restore()
    {
        m_project->setPrimaryCategory(QStringLiteral("Games"));
        SnapshotRecord *base = m_store->snapshot(m_project, "Launch", "checkpoint", 71);
        QCOMPARE(base->score(), std::optional<qint64>(71));
        m_store->edit("Tally Pro", ListingFieldKey::name, m_project, "en-US", "user");
        m_store->edit("Spiel", ListingFieldKey::name, m_project, "de-DE", "user");
        m_store->edit("Games · Music", ListingFieldKey::category, m_project, "en-US", "user");
        m_store->edit("© 2027", ListingFieldKey::copyright, m_project, "en-US", "user");

        // The snapshot was taken before de-DE existed, so restoring the name of that locale writes
        // empty text.
        m_store->restoreField(ListingFieldKey::name, "de-DE", base, m_project);
        QCOMPARE(m_store->value(m_project, ListingFieldKey::name, "de-DE"), QString());
        QCOMPARE(m_store->history(m_project).first()->note(), std::optional<QString>("Reverted to “Launch”"));
        m_store->restoreField(ListingFieldKey::category, "en-US", base, m_project);
        // The snapshot held "Games" alone, so the secondary category goes back to no value.
        QCOMPARE(m_project->secondaryCategory(), std::optional<QString>());

        UndoManager undo;
        // Attached only now, so none of the edits above has a step and the restore must be the
        // only one.
        m_store->setUndoManager(&undo);
        const qsizetype before = m_project->changes().size();
        m_store->restoreSnapshot(base, m_project);
        QCOMPARE(m_store->value(m_project, ListingFieldKey::name, "en-US"), QStringLiteral("Tally"));
        QCOMPARE(m_project->copyright(), QStringLiteral("© 2026 Tally"));
        QCOMPARE(m_project->changes().size(), before + 2);
        for (const ChangeRecord *change : m_store->history(m_project).mid(0, 2)) {
            QCOMPARE(change->actor(), QStringLiteral("revert"));
            QCOMPARE(change->note(), std::optional<QString>("Restored “Launch”"));
        }
        // One undo step takes the whole restore back.
        undo.undo();
        QCOMPARE(m_store->value(m_project, ListingFieldKey::name, "en-US"), QStringLiteral("Tally Pro"));
        QCOMPARE(m_project->copyright(), QStringLiteral("© 2027"));
        QVERIFY(!undo.canUndo());

        // Identical to the draft: nothing recorded, nothing saved.
        SnapshotRecord *now = m_store->snapshot(m_project, "Now", "checkpoint");
        // Taking a snapshot saves too, so the revision is read after it.
        const qint64 revision = m_store->revision();
        m_store->restoreSnapshot(now, m_project);
        QCOMPARE(m_store->revision(), revision);
    }

    void restoreAndItsUndoSaveOnce()
    {
        SnapshotRecord *base = m_store->snapshot(m_project, "Launch", "checkpoint");
        m_store->edit("Tally Pro", ListingFieldKey::name, m_project, "en-US", "user");
        m_store->edit("Count faster", ListingFieldKey::subtitle, m_project, "en-US", "user");
        m_store->edit("© 2027", ListingFieldKey::copyright, m_project, "en-US", "user");
        UndoManager undo;
        m_store->setUndoManager(&undo);
        const qint64 revision = m_store->revision();

        m_store->restoreSnapshot(base, m_project);
        // Three fields differ, and still the whole restore is one save. Undo and redo below keep
        // to the same rule, with one save each.
        QCOMPARE(m_store->revision(), revision + 1);
        QCOMPARE(m_store->value(m_project, ListingFieldKey::subtitle, "en-US"), QStringLiteral("Count things"));
        QVERIFY(!m_store->context()->hasChanges());

        undo.undo();
        QCOMPARE(m_store->revision(), revision + 2);
        QCOMPARE(m_store->value(m_project, ListingFieldKey::name, "en-US"), QStringLiteral("Tally Pro"));
        QCOMPARE(m_store->value(m_project, ListingFieldKey::subtitle, "en-US"), QStringLiteral("Count faster"));
        QCOMPARE(m_project->copyright(), QStringLiteral("© 2027"));

        undo.redo();
        QCOMPARE(m_store->revision(), revision + 3);
        QCOMPARE(m_store->value(m_project, ListingFieldKey::name, "en-US"), QStringLiteral("Tally"));
        QCOMPARE(m_project->copyright(), QStringLiteral("© 2026 Tally"));
        QVERIFY(undo.canUndo());
        QVERIFY(!undo.canRedo());
    }

    void failedRestoreOrDiscardLeavesTheFileAsItWas_data()
    {
        QTest::addColumn<bool>("discardAll");
        QTest::newRow("restore snapshot") << false;
        QTest::newRow("discard all") << true;
    }

    void failedRestoreOrDiscardLeavesTheFileAsItWas()
    {
        QFETCH(bool, discardAll);
        QTemporaryDir dir;
        const QString path = dir.filePath("store.sqlite");
        ProjectStore::Opened opened = ProjectStore::open(path, m_clock);
        QVERIFY(opened);
        std::unique_ptr<ProjectStore> store = std::move(opened).value();
        auto *project = store->context()->insert(new ProjectRecord("Tally", "iOS", "1.0", "#2F9BFF", "en-US",
                                                                   "connected", false, "© 2026 Tally", {}, m_clock.now()));
        project->setAscAppID(QStringLiteral("app1"));
        auto *english = new LocaleRecord("en-US", true, {{"name", "Tally"}, {"subtitle", "Count things"}});
        english->setVersionLocalizationID(QStringLiteral("vl-en"));
        project->appendLocale(english);
        // Taking the snapshot also saves the project and its locale, so no separate save is needed
        // before it. Discarding is given no snapshot and goes back to this baseline.
        SnapshotRecord *base = store->snapshot(project, "Launch", "baseline");
        m_clock.advance(1);
        store->edit("Tally Pro", ListingFieldKey::name, project, "en-US", "user");
        store->edit("Count faster", ListingFieldKey::subtitle, project, "en-US", "user");
        const qsizetype changes = project->changes().size();

        // The disk gives out midway: writing the subtitle's change record fails, after the name's.
        QVERIFY(QSqlQuery(QSqlDatabase::database(store->context()->connectionName()))
                    .exec(R"(CREATE TRIGGER "failMidway" BEFORE INSERT ON "ChangeRecord" WHEN NEW."field" = 'subtitle' )"
                          R"(BEGIN SELECT RAISE(ABORT, 'disk I/O error'); END)"));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^\\[Store\\] "));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^\\[Store\\] "));
        const qint64 revision = store->revision();
        // Both rows must behave alike. Discarding reports the two fields it took back, although
        // the save behind it fails.
        if (discardAll)
            QCOMPARE(store->discardAll(project), 2);
        else
            store->restoreSnapshot(base, project);
        QCOMPARE(store->revision(), revision + 1);
        QVERIFY(!store->lastSaveError().isEmpty());
        // In memory the restore stands even though the file did not take it; only the reopened
        // store shows the old state.
        QCOMPARE(store->value(project, ListingFieldKey::name, "en-US"), QStringLiteral("Tally"));

        store.reset();
        opened = ProjectStore::open(path, m_clock);
        QVERIFY(opened);
        store = std::move(opened).value();
        ProjectRecord *reopened = store->projects().first();
        QCOMPARE(store->value(reopened, ListingFieldKey::name, "en-US"), QStringLiteral("Tally Pro"));
        QCOMPARE(store->value(reopened, ListingFieldKey::subtitle, "en-US"), QStringLiteral("Count faster"));
        // An equal count shows that the name's change record, written before the failure, was
        // rolled back along with the rest.
        QCOMPARE(reopened->changes().size(), changes);
    }

    // Text that opens with U+FEFF keeps it through an edit, a save, a reopen and its change
    // record; so does a name made of nothing else.
    void everyCharacterSurvivesAReopen()
    {
        // U+FEFF doubles as the byte-order mark, and text decoders commonly drop it at the start
        // of a string. The 17 characters typed here would then come back as 16, and the text that
        // is only a mark would come back empty.
        const QString promo = QChar(0xFEFF) + QStringLiteral("Now with widgets");
        const QString mark(QChar(0xFEFF));
        QTemporaryDir dir;
        const QString path = dir.filePath("store.sqlite");
        ProjectStore::Opened opened = ProjectStore::open(path, m_clock);
        QVERIFY(opened);
        std::unique_ptr<ProjectStore> store = std::move(opened).value();
        auto *project = store->context()->insert(new ProjectRecord("Tally", "iOS", "1.0", "#2F9BFF", "en-US",
                                                                   "prePublish", true, "", {}, m_clock.now()));
        project->appendLocale(new LocaleRecord("en-US", true, {{"name", "Tally"}}));
        store->save();
        store->edit(promo, ListingFieldKey::promotionalText, project, "en-US", "user");
        store->edit(mark, ListingFieldKey::subtitle, project, "en-US", "user");
        store->save();
        QVERIFY(store->lastSaveError().isEmpty());

        store.reset();
        opened = ProjectStore::open(path, m_clock);
        QVERIFY(opened);
        store = std::move(opened).value();
        ProjectRecord *reopened = store->projects().first();
        QCOMPARE(store->value(reopened, ListingFieldKey::promotionalText, "en-US"), promo);
        QCOMPARE(store->value(reopened, ListingFieldKey::subtitle, "en-US"), mark);
        // All records are gathered and searched, so the check does not depend on the order in
        // which they are loaded.
        QStringList after;
        for (ChangeRecord *change : reopened->changes())
            after.append(change->after());
        QVERIFY2(after.contains(promo) && after.contains(mark), qPrintable(after.join(u'|')));
        // The next edit's change record starts from the text as it was typed.
        store->edit(QStringLiteral("Now with widgets"), ListingFieldKey::promotionalText, reopened, "en-US", "user");
        QStringList before;
        for (ChangeRecord *change : reopened->changes())
            before.append(change->before());
        QVERIFY2(before.contains(promo), qPrintable(before.join(u'|')));
    }

    void restoreBringsBackLocales()
    {
        m_store->edit("Spiel", ListingFieldKey::name, m_project, "de-DE", "user");
        SnapshotRecord *base = m_store->snapshot(m_project, "With German", "checkpoint");
        // The locale is deleted through the context, not by an edit, so the restore has to create
        // the record anew.
        m_store->context()->deleteRecord(m_store->locale(m_project, "de-DE"));
        m_store->edit("Jeu", ListingFieldKey::name, m_project, "fr-FR", "user");
        m_store->restoreSnapshot(base, m_project);
        QCOMPARE(m_store->value(m_project, ListingFieldKey::name, "de-DE"), QStringLiteral("Spiel"));
        // A restore adds locales the draft lacks but does not delete one that the snapshot knows
        // nothing of.
        QVERIFY(m_store->locale(m_project, "fr-FR"));
    }

    void undecodableSnapshotRestoresNothing()
    {
        auto *broken = new SnapshotRecord("Broken", "checkpoint", QByteArray("{\"copyright\":1}"), std::nullopt);
        m_project->appendSnapshot(broken);
        m_store->save();
        const qint64 revision = m_store->revision();
        QVERIFY(!listing(broken));
        m_store->restoreSnapshot(broken, m_project);
        m_store->restoreField(ListingFieldKey::name, "en-US", broken, m_project);
        QCOMPARE(m_store->revision(), revision);
    }

    void emptyProjectThroughout()
    {
        // Linked, with no locales, no snapshots and not even a primary locale code.
        auto *empty = m_store->context()->insert(
            new ProjectRecord("Empty", "iOS", "1.0", "#2F9BFF", "", "connected", false, "", {}, m_clock.now()));
        empty->setAscAppID(QStringLiteral("app9"));
        m_store->save();
        UndoManager undo;
        m_store->setUndoManager(&undo);

        QVERIFY(pendingChanges(empty).isEmpty());
        // Without a baseline there is nothing to compare with: no change is pending, and
        // discarding reports 0 fields.
        QCOMPARE(m_store->discardAll(empty), 0);
        QVERIFY(!baselineSnapshot(empty));
        QVERIFY(!liveSnapshot(empty));
        const SubmissionSummary summary = submissionChanges(empty);
        QVERIFY(summary.rows.isEmpty());
        QVERIFY(summary.comparedWithLive);
        // The audit still gets one locale for a project that has none, whereas the baseline
        // version at the end of the test reports the empty list as it is.
        QCOMPARE(auditInput(*m_store, empty, {}).locales.size(), 1);
        QVERIFY(auditInput(*m_store, empty, {}).screenshots->isEmpty());
        QVERIFY(!baselineAuditInput(*m_store, empty));
        QVERIFY(!marketInput(*m_store, empty));
        QCOMPARE(appDescriptionText(*m_store, empty), QString());
        QVERIFY(!downloadShare(empty));
        QVERIFY(m_store->history(empty).isEmpty());

        m_store->snapshotLive(empty, "1.1");
        SnapshotRecord *base = m_store->snapshot(empty, "Empty", "baseline");
        QVERIFY(submissionChanges(empty).rows.isEmpty());
        // The empty locale code does no harm to a field of the project: the category is set and no
        // locale record is made, as the check near the end confirms.
        m_store->edit(QStringLiteral("Games"), ListingFieldKey::category, empty, QString(), "user");
        QCOMPARE(pendingChanges(empty).size(), 1);
        m_store->restoreSnapshot(base, empty);
        QCOMPARE(empty->primaryCategory(), std::optional<QString>());
        // Undoing the restore puts "Games" back, which leaves one difference from the baseline for
        // discardAll to take away.
        undo.undo();
        QCOMPARE(empty->primaryCategory(), std::optional<QString>("Games"));
        QCOMPARE(m_store->discardAll(empty), 1);
        QVERIFY(empty->locales().isEmpty());
        QVERIFY(baselineAuditInput(*m_store, empty)->locales.isEmpty());
    }

    void listingContext()
    {
        const ListingContext context = m_store->listingContext(m_project, "ja");
        QCOMPARE(context.values.size(), 11);
        QCOMPARE(context.value(ListingFieldKey::name), QString());
        QCOMPARE(context.value(ListingFieldKey::copyright), QStringLiteral("© 2026 Tally"));
        QVERIFY(context.isFirstVersion);
        QCOMPARE(context.now, m_clock.now());
        QCOMPARE(m_store->listingContext(m_project, "en-US").value(ListingFieldKey::subtitle), QStringLiteral("Count things"));
    }
};

// The guiless main still creates a QCoreApplication, which the delivery of deferred deletions
// above relies on.
QTEST_GUILESS_MAIN(TestProjectStore)
#include "tst_projectstore.moc"
