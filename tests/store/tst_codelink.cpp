/*
 * Checks how a project takes in facts from a linked code folder and from fastlane metadata, and
 * how those facts feed other parts of the app. Some tests store a hand-built CodeScan on the
 * project and read back devices, audit facts or assistant facts; others scan real or temporary
 * folders. Linking and rescanning are coroutines, so the tests wait for them to finish before
 * looking at the project. The fastlane and link tests write through the store, and some of them
 * also check the change records left behind, including the actor and note. They share a fresh
 * in-memory project whose primary locale, en-US, already has a support and a privacy link.
 */
#include "ChangeRecord.h"
#include "Clock.h"
#include "CodeFacts.h"
#include "CodeLink.h"
#include "CodeScanner.h"
#include "Devices.h"
#include "LocaleLinks.h"
#include "LocaleRecord.h"
#include "ModelContext.h"
#include "ProjectRecord.h"
#include "ProjectStore.h"
#include "ScreenshotRecord.h"
#include "TestData.h"

#include <QCoroTask>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Creates the parent directories first, because opening a file for writing does not. The file is
// closed when the function returns, so a scan started afterwards sees the full content. A failed
// QVERIFY marks the test as failed but returns only from this helper.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// The text is optional so that a test can tell an unset text from an empty one: passing QString()
// gives a text that is set but empty.
CodeScan::Permission permission(const QString &key, const QString &label, std::optional<QString> text, QStringList evidence)
{
    return CodeScan::Permission{key, label, std::move(text), std::move(evidence)};
}

} // namespace

class TestCodeLink : public QObject
{
    Q_OBJECT

    ManualClock m_clock{QDateTime(QDate(2026, 3, 2), QTime(9, 0), Qt::UTC)};
    std::unique_ptr<ProjectStore> m_store;
    // Borrowed from the context of m_store, which has to outlive it.
    ProjectRecord *m_project = nullptr;

    // Base for hand-built scans of a recognised Xcode project. Tests fill in the fields they need,
    // and codeFacts() later changes the kind.
    CodeScan scan()
    {
        CodeScan s;
        s.scannedAt = m_clock.now();
        s.kind = QStringLiteral("xcode");
        return s;
    }

private Q_SLOTS:
    void init()
    {
        ProjectStore::Opened opened = ProjectStore::openInMemory(m_clock);
        // Must come before value() is taken. If opening fails, init() ends here and Qt Test does
        // not run the test function.
        QVERIFY(opened);
        m_store = std::move(opened).value();
        m_project = m_store->context()->insert(
            new ProjectRecord("Tally", "iOS", "1.0", "#2F9BFF", "en-US", "prePublish", true, "", {}, m_clock.now()));
        // localeLinks() and the fastlane tests copy these two links to new locales, and no name is
        // set, so an imported name counts as a change.
        m_project->appendLocale(new LocaleRecord("en-US", true, {{"supportURL", "https://tally.app/help"},
                                                                 {"privacyPolicyURL", "https://tally.app/privacy"}}));
        m_store->save();
    }

    void cleanup()
    {
        m_project = nullptr;
        m_store.reset();
    }

    // --- devices --------------------------------------------------------------------------------

