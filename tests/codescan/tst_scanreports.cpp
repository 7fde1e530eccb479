#include "CodeScan.h"
#include "ProjectReader.h"
#include "text/Text.h"

#include <QFile>
#include <QProcess>
#include <QtTest>

using namespace Qt::StringLiterals;

Q_DECLARE_METATYPE(CodeScan)

namespace {

CodeScan emptyScan()
{
    CodeScan scan;
    scan.scannedAt = QDateTime(QDate(2024, 5, 1), QTime(9, 30), Qt::UTC);
    scan.rootPath = u"/home/dev/App"_s;
    scan.kind = u"Xcode"_s;
    return scan;
}

CodeScan::Permission used(const QString &key, const QString &label, std::optional<QString> text = std::nullopt)
{
    return {.key = key, .label = label, .text = std::move(text), .evidence = {label + u" · App.swift"_s}};
}

CodeScan::StoreKitProduct product(const QString &type, std::optional<QString> period = std::nullopt,
                                  std::optional<QString> introOffer = std::nullopt)
{
    return {.id = u"id."_s + type, .type = type, .displayName = type, .price = std::nullopt,
            .period = std::move(period), .introOffer = std::move(introOffer)};
}

CodeScan::CollectedData collected(const QString &type, QStringList purposes, bool linked = false, bool tracking = false)
{
    return {.type = type, .linked = linked, .tracking = tracking, .purposes = std::move(purposes)};
}

CodeScan::PrivacyManifest manifest(QList<CodeScan::CollectedData> data)
{
    return {.path = u"/home/dev/App/PrivacyInfo.xcprivacy"_s, .tracking = false, .trackingDomains = {},
            .collected = std::move(data), .accessedAPIs = {}};
}

template<typename Change>
CodeScan scanWith(Change change)
{
    CodeScan scan = emptyScan();
    change(scan);
    return scan;
}

CodeScan withDependencies(const QStringList &names)
{
    return scanWith([&](CodeScan &s) {
        for (const QString &name : names)
            s.dependencies.append({.name = name, .source = u"CocoaPods"_s});
    });
}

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
    CodeScan scan = emptyScan();
    scan.rootPath = u"/home/dev/HabitGarden"_s;
    scan.projectFile = u"HabitGarden.xcodeproj/project.pbxproj"_s;
    scan.appTargets = {u"HabitGarden"_s};
    scan.target = u"HabitGarden"_s;
    scan.displayName = u"Habit Garden"_s;
    scan.productName = u"HabitGarden"_s;
    scan.bundleID = u"com.example.habitgarden"_s;
    scan.marketingVersion = u"2.3"_s;
    scan.buildNumber = u"57"_s;
    scan.platforms = {u"iOS"_s};
    scan.deviceFamilies = {u"iPhone"_s, u"iPad"_s};
    scan.deploymentTarget = u"iOS 17.0"_s;
    scan.categoryType = u"public.app-category.healthcare-fitness"_s;
    scan.languages = {u"de"_s, u"en"_s, u"fr"_s};
    scan.permissions = {
        {.key = u"NSCameraUsageDescription"_s, .label = u"Camera"_s,
         .text = u"Take photos of your plants to see how they grow over the weeks."_s,
         .evidence = {u"AVCaptureSession · PlantCamera.swift"_s}},
        {.key = u"NSLocationWhenInUseUsageDescription"_s, .label = u"Location"_s, .text = u"We need your location"_s,
         .evidence = {u"CLLocationManager · WeatherService.swift"_s}},
        {.key = u"NSMicrophoneUsageDescription"_s, .label = u"Microphone"_s, .text = std::nullopt,
         .evidence = {u"AVAudioRecorder · VoiceNote.swift"_s}},
        {.key = u"NSPhotoLibraryUsageDescription"_s, .label = u"Photo library"_s,
         .text = u"Pick a photo of your plant from your library."_s,
         .evidence = {u"PHImageManager · PhotoPicker.swift"_s}},
        {.key = u"NSUserTrackingUsageDescription"_s, .label = u"Tracking (ATT)"_s,
         .text = u"Lets us see which ads bring new gardeners 🌱"_s,
         .evidence = {u"ATTrackingManager.requestTrackingAuthorization · AppDelegate.swift"_s}},
    };
    scan.encryptionDeclared = true;
    scan.entitlements = {u"aps-environment"_s, u"com.apple.developer.applesignin"_s, u"com.apple.developer.healthkit"_s,
                         u"com.apple.developer.icloud-services"_s,
                         u"com.apple.developer.ubiquity-kvstore-identifier"_s};
    scan.extensions = {u"Apple Watch app"_s, u"Home Screen widget"_s, u"App extension (com.apple.intents-service)"_s};
    scan.dependencies = {
        {.name = u"Alamofire"_s, .source = u"SwiftPM"_s},
        {.name = u"AppsFlyerFramework"_s, .source = u"CocoaPods"_s},
        {.name = u"FirebaseAnalytics"_s, .source = u"CocoaPods"_s},
        {.name = u"FirebaseCrashlytics"_s, .source = u"CocoaPods"_s},
        {.name = u"purchases-ios"_s, .source = u"SwiftPM"_s},
        {.name = u"sentry-cocoa"_s, .source = u"SwiftPM"_s},
    };
    scan.privacyManifest = CodeScan::PrivacyManifest{
        .path = u"/home/dev/HabitGarden/HabitGarden/PrivacyInfo.xcprivacy"_s,
        .tracking = false,
        .trackingDomains = {},
        .collected = {collected(u"Device ID"_s, {u"App Functionality"_s}),
                      collected(u"Health"_s, {u"App Functionality"_s}, true)},
        .accessedAPIs = {{u"NSPrivacyAccessedAPICategoryUserDefaults"_s, {u"CA92.1"_s}}},
    };
    scan.requiredReasonAPIs = {{u"NSPrivacyAccessedAPICategoryUserDefaults"_s, {u"UserDefaults · Settings.swift"_s}},
                               {u"NSPrivacyAccessedAPICategoryDiskSpace"_s, {u"volumeAvailableCapacity · Backup.swift"_s}}};
    scan.storeKit = {
        {.id = u"garden.pro.monthly"_s, .type = u"AutoRenewable"_s, .displayName = u"Garden Pro Monthly"_s,
         .price = u"4.99"_s, .period = u"P1M"_s, .introOffer = u"P1W free"_s},
        {.id = u"garden.pro.yearly"_s, .type = u"AutoRenewable"_s, .displayName = u"Garden Pro Yearly"_s,
         .price = u"39.99"_s, .period = u"P1Y"_s, .introOffer = std::nullopt},
        {.id = u"garden.lifetime"_s, .type = u"NonConsumable"_s, .displayName = u"Lifetime"_s, .price = u"79.99"_s,
         .period = std::nullopt, .introOffer = std::nullopt},
        {.id = u"garden.seeds"_s, .type = u"Consumable"_s, .displayName = QString(), .price = std::nullopt,
         .period = std::nullopt, .introOffer = std::nullopt},
    };
    scan.storeKitPath = u"HabitGarden/Products.storekit"_s;
    scan.signInHints = {u"Sign in with Apple · LoginView.swift"_s, u"Google Sign-In · LoginView.swift"_s};
    scan.uiStrings = {u"Water your plants 💧"_s, u"Streak"_s, u"Today"_s, u"Add habit"_s, u"Garden"_s,
                      u"Settings"_s, u"Restore purchases"_s, u"Start free trial"_s, u"Your garden is thirsty 🥀"_s,
                      u"Great job! 👩‍🌾"_s, u"Reminders"_s, u"Notes"_s};
    for (int day = 1; day <= 33; ++day)
        scan.uiStrings.append(u"Day %1 🌿"_s.arg(day));
    scan.filesScanned = 418;
    scan.accessibility = AccessibilityHints{.labels = 12, .textStyles = 30, .fixedSizes = 4, .reduceMotion = 1,
                                            .withoutColor = 0, .contrast = 0, .forcesLight = false,
                                            .playsVideo = 0, .captions = 0};
    return scan;
}

