#include "CodeScan.h"
#include "PermissionRules.h"
#include "SDKCatalog.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QtTest>

#include <functional>

using namespace Qt::StringLiterals;

using Mutation = std::function<void(QJsonObject &)>;
Q_DECLARE_METATYPE(Mutation)
Q_DECLARE_METATYPE(CodeScan)

namespace {

CodeScan minimalScan()
{
    CodeScan scan;
    scan.scannedAt = QDateTime(QDate(2024, 5, 1), QTime(9, 30, 15, 250), Qt::UTC);
    scan.rootPath = u"/home/dev/HabitGarden"_s;
    scan.kind = u"unknown"_s;
    return scan;
}

CodeScan fullScan()
{
    CodeScan scan = minimalScan();
    scan.projectFile = u"HabitGarden.xcodeproj/project.pbxproj"_s;
    scan.kind = u"Xcode"_s;
    scan.appTargets = {u"HabitGarden"_s};
    scan.target = u"HabitGarden"_s;
    scan.displayName = u"Habit Garden 🌱"_s;
    scan.productName = u"HabitGarden"_s;
    scan.bundleID = u"com.example.habitgarden"_s;
    scan.marketingVersion = u"2.1"_s;
    scan.buildNumber = u"41"_s;
    scan.platforms = {u"iOS"_s};
    scan.deviceFamilies = {u"iPhone"_s, u"iPad"_s};
    scan.deploymentTarget = u"iOS 17.0"_s;
    scan.developmentRegion = u"en"_s;
    scan.categoryType = u"public.app-category.healthcare-fitness"_s;
    scan.iconPath = u"HabitGarden/Assets.xcassets/AppIcon.appiconset/icon.png"_s;
    scan.iconHasAlpha = false;
    scan.iconSize = 1024;
    scan.languages = {u"de"_s, u"en"_s};
    scan.permissions = {
        {.key = u"NSCameraUsageDescription"_s, .label = u"Camera"_s, .text = u"Scan plant labels"_s,
         .evidence = {u"AVCaptureSession · Scanner.swift"_s}},
        {.key = u"NSMicrophoneUsageDescription"_s, .label = u"Microphone"_s, .text = std::nullopt, .evidence = {}},
    };
    scan.encryptionDeclared = true;
    scan.entitlements = {u"aps-environment"_s};
    scan.extensions = {u"Home Screen widget"_s};
    scan.dependencies = {{.name = u"purchases-ios"_s, .source = u"SwiftPM"_s}};
    scan.privacyManifest = CodeScan::PrivacyManifest{
        .path = u"/home/dev/HabitGarden/PrivacyInfo.xcprivacy"_s,
        .tracking = true,
        .trackingDomains = {u"t.example.com"_s},
        .collected = {{.type = u"Device ID"_s, .linked = true, .tracking = false, .purposes = {u"Analytics"_s}}},
        .accessedAPIs = {{u"NSPrivacyAccessedAPICategoryUserDefaults"_s, {u"CA92.1"_s}}},
    };
    scan.requiredReasonAPIs = {{u"NSPrivacyAccessedAPICategoryUserDefaults"_s, {u"UserDefaults · Settings.swift"_s}}};
    scan.storeKit = {{.id = u"pro.monthly"_s, .type = u"AutoRenewable"_s, .displayName = u"Pro"_s,
                      .price = u"4.99"_s, .period = u"P1M"_s, .introOffer = u"1 week free"_s}};
    scan.storeKitPath = u"Products.storekit"_s;
    scan.signInHints = {u"Sign in with Apple · Login.swift"_s};
    scan.uiStrings = {u"Water your habits"_s};
    scan.fastlane = CodeScan::Fastlane{
        .path = u"/home/dev/HabitGarden/fastlane"_s,
        .locales = {{u"en-US"_s, {{u"name"_s, u"Habit Garden"_s}, {u"subtitle"_s, u"Grow daily"_s}}}},
        .copyright = u"2024 Example"_s,
        .primaryCategory = u"HEALTH_AND_FITNESS"_s,
        .secondaryCategory = u"LIFESTYLE"_s,
        .screenshots = {{u"en-US"_s, {u"/home/dev/HabitGarden/fastlane/screenshots/en-US/1.png"_s}}},
    };
    scan.filesScanned = 312;
    scan.warnings = {u"No app icon found"_s};
    scan.accessibility = AccessibilityHints{.labels = 3, .textStyles = 2, .fixedSizes = 1, .reduceMotion = 1,
                                            .withoutColor = 0, .contrast = 0, .forcesLight = true,
                                            .playsVideo = 1, .captions = 0};
    return scan;
}

CodeScan::Permission permission(const QString &key, std::optional<QString> text, QStringList evidence = {})
{
    return {.key = key, .label = key, .text = std::move(text), .evidence = std::move(evidence)};
}

CodeScan withPermissions(QList<CodeScan::Permission> permissions)
{
    CodeScan scan = minimalScan();
    scan.permissions = std::move(permissions);
    return scan;
}

CodeScan withDependencies(const QStringList &names)
{
    CodeScan scan = minimalScan();
    for (const QString &name : names)
        scan.dependencies.append({.name = name, .source = u"SwiftPM"_s});
    return scan;
}

QStringList keys(const QList<CodeScan::Permission> &permissions)
{
    QStringList out;
    for (const CodeScan::Permission &p : permissions)
        out.append(p.key);
    return out;
}

} // namespace

