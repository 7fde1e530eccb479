/*
 * Checks the list of pending changes computed for a project and what discarding those changes does
 * to the stored records. A fixture opens an in-memory store on a manual clock, and
 * buildRealisticProject() fills a project whose records differ from its baseline snapshot in known
 * ways. The tests then call pendingChanges(), compare ids, texts, locks and destinations, and pass
 * changes back to discard() or discardAll(). As the list is worked out from the current records, a
 * test calls pendingChanges() again after a discard to see the effect. The store's revision
 * counter shows how many saves an operation made.
 */
#include "ChangeRecord.h"
#include "Clock.h"
#include "LocaleRecord.h"
#include "ModelContext.h"
#include "PendingChangeList.h"
#include "ProjectRecord.h"
#include "ProjectStore.h"
#include "ScreenshotRecord.h"
#include "SnapshotRecord.h"
#include "UndoManager.h"
#include "json/StoredJSON.h"

#include <QTest>

namespace {

// The number in this text must match the version that buildRealisticProject() sets, 2.1, because
// the expected lock reasons are compared word for word.
const QString versionLock = QStringLiteral("Version 2.1 is ready for distribution. Create a new version to change this.");
const QString appInfoLock = QStringLiteral("App info is locked while the app is ready for distribution.");

} // namespace

// Qt Test runs init() before and cleanup() after every test function and every data row, so no
// record carries over from one case to the next. A slot whose name ends in _data supplies the rows
// for the slot of the same name without that ending.
class TestPendingChanges : public QObject
{
    Q_OBJECT

    ManualClock m_clock{QDateTime(QDate(2026, 3, 2), QTime(9, 0), Qt::UTC)};
    // Opened anew by init() and released by cleanup(). The raw record pointers below belong to its
    // data and must not be used after it is reset.
    std::unique_ptr<ProjectStore> m_store;
    ProjectRecord *m_project = nullptr;
    // Screenshots under names chosen by the tests, such as "set1-0", which are not stored in the
    // records. Discarding a screenshot does not take its entry out of this map.
    QMap<QString, ScreenshotRecord *> m_shots;

    // Adds an en-US screenshot of fixed size and remembers it under the given name. Without an
    // ascID it counts as a local file still to be uploaded; with one it is already in App Store
    // Connect. A test that needs another locale changes the code afterwards.
    ScreenshotRecord *addShot(const QString &name, std::optional<QString> ascID, const QString &displayType, qint64 order,
                              std::optional<QString> fileName)
    {
        auto *shot = new ScreenshotRecord(std::move(ascID), "en-US", displayType, order, 1290, 2796, std::move(fileName),
                                          std::nullopt);
        m_project->appendScreenshot(shot);
        m_shots.insert(name, shot);
        return shot;
    }

    // Stores the listing as an encoded snapshot and then moves the clock on, so that a second call
    // makes a clearly newer snapshot. newestBaselineOrAppliedWins() depends on that difference in
    // time.
    void addBaseline(const ListingSnapshot &listing, const QString &kind = "baseline")
    {
        m_project->appendSnapshot(new SnapshotRecord("Imported", kind, listing.encode(), std::nullopt, m_clock.now()));
        m_clock.advance(60);
    }

    // The fixed before and after texts come back unchanged in the list that realisticList()
    // expects. Callers add the lists or strings that their kind needs for its destination.
    StagedWrite staged(const QString &id, StagedWrite::Kind kind, const QString &label)
    {
        return StagedWrite{id, kind, label, "As in App Store Connect", "after", {}, {}, {}, m_clock.now()};
    }

