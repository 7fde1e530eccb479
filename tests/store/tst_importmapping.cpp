/*
 * Checks how a ProjectStore turns an ImportedListing into stored records, and how a later import
 * of the same app merges with them. Most tests build the listing() fixture, change some of its
 * fields, pass it to applyImport or linkApp, and then read back the project, its snapshots and its
 * change records. The snapshot left by one import is the baseline that the next one compares local
 * texts against, so the order of imports matters within a test. The last test gets its listing by
 * running Importer against a loopback server instead of using the fixture. The store lives in
 * memory and is opened anew for each test function and data row.
 */
#include "ChangeRecord.h"
#include "Clock.h"
#include "FakeASCAppModel.h"
#include "FakeAppStoreConnect.h"
#include "ASCClient.h"
#include "ASCCredentials.h"
#include "ImportMapping.h"
#include "ImportedSubmission.h"
#include "Importer.h"
#include "LocaleRecord.h"
#include "ModelContext.h"
#include "PendingChangeList.h"
#include "ProjectRecord.h"
#include "ProjectStore.h"
#include "ScreenshotRecord.h"
#include "SnapshotRecord.h"

#include <QCoroTask>
#include <QNetworkAccessManager>
#include <QTest>

namespace {

// Only %1 is filled in here, so templateURL keeps its {w}, {h} and {f} placeholders for the import
// to replace. The default size gives X1 the stored address ending in X1/1290x2796bb.png.
ImportedListing::Screenshot shot(const QString &id, qint64 width = 1290, qint64 height = 2796)
{
    ImportedListing::Screenshot s;
    s.id = id;
    s.fileName = id + QStringLiteral(".png");
    s.width = width;
    s.height = height;
    s.templateURL = QStringLiteral("https://img.example/%1/{w}x{h}bb.{f}").arg(id);
    return s;
}

// The name argument changes just the en-US text; the app's own name stays Tally. Callers get a
// value of their own and may alter it before applying it.
ImportedListing listing(const QString &name = QStringLiteral("Tally"))
{
    ImportedListing l;
    l.app = {QStringLiteral("A1"), QStringLiteral("Tally"), QStringLiteral("com.example.tally"), QStringLiteral("SKU"),
             QStringLiteral("en-US")};
    // The platform is written the way App Store Connect spells it, IOS; the project stores it as
    // iOS.
    l.version = {QStringLiteral("V1"), QStringLiteral("2.0"), QStringLiteral("IOS"), QStringLiteral("PREPARE_FOR_SUBMISSION"),
                 QStringLiteral("© 2026 Tally"), true, QString()};
    l.appInfoID = QStringLiteral("I1");
    l.primaryCategory = QStringLiteral("PRODUCTIVITY");
    // Texts not set on this locale, such as keywords, stay absent rather than empty. The tests
    // rely on that when they check what an import does with a missing text.
    ImportedListing::Locale en;
    en.code = QStringLiteral("en-US");
    en.versionLocalizationID = QStringLiteral("VL1");
    en.name = name;
    en.subtitle = QStringLiteral("Count things");
    // Position in the list decides the stored order: X1 gets 0 and X2 gets 1.
    en.screenshotSets = {{QStringLiteral("S1"), QStringLiteral("APP_IPHONE_67"), {shot("X1"), shot("X2")}}};
    l.locales = {en};
    // An empty list means that the items were read and there were none. No list at all would mean
    // that the read failed, and then the stored items are kept.
    l.commerce = QList<ImportedListing::CommerceItem>{};
    l.submission = ImportedListing::Submission(true, true);
    l.importedAt = QDateTime(QDate(2026, 3, 2), QTime(9, 0), Qt::UTC);
    return l;
}

} // namespace

// Qt Test runs init() and cleanup() around each test function and each data row. The clock is not
// set back between them, so advances add up over the run and tests may rely on differences in time
// only.
class TestImportMapping : public QObject
{
    Q_OBJECT

    ManualClock m_clock{QDateTime(QDate(2026, 3, 2), QTime(9, 0), Qt::UTC)};
    // Members are destroyed in reverse order, so the store goes before the clock it was opened
    // with.
    std::unique_ptr<ProjectStore> m_store;

private Q_SLOTS:
    void init()
    {
        ProjectStore::Opened opened = ProjectStore::openInMemory(m_clock);
        QVERIFY(opened);
        // The pointer can't be copied, so the result is moved from before its value is taken.
        m_store = std::move(opened).value();
    }