class TestCodeScan : public QObject {
    Q_OBJECT
private slots:
    void roundTrip_data();
    void roundTrip();
    void emptyOptionalsAreLeftOut();
    void strictReading_data();
    void strictReading();
    void scannedAtCountsFromReferenceDate();
    void storedDataThatDoesNotReadIsNoScan();

    void permissionsMissingText_data();
    void permissionsMissingText();
    void permissionsWithVagueText_data();
    void permissionsWithVagueText();
    void undeclaredReasonAPIs();
    void detectedSDKs_data();
    void detectedSDKs();
    void ascType_data();
    void ascType();
    void hasUsageText();

    void tablesKeepTheirOrder();
    void sdkEntry_data();
    void sdkEntry();
    void collectedDataTypeTitle_data();
    void collectedDataTypeTitle();
    void apiCategoryTitle_data();
    void apiCategoryTitle();
};

void TestCodeScan::roundTrip_data()
{
    QTest::addColumn<CodeScan>("scan");
    QTest::newRow("every optional empty") << minimalScan();
    QTest::newRow("every optional set") << fullScan();
}

void TestCodeScan::roundTrip()
{
    QFETCH(CodeScan, scan);
    const std::optional<QByteArray> bytes = scan.encoded();
    QVERIFY(bytes);
    QVERIFY(!bytes->contains("null"));
    QCOMPARE(CodeScan::decoded(bytes), std::optional<CodeScan>(scan));
}

void TestCodeScan::emptyOptionalsAreLeftOut()
{
    const QJsonObject json = minimalScan().toJson();
    QStringList members = json.keys();
    members.sort();
    QStringList required = {u"scannedAt"_s, u"rootPath"_s, u"kind"_s, u"appTargets"_s, u"platforms"_s,
                            u"deviceFamilies"_s, u"languages"_s, u"permissions"_s, u"entitlements"_s,
                            u"extensions"_s, u"dependencies"_s, u"requiredReasonAPIs"_s, u"storeKit"_s,
                            u"signInHints"_s, u"uiStrings"_s, u"filesScanned"_s, u"warnings"_s};
    required.sort();
    QCOMPARE(members, required);
    QCOMPARE(json.value(u"requiredReasonAPIs"_s), QJsonValue(QJsonObject()));
    QCOMPARE(json.value(u"storeKit"_s), QJsonValue(QJsonArray()));
}