    void devices()
    {
        // With no shots, scan or chosen list, an iOS project falls back to iPhone, and the source
        // says that this is not known.
        QCOMPARE(projectDevices(*m_project), (ProjectDevices{{DeviceFamily::iPhone}, DeviceSource::unknown}));
        QCOMPARE(label(DeviceSource::unknown), QStringLiteral("not known yet"));

        // The iPad shot is added before the iPhone one, but the expected list starts with iPhone.
        // The third shot, a desktop one without an id, adds no family.
        m_project->appendScreenshot(new ScreenshotRecord("a", "en-US", "APP_IPAD_PRO_3GEN_129", 0, 1, 1, {}, {}));
        m_project->appendScreenshot(new ScreenshotRecord("b", "en-US", "APP_IPHONE_65", 0, 1, 1, {}, {}));
        m_project->appendScreenshot(new ScreenshotRecord(std::nullopt, "en-US", "APP_DESKTOP", 0, 1, 1, {}, {}));
        QCOMPARE(projectDevices(*m_project),
                 (ProjectDevices{{DeviceFamily::iPhone, DeviceFamily::iPad}, DeviceSource::appStoreConnect}));

        CodeScan s = scan();
        // A scan takes precedence over the screenshots, which shows only in the source as the
        // families are the same. "Car" is not a known family and is dropped.
        s.deviceFamilies = {"iPad", "iPhone", "Car"};
        setCodeScan(*m_project, s);
        QCOMPARE(projectDevices(*m_project), (ProjectDevices{{DeviceFamily::iPhone, DeviceFamily::iPad}, DeviceSource::xcode}));

        // "Mac" is no choice for this iOS project, so the list has no usable entry and the scan
        // still decides. In "iPhone,,Mac" the blank and the Mac are skipped, one entry remains,
        // and the source becomes the user.
        m_project->setDeviceList(QStringLiteral("Mac"));
        QCOMPARE(projectDevices(*m_project).source, DeviceSource::xcode);
        m_project->setDeviceList(QStringLiteral("iPhone,,Mac"));
        QCOMPARE(projectDevices(*m_project), (ProjectDevices{{DeviceFamily::iPhone}, DeviceSource::user}));
        // The chosen order is kept, both in the stored text and in the families read back.
        setDevices(*m_store, {DeviceFamily::iPad, DeviceFamily::iPhone}, m_project);
        QCOMPARE(m_project->deviceList(), std::optional<QString>("iPad,iPhone"));
        QCOMPARE(projectDevices(*m_project), (ProjectDevices{{DeviceFamily::iPad, DeviceFamily::iPhone}, DeviceSource::user}));
        // Clearing the choice stores an empty string, not an unset value. It counts as no choice,
        // so the scan decides again.
        setDevices(*m_store, {}, m_project);
        QCOMPARE(m_project->deviceList(), std::optional<QString>(""));
        QCOMPARE(projectDevices(*m_project).source, DeviceSource::xcode);
    }

    void platformAloneGivesAppStoreConnectSource()
    {
        // Unlike the iOS project above, a macOS one needs neither shots nor a scan: the platform
        // alone settles the family, and the source is not unknown.
        m_project->setPlatform(QStringLiteral("macOS"));
        QCOMPARE(projectDevices(*m_project), (ProjectDevices{{DeviceFamily::mac}, DeviceSource::appStoreConnect}));
    }

    // --- code facts -----------------------------------------------------------------------------

    void codeFacts()
    {
        QVERIFY(!codeAuditInput(*m_project));
        // Stored data that does not parse is treated like no scan at all, so the caller gets an
        // empty result and no error.
        m_project->setCodeScanData(QByteArray("{\"broken\":"));
        QVERIFY(!codeAuditInput(*m_project));

        m_project->appendLocale(new LocaleRecord("de-DE", false, {}));
        CodeScan s = scan();
        s.deviceFamilies = {"Mac", "iPad"};
        s.displayName = QStringLiteral("Tally");
        s.iconHasAlpha = true;
        // "en" is covered by the store's en-US and "de-DE" by the locale added above. "fr" and
        // "fr-CA" have no counterpart, and both are reported.
        s.languages = {"en", "de-DE", "fr", "fr-CA"};
        s.marketingVersion = QStringLiteral("1.1");
        // Both purpose texts are set but empty. Only the camera permission has evidence of use, so
        // it alone is reported as missing, with the first of its three evidence entries.
        s.permissions = {permission("NSCameraUsageDescription", "Camera", QString(), {"AVCaptureDevice · A.swift", "b", "c"}),
                         permission("NSUserTrackingUsageDescription", "Tracking", QString(), {})};
        s.requiredReasonAPIs = {{"NSPrivacyAccessedAPICategoryUserDefaults", {"UserDefaults · A.swift"}},
                                {"NSPrivacyAccessedAPICategoryFileTimestamp", {}}};
        s.signInHints = {"a", "b", "c", "d", "e"};
        s.storeKit = {CodeScan::StoreKitProduct{"com.tally.pro", "NonConsumable", "Pro", {}, {}, {}}};
        setCodeScan(*m_project, s);

        std::optional<AuditInput::Code> code = codeAuditInput(*m_project);
        QVERIFY(code);
        QCOMPARE(code->deviceFamilies, (QStringList{"Mac", "iPad"}));
        QCOMPARE(code->iconHasAlpha, true);
        QCOMPARE(code->missingPurpose.size(), 1);
        QCOMPARE(code->missingPurpose.first().evidence, QStringLiteral("AVCaptureDevice · A.swift"));
        // Here an entry without evidence still counts, unlike a permission. The file timestamp
        // category comes first in the result although it was listed second, and its evidence is
        // empty.
        QCOMPARE(code->undeclaredReasonAPIs.size(), 2);
        QCOMPARE(code->undeclaredReasonAPIs.first().label,
                 CodeScan::apiCategoryTitle(u"NSPrivacyAccessedAPICategoryFileTimestamp"));
        QCOMPARE(code->undeclaredReasonAPIs.first().evidence, QString());
        QCOMPARE(code->hasPrivacyManifest, false);
        QCOMPARE(code->languagesMissingFromStore, (QStringList{"fr", "fr-CA"}));
        QVERIFY(!code->versionMismatch); // not linked to App Store Connect
        // The product in the scan is reported only once the project has an App Store Connect app
        // id, as the second half shows.
        QVERIFY(code->storeKitMissingInASC.isEmpty());
        // Five hints went in, but only the first three are passed on, each with the "Found: "
        // prefix.
        QCOMPARE(code->signInWithoutDemo, (QStringList{"Found: a", "Found: b", "Found: c"}));
        QCOMPARE(code->encryptionUndeclared, true);

        // With an app id and an editable version, the scan can be compared with the store: code
        // version 1.1 against project version 1.0, and the StoreKit product against the products
        // known there.
        m_project->setAscAppID(QStringLiteral("A1"));
        m_project->setAscVersionEditable(true);
        m_project->setSubmissionData(QByteArray(R"({"everReleased":true,"isUpdate":true,"demoAccountRequired":true})"));
        s.deviceFamilies = {"Mac"};
        s.kind = QStringLiteral("unknown");
        // The change to s reaches the project only through this call. The scan still has
        // iconHasAlpha set, yet the input now reports false, since the families, the kind and the
        // store state differ from the first call. The sign-in hints are gone too, now that the
        // submission data asks for a demo account.
        setCodeScan(*m_project, s);
        code = codeAuditInput(*m_project);
        QCOMPARE(code->iconHasAlpha, false);
        QCOMPARE(code->versionMismatch->code, QStringLiteral("1.1"));
        QCOMPARE(code->versionMismatch->store, QStringLiteral("1.0"));
        QCOMPARE(code->storeKitMissingInASC, (QStringList{"com.tally.pro"}));
        QVERIFY(code->signInWithoutDemo.isEmpty());
        QCOMPARE(code->encryptionUndeclared, false);
    }

