/*
 * Checks the text that a CodeScan and ProjectReader turn a finished scan into: the plain facts,
 * the privacy rows and draft, and the short summary. No project is read from disk; scans are built
 * in memory by the helpers below, which start from a nearly blank scan and fill in just the fields
 * a case needs. The data slots pair such scans with the exact expected lines, and the matching
 * test slots compare the two. A last test renders one large scan through report() and compares the
 * whole text with a golden file, so wording, order and spacing all count as behaviour here.
 */
#include "CodeScan.h"
#include "ProjectReader.h"
#include "text/Text.h"

#include <QFile>
#include <QProcess>
#include <QtTest>

// Lets whole CodeScan values travel through the test tables, where addColumn and QFETCH store them
// as variants.
Q_DECLARE_METATYPE(CodeScan)

namespace {

// Starting point for the scans in the tables. The time is a fixed UTC value, so no result depends
// on the clock or the local time zone. Although time, root path and kind are set, the summary of
// this scan is expected to be empty, so a line in a case's expected output stems from what that
// case adds.
CodeScan emptyScan()
{
    CodeScan scan;
    scan.scannedAt = QDateTime(QDate(2024, 5, 1), QTime(9, 30), Qt::UTC);
    scan.rootPath = QStringLiteral("/home/dev/App");
    scan.kind = QStringLiteral("Xcode");
    return scan;
}

// Builds a permission that counts as used, because its evidence list is not empty. Facts and
// privacy rows skip a permission without evidence, so cases for that build the struct by hand.
// With label "Camera" the evidence reads "Camera · App.swift". The text stays unset unless given,
// which differs from an empty text.
CodeScan::Permission used(const QString &key, const QString &label, std::optional<QString> text = std::nullopt)
{
    // Designated initialisers must follow the order in which the struct declares its fields, so
    // reordering fields in CodeScan::Permission stops this and the similar lists below from
    // compiling.
    return {.key = key, .label = label, .text = std::move(text), .evidence = {label + QStringLiteral(" · App.swift")}};
}

// Derives id and display name from the type, so "Consumable" gives the id "id.Consumable". Two
// products of one type therefore share an id. The price is left unset; cases that need a price, or
// no display name, overwrite the fields afterwards.
CodeScan::StoreKitProduct product(const QString &type, std::optional<QString> period = std::nullopt,
                                  std::optional<QString> introOffer = std::nullopt)
{
    return {.id = QStringLiteral("id.") + type, .type = type, .displayName = type, .price = std::nullopt,
            .period = std::move(period), .introOffer = std::move(introOffer)};
}

// One entry of a privacy manifest. Not linked and not tracking are the defaults, so a true in a
// case stands out as the thing under test.
CodeScan::CollectedData collected(const QString &type, QStringList purposes, bool linked = false, bool tracking = false)
{
    return {.type = type, .linked = linked, .tracking = tracking, .purposes = std::move(purposes)};
}

// Wraps collected entries in a manifest whose own tracking flag is false. A row that is expected
// to be used for tracking must therefore get that from a collected entry or from an SDK.
CodeScan::PrivacyManifest manifest(QList<CodeScan::CollectedData> data)
{
    return {.path = QStringLiteral("/home/dev/App/PrivacyInfo.xcprivacy"), .tracking = false, .trackingDomains = {},
            .collected = std::move(data), .accessedAPIs = {}};
}

// Applies a change to a fresh scan and returns the result, which lets a table row describe its
// scan inline. Each call makes its own scan, so rows share no state. The change runs before the
// function returns, so lambdas may capture locals of the data slot by reference.
template<typename Change>
CodeScan scanWith(Change change)
{
    CodeScan scan = emptyScan();
    change(scan);
    return scan;
}

// Scans that differ only in their libraries. The source is CocoaPods for every name, so these
// cases turn on the name alone.
CodeScan withDependencies(const QStringList &names)
{
    return scanWith([&](CodeScan &s) {
        for (const QString &name : names)
            s.dependencies.append({.name = name, .source = QStringLiteral("CocoaPods")});
    });
}

// Turns rows into their draft lines so that a mismatch shows up as readable text and one
// comparison covers type, purposes, both flags and sources.
QStringList draftLines(const QList<CodeScan::PrivacyRow> &rows)
{
    QStringList out;
    for (const CodeScan::PrivacyRow &row : rows)
        out.append(row.draftLine());
    return out;
}

QString yesNo(bool value, const char *yes, const char *no)
{
    return QString::fromUtf8(value ? yes : no);
}

// A small app as a scan would find it: subscriptions, ad attribution, analytics and crash SDKs,
// a privacy manifest and a handful of permissions.
CodeScan realisticScan()
{
    // The fields from here on are chosen so that the golden text passes through many of the rules
    // that the small cases test one by one. Changing a value that reaches the report means the
    // golden file has to change with it.
    CodeScan scan = emptyScan();
    scan.rootPath = QStringLiteral("/home/dev/HabitGarden");
    scan.projectFile = QStringLiteral("HabitGarden.xcodeproj/project.pbxproj");
    scan.appTargets = {QStringLiteral("HabitGarden")};
    scan.target = QStringLiteral("HabitGarden");
    scan.displayName = QStringLiteral("Habit Garden");
    scan.productName = QStringLiteral("HabitGarden");
    scan.bundleID = QStringLiteral("com.example.habitgarden");
    scan.marketingVersion = QStringLiteral("2.3");
    scan.buildNumber = QStringLiteral("57");
    scan.platforms = {QStringLiteral("iOS")};
    scan.deviceFamilies = {QStringLiteral("iPhone"), QStringLiteral("iPad")};
    scan.deploymentTarget = QStringLiteral("iOS 17.0");
    scan.categoryType = QStringLiteral("public.app-category.healthcare-fitness");
    scan.languages = {QStringLiteral("de"), QStringLiteral("en"), QStringLiteral("fr")};
    // The microphone entry has evidence but no text, while the other four have both. The emoji in
    // the tracking text makes the character counts in the report differ from UTF-16 lengths.
    scan.permissions = {
        {.key = QStringLiteral("NSCameraUsageDescription"), .label = QStringLiteral("Camera"),
         .text = QStringLiteral("Take photos of your plants to see how they grow over the weeks."),
         .evidence = {QStringLiteral("AVCaptureSession · PlantCamera.swift")}},
        {.key = QStringLiteral("NSLocationWhenInUseUsageDescription"), .label = QStringLiteral("Location"), .text = QStringLiteral("We need your location"),
         .evidence = {QStringLiteral("CLLocationManager · WeatherService.swift")}},
        {.key = QStringLiteral("NSMicrophoneUsageDescription"), .label = QStringLiteral("Microphone"), .text = std::nullopt,
         .evidence = {QStringLiteral("AVAudioRecorder · VoiceNote.swift")}},
        {.key = QStringLiteral("NSPhotoLibraryUsageDescription"), .label = QStringLiteral("Photo library"),
         .text = QStringLiteral("Pick a photo of your plant from your library."),
         .evidence = {QStringLiteral("PHImageManager · PhotoPicker.swift")}},
        {.key = QStringLiteral("NSUserTrackingUsageDescription"), .label = QStringLiteral("Tracking (ATT)"),
         .text = QStringLiteral("Lets us see which ads bring new gardeners 🌱"),
         .evidence = {QStringLiteral("ATTrackingManager.requestTrackingAuthorization · AppDelegate.swift")}},
    };
    scan.encryptionDeclared = true;
    scan.entitlements = {QStringLiteral("aps-environment"), QStringLiteral("com.apple.developer.applesignin"), QStringLiteral("com.apple.developer.healthkit"),
                         QStringLiteral("com.apple.developer.icloud-services"),
                         QStringLiteral("com.apple.developer.ubiquity-kvstore-identifier")};
    // The generic "App extension (…)" entry is the kind that facts() leaves out, next to two that
    // it reports.
    scan.extensions = {QStringLiteral("Apple Watch app"), QStringLiteral("Home Screen widget"), QStringLiteral("App extension (com.apple.intents-service)")};
    // Includes a library that yields no privacy rows (Alamofire) and two that both report Device
    // ID, AppsFlyer and Firebase Analytics. The manifest below lists Device ID as well, so that
    // row has to merge several sources.
    scan.dependencies = {
        {.name = QStringLiteral("Alamofire"), .source = QStringLiteral("SwiftPM")},
        {.name = QStringLiteral("AppsFlyerFramework"), .source = QStringLiteral("CocoaPods")},
        {.name = QStringLiteral("FirebaseAnalytics"), .source = QStringLiteral("CocoaPods")},
        {.name = QStringLiteral("FirebaseCrashlytics"), .source = QStringLiteral("CocoaPods")},
        {.name = QStringLiteral("purchases-ios"), .source = QStringLiteral("SwiftPM")},
        {.name = QStringLiteral("sentry-cocoa"), .source = QStringLiteral("SwiftPM")},
    };
    scan.privacyManifest = CodeScan::PrivacyManifest{
        .path = QStringLiteral("/home/dev/HabitGarden/HabitGarden/PrivacyInfo.xcprivacy"),
        .tracking = false,
        .trackingDomains = {},
        .collected = {collected(QStringLiteral("Device ID"), {QStringLiteral("App Functionality")}),
                      collected(QStringLiteral("Health"), {QStringLiteral("App Functionality")}, true)},
        .accessedAPIs = {{QStringLiteral("NSPrivacyAccessedAPICategoryUserDefaults"), {QStringLiteral("CA92.1")}}},
    };
    // The manifest above lists UserDefaults alone, so the disk space entry is a use without a
    // declared reason.
    scan.requiredReasonAPIs = {{QStringLiteral("NSPrivacyAccessedAPICategoryUserDefaults"), {QStringLiteral("UserDefaults · Settings.swift")}},
                               {QStringLiteral("NSPrivacyAccessedAPICategoryDiskSpace"), {QStringLiteral("volumeAvailableCapacity · Backup.swift")}}};
    // Covers the product types that matter to facts(): two subscriptions with different periods,
    // one of them with a free intro offer, a one-time purchase, and a consumable. The consumable
    // has an empty display name and no price, so the summary has to fall back to its id.
    scan.storeKit = {
        {.id = QStringLiteral("garden.pro.monthly"), .type = QStringLiteral("AutoRenewable"), .displayName = QStringLiteral("Garden Pro Monthly"),
         .price = QStringLiteral("4.99"), .period = QStringLiteral("P1M"), .introOffer = QStringLiteral("P1W free")},
        {.id = QStringLiteral("garden.pro.yearly"), .type = QStringLiteral("AutoRenewable"), .displayName = QStringLiteral("Garden Pro Yearly"),
         .price = QStringLiteral("39.99"), .period = QStringLiteral("P1Y"), .introOffer = std::nullopt},
        {.id = QStringLiteral("garden.lifetime"), .type = QStringLiteral("NonConsumable"), .displayName = QStringLiteral("Lifetime"), .price = QStringLiteral("79.99"),
         .period = std::nullopt, .introOffer = std::nullopt},
        {.id = QStringLiteral("garden.seeds"), .type = QStringLiteral("Consumable"), .displayName = QString(), .price = std::nullopt,
         .period = std::nullopt, .introOffer = std::nullopt},
    };
    scan.storeKitPath = QStringLiteral("HabitGarden/Products.storekit");
    scan.signInHints = {QStringLiteral("Sign in with Apple · LoginView.swift"), QStringLiteral("Google Sign-In · LoginView.swift")};
    scan.uiStrings = {QStringLiteral("Water your plants 💧"), QStringLiteral("Streak"), QStringLiteral("Today"), QStringLiteral("Add habit"), QStringLiteral("Garden"),
                      QStringLiteral("Settings"), QStringLiteral("Restore purchases"), QStringLiteral("Start free trial"), QStringLiteral("Your garden is thirsty 🥀"),
                      QStringLiteral("Great job! 👩‍🌾"), QStringLiteral("Reminders"), QStringLiteral("Notes")};
    // Brings the list to 45 strings, 12 above plus 33 here. That passes the summary's limit of 40
    // strings, and the joined text is also far longer than the 300 characters a line may have.
    for (int day = 1; day <= 33; ++day)
        scan.uiStrings.append(QStringLiteral("Day %1 🌿").arg(day));
    scan.filesScanned = 418;
    scan.accessibility = AccessibilityHints{.labels = 12, .textStyles = 30, .fixedSizes = 4, .reduceMotion = 1,
                                            .withoutColor = 0, .contrast = 0, .forcesLight = false,
                                            .playsVideo = 0, .captions = 0};
    return scan;
}

// Renders a scan as the text kept in the golden file: four headed sections in fixed order, ending
// with a newline. Headings and separators are part of the comparison, so any edit here changes the
// expected file too.
QString report(const CodeScan &scan)
{
    QStringList lines{QStringLiteral("# facts")};
    lines += scan.facts();
    lines.append(QStringLiteral("# privacy rows"));
    // Writes the raw fields of a row, apart from the draft section below. A difference in both
    // sections points at the row data, a difference in the draft alone at its wording.
    for (const CodeScan::PrivacyRow &row : scan.privacyRows()) {
        lines.append(row.type + QStringLiteral(" | ") + row.purposes.join(QStringLiteral(", ")) + QStringLiteral(" | ") + yesNo(row.linked, "linked", "not linked")
                     + QStringLiteral(" | ") + yesNo(row.tracking, "tracking", "not tracking") + QStringLiteral(" | ") + row.sources.join(QStringLiteral(", ")));
    }
    lines.append(QStringLiteral("# privacy draft"));
    lines.append(scan.privacyDraft());
    lines.append(QStringLiteral("# summary"));
    // Prefixes each summary line with its length in characters, so "Name: Habit Garden" appears as
    // "[18] Name: Habit Garden". This makes the 300 limit visible in the golden file.
    for (const QString &line : ProjectReader::summary(scan))
        lines.append(QStringLiteral("[") + QString::number(Text::characterCount(line)) + QStringLiteral("] ") + line);
    return lines.join(u'\n') + u'\n';
}

} // namespace