void TestCodeScan::strictReading_data()
{
    QTest::addColumn<Mutation>("mutate");
    QTest::addColumn<bool>("reads");
    const auto nested = [](const QString &member, const Mutation &change) {
        return Mutation([=](QJsonObject &o) {
            QJsonObject inner = o.value(member).toObject();
            change(inner);
            o.insert(member, inner);
        });
    };
    const auto firstOf = [](const QString &member, const Mutation &change) {
        return Mutation([=](QJsonObject &o) {
            QJsonArray array = o.value(member).toArray();
            QJsonObject first = array.first().toObject();
            change(first);
            array.replace(0, first);
            o.insert(member, array);
        });
    };
    QTest::newRow("untouched") << Mutation([](QJsonObject &) {}) << true;
    QTest::newRow("uiStrings missing") << Mutation([](QJsonObject &o) { o.remove(u"uiStrings"_s); }) << false;
    QTest::newRow("warnings null") << Mutation([](QJsonObject &o) { o.insert(u"warnings"_s, QJsonValue::Null); }) << false;
    QTest::newRow("displayName null") << Mutation([](QJsonObject &o) { o.insert(u"displayName"_s, QJsonValue::Null); }) << true;
    QTest::newRow("extra member") << Mutation([](QJsonObject &o) { o.insert(u"futureField"_s, 7); }) << true;
    QTest::newRow("filesScanned 3.5") << Mutation([](QJsonObject &o) { o.insert(u"filesScanned"_s, 3.5); }) << false;
    QTest::newRow("filesScanned 3.0") << Mutation([](QJsonObject &o) { o.insert(u"filesScanned"_s, 3.0); }) << true;
    QTest::newRow("scannedAt as text") << Mutation([](QJsonObject &o) { o.insert(u"scannedAt"_s, u"2024"_s); }) << false;
    QTest::newRow("iconHasAlpha as text") << Mutation([](QJsonObject &o) { o.insert(u"iconHasAlpha"_s, u"no"_s); }) << false;
    QTest::newRow("number in a text list") << Mutation([](QJsonObject &o) { o.insert(u"languages"_s, QJsonArray{u"en"_s, 1}); }) << false;
    QTest::newRow("accessibility null") << Mutation([](QJsonObject &o) { o.insert(u"accessibility"_s, QJsonValue::Null); }) << true;
    QTest::newRow("accessibility missing a count") << nested(u"accessibility"_s, [](QJsonObject &a) { a.remove(u"captions"_s); }) << false;
    QTest::newRow("privacyManifest as text") << Mutation([](QJsonObject &o) { o.insert(u"privacyManifest"_s, u"x"_s); }) << false;
    QTest::newRow("reason codes not a list") << nested(u"privacyManifest"_s, [](QJsonObject &m) {
        m.insert(u"accessedAPIs"_s, QJsonObject{{u"NSPrivacyAccessedAPICategoryUserDefaults"_s, u"CA92.1"_s}});
    }) << false;
    QTest::newRow("evidence missing") << firstOf(u"permissions"_s, [](QJsonObject &p) { p.remove(u"evidence"_s); }) << false;
    QTest::newRow("permission text null") << firstOf(u"permissions"_s, [](QJsonObject &p) { p.insert(u"text"_s, QJsonValue::Null); }) << true;
    QTest::newRow("product price a number") << firstOf(u"storeKit"_s, [](QJsonObject &p) { p.insert(u"price"_s, 4.99); }) << false;
    QTest::newRow("fastlane text a number") << nested(u"fastlane"_s, [](QJsonObject &f) {
        f.insert(u"locales"_s, QJsonObject{{u"en-US"_s, QJsonObject{{u"name"_s, 1}}}});
    }) << false;
    QTest::newRow("reason evidence a text") << Mutation([](QJsonObject &o) {
        o.insert(u"requiredReasonAPIs"_s, QJsonObject{{u"NSPrivacyAccessedAPICategoryUserDefaults"_s, u"x"_s}});
    }) << false;
}

void TestCodeScan::strictReading()
{
    QFETCH(Mutation, mutate);
    QFETCH(bool, reads);
    QJsonObject json = fullScan().toJson();
    mutate(json);
    const std::optional<CodeScan> scan = CodeScan::decoded(QJsonDocument(json).toJson(QJsonDocument::Compact));
    QCOMPARE(scan.has_value(), reads);
}