    // A linked app whose version 2.1 is live, with every kind of pending change.
    void buildRealisticProject()
    {
        m_project->setAscAppID(QStringLiteral("app1"));
        m_project->setAscAppInfoID(QStringLiteral("info1"));
        m_project->setAscVersionID(QStringLiteral("ver1"));
        m_project->setVersion(QStringLiteral("2.1"));
        // These two states cause the two lock reasons: the version state locks version fields,
        // screenshots and the age rating, while the app info state locks name, subtitle and
        // category.
        m_project->setAscVersionState(QStringLiteral("READY_FOR_DISTRIBUTION"));
        m_project->setAscAppInfoState(QStringLiteral("READY_FOR_DISTRIBUTION"));
        // Only the primary category is set, while the baseline has a secondary one too. That
        // difference makes the single "-/category" change, from "Health & Fitness · Food & Drink"
        // to "Health & Fitness".
        m_project->setPrimaryCategory(QStringLiteral("Health & Fitness"));

        ListingSnapshot baseline;
        baseline.primaryCategory = QStringLiteral("Health & Fitness");
        baseline.secondaryCategory = QStringLiteral("Food & Drink");
        baseline.copyright = m_project->copyright();
        baseline.locales.insert("en-US", {{"name", "Tally"}, {"subtitle", "Count things"}, {"description", "Old"}});
        baseline.locales.insert("fr-FR", {{"name", "Compteur"}});
        addBaseline(baseline);

        // Compared with the baseline, subtitle and description differ and promotionalText is new,
        // which gives three changes. The name is equal, and an empty keywords value counts the
        // same as a key the baseline lacks, so neither is listed.
        auto *english = new LocaleRecord("en-US", true,
                                         {{"name", "Tally"}, {"subtitle", "Count faster"}, {"promotionalText", "Sale"},
                                          {"description", "New"}, {"keywords", ""}});
        // With both localization ids set, English counts as present on both sides and gets no
        // "Add". French and German have neither id, so they do, although the baseline already has
        // an entry for French.
        english->setVersionLocalizationID(QStringLiteral("vl-en"));
        english->setInfoLocalizationID(QStringLiteral("il-en"));
        m_project->appendLocale(english);
        m_project->appendLocale(new LocaleRecord("fr-FR", false, {{"name", "Compteur"}}));
        m_project->appendLocale(new LocaleRecord("de-DE", false, {{"name", "Zähler"}, {"description", "Neu"}}));

        // Order counts from 0 and labels from 1, so order 2 is shown as "#3". The alpha flag gives
        // this upload a lock reason of its own, which appears only once the version is editable.
        addShot("alpha", std::nullopt, "APP_IPHONE_67", 2, "shot3.png")->setHasAlpha(true);
        addShot("plain", std::nullopt, "APP_IPHONE_65", 0, std::nullopt);
        ScreenshotRecord *gone = addShot("gone", "s9", "APP_IPHONE_67", 4, "old.png");
        gone->setRemoveOnApply(true);
        // Pairs of Apple's position and the local order. The first two screenshots have changed
        // places, so reading Apple's positions in local order, counted from 1, gives "2,1,3"
        // against "1,2,3".
        const QList<std::pair<qint64, qint64>> moved{{0, 1}, {1, 0}, {2, 2}};
        for (const auto &[apple, order] : moved) {
            ScreenshotRecord *shot = addShot(QStringLiteral("set1-%1").arg(apple), QStringLiteral("a%1").arg(apple),
                                             "APP_IPHONE_67", order, "x.png");
            shot->setSetID(QStringLiteral("set1"));
            shot->setAppleOrder(apple);
        }
        // Local order and Apple's order agree in this set, so it must not produce a reorder
        // change.
        for (qint64 i = 0; i < 2; ++i) {
            ScreenshotRecord *shot = addShot(QStringLiteral("set2-%1").arg(i), QStringLiteral("b%1").arg(i),
                                             "APP_IPAD_PRO_3GEN_129", i, "ipad.png");
            shot->setSetID(QStringLiteral("set2"));
            shot->setAppleOrder(i);
        }
        // Already uploaded, but with no set id and no Apple position to compare with, so its order
        // of 7 leads to no change. discardSingleChanges() uses it to watch how later positions
        // shift.
        addShot("no set", "c1", "APP_IPHONE_67", 7, "free.png");

        StagedWrite countries = staged("availability", StagedWrite::Kind::availability, "Countries");
        // The destination text counts this list: two entries become "(2 countries)".
        countries.lists.insert("available", {"DEU", "USA"});
        m_store->stage(countries, m_project);
        StagedWrite age = staged("age-rating", StagedWrite::Kind::ageRating, "Age rating");
        // This id ends the destination, "ageRatingDeclarations/AR1".
        age.strings.insert("id", "AR1");
        m_store->stage(age, m_project);
    }