// Qt Test runs the private slots in the order declared here. Where a slot named like the test plus
// "_data" exists, it runs first and the test is then called once per row it added. The link is the
// name alone, so both must be renamed together.
class TestScanReports : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void periodText_data();
    void periodText();
    void facts_data();
    void facts();
    void privacyRows_data();
    void privacyRows();
    void draftWithoutRows();
    void summary_data();
    void summary();
    void summaryCutKeepsWholeCharacters();
    void realisticScanMatchesGolden();
};

// Known periods become words and anything else comes back as it was. The words are not built by
// one rule: two and six months read "every N months", but three months read "quarterly".
void TestScanReports::periodText_data()
{
    QTest::addColumn<QString>("period");
    QTest::addColumn<QString>("words");
    QTest::newRow("week") << QStringLiteral("P1W") << QStringLiteral("weekly");
    QTest::newRow("month") << QStringLiteral("P1M") << QStringLiteral("monthly");
    QTest::newRow("two months") << QStringLiteral("P2M") << QStringLiteral("every 2 months");
    QTest::newRow("quarter") << QStringLiteral("P3M") << QStringLiteral("quarterly");
    QTest::newRow("half year") << QStringLiteral("P6M") << QStringLiteral("every 6 months");
    QTest::newRow("year") << QStringLiteral("P1Y") << QStringLiteral("yearly");
    // Weeks have a word for a count of one only, so P2W passes through unchanged.
    QTest::newRow("two weeks unchanged") << QStringLiteral("P2W") << QStringLiteral("P2W");
    // Matching is case-sensitive: "p1m" is not taken for P1M.
    QTest::newRow("lower case unchanged") << QStringLiteral("p1m") << QStringLiteral("p1m");
    QTest::newRow("empty") << QString() << QString();
}