void TestCodeScan::scannedAtCountsFromReferenceDate()
{
    CodeScan scan = minimalScan();
    scan.scannedAt = QDateTime(QDate(2001, 1, 1), QTime(0, 0), Qt::UTC);
    QCOMPARE(scan.toJson().value(u"scannedAt"_s), QJsonValue(0.0));
    QVERIFY(scan.encoded()->contains("\"scannedAt\":0"));
    scan.scannedAt = QDateTime(QDate(2000, 12, 31), QTime(12, 0), Qt::UTC);
    QCOMPARE(scan.toJson().value(u"scannedAt"_s), QJsonValue(-43200.0));
    QCOMPARE(CodeScan::decoded(scan.encoded())->scannedAt, scan.scannedAt);
    scan.scannedAt = QDateTime();
    QCOMPARE(scan.encoded(), std::nullopt);
}

void TestCodeScan::storedDataThatDoesNotReadIsNoScan()
{
    QCOMPARE(CodeScan::decoded(std::nullopt), std::nullopt);
    QCOMPARE(CodeScan::decoded(QByteArray()), std::nullopt);
    QCOMPARE(CodeScan::decoded("{\"rootPath\":"), std::nullopt);
    QCOMPARE(CodeScan::decoded("[]"), std::nullopt);
}

void TestCodeScan::permissionsMissingText_data()
{
    QTest::addColumn<CodeScan>("scan");
    QTest::addColumn<QStringList>("missing");
    const QStringList used = {u"AVCaptureDevice · Camera.swift"_s};
    QTest::newRow("used with an empty text") << withPermissions({permission(u"A"_s, u""_s, used)}) << QStringList{u"A"_s};
    QTest::newRow("used without a text") << withPermissions({permission(u"A"_s, std::nullopt, used)}) << QStringList{u"A"_s};
    QTest::newRow("used with one space") << withPermissions({permission(u"A"_s, u" "_s, used)}) << QStringList{};
    QTest::newRow("unused without a text") << withPermissions({permission(u"A"_s, std::nullopt)}) << QStringList{};
    QTest::newRow("order kept") << withPermissions({permission(u"B"_s, std::nullopt, used), permission(u"C"_s, u"ok"_s, used),
                                                    permission(u"A"_s, u""_s, used)})
                                << QStringList{u"B"_s, u"A"_s};
}

void TestCodeScan::permissionsMissingText()
{
    QFETCH(CodeScan, scan);
    QFETCH(QStringList, missing);
    QCOMPARE(keys(scan.permissionsMissingText()), missing);
}

void TestCodeScan::permissionsWithVagueText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("vague");
    const auto padded = [](const QString &start, qsizetype length) { return start + QString(length - start.size(), u'x'); };
    QTest::newRow("24 characters") << padded(u"Shows "_s, 24) << true;
    QTest::newRow("24 characters with a phrase") << padded(u"we need "_s, 24) << true;
    QTest::newRow("25 characters") << padded(u"Shows "_s, 25) << false;
    QTest::newRow("25 characters with a phrase") << padded(u"we need "_s, 25) << true;
    QTest::newRow("59 characters, phrase in capitals") << padded(u"THIS APP NEEDS "_s, 59) << true;
    QTest::newRow("60 characters with a phrase") << padded(u"this app needs "_s, 60) << false;
    QTest::newRow("59 characters without a phrase") << padded(u"Scan plant labels "_s, 59) << false;
    QTest::newRow("spaces only") << u"    "_s << false;
    QTest::newRow("trimmed to 24") << u"\n  "_s + padded(u"Shows "_s, 24) + u" \t\r\n"_s << true;
    // 24 characters in 36 UTF-16 units.
    QTest::newRow("emoji count once") << padded(u"Grow "_s, 20) + u"👍🏽👍🏽👍🏽👍🏽"_s << true;
}

void TestCodeScan::permissionsWithVagueText()
{
    QFETCH(QString, text);
    QFETCH(bool, vague);
    const CodeScan scan = withPermissions({permission(u"A"_s, text), permission(u"B"_s, std::nullopt)});
    QCOMPARE(keys(scan.permissionsWithVagueText()), vague ? QStringList{u"A"_s} : QStringList{});
}