QString report(const CodeScan &scan)
{
    QStringList lines{u"# facts"_s};
    lines += scan.facts();
    lines.append(u"# privacy rows"_s);
    for (const CodeScan::PrivacyRow &row : scan.privacyRows()) {
        lines.append(row.type + u" | "_s + row.purposes.join(u", "_s) + u" | "_s + yesNo(row.linked, "linked", "not linked")
                     + u" | "_s + yesNo(row.tracking, "tracking", "not tracking") + u" | "_s + row.sources.join(u", "_s));
    }
    lines.append(u"# privacy draft"_s);
    lines.append(scan.privacyDraft());
    lines.append(u"# summary"_s);
    for (const QString &line : ProjectReader::summary(scan))
        lines.append(u"["_s + QString::number(Text::characterCount(line)) + u"] "_s + line);
    return lines.join(u'\n') + u'\n';
}

} // namespace

class TestScanReports : public QObject {
    Q_OBJECT
private slots:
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

void TestScanReports::periodText_data()
{
    QTest::addColumn<QString>("period");
    QTest::addColumn<QString>("words");
    QTest::newRow("week") << u"P1W"_s << u"weekly"_s;
    QTest::newRow("month") << u"P1M"_s << u"monthly"_s;
    QTest::newRow("two months") << u"P2M"_s << u"every 2 months"_s;
    QTest::newRow("quarter") << u"P3M"_s << u"quarterly"_s;
    QTest::newRow("half year") << u"P6M"_s << u"every 6 months"_s;
    QTest::newRow("year") << u"P1Y"_s << u"yearly"_s;
    QTest::newRow("two weeks unchanged") << u"P2W"_s << u"P2W"_s;
    QTest::newRow("lower case unchanged") << u"p1m"_s << u"p1m"_s;
    QTest::newRow("empty") << QString() << QString();
}

void TestScanReports::periodText()
{
    QFETCH(QString, period);
    QFETCH(QString, words);
    QCOMPARE(CodeScan::StoreKitProduct::periodText(period), words);
}

void TestScanReports::facts_data()
{
    QTest::addColumn<CodeScan>("scan");
    QTest::addColumn<QStringList>("facts");
    const QString camera = u"NSCameraUsageDescription"_s;

    QTest::newRow("empty scan") << scanWith([](CodeScan &s) { s.languages = {u"en"_s}; }) << QStringList{};
    QTest::newRow("TV left out") << scanWith([](CodeScan &s) { s.deviceFamilies = {u"iPhone"_s, u"iPad"_s, u"TV"_s}; })
                                 << QStringList{u"Runs on iPhone, iPad"_s};
    QTest::newRow("TV alone") << scanWith([](CodeScan &s) { s.deviceFamilies = {u"TV"_s}; }) << QStringList{};
    QTest::newRow("extensions and their article")
        << scanWith([](CodeScan &s) {
               s.extensions = {u"Apple Watch app"_s, u"Home Screen widget"_s, u"App extension (com.example.x)"_s,
                               u"App Clip"_s};
           })
        << QStringList{u"Includes an Apple Watch app"_s, u"Includes a Home Screen widget"_s, u"Includes a App Clip"_s};
    QTest::newRow("both iCloud keys once")
        << scanWith([](CodeScan &s) {
               s.entitlements = {u"com.apple.developer.ubiquity-kvstore-identifier"_s,
                                 u"com.apple.developer.icloud-services"_s, u"com.apple.developer.family-controls"_s,
                                 u"com.apple.developer.healthkit"_s};
           })
        << QStringList{u"Works with Apple Health"_s, u"Syncs through iCloud"_s, u"Uses Screen Time controls"_s};
    QTest::newRow("permission without evidence")
        << scanWith([&](CodeScan &s) { s.permissions = {{.key = camera, .label = u"Camera"_s, .text = u"Scan"_s, .evidence = {}}}; })
        << QStringList{};
    QTest::newRow("permissions in scan order")
        << scanWith([](CodeScan &s) {
               s.permissions = {used(u"NSMicrophoneUsageDescription"_s, u"Microphone"_s),
                                used(u"NSContactsUsageDescription"_s, u"Contacts"_s),
                                used(u"NSSpeechRecognitionUsageDescription"_s, u"Speech recognition"_s),
                                used(u"NSHealthShareUsageDescription"_s, u"Health (read)"_s),
                                used(u"NSLocationWhenInUseUsageDescription"_s, u"Location"_s)};
           })
        << QStringList{u"Records audio"_s, u"Understands speech"_s, u"Reads Health data"_s, u"Uses location"_s};
    QTest::newRow("periods once, free trial")
        << scanWith([](CodeScan &s) {
               s.storeKit = {product(u"AutoRenewable"_s, u"P1M"_s), product(u"AutoRenewable"_s, u"P1Y"_s),
                             product(u"AutoRenewable"_s, u"P1M"_s, u"P1W FREE"_s)};
           })
        << QStringList{u"Subscription: monthly, yearly with a free trial"_s};
    QTest::newRow("unknown period unchanged")
        << scanWith([](CodeScan &s) { s.storeKit = {product(u"AutoRenewable"_s, u"P2W"_s, u"50% off"_s)}; })
        << QStringList{u"Subscription: P2W"_s};
    QTest::newRow("no periods")
        << scanWith([](CodeScan &s) { s.storeKit = {product(u"AutoRenewable"_s)}; }) << QStringList{u"Subscription: "_s};
    QTest::newRow("no periods with a trial")
        << scanWith([](CodeScan &s) { s.storeKit = {product(u"AutoRenewable"_s, std::nullopt, u"free"_s)}; })
        << QStringList{u"Subscription:  with a free trial"_s};
    QTest::newRow("trial on a non-subscription does not count")
        << scanWith([](CodeScan &s) {
               s.storeKit = {product(u"NonRenewing"_s, u"P1M"_s, u"free"_s), product(u"AutoRenewable"_s, u"P1Y"_s)};
           })
        << QStringList{u"Subscription: yearly"_s};
    QTest::newRow("consumable and non-renewing only")
        << scanWith([](CodeScan &s) { s.storeKit = {product(u"Consumable"_s), product(u"NonRenewing"_s, u"P1M"_s)}; })
        << QStringList{};
    QTest::newRow("three languages")
        << scanWith([](CodeScan &s) { s.languages = {u"de"_s, u"en"_s, u"fr"_s}; })
        << QStringList{u"App is available in 3 languages"_s};
    QTest::newRow("full example")
        << scanWith([&](CodeScan &s) {
               s.deviceFamilies = {u"iPhone"_s};
               s.entitlements = {u"aps-environment"_s, u"com.apple.developer.applesignin"_s};
               s.permissions = {used(camera, u"Camera"_s)};
               s.storeKit = {product(u"NonConsumable"_s)};
               s.languages = {u"en"_s, u"de"_s};
           })
        << QStringList{u"Runs on iPhone"_s, u"Sign in with Apple"_s, u"Sends push notifications"_s, u"Uses the camera"_s,
                       u"One-time purchase available"_s, u"App is available in 2 languages"_s};
    QTest::newRow("repeated statement once")
        << scanWith([&](CodeScan &s) { s.permissions = {used(camera, u"Camera"_s), used(camera, u"Camera"_s)}; })
        << QStringList{u"Uses the camera"_s};
}

void TestScanReports::facts()
{
    QFETCH(CodeScan, scan);
    QFETCH(QStringList, facts);
    QCOMPARE(scan.facts(), facts);
}

void TestScanReports::privacyRows_data()
{
    QTest::addColumn<CodeScan>("scan");
    QTest::addColumn<QStringList>("rows");
    const QString camera = u"NSCameraUsageDescription"_s;
    const QString photos = u"NSPhotoLibraryUsageDescription"_s;
    const QString location = u"NSLocationWhenInUseUsageDescription"_s;

    QTest::newRow("nothing collected")
        << scanWith([&](CodeScan &s) {
               s.dependencies = {{.name = u"Alamofire"_s, .source = u"SwiftPM"_s}};
               s.permissions = {{.key = camera, .label = u"Camera"_s, .text = u"Scan"_s, .evidence = {}}};
           })
        << QStringList{};
    QTest::newRow("FirebaseAnalytics") << withDependencies({u"FirebaseAnalytics"_s})
        << QStringList{u"• Device ID: Analytics; not linked; not used for tracking  [Firebase Analytics]"_s,
                       u"• Other Diagnostic Data: Analytics; not linked; not used for tracking  [Firebase Analytics]"_s,
                       u"• Product Interaction: Analytics; not linked; not used for tracking  [Firebase Analytics]"_s};
    QTest::newRow("tracking only with advertising") << withDependencies({u"GoogleMobileAds"_s})
        << QStringList{u"• Advertising Data: Third-Party Advertising; not linked; used for tracking  [Google Mobile Ads]"_s,
                       u"• Coarse Location: Third-Party Advertising; not linked; used for tracking  [Google Mobile Ads]"_s,
                       u"• Crash Data: Analytics; not linked; not used for tracking  [Google Mobile Ads]"_s,
                       u"• Device ID: Third-Party Advertising; not linked; used for tracking  [Google Mobile Ads]"_s,
                       u"• Product Interaction: Third-Party Advertising; not linked; used for tracking  [Google Mobile Ads]"_s};
    QTest::newRow("manifest and SDK on one type")
        << scanWith([](CodeScan &s) {
               s.privacyManifest = manifest({collected(u"Device ID"_s, {u"App Functionality"_s}, true)});
               s.dependencies = {{.name = u"AppsFlyerFramework"_s, .source = u"CocoaPods"_s}};
           })
        << QStringList{u"• Advertising Data: Third-Party Advertising; not linked; used for tracking  [AppsFlyer]"_s,
                       u"• Device ID: App Functionality, Third-Party Advertising, Analytics; linked to the user; used for tracking  [Your privacy manifest, AppsFlyer]"_s};
    QTest::newRow("same SDK twice") << withDependencies({u"FirebaseAnalytics"_s, u"firebase_analytics"_s})
        << QStringList{u"• Device ID: Analytics; not linked; not used for tracking  [Firebase Analytics]"_s,
                       u"• Other Diagnostic Data: Analytics; not linked; not used for tracking  [Firebase Analytics]"_s,
                       u"• Product Interaction: Analytics; not linked; not used for tracking  [Firebase Analytics]"_s};
    QTest::newRow("manifest repeats a purpose")
        << scanWith([](CodeScan &s) {
               s.privacyManifest = manifest({collected(u"User ID"_s, {u"Analytics"_s, u"Analytics"_s}),
                                             collected(u"User ID"_s, {u"App Functionality"_s, u"Analytics"_s}, false, true)});
           })
        << QStringList{u"• User ID: Analytics, App Functionality; not linked; used for tracking  [Your privacy manifest]"_s};
    QTest::newRow("camera and photos do not merge")
        << scanWith([&](CodeScan &s) { s.permissions = {used(camera, u"Camera"_s), used(photos, u"Photo library"_s)}; })
        << QStringList{u"• Photos or Videos: App Functionality; not linked; not used for tracking  [Camera access (only if it leaves the device)]"_s};
    QTest::newRow("photos first")
        << scanWith([&](CodeScan &s) { s.permissions = {used(photos, u"Photo library"_s), used(camera, u"Camera"_s)}; })
        << QStringList{u"• Photos or Videos: App Functionality; not linked; not used for tracking  [Photo library access (only if it leaves the device)]"_s};
    QTest::newRow("location already in the manifest")
        << scanWith([&](CodeScan &s) {
               s.privacyManifest = manifest({collected(u"Precise Location"_s, {u"Analytics"_s})});
               s.permissions = {used(location, u"Location"_s)};
           })
        << QStringList{u"• Precise Location: Analytics; not linked; not used for tracking  [Your privacy manifest]"_s};
    QTest::newRow("location from a permission")
        << scanWith([&](CodeScan &s) {
               s.permissions = {used(location, u"Location"_s),
                                {.key = u"NSContactsUsageDescription"_s, .label = u"Contacts"_s, .text = u"x"_s, .evidence = {}},
                                used(u"NSFaceIDUsageDescription"_s, u"Face ID"_s)};
           })
        << QStringList{u"• Precise Location: App Functionality; not linked; not used for tracking  [Location access (only if it leaves the device)]"_s};
    QTest::newRow("empty type sorts first")
        << scanWith([](CodeScan &s) {
               s.privacyManifest = manifest({collected(u"Crash Data"_s, {}), collected(QString(), {u"Analytics"_s})});
           })
        << QStringList{u"• : Analytics; not linked; not used for tracking  [Your privacy manifest]"_s,
                       u"• Crash Data: ; not linked; not used for tracking  [Your privacy manifest]"_s};
    QTest::newRow("code-point order")
        << scanWith([](CodeScan &s) {
               s.privacyManifest = manifest({collected(u"\U0001F331 data"_s, {}), collected(u"\uFF21 data"_s, {}),
                                             collected(u"audio"_s, {}), collected(u"Zoo"_s, {})});
           })
        << QStringList{u"• Zoo: ; not linked; not used for tracking  [Your privacy manifest]"_s,
                       u"• audio: ; not linked; not used for tracking  [Your privacy manifest]"_s,
                       u"• \uFF21 data: ; not linked; not used for tracking  [Your privacy manifest]"_s,
                       u"• \U0001F331 data: ; not linked; not used for tracking  [Your privacy manifest]"_s};
}

void TestScanReports::privacyRows()
{
    QFETCH(CodeScan, scan);
    QFETCH(QStringList, rows);
    QCOMPARE(draftLines(scan.privacyRows()), rows);
    if (!rows.isEmpty())
        QCOMPARE(scan.privacyDraft(), rows.join(u'\n'));
}

void TestScanReports::draftWithoutRows()
{
    QCOMPARE(emptyScan().privacyDraft(), u"Data Not Collected (confirm no SDK or server receives user data)."_s);
}

void TestScanReports::summary_data()
{
    QTest::addColumn<CodeScan>("scan");
    QTest::addColumn<QStringList>("lines");
    QTest::newRow("empty scan") << emptyScan() << QStringList{};
    QTest::newRow("product name, platforms without devices")
        << scanWith([](CodeScan &s) {
               s.productName = u"HabitGarden"_s;
               s.platforms = {u"iOS"_s, u"macOS"_s};
           })
        << QStringList{u"Name: HabitGarden"_s, u"Platforms: iOS, macOS · devices: "_s};
    QTest::newRow("permissions and products")
        << scanWith([](CodeScan &s) {
               s.displayName = u"Habit Garden"_s;
               s.productName = u"HabitGarden"_s;
               s.permissions = {{.key = u"NSCameraUsageDescription"_s, .label = u"Camera"_s, .text = std::nullopt, .evidence = {}},
                                {.key = u"NSMotionUsageDescription"_s, .label = u"Motion & fitness"_s,
                                 .text = u"Counts your steps"_s, .evidence = {}}};
               CodeScan::StoreKitProduct pro = product(u"AutoRenewable"_s);
               pro.id = u"garden.pro"_s;
               pro.displayName = u"Pro"_s;
               pro.price = u"4.99"_s;
               CodeScan::StoreKitProduct seeds = product(u"Consumable"_s);
               seeds.id = u"garden.seeds"_s;
               seeds.displayName = QString();
               s.storeKit = {seeds, pro};
           })
        << QStringList{u"Name: Habit Garden"_s, u"Permission Camera"_s, u"Permission Motion & fitness: “Counts your steps”"_s,
                       u"In-app product: garden.seeds (Consumable)"_s, u"In-app product: Pro (AutoRenewable, 4.99)"_s};
    QTest::newRow("first 12 permissions, 10 products, 20 libraries, 12 capabilities")
        << scanWith([](CodeScan &s) {
               for (int i = 1; i <= 13; ++i) {
                   const QString n = QString::number(i);
                   s.permissions.append({.key = u"K"_s + n, .label = u"P"_s + n, .text = std::nullopt, .evidence = {}});
                   s.entitlements.append(u"e"_s + n);
               }
               for (int i = 1; i <= 11; ++i) {
                   CodeScan::StoreKitProduct item = product(u"Consumable"_s);
                   item.id = u"i"_s + QString::number(i);
                   item.displayName = QString();
                   s.storeKit.append(item);
               }
               for (int i = 1; i <= 21; ++i)
                   s.dependencies.append({.name = u"d"_s + QString::number(i), .source = u"npm"_s});
           })
        << [] {
               QStringList lines;
               for (int i = 1; i <= 12; ++i)
                   lines.append(u"Permission P"_s + QString::number(i));
               for (int i = 1; i <= 10; ++i)
                   lines.append(u"In-app product: i%1 (Consumable)"_s.arg(i));
               QStringList names, caps;
               for (int i = 1; i <= 20; ++i)
                   names.append(u"d"_s + QString::number(i));
               for (int i = 1; i <= 12; ++i)
                   caps.append(u"e"_s + QString::number(i));
               lines.append(u"Libraries: "_s + names.join(u", "_s));
               lines.append(u"Capabilities: "_s + caps.join(u", "_s));
               return lines;
           }();
    QTest::newRow("first 40 UI strings")
        << scanWith([](CodeScan &s) {
               for (int i = 1; i <= 50; ++i)
                   s.uiStrings.append(QString::number(i % 10));
           })
        << QStringList{u"Some UI text: 1 · 2 · 3 · 4 · 5 · 6 · 7 · 8 · 9 · 0 · 1 · 2 · 3 · 4 · 5 · 6 · 7 · 8 · 9 · 0 · "
                       "1 · 2 · 3 · 4 · 5 · 6 · 7 · 8 · 9 · 0 · 1 · 2 · 3 · 4 · 5 · 6 · 7 · 8 · 9 · 0"_s};
    QTest::newRow("line cut to 300")
        << scanWith([](CodeScan &s) { s.bundleID = QString(400, u'x'); })
        << QStringList{u"Bundle ID: "_s + QString(289, u'x')};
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
    const QString family = u"👩‍👩‍👧"_s;
    const QString combined = u"e\u0301"_s;
    CodeScan scan = emptyScan();
    scan.signInHints = {QString(289, u'a') + family + family + family};
    scan.extensions = {QString(287, u'a') + combined + combined + combined};
    const QStringList lines = ProjectReader::summary(scan);
    QCOMPARE(lines.size(), 2);
    QCOMPARE(lines.at(0), u"Sign-in: "_s + QString(289, u'a') + family + family);
    QCOMPARE(lines.at(1), u"Extensions: "_s + QString(287, u'a') + combined);
    for (const QString &line : lines)
        QVERIFY(Text::characterCount(line) <= 300);
}

void TestScanReports::realisticScanMatchesGolden()
{
    const QString goldenPath = QStringLiteral(VELMO_SOURCE_DIR "/tests/codescan/golden/realistic-scan.txt");
    const QString actualPath = goldenPath + u".actual"_s;
    const QString actual = report(realisticScan());
    QFile golden(goldenPath);
    QVERIFY2(golden.open(QIODevice::ReadOnly), qPrintable(u"missing golden file "_s + goldenPath));
    const QString expected = QString::fromUtf8(golden.readAll());
    if (actual == expected) {
        QFile::remove(actualPath);
        return;
    }
    QFile out(actualPath);
    QVERIFY(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
    out.write(actual.toUtf8());
    out.close();
    QProcess diff;
    diff.start(u"diff"_s, {u"-u"_s, goldenPath, actualPath});
    diff.waitForFinished();
    QFAIL(qPrintable(u"realistic scan differs from its golden file:\n"_s + QString::fromUtf8(diff.readAllStandardOutput())));
}

QTEST_GUILESS_MAIN(TestScanReports)
#include "tst_scanreports.moc"