    void cleanup() { m_store.reset(); }

    void firstImportCreatesTheProject()
    {
        // Without a label of its own the import picks one: "Imported from App Store Connect" for a
        // new project, "Refreshed from App Store Connect" for a known one. The last argument
        // becomes the kind of the snapshot.
        const ImportOutcome outcome = m_store->applyImport(listing(), std::nullopt, QStringLiteral("baseline"));
        QVERIFY(outcome.project);
        QCOMPARE(m_store->projects().size(), 1);
        // A new project has no earlier text to differ from, so its first import reports no
        // changes.
        QVERIFY(outcome.changes.isEmpty());
        ProjectRecord *p = outcome.project;
        QCOMPARE(p->source(), QStringLiteral("connected"));
        QCOMPARE(p->platform(), QStringLiteral("iOS"));
        QCOMPARE(p->version(), QStringLiteral("2.0"));
        // The colour is worked out from the bundle ID, so renaming the app doesn't alter it.
        QCOMPARE(p->colorHex(), projectColorHex(QStringLiteral("com.example.tally")));
        QCOMPARE(p->isFirstVersion(), false);
        QCOMPARE(p->copyright(), QStringLiteral("© 2026 Tally"));
        QCOMPARE(p->snapshots().size(), 1);
        QCOMPARE(p->snapshots().first()->label(), QStringLiteral("Imported from App Store Connect"));
        QCOMPARE(p->snapshots().first()->kind(), QStringLiteral("baseline"));
        const std::optional<ListingSnapshot> baseline = baselineSnapshot(p);
        QVERIFY(baseline);
        // The fixture sets only a name and a subtitle, yet the snapshot has nine entries for the
        // locale: absent texts are kept as empty ones. The count is what proves this, since
        // value() gives an empty string for a missing key too.
        QCOMPARE(baseline->locales.value("en-US").size(), 9);
        QCOMPARE(baseline->locales.value("en-US").value("keywords"), QString());
        QCOMPARE(m_store->value(p, ListingFieldKey::name, "en-US"), QStringLiteral("Tally"));

        const QList<ScreenshotRecord *> shots = p->screenshots();
        QCOMPARE(shots.size(), 2);
        QCOMPARE(shots.at(1)->order(), 1);
        QCOMPARE(shots.at(1)->appleOrder(), std::optional<qint64>(1));
        // The template is filled with the screenshot's own width and height and with png as the
        // format.
        QCOMPARE(shots.at(0)->remoteURL(), std::optional<QString>("https://img.example/X1/1290x2796bb.png"));
        QCOMPARE(shots.at(0)->setID(), std::optional<QString>("S1"));
    }

    void colours_data()
    {
        QTest::addColumn<QString>("bundleID");
        QTest::addColumn<QString>("colour");
        // The row names carry the arithmetic. 5381 = 672 × 8 + 5, so an empty ID picks index 5.
        // For "a", whose byte is 97, 5381 × 33 + 97 = 177670 = 22208 × 8 + 6, so it picks index 6.
        QTest::newRow("empty: 5381 mod 8 = 5") << "" << "#FFC21A";
        QTest::newRow("one byte: 177670 mod 8 = 6") << "a" << "#7B3FD1";
    }
    void colours()
    {
        QFETCH(QString, bundleID);
        QFETCH(QString, colour);
        QCOMPARE(projectColorHex(bundleID), colour);
    }

    void longBundleIDWrapsWithoutFault()
    {
        // 64-bit wrap-around: a long identifier must still land in the palette.
        const QString colour = projectColorHex(QString(500, QLatin1Char('z')));
        // Any palette entry passes; the point is that 500 rounds of overflow still give a colour.
        QVERIFY(colour.startsWith('#'));
    }