    // --- code folder ----------------------------------------------------------------------------

    void linkRescanAndUnlink()
    {
        QTemporaryDir dir;
        const QString folder = TestData::path(QStringLiteral("xcode-projects/Dimillian__IcySky"));
        // waitFor() runs an event loop until the coroutine is done, so the project can be
        // inspected right after it.
        const auto linked = QCoro::waitFor(CodeFolder::link(folder, m_project, *m_store));
        QVERIFY2(linked, linked ? "" : qPrintable(linked.error().message()));
        QCOMPARE(m_project->codePath(), std::optional<QString>(QFileInfo(folder).absoluteFilePath()));
        // The scan read back from the project must equal the returned one, which also checks that
        // it survives being stored.
        QCOMPARE(codeScan(*m_project), linked.value());
        QVERIFY(linked->kind != QLatin1String("unknown"));
        // A pre-publish project takes the scan's identity.
        if (linked->marketingVersion)
            QCOMPARE(m_project->version(), *linked->marketingVersion);
        QCOMPARE(m_project->bundleID(), linked->bundleID);
        // The display name comes first, and the product name is used only when there is none. The
        // result becomes the en-US listing name, recorded as a change by "code".
        const std::optional<QString> name = linked->displayName ? linked->displayName : linked->productName;
        QVERIFY(name);
        QCOMPARE(m_store->value(m_project, ListingFieldKey::name, "en-US"), *name);
        QCOMPARE(m_project->changes().last()->actor(), QStringLiteral("code"));
        QCOMPARE(m_project->changes().last()->note(), std::optional<QString>("from your Xcode project"));

        // Target and store icon are set before unlinking to show what survives. Bookmark, path and
        // scan are cleared, while the target stays and the icon now comes from the store icon.
        m_project->setCodeTarget(QStringLiteral("Target"));
        m_project->setStoreIconData(QByteArray("store icon"));
        unlinkCodeFolder(m_project, *m_store);
        QVERIFY(!m_project->codeBookmark());
        QVERIFY(!m_project->codePath());
        QVERIFY(!codeScan(*m_project));
        QCOMPARE(iconData(*m_project), std::optional<QByteArray>("store icon"));
        QCOMPARE(m_project->codeTarget(), std::optional<QString>("Target"));

        // Without a link, rescanning reports notLinked, an error distinct from the one for a
        // folder that has disappeared.
        const auto unlinked = QCoro::waitFor(CodeFolder::rescan(m_project, *m_store));
        QCOMPARE(unlinked.error().code, CodeFolderError::Code::notLinked);
    }