    static QString idText(const ScreenshotRecord *shot) { return StoredJSON::uuidText(shot->id()); }

private Q_SLOTS:
    void init()
    {
        // QVERIFY leaves init() when opening fails, so the value is taken out of the result only
        // when there is one.
        ProjectStore::Opened opened = ProjectStore::openInMemory(m_clock);
        QVERIFY(opened);
        m_store = std::move(opened).value();
        m_project = m_store->context()->insert(new ProjectRecord("Tally", "iOS", "2.1", "#2F9BFF", "en-US", "connected",
                                                                 false, "© 2026 Tally", {}, m_clock.now()));
        m_store->save();
        // The test object outlives the single test, so the map would otherwise still hold pointers
        // into the store of the previous one.
        m_shots.clear();
    }

    void cleanup()
    {
        // Cleared before the store goes, so that no pointer to a record of a closed store is left
        // behind.
        m_project = nullptr;
        m_store.reset();
    }

    void realisticList()
    {
        buildRealisticProject();
        using K = PendingChange::Kind;
        const std::optional<QString> none;
        const QString createLocale = "appStoreVersionLocalizations + appInfoLocalizations (create)";
        const QString upload = "appScreenshots (reserve → upload → commit)";
        // The order is part of what is tested. Locales come by code (de-DE, en-US, fr-FR) although
        // they were added in another order, and an "Add" stands before the fields of its locale.
        // Category, uploads, removals, reorders and staged writes follow. Promotional text and
        // availability carry no lock even while the version is live.
        const QList<PendingChange> expected{
            {"de-DE/new", K::newLocale(), "de-DE", "Add de-DE", "—", "New store locale", versionLock, createLocale},
            {"de-DE/name", K::field(ListingFieldKey::name), "de-DE", "Name", "", "Zähler", appInfoLock,
             "appInfoLocalizations/new"},
            {"de-DE/description", K::field(ListingFieldKey::description), "de-DE", "Description", "", "Neu", versionLock,
             "appStoreVersionLocalizations/new"},
            {"en-US/subtitle", K::field(ListingFieldKey::subtitle), "en-US", "Subtitle", "Count things", "Count faster",
             appInfoLock, "appInfoLocalizations/il-en"},
            {"en-US/promotionalText", K::field(ListingFieldKey::promotionalText), "en-US", "Promotional text", "", "Sale",
             none, "appStoreVersionLocalizations/vl-en"},
            {"en-US/description", K::field(ListingFieldKey::description), "en-US", "Description", "Old", "New",
             versionLock, "appStoreVersionLocalizations/vl-en"},
            {"fr-FR/new", K::newLocale(), "fr-FR", "Add fr-FR", "—", "New store locale", versionLock, createLocale},
            {"-/category", K::field(ListingFieldKey::category), none, "Category", "Health & Fitness · Food & Drink",
             "Health & Fitness", appInfoLock, "appInfos/info1"},
            {"shot/" + idText(m_shots["plain"]), K::uploadScreenshot(m_shots["plain"]->id()), "en-US",
             "Upload iPhone 6.5″ #1", "—", "screenshot", versionLock, upload},
            {"shot/" + idText(m_shots["alpha"]), K::uploadScreenshot(m_shots["alpha"]->id()), "en-US",
             "Upload iPhone 6.9″ #3", "—", "shot3.png", versionLock, upload},
            {"delete/" + idText(m_shots["gone"]), K::deleteScreenshot(m_shots["gone"]->id()), "en-US",
             "Remove iPhone 6.9″ #5", "old.png", "—", versionLock, "appScreenshots/s9 (delete, after new uploads)"},
            {"order/set1", K::reorderScreenshots("set1"), "en-US", "Reorder iPhone 6.9″", "1,2,3", "2,1,3", versionLock,
             "appScreenshotSets/set1/relationships/appScreenshots"},
            {"staged/availability", K::staged("availability"), none, "Countries", "As in App Store Connect", "after", none,
             "appAvailabilities (2 countries)"},
            {"staged/age-rating", K::staged("age-rating"), none, "Age rating", "As in App Store Connect", "after",
             versionLock, "ageRatingDeclarations/AR1"},
        };
        const QList<PendingChange> actual = pendingChanges(m_project);
        // The sizes are compared first because a failed QCOMPARE leaves the function, which keeps
        // the index below within both lists.
        QCOMPARE(actual.size(), expected.size());
        for (qsizetype i = 0; i < expected.size(); ++i) {
            QCOMPARE(actual[i].id, expected[i].id);
            QCOMPARE(actual[i].locale, expected[i].locale);
            QCOMPARE(actual[i].label, expected[i].label);
            QCOMPARE(actual[i].before, expected[i].before);
            QCOMPARE(actual[i].after, expected[i].after);
            QCOMPARE(actual[i].lockedReason, expected[i].lockedReason);
            QCOMPARE(actual[i].destination, expected[i].destination);
            QVERIFY(actual[i].kind == expected[i].kind);
        }
    }