    void platforms_data()
    {
        QTest::addColumn<QString>("asc");
        QTest::addColumn<QString>("stored");
        QTest::newRow("iOS") << "IOS" << "iOS";
        QTest::newRow("macOS") << "MAC_OS" << "macOS";
        QTest::newRow("tvOS") << "TV_OS" << "tvOS";
        QTest::newRow("visionOS") << "VISION_OS" << "visionOS";
        // A platform the mapping doesn't know is stored as it came instead of being dropped or
        // refused.
        QTest::newRow("unknown kept") << "WATCH_OS" << "WATCH_OS";
    }
    void platforms()
    {
        QFETCH(QString, asc);
        QFETCH(QString, stored);
        QCOMPARE(platformDisplayName(asc), stored);
    }

    // local text, baseline text (or none), imported text → stored text, change note
    void reimportMerge_data()
    {
        QTest::addColumn<QString>("local");
        QTest::addColumn<std::optional<QString>>("base");
        QTest::addColumn<QString>("imported");
        QTest::addColumn<QString>("stored");
        // An empty note stands for "no change record expected", not for a record with an empty
        // note.
        QTest::addColumn<QString>("note");
        const QString changed = QStringLiteral("Changed in App Store Connect");
        const QString conflict = QStringLiteral("Changed in App Store Connect while you had a local draft. Your draft: Mine");
        using O = std::optional<QString>;
        // A local text equal to the baseline is no draft, so the imported text replaces it and the
        // note mentions no conflict.
        QTest::newRow("no draft, App Store Connect changed") << "Old" << O("Old") << "New" << "New" << changed;
        QTest::newRow("no draft, nothing changed") << "Old" << O("Old") << "Old" << "Old" << "";
        // The import equals the baseline, so only the local side has moved and the draft stays.
        QTest::newRow("draft, App Store Connect unchanged") << "Mine" << O("Old") << "Old" << "Mine" << "";
        // Both sides moved away from the baseline but to the same text, so there is nothing to
        // record.
        QTest::newRow("draft equals the change") << "Mine" << O("Old") << "Mine" << "Mine" << "";
        // App Store Connect wins a conflict. The draft is replaced in the stored text and lives on
        // in the change record, which is why the note quotes it.
        QTest::newRow("conflict") << "Mine" << O("Old") << "New" << "New" << conflict;
        // With no baseline nothing shows that the local text is unedited, so it is treated as a
        // draft that must not vanish without a note.
        QTest::newRow("no baseline: local text is a draft") << "Mine" << O() << "New" << "New" << conflict;
        QTest::newRow("absent import is empty text") << "Old" << O("Old") << "" << "" << changed;
        // The local name spells é as e followed by the combining accent U+0301. Texts that differ
        // only in this way count as equal, so the row expects neither a draft nor a change.
        QTest::newRow("canonically equal texts") << QString::fromUtf8("Cafe\u0301") << O(QString::fromUtf8("Café")) << "Café"
                                                 << "Café" << "";
    }
    void reimportMerge()
    {
        QFETCH(QString, local);
        QFETCH(std::optional<QString>, base);
        QFETCH(QString, imported);
        QFETCH(QString, stored);
        QFETCH(QString, note);

        // The first import exists to create the baseline. When the row has none, "Seed" is just a
        // filler and the snapshots are deleted again below.
        ProjectRecord *p = m_store->applyImport(listing(base.value_or("Seed")), std::nullopt, "baseline").project;
        if (!base) {
            for (SnapshotRecord *s : p->snapshots())
                m_store->context()->deleteRecord(s);
            m_store->save();
        }
        LocaleRecord *en = m_store->locale(p, "en-US");
        // setValues() takes the whole map, so the other texts are read first and written back
        // along with the new name.
        QMap<QString, QString> values = en->values();
        values.insert("name", local);
        en->setValues(values);
        m_clock.advance(60);

        ImportedListing again = listing(imported);
        // An empty column is turned into an absent name, so that row tests a missing text rather
        // than one that is present and empty.
        if (imported.isEmpty())
            again.locales[0].name.reset();
        const ImportOutcome outcome = m_store->applyImport(again, std::nullopt, "baseline");
        // The import must find the existing project by its app and update it; a second project
        // would fail here.
        QCOMPARE(outcome.project, p);
        QCOMPARE(m_store->value(p, ListingFieldKey::name, "en-US"), stored);
        QList<ChangeRecord *> nameChanges;
        for (ChangeRecord *c : outcome.changes) {
            if (c->field() == "name")
                nameChanges.append(c);
        }
        QCOMPARE(nameChanges.size(), note.isEmpty() ? 0 : 1);
        if (!note.isEmpty()) {
            QCOMPARE(nameChanges.first()->note(), std::optional<QString>(note));
            // The record's old text is what the user had locally, "Mine" in the conflict rows, and
            // not the baseline's "Old".
            QCOMPARE(nameChanges.first()->before(), local);
            QCOMPARE(nameChanges.first()->actor(), QStringLiteral("import"));
            QCOMPARE(nameChanges.first()->localeCode(), std::optional<QString>("en-US"));
        }
        // Rows that expect no change record get here too: a refresh leaves a snapshot even when
        // the name stayed the same.
        QCOMPARE(p->snapshots().last()->label(), QStringLiteral("Refreshed from App Store Connect"));
    }