void TestScanReports::periodText()
{
    QFETCH(QString, period);
    QFETCH(QString, words);
    QCOMPARE(CodeScan::StoreKitProduct::periodText(period), words);
}

// Column names must equal the variable names fetched in facts(), since QFETCH looks them up by
// name. The expected lists are exact in content and order.
void TestScanReports::facts_data()
{
    QTest::addColumn<CodeScan>("scan");
    QTest::addColumn<QStringList>("facts");
    const QString camera = QStringLiteral("NSCameraUsageDescription");

    // A single language gives no line; the language count appears from two on, as the cases
    // further down show.
    QTest::newRow("empty scan") << scanWith([](CodeScan &s) { s.languages = {QStringLiteral("en")}; }) << QStringList{};
    // TV is dropped from the list of devices. If nothing else remains, as in the next row, the
    // whole line goes away instead of ending in an empty list.
    QTest::newRow("TV left out") << scanWith([](CodeScan &s) { s.deviceFamilies = {QStringLiteral("iPhone"), QStringLiteral("iPad"), QStringLiteral("TV")}; })
                                 << QStringList{QStringLiteral("Runs on iPhone, iPad")};
    QTest::newRow("TV alone") << scanWith([](CodeScan &s) { s.deviceFamilies = {QStringLiteral("TV")}; }) << QStringList{};
    // The article depends on the entry: "an" for the watch app and App Clip, "a" for the widget,
    // none for the plural stickers. The generic extension has no line at all, so five entries give
    // four lines.
    QTest::newRow("extensions and their article")
        << scanWith([](CodeScan &s) {
               s.extensions = {QStringLiteral("Apple Watch app"), QStringLiteral("Home Screen widget"), QStringLiteral("App extension (com.example.x)"),
                               QStringLiteral("App Clip"), QStringLiteral("iMessage stickers")};
           })
        << QStringList{QStringLiteral("Includes an Apple Watch app"), QStringLiteral("Includes a Home Screen widget"),
                       QStringLiteral("Includes an App Clip"), QStringLiteral("Includes iMessage stickers")};
    // Either iCloud key leads to the same statement, which must appear once. The output follows a
    // fixed order and not that of the entitlements: Health is last in the scan but first in the
    // result.
    QTest::newRow("both iCloud keys once")
        << scanWith([](CodeScan &s) {
               s.entitlements = {QStringLiteral("com.apple.developer.ubiquity-kvstore-identifier"),
                                 QStringLiteral("com.apple.developer.icloud-services"), QStringLiteral("com.apple.developer.family-controls"),
                                 QStringLiteral("com.apple.developer.healthkit")};
           })
        << QStringList{QStringLiteral("Works with Apple Health"), QStringLiteral("Syncs through iCloud"), QStringLiteral("Uses Screen Time controls")};
    // A usage text by itself is not enough; without evidence in the code the app is not said to
    // use the camera.
    QTest::newRow("permission without evidence")
        << scanWith([&](CodeScan &s) { s.permissions = {{.key = camera, .label = QStringLiteral("Camera"), .text = QStringLiteral("Scan"), .evidence = {}}}; })
        << QStringList{};
    // Contacts has evidence but no statement of its own, so five permissions give four facts, in
    // the order of the scan.
    QTest::newRow("permissions in scan order")
        << scanWith([](CodeScan &s) {
               s.permissions = {used(QStringLiteral("NSMicrophoneUsageDescription"), QStringLiteral("Microphone")),
                                used(QStringLiteral("NSContactsUsageDescription"), QStringLiteral("Contacts")),
                                used(QStringLiteral("NSSpeechRecognitionUsageDescription"), QStringLiteral("Speech recognition")),
                                used(QStringLiteral("NSHealthShareUsageDescription"), QStringLiteral("Health (read)")),
                                used(QStringLiteral("NSLocationWhenInUseUsageDescription"), QStringLiteral("Location"))};
           })
        << QStringList{QStringLiteral("Records audio"), QStringLiteral("Understands speech"), QStringLiteral("Reads Health data"), QStringLiteral("Uses location")};
    // Monthly occurs twice and is listed once. The offer "P1W FREE" shows that "free" is found in
    // any case, and a trial on one subscription adds the ending for the whole line.
    QTest::newRow("periods once, free trial")
        << scanWith([](CodeScan &s) {
               s.storeKit = {product(QStringLiteral("AutoRenewable"), QStringLiteral("P1M")), product(QStringLiteral("AutoRenewable"), QStringLiteral("P1Y")),
                             product(QStringLiteral("AutoRenewable"), QStringLiteral("P1M"), QStringLiteral("P1W FREE"))};
           })
        << QStringList{QStringLiteral("Subscription: monthly, yearly with a free trial")};
    // An offer counts as a trial only when it mentions "free", so "50% off" adds nothing. The
    // period P2W has no wording and is shown raw.
    QTest::newRow("unknown period unchanged")
        << scanWith([](CodeScan &s) { s.storeKit = {product(QStringLiteral("AutoRenewable"), QStringLiteral("P2W"), QStringLiteral("50% off"))}; })
        << QStringList{QStringLiteral("Subscription: P2W")};
    // A subscription without a period still gets its line. The list is empty, so the line ends in
    // the space after the colon.
    QTest::newRow("no periods")
        << scanWith([](CodeScan &s) { s.storeKit = {product(QStringLiteral("AutoRenewable"))}; }) << QStringList{QStringLiteral("Subscription: ")};
    // The two spaces are expected: one follows the colon, the other starts " with a free trial",
    // and the empty period list stands between them.
    QTest::newRow("no periods with a trial")
        << scanWith([](CodeScan &s) { s.storeKit = {product(QStringLiteral("AutoRenewable"), std::nullopt, QStringLiteral("free"))}; })
        << QStringList{QStringLiteral("Subscription:  with a free trial")};
    // The non-renewing product has both a period and a free offer, yet neither may leak into the
    // subscription line, which is built from auto-renewable products alone.
    QTest::newRow("trial on a non-subscription does not count")
        << scanWith([](CodeScan &s) {
               s.storeKit = {product(QStringLiteral("NonRenewing"), QStringLiteral("P1M"), QStringLiteral("free")), product(QStringLiteral("AutoRenewable"), QStringLiteral("P1Y"))};
           })
        << QStringList{QStringLiteral("Subscription: yearly")};
    QTest::newRow("consumable and non-renewing only")
        << scanWith([](CodeScan &s) { s.storeKit = {product(QStringLiteral("Consumable")), product(QStringLiteral("NonRenewing"), QStringLiteral("P1M"))}; })
        << QStringList{};
    QTest::newRow("three languages")
        << scanWith([](CodeScan &s) { s.languages = {QStringLiteral("de"), QStringLiteral("en"), QStringLiteral("fr")}; })
        << QStringList{QStringLiteral("App is available in 3 languages")};
    // Fixes the order of the groups: devices, entitlements, permissions, purchases, languages.
    // Sign-in comes before push although the scan lists them the other way round.
    QTest::newRow("full example")
        << scanWith([&](CodeScan &s) {
               s.deviceFamilies = {QStringLiteral("iPhone")};
               s.entitlements = {QStringLiteral("aps-environment"), QStringLiteral("com.apple.developer.applesignin")};
               s.permissions = {used(camera, QStringLiteral("Camera"))};
               s.storeKit = {product(QStringLiteral("NonConsumable"))};
               s.languages = {QStringLiteral("en"), QStringLiteral("de")};
           })
        << QStringList{QStringLiteral("Runs on iPhone"), QStringLiteral("Sign in with Apple"), QStringLiteral("Sends push notifications"), QStringLiteral("Uses the camera"),
                       QStringLiteral("One-time purchase available"), QStringLiteral("App is available in 2 languages")};
    // Duplicates are removed by statement, so two permissions with the same wording give one fact.
    QTest::newRow("repeated statement once")
        << scanWith([&](CodeScan &s) { s.permissions = {used(camera, QStringLiteral("Camera")), used(camera, QStringLiteral("Camera"))}; })
        << QStringList{QStringLiteral("Uses the camera")};
}