    void locksOnAnEditableVersion()
    {
        buildRealisticProject();
        // Making the version editable lifts both the version lock and the app info lock, though
        // the two state texts stay as they were.
        m_project->setAscVersionEditable(true);
        QHash<QString, std::optional<QString>> locks;
        for (const PendingChange &change : pendingChanges(m_project))
            locks.insert(change.id, change.lockedReason);
        // The version lock hid this reason before: in realisticList() the same upload reports the
        // version text. With that gone, the transparent image is still held back, while the opaque
        // one has no lock.
        QCOMPARE(locks.value("shot/" + idText(m_shots["alpha"])), std::optional<QString>("Has transparency. Flatten it first."));
        QCOMPARE(locks.value("shot/" + idText(m_shots["plain"])), std::optional<QString>());
        QCOMPARE(locks.value("de-DE/name"), std::optional<QString>());
        QCOMPARE(locks.value("staged/age-rating"), std::optional<QString>());
    }

    // A locale App Store Connect holds on one side only is left as it is until a waiting change
    // needs the side it lacks; then its "Add" comes first, as for a locale never sent.
    void oneSidedLocaleIsAddedOnlyWhenNeeded_data()
    {
        // A null string in the first two columns means that the side has no id, and a null edit
        // means that nothing is changed.
        QTest::addColumn<QString>("versionLocalization");
        QTest::addColumn<QString>("infoLocalization");
        QTest::addColumn<QString>("edit");
        // Also tells whether an "Add" is expected at all: null means none. Its reason is the
        // version lock when the version side has to be created, even if both sides are, and the
        // app info lock when only app info is.
        QTest::addColumn<QString>("lock");
        QTest::addColumn<QString>("destination"); // of the "Add", naming only the sides created
        const QString none;
        const QString version = "appStoreVersionLocalizations (create)";
        const QString info = "appInfoLocalizations (create)";
        // Subtitle belongs to the app info side, keywords and screenshots to the version side. So
        // with only "il-fr" present a subtitle edit needs nothing new, while keywords or an upload
        // call for the version side.
        QTest::newRow("app info only, untouched") << none << "il-fr" << none << none << none;
        QTest::newRow("app info only, its own side edited") << none << "il-fr" << "subtitle" << none << none;
        QTest::newRow("app info only, a version field") << none << "il-fr" << "keywords" << versionLock << version;
        QTest::newRow("app info only, a screenshot") << none << "il-fr" << "upload" << versionLock << version;
        QTest::newRow("version only, untouched") << "vl-fr" << none << none << none << none;
        QTest::newRow("version only, its own side edited") << "vl-fr" << none << "keywords" << none << none;
        QTest::newRow("version only, a screenshot") << "vl-fr" << none << "upload" << none << none;
        QTest::newRow("version only, an app info field") << "vl-fr" << none << "subtitle" << appInfoLock << info;
        QTest::newRow("neither, untouched") << none << none << none << versionLock
                                            << "appStoreVersionLocalizations + appInfoLocalizations (create)";
        QTest::newRow("both, edited") << "vl-fr" << "il-fr" << "keywords" << none << none;
    }