    void reimportRefreshesAppLevelFieldsAndScreenshots()
    {
        ProjectRecord *p = m_store->applyImport(listing(), std::nullopt, "baseline").project;
        // A screenshot added on this computer, and an imported one with a local file.
        p->appendScreenshot(new ScreenshotRecord(std::nullopt, "en-US", "APP_IPHONE_67", 2, 1290, 2796, "local.png", std::nullopt));
        // X1 is also in the second import, so its record must survive that import along with this
        // path.
        p->screenshots().at(0)->setOriginalPath(QStringLiteral("P/X1.enc"));
        auto *fr = new LocaleRecord("fr-FR", false, {{"name", "Compteur"}});
        p->appendLocale(fr);
        m_store->save();

        ImportedListing again = listing();
        again.primaryCategory = QStringLiteral("UTILITIES");
        again.secondaryCategory = QStringLiteral("PRODUCTIVITY");
        again.version.copyright = std::nullopt;
        // X3 is new, X1 moves from position 0 to 1 and X2 is gone.
        again.locales[0].screenshotSets[0].screenshots = {shot("X3"), shot("X1")};
        const ImportOutcome outcome = m_store->applyImport(again, QStringLiteral("Applied to App Store Connect"), "applied");

        QCOMPARE(p->primaryCategory(), std::optional<QString>("UTILITIES"));
        QCOMPARE(p->copyright(), QString());
        QStringList fields;
        for (ChangeRecord *c : outcome.changes) {
            fields.append(c->field());
            if (c->field() == "category") {
                // The category belongs to the app and not to a language, so its record has no
                // locale code.
                QVERIFY(!c->localeCode());
                QCOMPARE(c->before(), QStringLiteral("PRODUCTIVITY"));
                // Primary and secondary are joined into one text. The old text has no separator
                // because there was no secondary category then.
                QCOMPARE(c->after(), QStringLiteral("UTILITIES · PRODUCTIVITY"));
            }
        }
        // The list is exact: the screenshots changed as well, but that gives no change record.
        QCOMPARE(fields, (QStringList{"category", "copyright"}));

        QStringList shots;
        for (ScreenshotRecord *s : p->screenshots())
            shots.append(s->ascID().value_or("local") + QString::number(s->order()));
        // Each entry is the ID followed by the order, so X11 is X1 at 1 and X30 is X3 at 0. X1
        // keeps its record and its place in the list, X2 is removed, the local one is untouched,
        // and X3 is appended although its order is lowest.
        QCOMPARE(shots, (QStringList{"X11", "local2", "X30"}));
        QCOMPARE(p->screenshots().at(0)->originalPath(), std::optional<QString>("P/X1.enc"));
        // Locales the import lacks are never touched.
        QCOMPARE(m_store->value(p, ListingFieldKey::name, "fr-FR"), QStringLiteral("Compteur"));
        QCOMPARE(p->snapshots().last()->kind(), QStringLiteral("applied"));
        QCOMPARE(p->snapshots().last()->label(), QStringLiteral("Applied to App Store Connect"));
    }

    void olderProjectReceivesTheImport()
    {
        ProjectRecord *first = m_store->applyImport(listing(), std::nullopt, "baseline").project;
        m_clock.advance(10);
        auto *second = m_store->context()->insert(new ProjectRecord("Copy", "iOS", "1.0", "#000000", "en-US", "connected",
                                                                    false, "", {}, m_clock.now()));
        // Both projects now claim app A1. The import must go to the one created first.
        second->setAscAppID(QStringLiteral("A1"));
        m_store->save();
        QCOMPARE(m_store->applyImport(listing(), std::nullopt, "baseline").project, first);
    }