void TestScanReports::facts()
{
    QFETCH(CodeScan, scan);
    QFETCH(QStringList, facts);
    QCOMPARE(scan.facts(), facts);
}

// Expected rows are written as draft lines and sorted by data type. Sources stand in brackets at
// the end.
void TestScanReports::privacyRows_data()
{
    QTest::addColumn<CodeScan>("scan");
    QTest::addColumn<QStringList>("rows");
    const QString camera = QStringLiteral("NSCameraUsageDescription");
    const QString photos = QStringLiteral("NSPhotoLibraryUsageDescription");
    const QString location = QStringLiteral("NSLocationWhenInUseUsageDescription");

    // Neither an unlisted library nor a permission without evidence creates a row.
    QTest::newRow("nothing collected")
        << scanWith([&](CodeScan &s) {
               s.dependencies = {{.name = QStringLiteral("Alamofire"), .source = QStringLiteral("SwiftPM")}};
               s.permissions = {{.key = camera, .label = QStringLiteral("Camera"), .text = QStringLiteral("Scan"), .evidence = {}}};
           })
        << QStringList{};
    QTest::newRow("FirebaseAnalytics") << withDependencies({QStringLiteral("FirebaseAnalytics")})
        << QStringList{QStringLiteral("• Device ID: Analytics; not linked; not used for tracking  [Firebase Analytics]"),
                       QStringLiteral("• Other Diagnostic Data: Analytics; not linked; not used for tracking  [Firebase Analytics]"),
                       QStringLiteral("• Product Interaction: Analytics; not linked; not used for tracking  [Firebase Analytics]")};
    // Tracking is decided per data type and not per SDK. Crash Data has only the Analytics purpose
    // and stays "not used for tracking", while the rows with an advertising purpose are marked as
    // tracking.
    QTest::newRow("tracking only with advertising") << withDependencies({QStringLiteral("GoogleMobileAds")})
        << QStringList{QStringLiteral("• Advertising Data: Third-Party Advertising; not linked; used for tracking  [Google Mobile Ads]"),
                       QStringLiteral("• Coarse Location: Third-Party Advertising; not linked; used for tracking  [Google Mobile Ads]"),
                       QStringLiteral("• Crash Data: Analytics; not linked; not used for tracking  [Google Mobile Ads]"),
                       QStringLiteral("• Device ID: Third-Party Advertising; not linked; used for tracking  [Google Mobile Ads]"),
                       QStringLiteral("• Product Interaction: Third-Party Advertising; not linked; used for tracking  [Google Mobile Ads]")};
    // Both sources report Device ID, so they become one row. Purposes and sources are joined with
    // the manifest's first, and a flag is set if either side sets it: linked comes from the
    // manifest, tracking from AppsFlyer.
    QTest::newRow("manifest and SDK on one type")
        << scanWith([](CodeScan &s) {
               s.privacyManifest = manifest({collected(QStringLiteral("Device ID"), {QStringLiteral("App Functionality")}, true)});
               s.dependencies = {{.name = QStringLiteral("AppsFlyerFramework"), .source = QStringLiteral("CocoaPods")}};
           })
        << QStringList{QStringLiteral("• Advertising Data: Third-Party Advertising; not linked; used for tracking  [AppsFlyer]"),
                       QStringLiteral("• Device ID: App Functionality, Third-Party Advertising, Analytics; linked to the user; used for tracking  [Your privacy manifest, AppsFlyer]")};
    // Two spellings of one SDK must give the same three rows as one spelling, with its name listed
    // once.
    QTest::newRow("same SDK twice") << withDependencies({QStringLiteral("FirebaseAnalytics"), QStringLiteral("firebase_analytics")})
        << QStringList{QStringLiteral("• Device ID: Analytics; not linked; not used for tracking  [Firebase Analytics]"),
                       QStringLiteral("• Other Diagnostic Data: Analytics; not linked; not used for tracking  [Firebase Analytics]"),
                       QStringLiteral("• Product Interaction: Analytics; not linked; not used for tracking  [Firebase Analytics]")};
    // Purposes keep the order of first appearance without repeats: Analytics, Analytics, App
    // Functionality, Analytics becomes "Analytics, App Functionality". One tracking entry out of
    // two is enough to mark the row.
    QTest::newRow("manifest repeats a purpose")
        << scanWith([](CodeScan &s) {
               s.privacyManifest = manifest({collected(QStringLiteral("User ID"), {QStringLiteral("Analytics"), QStringLiteral("Analytics")}),
                                             collected(QStringLiteral("User ID"), {QStringLiteral("App Functionality"), QStringLiteral("Analytics")}, false, true)});
           })
        << QStringList{QStringLiteral("• User ID: Analytics, App Functionality; not linked; used for tracking  [Your privacy manifest]")};
    // Both permissions map to Photos or Videos, but a permission adds a row only if its type is
    // still missing. The first one wins and the second is not added as a source; the next row
    // proves the same with the order swapped.
    QTest::newRow("camera and photos do not merge")
        << scanWith([&](CodeScan &s) { s.permissions = {used(camera, QStringLiteral("Camera")), used(photos, QStringLiteral("Photo library"))}; })
        << QStringList{QStringLiteral("• Photos or Videos: App Functionality; not linked; not used for tracking  [Camera access (only if it leaves the device)]")};
    QTest::newRow("photos first")
        << scanWith([&](CodeScan &s) { s.permissions = {used(photos, QStringLiteral("Photo library")), used(camera, QStringLiteral("Camera"))}; })
        << QStringList{QStringLiteral("• Photos or Videos: App Functionality; not linked; not used for tracking  [Photo library access (only if it leaves the device)]")};
    // The manifest already covers this type, so the permission adds neither its App Functionality
    // purpose nor itself as a source.
    QTest::newRow("location already in the manifest")
        << scanWith([&](CodeScan &s) {
               s.privacyManifest = manifest({collected(QStringLiteral("Precise Location"), {QStringLiteral("Analytics")})});
               s.permissions = {used(location, QStringLiteral("Location"))};
           })
        << QStringList{QStringLiteral("• Precise Location: Analytics; not linked; not used for tracking  [Your privacy manifest]")};
    // Contacts is skipped for lack of evidence. Face ID has evidence but no data type to report,
    // so one row is left.
    QTest::newRow("location from a permission")
        << scanWith([&](CodeScan &s) {
               s.permissions = {used(location, QStringLiteral("Location")),
                                {.key = QStringLiteral("NSContactsUsageDescription"), .label = QStringLiteral("Contacts"), .text = QStringLiteral("x"), .evidence = {}},
                                used(QStringLiteral("NSFaceIDUsageDescription"), QStringLiteral("Face ID"))};
           })
        << QStringList{QStringLiteral("• Precise Location: App Functionality; not linked; not used for tracking  [Location access (only if it leaves the device)]")};
    // Empty values are kept and not filtered: an empty type gives "• : " and an empty purpose list
    // gives "Crash Data: ;".
    QTest::newRow("empty type sorts first")
        << scanWith([](CodeScan &s) {
               s.privacyManifest = manifest({collected(QStringLiteral("Crash Data"), {}), collected(QString(), {QStringLiteral("Analytics")})});
           })
        << QStringList{QStringLiteral("• : Analytics; not linked; not used for tracking  [Your privacy manifest]"),
                       QStringLiteral("• Crash Data: ; not linked; not used for tracking  [Your privacy manifest]")};
    // Capital Z sorts before small a, so the order ignores locale and case rules. The last two
    // entries tell code points from UTF-16 units: U+FF21 is below U+1F331, but the emoji is stored
    // starting with the unit D83C, which is below FF21, so a plain unit comparison would swap
    // them.
    QTest::newRow("code-point order")
        << scanWith([](CodeScan &s) {
               s.privacyManifest = manifest({collected(QStringLiteral("\U0001F331 data"), {}), collected(QStringLiteral("\uFF21 data"), {}),
                                             collected(QStringLiteral("audio"), {}), collected(QStringLiteral("Zoo"), {})});
           })
        << QStringList{QStringLiteral("• Zoo: ; not linked; not used for tracking  [Your privacy manifest]"),
                       QStringLiteral("• audio: ; not linked; not used for tracking  [Your privacy manifest]"),
                       QStringLiteral("• \uFF21 data: ; not linked; not used for tracking  [Your privacy manifest]"),
                       QStringLiteral("• \U0001F331 data: ; not linked; not used for tracking  [Your privacy manifest]")};
}