    void oneSidedLocaleIsAddedOnlyWhenNeeded()
    {
        QFETCH(QString, versionLocalization);
        QFETCH(QString, infoLocalization);
        QFETCH(QString, edit);
        QFETCH(QString, lock);
        QFETCH(QString, destination);
        buildRealisticProject();
        LocaleRecord *french = m_store->locale(m_project, "fr-FR");
        // The empty text of a row must become an absent id, not an id that is empty.
        french->setVersionLocalizationID(versionLocalization.isEmpty() ? std::nullopt : std::optional(versionLocalization));
        french->setInfoLocalizationID(infoLocalization.isEmpty() ? std::nullopt : std::optional(infoLocalization));
        if (edit == u"upload") {
            m_project->appendScreenshot(new ScreenshotRecord(std::nullopt, "fr-FR", "APP_IPHONE_67", 0, 1290, 2796,
                                                             QStringLiteral("fr.png"), std::nullopt));
        } else if (!edit.isEmpty()) {
            const auto key = edit == u"keywords" ? ListingFieldKey::keywords : ListingFieldKey::subtitle;
            m_store->edit("carré,rouge", key, m_project, "fr-FR", "user");
        }

        QStringList ids;
        for (const PendingChange &change : pendingChanges(m_project)) {
            // A change without a locale, such as the category, holds an empty optional and never
            // equals the code, so it is passed over.
            if (change.locale == QStringLiteral("fr-FR"))
                ids.append(change.id);
        }
        QCOMPARE(ids.contains("fr-FR/new"), !lock.isEmpty());
        if (!lock.isEmpty()) {
            // The locale has to be added before anything can be written to it, so its "Add" must
            // lead the French changes.
            QCOMPARE(ids.first(), QStringLiteral("fr-FR/new"));
            for (const PendingChange &change : pendingChanges(m_project)) {
                if (change.id == "fr-FR/new") {
                    QCOMPARE(change.lockedReason, std::optional(lock));
                    QCOMPARE(change.destination, destination);
                }
            }
        }
    }

    // The "Add" of a one-sided locale goes with the changes that need it: discarding the edit takes
    // it away, and discarding the "Add" takes the edit back. The locale itself always stays.
    void discardingKeepsALocaleAppleHolds()
    {
        buildRealisticProject();
        // French now exists on the app info side only. It starts without changes, because its name
        // equals the baseline and nothing needs the version side yet.
        m_store->locale(m_project, "fr-FR")->setInfoLocalizationID(QStringLiteral("il-fr"));
        const auto frenchIDs = [this] {
            QStringList ids;
            for (const PendingChange &change : pendingChanges(m_project)) {
                if (change.locale == QStringLiteral("fr-FR"))
                    ids.append(change.id);
            }
            return ids;
        };
        const auto discardID = [this](const QString &id) {
            // The range expression is evaluated once, before the first step, so discarding inside
            // the loop does not change which changes are visited.
            for (const PendingChange &change : pendingChanges(m_project)) {
                if (change.id == id)
                    m_store->discard(change, m_project);
            }
        };
        QVERIFY(frenchIDs().isEmpty());
        m_store->edit("carré,rouge", ListingFieldKey::keywords, m_project, "fr-FR", "user");
        m_store->edit("Compter", ListingFieldKey::subtitle, m_project, "fr-FR", "user");
        // Subtitle comes before keywords although keywords was edited first, so the list follows
        // the order of the fields and not of the edits.
        QCOMPARE(frenchIDs(), (QStringList{"fr-FR/new", "fr-FR/subtitle", "fr-FR/keywords"}));
        discardID("fr-FR/keywords");
        QCOMPARE(frenchIDs(), QStringList{"fr-FR/subtitle"});

        m_store->edit("carré,rouge", ListingFieldKey::keywords, m_project, "fr-FR", "user");
        discardID("fr-FR/new");
        QCOMPARE(frenchIDs(), QStringList{"fr-FR/subtitle"}); // the side it holds keeps its edit
        // The baseline has only a name for French, so taking the keywords edit back leaves the
        // field empty.
        QCOMPARE(m_store->value(m_project, ListingFieldKey::keywords, "fr-FR"), QString());
        QVERIFY(m_store->locale(m_project, "fr-FR"));

        m_store->edit("carré,rouge", ListingFieldKey::keywords, m_project, "fr-FR", "user");
        m_store->discardAll(m_project);
        QVERIFY(pendingChanges(m_project).isEmpty());
        QVERIFY(m_store->locale(m_project, "fr-FR"));
        QVERIFY(!m_store->locale(m_project, "de-DE")); // only here: gone
    }

    void noListWithoutLinkOrBaseline()
    {
        buildRealisticProject();
        m_project->setAscAppID(std::nullopt);
        QVERIFY(pendingChanges(m_project).isEmpty());
        // The link is restored first, so that the next empty list can only come from the missing
        // baseline.
        m_project->setAscAppID(QStringLiteral("app1"));
        // A snapshot of kind "checkpoint" is not a starting point for comparison; "baseline" and
        // "applied" are.
        for (SnapshotRecord *snapshot : m_project->snapshots())
            snapshot->setKind(QStringLiteral("checkpoint"));
        QVERIFY(pendingChanges(m_project).isEmpty());
    }