    void unknownCommerceKeepsStoredItems()
    {
        ImportedListing l = listing();
        ImportedListing::CommerceItem item{"C1", "Pro", "com.example.pro", "inAppPurchase", "APPROVED", std::nullopt};
        l.commerce = QList<ImportedListing::CommerceItem>{item};
        ProjectRecord *p = m_store->applyImport(l, std::nullopt, "baseline").project;
        l.commerce = std::nullopt; // its read failed
        m_store->applyImport(l, std::nullopt, "baseline");
        QCOMPARE(importedCommerceItems(*p), QList<ImportedListing::CommerceItem>{item});
        // Stored data that is no valid JSON reads as an empty list, so callers get no error from
        // it.
        p->setCommerceData(QByteArray("{not json"));
        QVERIFY(importedCommerceItems(*p).isEmpty());
    }

    void unreadSubmissionFactsKeepTheirStoredValues()
    {
        ImportedListing l = listing();
        l.submission.basePrice = QStringLiteral("0.99");
        l.submission.buildVersion = QStringLiteral("41");
        ProjectRecord *p = m_store->applyImport(l, std::nullopt, "baseline").project;
        l.submission.basePrice.reset();
        l.submission.buildVersion.reset();
        // Both facts are absent, but just basePrice is listed as unread. It therefore keeps 0.99,
        // while buildVersion counts as read and is cleared.
        l.unreadFacts = {QStringLiteral("basePrice")};
        m_store->applyImport(l, std::nullopt, "baseline");
        const std::optional<ImportedListing::Submission> stored = importedSubmission(*p);
        QVERIFY(stored);
        QCOMPARE(stored->basePrice, std::optional<QString>("0.99"));
        QVERIFY(!stored->buildVersion); // read and found absent
    }

    void linkKeepsLocalTextsAndRecordsOneChange()
    {
        auto *p = m_store->context()->insert(new ProjectRecord("Local", "iOS", "1.0", "#000000", "en-US", "prePublish", true,
                                                               "© Me", {}, m_clock.now()));
        // The two texts show both sides of the link rule: a local text that isn't empty stays, an
        // empty one is filled from the app.
        p->appendLocale(new LocaleRecord("en-US", true, {{"name", "My Tally"}, {"keywords", ""}}));
        p->setCommerceData(QByteArray("[]"));
        m_store->save();

        ImportedListing l = listing();
        l.locales[0].keywords = QStringLiteral("count,tally");
        l.locales[0].promotionalText = QStringLiteral("");
        ImportedListing::Locale de;
        de.code = "de-DE";
        de.name = QStringLiteral("Zähler");
        l.locales.append(de);
        QVERIFY(m_store->linkApp(p, l));

        QCOMPARE(p->source(), QStringLiteral("connected"));
        QCOMPARE(p->ascAppID(), std::optional<QString>("A1"));
        QCOMPARE(p->name(), QStringLiteral("Local"));
        QCOMPARE(p->copyright(), QStringLiteral("© Me"));
        QCOMPARE(m_store->value(p, ListingFieldKey::name, "en-US"), QStringLiteral("My Tally"));
        QCOMPARE(m_store->value(p, ListingFieldKey::keywords, "en-US"), QStringLiteral("count,tally"));
        // An empty imported text adds no key where the local locale had none. value() couldn't
        // show this, so the map itself is asked.
        QVERIFY(!m_store->locale(p, "en-US")->values().contains("promotionalText"));
        QCOMPARE(m_store->value(p, ListingFieldKey::name, "de-DE"), QStringLiteral("Zähler"));
        // A locale known only to App Store Connect is created, but the project's primary locale
        // stays the one it had.
        QCOMPARE(m_store->locale(p, "de-DE")->isPrimary(), false);
        // Filling in keywords and adding German make no records of their own; the link is the
        // single entry.
        QCOMPARE(p->changes().size(), 1);
        ChangeRecord *change = p->changes().first();
        QCOMPARE(change->field(), QStringLiteral("app"));
        QCOMPARE(change->before(), QString());
        QCOMPARE(change->after(), QStringLiteral("com.example.tally"));
        QCOMPARE(change->actor(), QStringLiteral("you"));
        QCOMPARE(change->note(), std::optional<QString>("Linked to App Store Connect app Tally (com.example.tally)"));
        QCOMPARE(p->snapshots().last()->label(), QStringLiteral("Linked to App Store Connect"));
        // The snapshot holds App Store Connect's name, so the local one is a pending change.
        QCOMPARE(baselineSnapshot(p)->locales.value("en-US").value("name"), QStringLiteral("Tally"));
        QCOMPARE(p->commerceData(), std::optional<QByteArray>("[]"));
    }