    void vanishedFolderFailsAndChangesNothing()
    {
        QTemporaryDir dir;
        const QString folder = dir.filePath("app");
        writeFile(folder + "/App/Info.plist", "<plist version=\"1.0\"><dict/></plist>");
        QVERIFY(QCoro::waitFor(CodeFolder::link(folder, m_project, *m_store)));
        // Kept from before the folder is deleted, to show below that a failed rescan leaves the
        // last good scan in place.
        const std::optional<QByteArray> stored = m_project->codeScanData();
        QVERIFY(QDir(folder).removeRecursively());
        const auto rescanned = QCoro::waitFor(CodeFolder::rescan(m_project, *m_store));
        QVERIFY(!rescanned);
        QCOMPARE(rescanned.error().code, CodeFolderError::Code::missing);
        QCOMPARE(m_project->codeScanData(), stored);
        // Linking a path that does not exist fails with the same error as rescanning one.
        QCOMPARE(QCoro::waitFor(CodeFolder::link(folder, m_project, *m_store)).error().code, CodeFolderError::Code::missing);
    }

    void assistantFactsComeOnce()
    {
        CodeScan s = scan();
        s.displayName = QStringLiteral("Tally");
        s.permissions = {permission("NSCameraUsageDescription", "Camera", "Scan receipts", {"x"})};
        setCodeScan(*m_project, s);
        const QStringList scanFacts = codeScan(*m_project)->facts();
        QVERIFY(!scanFacts.isEmpty());
        // One fact appears twice and another is also found by the scan. The result names each
        // once, own facts first, then the remaining scan facts in their order.
        m_project->setFacts({"Own fact", scanFacts.first(), "Own fact"});
        QCOMPARE(assistantFacts(*m_project), QStringList{"Own fact"} + scanFacts);
        // With scan facts switched off, the first scan fact is still there because the project
        // lists it as its own. The duplicate is still removed.
        m_project->setCodeFactsForNobi(false);
        QCOMPARE(assistantFacts(*m_project), (QStringList{"Own fact", scanFacts.first()}));
    }

    // --- locale links and fastlane --------------------------------------------------------------

    void localeLinks()
    {
        QVERIFY(missingLinkFields(*m_store, m_project, "en-US").isEmpty());
        // A single space counts as a written privacy link, so only the support link is missing,
        // and copying fills one field without touching the other.
        m_project->appendLocale(new LocaleRecord("fr-FR", false, {{"privacyPolicyURL", " "}}));
        QCOMPARE(missingLinkFields(*m_store, m_project, "fr-FR"), QList<ListingFieldKey>{ListingFieldKey::supportURL});
        QCOMPARE(copyLinksFromPrimary(*m_store, m_project, "fr-FR"), 1);
        QCOMPARE(m_store->value(m_project, ListingFieldKey::supportURL, "fr-FR"), QStringLiteral("https://tally.app/help"));
        QCOMPARE(m_project->changes().last()->actor(), QStringLiteral("velmo"));
        QCOMPARE(m_project->changes().last()->note(), std::optional<QString>("Same link as en-US"));
        // Nothing is missing after the first copy, so a repeated call makes no change.
        QCOMPARE(copyLinksFromPrimary(*m_store, m_project, "fr-FR"), 0);
    }