void TestScanReports::privacyRows()
{
    QFETCH(CodeScan, scan);
    QFETCH(QStringList, rows);
    QCOMPARE(draftLines(scan.privacyRows()), rows);
    // With rows present the draft is just their lines joined by newlines. Without rows it is a
    // fixed sentence instead, which draftWithoutRows() checks, so the empty case is left out here.
    if (!rows.isEmpty())
        QCOMPARE(scan.privacyDraft(), rows.join(u'\n'));
}

void TestScanReports::draftWithoutRows()
{
    QCOMPARE(emptyScan().privacyDraft(), QStringLiteral("Data Not Collected (confirm no SDK or server receives user data)."));
}

void TestScanReports::summary_data()
{
    QTest::addColumn<CodeScan>("scan");
    QTest::addColumn<QStringList>("lines");
    QTest::newRow("empty scan") << emptyScan() << QStringList{};
    // The product name stands in when there is no display name. The devices part is printed even
    // when no device family is known.
    QTest::newRow("product name, platforms without devices")
        << scanWith([](CodeScan &s) {
               s.productName = QStringLiteral("HabitGarden");
               s.platforms = {QStringLiteral("iOS"), QStringLiteral("macOS")};
           })
        << QStringList{QStringLiteral("Name: HabitGarden"), QStringLiteral("Platforms: iOS, macOS · devices: ")};
    // Here the display name takes precedence over the product name. Unlike facts(), the summary
    // lists permissions without evidence, and adds the quoted text only if there is one.
    QTest::newRow("permissions and products")
        << scanWith([](CodeScan &s) {
               s.displayName = QStringLiteral("Habit Garden");
               s.productName = QStringLiteral("HabitGarden");
               s.permissions = {{.key = QStringLiteral("NSCameraUsageDescription"), .label = QStringLiteral("Camera"), .text = std::nullopt, .evidence = {}},
                                {.key = QStringLiteral("NSMotionUsageDescription"), .label = QStringLiteral("Motion & fitness"),
                                 .text = QStringLiteral("Counts your steps"), .evidence = {}}};
               CodeScan::StoreKitProduct pro = product(QStringLiteral("AutoRenewable"));
               pro.id = QStringLiteral("garden.pro");
               pro.displayName = QStringLiteral("Pro");
               pro.price = QStringLiteral("4.99");
               CodeScan::StoreKitProduct seeds = product(QStringLiteral("Consumable"));
               // An empty display name makes the summary show the id. The price is added after the
               // type only when set, and products keep their scan order.
               seeds.id = QStringLiteral("garden.seeds");
               seeds.displayName = QString();
               s.storeKit = {seeds, pro};
           })
        << QStringList{QStringLiteral("Name: Habit Garden"), QStringLiteral("Permission Camera"), QStringLiteral("Permission Motion & fitness: “Counts your steps”"),
                       QStringLiteral("In-app product: garden.seeds (Consumable)"), QStringLiteral("In-app product: Pro (AutoRenewable, 4.99)")};
    // Each list holds one entry more than its limit, 13, 11, 21 and 13, so an off-by-one in any of
    // them shows up.
    QTest::newRow("first 12 permissions, 10 products, 20 libraries, 12 capabilities")
        << scanWith([](CodeScan &s) {
               for (int i = 1; i <= 13; ++i) {
                   const QString n = QString::number(i);
                   s.permissions.append({.key = QStringLiteral("K") + n, .label = QStringLiteral("P") + n, .text = std::nullopt, .evidence = {}});
                   s.entitlements.append(QStringLiteral("e") + n);
               }
               for (int i = 1; i <= 11; ++i) {
                   CodeScan::StoreKitProduct item = product(QStringLiteral("Consumable"));
                   item.id = QStringLiteral("i") + QString::number(i);
                   item.displayName = QString();
                   s.storeKit.append(item);
               }
               for (int i = 1; i <= 21; ++i)
                   s.dependencies.append({.name = QStringLiteral("d") + QString::number(i), .source = QStringLiteral("npm")});
           })
        << [] {
               // Built in loops by a lambda that is called on the spot. Permissions and products
               // take a line each, while libraries and capabilities are joined into one, and these
               // joined lines stay well under 300 characters so that only the count limits act.
               QStringList lines;
               for (int i = 1; i <= 12; ++i)
                   lines.append(QStringLiteral("Permission P") + QString::number(i));
               for (int i = 1; i <= 10; ++i)
                   lines.append(QStringLiteral("In-app product: i%1 (Consumable)").arg(i));
               QStringList names, caps;
               for (int i = 1; i <= 20; ++i)
                   names.append(QStringLiteral("d") + QString::number(i));
               for (int i = 1; i <= 12; ++i)
                   caps.append(QStringLiteral("e") + QString::number(i));
               lines.append(QStringLiteral("Libraries: ") + names.join(QStringLiteral(", ")));
               lines.append(QStringLiteral("Capabilities: ") + caps.join(QStringLiteral(", ")));
               return lines;
           }();
    QTest::newRow("first 40 UI strings")
        << scanWith([](CodeScan &s) {
               // Gives 1 to 9, then 0, five times over. The limit keeps four rounds, repeats
               // included, and the one-digit strings keep the line far below the 300 character
               // cut.
               for (int i = 1; i <= 50; ++i)
                   s.uiStrings.append(QString::number(i % 10));
           })
        << QStringList{QStringLiteral("Some UI text: 1 · 2 · 3 · 4 · 5 · 6 · 7 · 8 · 9 · 0 · 1 · 2 · 3 · 4 · 5 · 6 · 7 · 8 · 9 · 0 · "
                       "1 · 2 · 3 · 4 · 5 · 6 · 7 · 8 · 9 · 0 · 1 · 2 · 3 · 4 · 5 · 6 · 7 · 8 · 9 · 0")};
    // "Bundle ID: " takes 11 characters, which leaves 289 of the 400 x's. The label counts towards
    // the limit, and no ellipsis is added.
    QTest::newRow("line cut to 300")
        << scanWith([](CodeScan &s) { s.bundleID = QString(400, u'x'); })
        << QStringList{QStringLiteral("Bundle ID: ") + QString(289, u'x')};
}