    void newestBaselineOrAppliedWins()
    {
        m_project->setAscAppID(QStringLiteral("app1"));
        m_project->appendLocale(new LocaleRecord("en-US", true, {{"name", "B"}}));
        ListingSnapshot monday;
        monday.copyright = m_project->copyright();
        monday.locales.insert("en-US", {{"name", "A"}});
        addBaseline(monday, "baseline");
        ListingSnapshot tuesday;
        tuesday.copyright = m_project->copyright();
        tuesday.locales.insert("en-US", {{"name", "B"}});
        addBaseline(tuesday, "applied");
        QCOMPARE(baselineSnapshot(m_project), tuesday);
        // The name "B" equals Tuesday's snapshot, which leaves only the "Add". Measured against
        // Monday's "A" there would be a name change as well, and the size would be 2.
        QVERIFY(pendingChanges(m_project).size() == 1); // en-US has no localization ids: a new locale

        // The newest payload is broken: no older snapshot is tried.
        m_project->appendSnapshot(new SnapshotRecord("Broken", "applied", QByteArray("not json"), std::nullopt, m_clock.now()));
        QVERIFY(!baselineSnapshot(m_project));
        QVERIFY(pendingChanges(m_project).isEmpty());
    }

    void reorderSets_data()
    {
        QTest::addColumn<QList<std::optional<qint64>>>("appleOrders");
        QTest::addColumn<QList<qint64>>("orders");
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("after");
        QTest::newRow("in order") << QList<std::optional<qint64>>{0, 1, 2} << QList<qint64>{0, 1, 2} << "" << "";
        QTest::newRow("swapped") << QList<std::optional<qint64>>{0, 1, 2} << QList<qint64>{1, 0, 2} << "1,2,3" << "2,1,3";
        // A missing Apple position is written as 1, just like position 0, so positions 0, none and
        // 1 read "1,1,2". The set is still listed, although both texts are the same.
        QTest::newRow("unknown position")
            << QList<std::optional<qint64>>{0, std::nullopt, 1} << QList<qint64>{0, 1, 2} << "1,1,2" << "1,1,2";
    }

    void reorderSets()
    {
        QFETCH(QList<std::optional<qint64>>, appleOrders);
        QFETCH(QList<qint64>, orders);
        QFETCH(QString, before);
        QFETCH(QString, after);
        m_project->setAscAppID(QStringLiteral("app1"));
        m_project->setAscVersionEditable(true);
        addBaseline(ListingSnapshot{{}, {}, m_project->copyright(), {}});
        for (qsizetype i = 0; i < orders.size(); ++i) {
            ScreenshotRecord *shot = addShot(QString::number(i), QStringLiteral("a%1").arg(i), "APP_IPHONE_67", orders[i], "x");
            shot->setSetID(QStringLiteral("set"));
            shot->setAppleOrder(appleOrders[i]);
        }
        const QList<PendingChange> changes = pendingChanges(m_project);
        // An empty "before" column marks a row whose set is already in Apple's order and must give
        // no change at all.
        if (before.isEmpty()) {
            QVERIFY(changes.isEmpty());
            return;
        }
        QCOMPARE(changes.size(), 1);
        QCOMPARE(changes[0].before, before);
        QCOMPARE(changes[0].after, after);
    }

    void kindEquality()
    {
        using K = PendingChange::Kind;
        const QUuid id = QUuid::createUuid();
        QVERIFY(K::uploadScreenshot(id) == K::uploadScreenshot(id));
        QVERIFY(!(K::uploadScreenshot(id) == K::deleteScreenshot(id)));
        QVERIFY(!(K::field(ListingFieldKey::name) == K::field(ListingFieldKey::subtitle)));
        QVERIFY(K::newLocale() == K::newLocale());
        // The same text in two different kinds must not compare equal, or a staged write could be
        // mistaken for a screenshot set with that id.
        QVERIFY(!(K::staged("release") == K::reorderScreenshots("release")));
        QCOMPARE(qHash(K::staged("release")), qHash(K::staged("release")));
        // The two equal staged kinds collapse into one, so three entries leave two. This needs
        // equality and qHash to agree.
        QSet<K> kinds{K::staged("a"), K::staged("a"), K::field(ListingFieldKey::name)};
        QCOMPARE(kinds.size(), 2);
    }