void TestCodeScan::undeclaredReasonAPIs()
{
    CodeScan scan = minimalScan();
    const QString defaults = u"NSPrivacyAccessedAPICategoryUserDefaults"_s;
    const QString boot = u"NSPrivacyAccessedAPICategorySystemBootTime"_s;
    scan.requiredReasonAPIs = {{defaults, {u"UserDefaults · A.swift"_s}}, {boot, {u"systemUptime · B.swift"_s}}};
    QCOMPARE(scan.undeclaredReasonAPIs(), scan.requiredReasonAPIs);

    scan.privacyManifest = CodeScan::PrivacyManifest{.path = u"/p"_s, .tracking = false, .trackingDomains = {},
                                                     .collected = {}, .accessedAPIs = {{defaults, {u"CA92.1"_s}}}};
    const QMap<QString, QStringList> undeclared = {{boot, {u"systemUptime · B.swift"_s}}};
    QCOMPARE(scan.undeclaredReasonAPIs(), undeclared);
}

void TestCodeScan::detectedSDKs_data()
{
    QTest::addColumn<QStringList>("dependencies");
    QTest::addColumn<QStringList>("sdks");
    QTest::newRow("appsflyer") << QStringList{u"AppsFlyerFramework"_s} << QStringList{u"AppsFlyer"_s};
    QTest::newRow("sentry does not track") << QStringList{u"sentry-cocoa"_s} << QStringList{};
    QTest::newRow("same SDK twice") << QStringList{u"GoogleMobileAds"_s, u"google_mobile_ads"_s}
                                    << QStringList{u"Google Mobile Ads"_s};
    QTest::newRow("first match decides") << QStringList{u"firebaseanalytics-appsflyer-bridge"_s} << QStringList{};
    QTest::newRow("dependency order") << QStringList{u"Alamofire"_s, u"unityads"_s, u"AppLovinSDK"_s}
                                      << QStringList{u"Unity Ads"_s, u"AppLovin"_s};
}

void TestCodeScan::detectedSDKs()
{
    QFETCH(QStringList, dependencies);
    QFETCH(QStringList, sdks);
    QCOMPARE(withDependencies(dependencies).detectedSDKs(), sdks);
}

void TestCodeScan::ascType_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("ascType");
    QTest::newRow("consumable") << u"Consumable"_s << u"CONSUMABLE"_s;
    QTest::newRow("non-consumable") << u"NonConsumable"_s << u"NON_CONSUMABLE"_s;
    QTest::newRow("non-renewing") << u"NonRenewing"_s << u"NON_RENEWING_SUBSCRIPTION"_s;
    QTest::newRow("auto-renewable") << u"AutoRenewable"_s << u"AUTO_RENEWABLE"_s;
    QTest::newRow("lower-case consumable") << u"consumable"_s << u"AUTO_RENEWABLE"_s;
    QTest::newRow("empty") << QString() << u"AUTO_RENEWABLE"_s;
}

void TestCodeScan::ascType()
{
    QFETCH(QString, type);
    QFETCH(QString, ascType);
    CodeScan::StoreKitProduct product;
    product.type = type;
    QCOMPARE(product.ascType(), ascType);
}

void TestCodeScan::hasUsageText()
{
    const QString tracking = u"NSUserTrackingUsageDescription"_s;
    QVERIFY(!withPermissions({permission(tracking, u""_s)}).hasUsageText(tracking));
    QVERIFY(!withPermissions({permission(tracking, std::nullopt)}).hasUsageText(tracking));
    QVERIFY(withPermissions({permission(tracking, u" "_s)}).hasUsageText(tracking));
    QVERIFY(!withPermissions({permission(u"NSCameraUsageDescription"_s, u"Scan"_s)}).hasUsageText(tracking));
    QVERIFY(!minimalScan().hasUsageText(QString()));
}