void TestScanReports::summary()
{
    QFETCH(CodeScan, scan);
    QFETCH(QStringList, lines);
    QCOMPARE(ProjectReader::summary(scan), lines);
}

void TestScanReports::summaryCutKeepsWholeCharacters()
{
    // Cut by UTF-16 units, both lines would end inside a character.
    const QString family = QStringLiteral("👩‍👩‍👧");
    const QString combined = QStringLiteral("e\u0301");
    CodeScan scan = emptyScan();
    // The label "Sign-in: " and the filler take 9 + 289 = 298 characters. Each family counts as
    // one, although it has 8 UTF-16 units, so exactly two of the three fit.
    scan.signInHints = {QString(289, u'a') + family + family + family};
    // The label "Extensions: " and the filler take 12 + 287 = 299, which leaves room for one
    // accented letter. A cut at 300 units would keep its "e" and lose the accent.
    scan.extensions = {QString(287, u'a') + combined + combined + combined};
    const QStringList lines = ProjectReader::summary(scan);
    QCOMPARE(lines.size(), 2);
    QCOMPARE(lines.at(0), QStringLiteral("Sign-in: ") + QString(289, u'a') + family + family);
    QCOMPARE(lines.at(1), QStringLiteral("Extensions: ") + QString(287, u'a') + combined);
    for (const QString &line : lines)
        QVERIFY(Text::characterCount(line) <= 300);
}