    void discardAllTakesEverythingBack()
    {
        buildRealisticProject();
        UndoManager undo;
        m_store->setUndoManager(&undo);
        const QList<PendingChange> before = pendingChanges(m_project);
        // The number returned covers locked changes too: a lock holds back applying a change, not
        // taking it back.
        QCOMPARE(m_store->discardAll(m_project), before.size());
        QCOMPARE(pendingChanges(m_project), QList<PendingChange>());

        QVERIFY(!m_store->locale(m_project, "de-DE"));
        QVERIFY(!m_store->locale(m_project, "fr-FR")); // no localization ids: it was never in App Store Connect
        QCOMPARE(m_store->value(m_project, ListingFieldKey::subtitle, "en-US"), QStringLiteral("Count things"));
        QCOMPARE(m_project->secondaryCategory(), std::optional<QString>("Food & Drink"));
        QVERIFY(!m_project->stagedData());
        // The fixture adds nine screenshots; "alpha" and "plain" were never uploaded and go, which
        // leaves seven. "gone" stays and merely loses its removal mark.
        QCOMPARE(m_project->screenshots().size(), 7); // both local uploads deleted
        QVERIFY(!m_shots["gone"]->removeOnApply());
        // The swapped set returns to Apple's order: this screenshot was moved from position 0 to 1
        // and is at 0 again.
        QCOMPARE(m_shots["set1-0"]->order(), 0);

        const QList<ChangeRecord *> history = m_store->history(m_project);
        const auto localeRecords = std::count_if(history.begin(), history.end(), [](const ChangeRecord *c) {
            return c->field() == "locale" && c->actor() == "discard"
                && c->note() == "Discarded locale that was never added to App Store Connect" && c->after().isEmpty();
        });
        // One each for de-DE and fr-FR. The German name and description go with their locale,
        // which is why they are not among the field records counted below.
        QCOMPARE(localeRecords, 2);
        const auto fieldRecords = std::count_if(history.begin(), history.end(), [](const ChangeRecord *c) {
            return c->actor() == "discard" && c->note() == "Discarded unapplied change";
        });
        QCOMPARE(fieldRecords, 4); // subtitle, promotional text, description, category

        // The field discards undo as one step.
        undo.undo();
        QCOMPARE(m_store->value(m_project, ListingFieldKey::subtitle, "en-US"), QStringLiteral("Count faster"));
        // The project had no secondary category before the discard, so undoing it empties the
        // value again.
        QCOMPARE(m_project->secondaryCategory(), std::optional<QString>());
        QVERIFY(!undo.canUndo());

        const qint64 revision = m_store->revision();
        m_project->setAscAppID(std::nullopt);
        // A project without a link has an empty list, so there is nothing to take back and no save
        // is made.
        QCOMPARE(m_store->discardAll(m_project), 0);
        QCOMPARE(m_store->revision(), revision);
    }

    void discardAllAndItsUndoSaveOnce()
    {
        buildRealisticProject();
        UndoManager undo;
        m_store->setUndoManager(&undo);
        const qint64 revision = m_store->revision();
        QVERIFY(m_store->discardAll(m_project) > 0);
        // The fixture has fourteen pending changes, yet the revision rises by exactly one: the
        // whole discard is saved once, and the undo below adds one more save.
        QCOMPARE(m_store->revision(), revision + 1);
        QVERIFY(!m_store->context()->hasChanges());
        undo.undo();
        QCOMPARE(m_store->revision(), revision + 2);
        QCOMPARE(m_store->value(m_project, ListingFieldKey::subtitle, "en-US"), QStringLiteral("Count faster"));
        QCOMPARE(m_store->value(m_project, ListingFieldKey::promotionalText, "en-US"), QStringLiteral("Sale"));
    }