    void linkRefusesAnAppAnotherProjectHolds()
    {
        ProjectRecord *imported = m_store->applyImport(listing(), std::nullopt, "baseline").project;
        auto *local = m_store->context()->insert(new ProjectRecord("Local", "iOS", "1.0", "#000000", "en-US", "prePublish",
                                                                   true, "", {}, m_clock.now()));
        m_store->save();
        const Expected<void, LinkRefusal> linked = m_store->linkApp(local, listing());
        QVERIFY(!linked);
        QCOMPARE(linked.error().message(),
                 QStringLiteral("“Tally” is already linked to this App Store Connect app. Open that project, or remove its link first."));
        // A refused link must leave no trace, neither the app ID nor a change record.
        QVERIFY(!local->ascAppID());
        QVERIFY(local->changes().isEmpty());
        // Linking the project that already holds the app again is allowed.
        QVERIFY(m_store->linkApp(imported, listing()));
    }

    void realisticImportFromTheLoopbackPeer()
    {
        FakeAppStoreConnect server;
        QVERIFY(server.start());
        FakeASCAppModel model;
        model.install(server);
        const QString appID = model.addRealisticApp();
        const auto credentials = ASCCredentials::validated(server.issuerID(), server.keyID(),
                                                           QString::fromLatin1(server.privateKeyPem()));
        QVERIFY(credentials);
        QNetworkAccessManager network;
        ASCClient client(credentials.value(), &network, server.baseURL());
        Importer importer(client, &m_clock);
        // waitFor runs an event loop until the coroutine ends, so the test can use its result on
        // the next line.
        const auto result = QCoro::waitFor(importer.run(appID, [](Importer::Stage) {}));
        QVERIFY(result);
        // This refers into the result, which must stay alive to the end of the test.
        const ImportedListing &read = result.value();

        const ImportOutcome first = m_store->applyImport(read, std::nullopt, "baseline");
        ProjectRecord *p = first.project;
        QCOMPARE(p->locales().size(), read.locales.size());
        // Screenshots are counted over all locales and sets, because the project keeps them in one
        // flat list.
        qsizetype shots = 0;
        for (const ImportedListing::Locale &locale : read.locales) {
            for (const ImportedListing::ScreenshotSet &set : locale.screenshotSets)
                shots += set.screenshots.size();
            QCOMPARE(m_store->value(p, ListingFieldKey::description, locale.code), locale.description.value_or(QString()));
        }
        QCOMPARE(p->screenshots().size(), shots);
        QCOMPARE(baselineSnapshot(p)->locales.size(), read.locales.size());

        // A local draft and an App Store Connect edit of the same field: one conflict, noted.
        const QString code = read.locales.first().code;
        // The edit must come between the two imports: it makes the local text differ from the
        // baseline, and the changed import then moves the other side.
        m_store->edit(QStringLiteral("My draft"), ListingFieldKey::subtitle, p, code, "user");
        ImportedListing changed = read;
        changed.locales[0].subtitle = QStringLiteral("Their edit");
        const ImportOutcome second = m_store->applyImport(changed, std::nullopt, "baseline");
        QCOMPARE(second.changes.size(), 1);
        QCOMPARE(second.changes.first()->note(),
                 std::optional<QString>("Changed in App Store Connect while you had a local draft. Your draft: My draft"));
        // One snapshot for each import; the edit in between adds none.
        QCOMPARE(p->snapshots().size(), 2);
    }
};

// The main function sets up an application without a GUI, which is enough for the event loop that
// the coroutines need. The moc file is included below because the Q_OBJECT class is defined in
// this source file.
QTEST_GUILESS_MAIN(TestImportMapping)
#include "tst_importmapping.moc"