// Compares the full report with the stored text. On a mismatch the new text is left beside the
// golden file with ".actual" added to its name and the difference is printed; accepting a wanted
// change means putting that text in the golden file.
void TestScanReports::realisticScanMatchesGolden()
{
    // The source directory macro has to be a string literal set by the build, as it is joined with
    // the path at compile time.
    const QString goldenPath = QStringLiteral(VELMO_SOURCE_DIR "/tests/codescan/golden/realistic-scan.txt");
    const QString actualPath = goldenPath + QStringLiteral(".actual");
    const QString actual = report(realisticScan());
    QFile golden(goldenPath);
    // Opened without text mode, so line endings are compared as stored.
    QVERIFY2(golden.open(QIODevice::ReadOnly), qPrintable(QStringLiteral("missing golden file ") + goldenPath));
    const QString expected = QString::fromUtf8(golden.readAll());
    if (actual == expected) {
        // Clears the output of an earlier failed run, so an ".actual" file left on disk belongs to
        // a current mismatch.
        QFile::remove(actualPath);
        return;
    }
    QFile out(actualPath);
    QVERIFY(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
    out.write(actual.toUtf8());
    // Closing flushes the buffered text to disk, which must happen before diff reads the file.
    out.close();
    QProcess diff;
    diff.start(QStringLiteral("diff"), {QStringLiteral("-u"), goldenPath, actualPath});
    // If diff cannot be started, its output is empty and the test still fails, with just the
    // heading as message.
    diff.waitForFinished();
    QFAIL(qPrintable(QStringLiteral("realistic scan differs from its golden file:\n") + QString::fromUtf8(diff.readAllStandardOutput())));
}

// Runs the tests with a core application and no GUI, so no display is needed. The moc file is
// included after it because the Q_OBJECT class is declared in this source file and not in a
// header.
QTEST_GUILESS_MAIN(TestScanReports)
#include "tst_scanreports.moc"