    void discardSingleChanges()
    {
        buildRealisticProject();
        // Looks the change up in a fresh list on each call, since earlier discards alter it. An
        // unknown id gives a default PendingChange.
        auto change = [this](const QString &id) {
            for (const PendingChange &c : pendingChanges(m_project)) {
                if (c.id == id)
                    return c;
            }
            return PendingChange{};
        };
        qint64 revision = m_store->revision();
        m_store->discard(change("en-US/promotionalText"), m_project);
        QCOMPARE(m_store->value(m_project, ListingFieldKey::promotionalText, "en-US"), QString());
        QVERIFY(m_store->revision() > revision);

        // A field change without a locale goes back in the primary locale.
        PendingChange nameless{"x", PendingChange::Kind::field(ListingFieldKey::subtitle), std::nullopt, "", "", "", {}, ""};
        m_store->discard(nameless, m_project);
        QCOMPARE(m_store->value(m_project, ListingFieldKey::subtitle, "en-US"), QStringLiteral("Count things"));

        // Uploads close the gap in their set; a missing screenshot only saves.
        ScreenshotRecord *later = addShot("later", std::nullopt, "APP_IPHONE_67", 3, "four.png");
        m_store->discard(change("shot/" + idText(m_shots["alpha"])), m_project);
        // Removing "alpha" at order 2 moves the later ones down by one: this goes from 3 to 2 and
        // "no set" from 7 to 6. Positions are shifted, not numbered afresh, so existing gaps
        // remain.
        QCOMPARE(later->order(), 2);
        // Deleting the same, already deleted screenshot again moves nothing.
        QCOMPARE(m_shots["no set"]->order(), 6);
        m_store->deleteLocalScreenshot(m_shots["alpha"], m_project);
        QCOMPARE(m_shots["no set"]->order(), 6);
        revision = m_store->revision();
        m_store->discard({"x", PendingChange::Kind::uploadScreenshot(QUuid::createUuid()), {}, "", "", "", {}, ""}, m_project);
        QCOMPARE(m_store->revision(), revision + 1);

        // The primary locale is never discarded and nothing is saved.
        revision = m_store->revision();
        m_store->discard({"en-US/new", PendingChange::Kind::newLocale(), QStringLiteral("en-US"), "", "", "", {}, ""}, m_project);
        QCOMPARE(m_store->revision(), revision);
        QVERIFY(m_store->locale(m_project, "en-US"));

        // A new locale takes its local screenshots with it and keeps the uploaded ones.
        ScreenshotRecord *germanLocal = addShot("de local", std::nullopt, "APP_IPHONE_67", 0, "de.png");
        // addShot() creates en-US screenshots, so both are moved to German before the locale is
        // discarded. The local one at 0 is deleted, and the uploaded one then closes up from 1 to
        // 0.
        germanLocal->setLocaleCode("de-DE");
        ScreenshotRecord *germanUploaded = addShot("de uploaded", "d1", "APP_IPHONE_67", 1, "de2.png");
        germanUploaded->setLocaleCode("de-DE");
        // Kept by value, because the record itself is deleted by the discard and only its id can
        // be searched for afterwards.
        const QUuid localID = germanLocal->id();
        // A second record of the same code goes with the first.
        m_project->appendLocale(new LocaleRecord("de-DE", false, {{"name", "Zähler 2"}}));
        m_store->discard(change("de-DE/new"), m_project);
        QVERIFY(!m_store->locale(m_project, "de-DE"));
        const QList<ScreenshotRecord *> shots = m_project->screenshots();
        QVERIFY(std::none_of(shots.begin(), shots.end(), [&](const ScreenshotRecord *s) { return s->id() == localID; }));
        QVERIFY(shots.contains(germanUploaded));
        QCOMPARE(germanUploaded->order(), 0);
        // Already gone: the change record is still written.
        m_store->discard({"de-DE/new", PendingChange::Kind::newLocale(), QStringLiteral("de-DE"), "", "", "", {}, ""}, m_project);
        QCOMPARE(m_store->history(m_project).first()->field(), QStringLiteral("locale"));
        QCOMPARE(m_store->history(m_project).first()->before(), QStringLiteral("de-DE"));

        m_store->discard(change("staged/availability"), m_project);
        // Only the named staged write is taken out; the age rating stays staged.
        QCOMPARE(stagedWrites(m_project).size(), 1);
    }
};

// Runs the tests with a QCoreApplication, so no display is needed. The moc file has to be included
// below because a class with Q_OBJECT is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TestPendingChanges)
#include "tst_pendingchanges.moc"