void TestCodeScan::tablesKeepTheirOrder()
{
    const auto &rules = PermissionRules::rules();
    QCOMPARE(rules.size(), 17);
    QCOMPARE(rules.first().key, u"NSCameraUsageDescription"_s);
    QCOMPARE(rules.at(2).accepts, QStringList{u"NSPhotoLibraryUsageDescription"_s});
    QCOMPARE(rules.last().label, u"Local network"_s);
    QCOMPARE(PermissionRules::reasonAPIs().size(), 5);
    QCOMPARE(PermissionRules::reasonAPIs().at(1).title, u"File timestamps"_s);
    const auto &sdks = SDKCatalog::entries();
    QCOMPARE(sdks.size(), 24);
    QCOMPARE(sdks.first().name, u"Firebase Analytics"_s);
    QCOMPARE(sdks.at(10).name, u"Amplitude"_s);
    QCOMPARE(sdks.at(12).name, u"Segment"_s);
    QCOMPARE(sdks.last().name, u"Stripe"_s);
    QCOMPARE(sdks.at(4).data.value(u"Device ID"_s), (QStringList{u"Third-Party Advertising"_s, u"Analytics"_s}));
}

void TestCodeScan::sdkEntry_data()
{
    QTest::addColumn<QString>("dependency");
    QTest::addColumn<QString>("sdk");
    QTest::newRow("earlier entry wins") << u"segment-amplitude"_s << u"Amplitude"_s;
    QTest::newRow("FirebaseAnalytics") << u"FirebaseAnalytics"_s << u"Firebase Analytics"_s;
    QTest::newRow("firebase_analytics") << u"firebase_analytics"_s << u"Firebase Analytics"_s;
    QTest::newRow("scoped npm name") << u"@react-native-firebase/auth"_s << u"Firebase Auth"_s;
    QTest::newRow("fragment inside a longer name") << u"swift-package-manager-google-mobile-ads"_s << u"Google Mobile Ads"_s;
    QTest::newRow("no entry") << u"Alamofire"_s << QString();
    QTest::newRow("empty name") << QString() << QString();
}

void TestCodeScan::sdkEntry()
{
    QFETCH(QString, dependency);
    QFETCH(QString, sdk);
    const std::optional<SDKCatalog::Entry> entry = SDKCatalog::entry(dependency);
    QCOMPARE(entry ? entry->name : QString(), sdk);
}

void TestCodeScan::collectedDataTypeTitle_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("title");
    QTest::newRow("title table") << u"NSPrivacyCollectedDataTypeDeviceID"_s << u"Device ID"_s;
    QTest::newRow("table keeps its small o") << u"NSPrivacyCollectedDataTypePhotosorVideos"_s << u"Photos or Videos"_s;
    QTest::newRow("word split") << u"NSPrivacyCollectedDataTypePreciseLocation"_s << u"Precise Location"_s;
    QTest::newRow("two words") << u"NSPrivacyCollectedDataTypeCrashData"_s << u"Crash Data"_s;
    QTest::newRow("capital after capital") << u"NSPrivacyCollectedDataTypeSomeID"_s << u"Some ID"_s;
    QTest::newRow("letters beyond ASCII") << u"NSPrivacyCollectedDataTypeÉtéÜber"_s << u"Été Über"_s;
    QTest::newRow("digit does not split") << u"NSPrivacyCollectedDataTypeMp3File"_s << u"Mp3File"_s;
    QTest::newRow("no prefix") << u"otherThing"_s << u"other Thing"_s;
    QTest::newRow("prefix alone") << u"NSPrivacyCollectedDataType"_s << QString();
    QTest::newRow("empty key") << QString() << QString();
}

void TestCodeScan::collectedDataTypeTitle()
{
    QFETCH(QString, key);
    QFETCH(QString, title);
    QCOMPARE(::collectedDataTypeTitle(key), title);
}

void TestCodeScan::apiCategoryTitle_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("title");
    QTest::newRow("known") << u"NSPrivacyAccessedAPICategoryDiskSpace"_s << u"Disk space"_s;
    QTest::newRow("unknown loses the prefix") << u"NSPrivacyAccessedAPICategoryFutureThing"_s << u"FutureThing"_s;
    QTest::newRow("case matters") << u"nsprivacyaccessedapicategorydiskspace"_s << u"nsprivacyaccessedapicategorydiskspace"_s;
    QTest::newRow("empty") << QString() << QString();
}

void TestCodeScan::apiCategoryTitle()
{
    QFETCH(QString, key);
    QFETCH(QString, title);
    QCOMPARE(CodeScan::apiCategoryTitle(key), title);
}

QTEST_GUILESS_MAIN(TestCodeScan)
#include "tst_codescan.moc"