    // Accepted are "default" and language codes, alone or followed by a region in either case, a
    // script, or a numeric area such as 419. Names with underscores, plain words such as
    // "screenshots" and ".." are refused.
    void localeFolderNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("locale");
        QTest::newRow("default") << "default" << true;
        QTest::newRow("language") << "ja" << true;
        QTest::newRow("region") << "pt-BR" << true;
        QTest::newRow("script") << "zh-Hans" << true;
        QTest::newRow("area") << "es-419" << true;
        QTest::newRow("lower-case region") << "en-us" << true;
        QTest::newRow("review information") << "review_information" << false;
        QTest::newRow("trade contact") << "trade_representative_contact_information" << false;
        QTest::newRow("screenshots") << "screenshots" << false;
        QTest::newRow("dots") << ".." << false;
    }
    void localeFolderNames()
    {
        QFETCH(QString, name);
        QFETCH(bool, locale);
        QCOMPARE(isFastlaneLocaleFolder(name), locale);
    }

    void fastlaneFromRealFolders_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("keywordsFile");
        QTest::newRow("default folder") << "Antidote-for-Tox__Antidote" << "fr-FR" << "fastlane/metadata/fr-FR/keywords.txt";
        QTest::newRow("over-long keywords") << "Automattic__simplenote-ios" << "sv" << "fastlane/metadata/sv/keywords.txt";
    }
    void fastlaneFromRealFolders()
    {
        QFETCH(QString, folder);
        QFETCH(QString, locale);
        QFETCH(QString, keywordsFile);
        const QString root = TestData::path("fastlane-metadata/" + folder);
        const CodeScan s = CodeScanner::scan(root);
        QVERIFY(s.fastlane);

        const FastlaneImport first = importFastlane(*m_store, m_project, *s.fastlane);
        QVERIFY(first.changes > 0);
        // Checks both sides of the split: no skipped folder has a valid locale name, and no locale
        // of the project came from an invalid one.
        for (const QString &skipped : first.skippedFolders)
            QVERIFY(!isFastlaneLocaleFolder(skipped));
        for (LocaleRecord *record : m_project->locales())
            QVERIFY2(isFastlaneLocaleFolder(record->code()), qPrintable(record->code()));
        // Texts come in as the scan read them: long keyword lists are not cut here.
        QCOMPARE(m_store->value(m_project, ListingFieldKey::keywords, locale),
                 s.fastlane->locales.value(locale).value("keywords"));
        // Makes sure the fixture's keyword file is long, since the uncut comparison above would
        // prove little on a short text.
        QVERIFY(TestData::read("fastlane-metadata/" + folder + "/" + keywordsFile).size() > 100);
        if (s.fastlane->copyright)
            QCOMPARE(m_project->copyright(), *s.fastlane->copyright);
        QCOMPARE(m_project->changes().last()->actor(), QStringLiteral("fastlane"));

        // A second import changes nothing, unless two folders fill the same locale differently.
        const FastlaneImport second = importFastlane(*m_store, m_project, *s.fastlane);
        if (!s.fastlane->locales.contains("default"))
            QCOMPARE(second.changes, 0);
    }

    void scannedFolderWithANonLocaleName()
    {
        QTemporaryDir dir;
        writeFile(dir.filePath("fastlane/metadata/en-US/name.txt"), "Tally\n");
        // The scan itself also picks up this folder; the import is what refuses it. It shows up as
        // skipped, adds no locale record, and leaves the en-US name as the only change.
        writeFile(dir.filePath("fastlane/metadata/old shots/name.txt"), "Not a locale\n");
        const CodeScan s = CodeScanner::scan(dir.path());
        QVERIFY(s.fastlane);
        const FastlaneImport result = importFastlane(*m_store, m_project, *s.fastlane);
        QCOMPARE(result.changes, 1);
        QCOMPARE(result.skippedFolders, QStringList{"old shots"});
        QCOMPARE(m_project->locales().size(), 1);
    }

    void fastlaneSkipsFoldersThatAreNotLocales()
    {
        CodeScan::Fastlane fastlane;
        // "default" fills the primary locale en-US. "bogus" is no listing field and is ignored,
        // and the name under review_information must not end up in a listing.
        fastlane.locales = {{"default", {{"name", "Tally"}, {"marketingURL", "https://tally.app"}}},
                            {"de-DE", {{"name", "Zähler"}, {"bogus", "x"}}},
                            {"review_information", {{"name", "Jane Doe"}}}};
        fastlane.copyright = QStringLiteral("© 2026 Tally");
        const FastlaneImport result = importFastlane(*m_store, m_project, fastlane);
        QCOMPARE(result.skippedFolders, QStringList{"review_information"});
        QCOMPARE(result.summary(), QStringLiteral("4 changes imported. Skipped review_information: not a locale code."));
        QVERIFY(!m_store->locale(m_project, "review_information"));
        // The new locale got the primary's links first (not counted), then its own name.
        QCOMPARE(m_store->value(m_project, ListingFieldKey::supportURL, "de-DE"), QStringLiteral("https://tally.app/help"));
        QCOMPARE(m_store->value(m_project, ListingFieldKey::name, "de-DE"), QStringLiteral("Zähler"));
        QCOMPARE(m_store->value(m_project, ListingFieldKey::name, "en-US"), QStringLiteral("Tally"));
        QCOMPARE(m_project->copyright(), QStringLiteral("© 2026 Tally"));
        // No two folders here fill the same locale, so importing the same data again finds
        // everything already in place.
        QCOMPARE(importFastlane(*m_store, m_project, fastlane).changes, 0);
    }
};

QTEST_GUILESS_MAIN(TestCodeLink)
#include "tst_codelink.moc"
