/*
 * Tests CodeScan, the record of what was found in an app project, together with the permission and
 * SDK tables. Helper functions build a bare scan, a filled one and small variants of the bare one.
 * The storage tests take scans to JSON and back, some with a change made in between; the others
 * check the lists and titles derived from a scan or looked up in the tables. For most tests, a
 * slot ending in _data fills a table and the slot of the same name runs once per row, building its
 * scan anew, so rows don't affect each other.
 */
#include "CodeScan.h"
#include "PermissionRules.h"
#include "SDKCatalog.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QtTest>

#include <functional>

using Mutation = std::function<void(QJsonObject &)>;
// QTest keeps column values in QVariant, so a type used in addColumn and QFETCH has to be known to
// the meta-type system.
Q_DECLARE_METATYPE(Mutation)
Q_DECLARE_METATYPE(CodeScan)

namespace {

// The smallest scan that can be stored. Optional members stay empty and lists stay without
// entries, so a test that starts here sees only what it adds.
CodeScan minimalScan()
{
    CodeScan scan;
    // The date must be valid, since encoded() gives nothing for an invalid one. The 250 ms make
    // the round trip fail if fractions of a second are lost.
    scan.scannedAt = QDateTime(QDate(2024, 5, 1), QTime(9, 30, 15, 250), Qt::UTC);
    scan.rootPath = QStringLiteral("/home/dev/HabitGarden");
    scan.kind = QStringLiteral("unknown");
    return scan;
}

// The filled counterpart of minimalScan(). strictReading() changes its JSON by member name and
// takes the first entry of permissions and storeKit, so those lists must keep at least one entry
// and the scan as a whole must stay readable.
CodeScan fullScan()
{
    CodeScan scan = minimalScan();
    scan.projectFile = QStringLiteral("HabitGarden.xcodeproj/project.pbxproj");
    scan.kind = QStringLiteral("Xcode");
    scan.appTargets = {QStringLiteral("HabitGarden")};
    scan.target = QStringLiteral("HabitGarden");
    scan.displayName = QStringLiteral("Habit Garden 🌱");
    scan.productName = QStringLiteral("HabitGarden");
    scan.bundleID = QStringLiteral("com.example.habitgarden");
    scan.marketingVersion = QStringLiteral("2.1");
    scan.buildNumber = QStringLiteral("41");
    scan.platforms = {QStringLiteral("iOS")};
    scan.deviceFamilies = {QStringLiteral("iPhone"), QStringLiteral("iPad")};
    scan.deploymentTarget = QStringLiteral("iOS 17.0");
    scan.developmentRegion = QStringLiteral("en");
    scan.categoryType = QStringLiteral("public.app-category.healthcare-fitness");
    scan.iconPath = QStringLiteral("HabitGarden/Assets.xcassets/AppIcon.appiconset/icon.png");
    // False is a value of its own here and differs from an empty optional. The round trip has to
    // keep the two apart.
    scan.iconHasAlpha = false;
    scan.iconSize = 1024;
    scan.languages = {QStringLiteral("de"), QStringLiteral("en")};
    // One permission has a text and evidence, the other neither, so the round trip also covers an
    // empty optional inside a list entry.
    scan.permissions = {
        {.key = QStringLiteral("NSCameraUsageDescription"), .label = QStringLiteral("Camera"), .text = QStringLiteral("Scan plant labels"),
         .evidence = {QStringLiteral("AVCaptureSession · Scanner.swift")}},
        {.key = QStringLiteral("NSMicrophoneUsageDescription"), .label = QStringLiteral("Microphone"), .text = std::nullopt, .evidence = {}},
    };
    scan.encryptionDeclared = true;
    scan.entitlements = {QStringLiteral("aps-environment")};
    scan.extensions = {QStringLiteral("Home Screen widget")};
    scan.dependencies = {{.name = QStringLiteral("purchases-ios"), .source = QStringLiteral("SwiftPM")}};
    scan.privacyManifest = CodeScan::PrivacyManifest{
        .path = QStringLiteral("/home/dev/HabitGarden/PrivacyInfo.xcprivacy"),
        .tracking = true,
        .trackingDomains = {QStringLiteral("t.example.com")},
        .collected = {{.type = QStringLiteral("Device ID"), .linked = true, .tracking = false, .purposes = {QStringLiteral("Analytics")}}},
        .accessedAPIs = {{QStringLiteral("NSPrivacyAccessedAPICategoryUserDefaults"), {QStringLiteral("CA92.1")}}},
    };
    // Uses the same category key as accessedAPIs in the privacy manifest, but the lists hold
    // different things: reason codes there, places in the source where the API is used here.
    scan.requiredReasonAPIs = {{QStringLiteral("NSPrivacyAccessedAPICategoryUserDefaults"), {QStringLiteral("UserDefaults · Settings.swift")}}};
    scan.storeKit = {{.id = QStringLiteral("pro.monthly"), .type = QStringLiteral("AutoRenewable"), .displayName = QStringLiteral("Pro"),
                      .price = QStringLiteral("4.99"), .period = QStringLiteral("P1M"), .introOffer = QStringLiteral("1 week free")}};
    scan.storeKitPath = QStringLiteral("Products.storekit");
    scan.signInHints = {QStringLiteral("Sign in with Apple · Login.swift")};
    scan.uiStrings = {QStringLiteral("Water your habits")};
    scan.fastlane = CodeScan::Fastlane{
        .path = QStringLiteral("/home/dev/HabitGarden/fastlane"),
        .locales = {{QStringLiteral("en-US"), {{QStringLiteral("name"), QStringLiteral("Habit Garden")}, {QStringLiteral("subtitle"), QStringLiteral("Grow daily")}}}},
        .copyright = QStringLiteral("2024 Example"),
        .primaryCategory = QStringLiteral("HEALTH_AND_FITNESS"),
        .secondaryCategory = QStringLiteral("LIFESTYLE"),
        .screenshots = {{QStringLiteral("en-US"), {QStringLiteral("/home/dev/HabitGarden/fastlane/screenshots/en-US/1.png")}}},
    };
    scan.filesScanned = 312;
    scan.warnings = {QStringLiteral("No app icon found")};
    // Counts of 0 have to be written out as well, because an accessibility object that lacks a
    // count makes the whole scan unreadable.
    scan.accessibility = AccessibilityHints{.labels = 3, .textStyles = 2, .fixedSizes = 1, .reduceMotion = 1,
                                            .withoutColor = 0, .contrast = 0, .forcesLight = true,
                                            .playsVideo = 1, .captions = 0};
    return scan;
}

// Builds a permission whose label simply repeats the key. A text of std::nullopt means that there
// is no text at all, "" that there is one but it is empty. Without evidence the permission counts
// as unused.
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

// The dependencies differ only in name; the source is the same for all of them, so a difference in
// the detected SDKs can come only from the names and their order.
CodeScan withDependencies(const QStringList &names)
{
    CodeScan scan = minimalScan();
    for (const QString &name : names)
        scan.dependencies.append({.name = name, .source = QStringLiteral("SwiftPM")});
    return scan;
}

// Reduces permissions to their keys in the order given, so that one comparison checks both which
// entries were picked and how they are ordered.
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
private Q_SLOTS:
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

// Encodes the scan and expects decoding to give back an equal one. The comparison rests on
// CodeScan's own equality, so a member left out of that operator would go unchecked here.
void TestCodeScan::roundTrip()
{
    QFETCH(CodeScan, scan);
    const std::optional<QByteArray> bytes = scan.encoded();
    QVERIFY(bytes);
    // An empty optional is to be left out, not written as null. The search covers the raw bytes,
    // so no text in the two sample scans may contain "null" either.
    QVERIFY(!bytes->contains("null"));
    QCOMPARE(CodeScan::decoded(bytes), std::optional<CodeScan>(scan));
}

// Pins which members are written even when they hold nothing: lists, maps and counts are,
// optionals are not. These are the names a reader can rely on, so a new member that isn't optional
// has to be added to this list.
void TestCodeScan::emptyOptionalsAreLeftOut()
{
    const QJsonObject json = minimalScan().toJson();
    QStringList members = json.keys();
    // Both lists are sorted because only the set of names matters, not the order in which they are
    // given.
    members.sort();
    QStringList required = {QStringLiteral("scannedAt"), QStringLiteral("rootPath"), QStringLiteral("kind"), QStringLiteral("appTargets"), QStringLiteral("platforms"),
                            QStringLiteral("deviceFamilies"), QStringLiteral("languages"), QStringLiteral("permissions"), QStringLiteral("entitlements"),
                            QStringLiteral("extensions"), QStringLiteral("dependencies"), QStringLiteral("requiredReasonAPIs"), QStringLiteral("storeKit"),
                            QStringLiteral("signInHints"), QStringLiteral("uiStrings"), QStringLiteral("filesScanned"), QStringLiteral("warnings")};
    required.sort();
    QCOMPARE(members, required);
    // An empty map is written as {} and an empty list as []. The difference matters because the
    // reader refuses a member of the wrong JSON type.
    QCOMPARE(json.value(QStringLiteral("requiredReasonAPIs")), QJsonValue(QJsonObject()));
    QCOMPARE(json.value(QStringLiteral("storeKit")), QJsonValue(QJsonArray()));
}

// Each row makes one change to the JSON of fullScan() and says whether the result still reads. A
// required member must be there with the right type. An optional one may be null, but a wrong type
// in it refuses the whole scan instead of dropping just that member. Unknown members are ignored.
void TestCodeScan::strictReading_data()
{
    QTest::addColumn<Mutation>("mutate");
    QTest::addColumn<bool>("reads");
    // Applies a change to an object one level down. toObject() returns a copy, so the changed
    // object has to be inserted again or the change would be lost.
    const auto nested = [](const QString &member, const Mutation &change) {
        return Mutation([=](QJsonObject &o) {
            QJsonObject inner = o.value(member).toObject();
            change(inner);
            o.insert(member, inner);
        });
    };
    // Does the same for the first object in an array, where two copies have to be put back: the
    // object into the array, then the array into its parent. The array must not be empty, because
    // replace(0, ...) needs an existing element.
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
    QTest::newRow("uiStrings missing") << Mutation([](QJsonObject &o) { o.remove(QStringLiteral("uiStrings")); }) << false;
    QTest::newRow("warnings null") << Mutation([](QJsonObject &o) { o.insert(QStringLiteral("warnings"), QJsonValue::Null); }) << false;
    QTest::newRow("displayName null") << Mutation([](QJsonObject &o) { o.insert(QStringLiteral("displayName"), QJsonValue::Null); }) << true;
    // Data that carries more members than this reader knows still reads.
    QTest::newRow("extra member") << Mutation([](QJsonObject &o) { o.insert(QStringLiteral("futureField"), 7); }) << true;
    // JSON has a single number type, so a count is judged by its value: 3.5 is refused, while 3.0
    // in the next row is as good as 3.
    QTest::newRow("filesScanned 3.5") << Mutation([](QJsonObject &o) { o.insert(QStringLiteral("filesScanned"), 3.5); }) << false;
    QTest::newRow("filesScanned 3.0") << Mutation([](QJsonObject &o) { o.insert(QStringLiteral("filesScanned"), 3.0); }) << true;
    QTest::newRow("scannedAt as text") << Mutation([](QJsonObject &o) { o.insert(QStringLiteral("scannedAt"), QStringLiteral("2024")); }) << false;
    QTest::newRow("iconHasAlpha as text") << Mutation([](QJsonObject &o) { o.insert(QStringLiteral("iconHasAlpha"), QStringLiteral("no")); }) << false;
    QTest::newRow("number in a text list") << Mutation([](QJsonObject &o) { o.insert(QStringLiteral("languages"), QJsonArray{QStringLiteral("en"), 1}); }) << false;
    // Null stands for no hints at all and is fine. Once the object is there it must be complete,
    // as the next row shows by removing one count.
    QTest::newRow("accessibility null") << Mutation([](QJsonObject &o) { o.insert(QStringLiteral("accessibility"), QJsonValue::Null); }) << true;
    QTest::newRow("accessibility missing a count") << nested(QStringLiteral("accessibility"), [](QJsonObject &a) { a.remove(QStringLiteral("captions")); }) << false;
    QTest::newRow("privacyManifest as text") << Mutation([](QJsonObject &o) { o.insert(QStringLiteral("privacyManifest"), QStringLiteral("x")); }) << false;
    // A single reason code given as plain text isn't taken for a list with one entry.
    QTest::newRow("reason codes not a list") << nested(QStringLiteral("privacyManifest"), [](QJsonObject &m) {
        m.insert(QStringLiteral("accessedAPIs"), QJsonObject{{QStringLiteral("NSPrivacyAccessedAPICategoryUserDefaults"), QStringLiteral("CA92.1")}});
    }) << false;
    QTest::newRow("evidence missing") << firstOf(QStringLiteral("permissions"), [](QJsonObject &p) { p.remove(QStringLiteral("evidence")); }) << false;
    // Inside a list entry the same rule holds: the optional text may be null, while evidence,
    // removed in the row above, is required even if it is empty.
    QTest::newRow("permission text null") << firstOf(QStringLiteral("permissions"), [](QJsonObject &p) { p.insert(QStringLiteral("text"), QJsonValue::Null); }) << true;
    // Prices are kept as text, such as "4.99". A number is refused and not converted.
    QTest::newRow("product price a number") << firstOf(QStringLiteral("storeKit"), [](QJsonObject &p) { p.insert(QStringLiteral("price"), 4.99); }) << false;
    // The wrong type sits below locales and the locale name, which shows that the check reaches
    // the innermost values.
    QTest::newRow("fastlane text a number") << nested(QStringLiteral("fastlane"), [](QJsonObject &f) {
        f.insert(QStringLiteral("locales"), QJsonObject{{QStringLiteral("en-US"), QJsonObject{{QStringLiteral("name"), 1}}}});
    }) << false;
    QTest::newRow("reason evidence a text") << Mutation([](QJsonObject &o) {
        o.insert(QStringLiteral("requiredReasonAPIs"), QJsonObject{{QStringLiteral("NSPrivacyAccessedAPICategoryUserDefaults"), QStringLiteral("x")}});
    }) << false;
}

void TestCodeScan::strictReading()
{
    QFETCH(Mutation, mutate);
    QFETCH(bool, reads);
    // The sample reads when nothing is changed, as the "untouched" row proves, so a refusal in
    // another row comes from that row's change.
    QJsonObject json = fullScan().toJson();
    mutate(json);
    // Goes through the JSON text instead of handing over the object, so the reader meets the
    // change as it would in stored bytes.
    const std::optional<CodeScan> scan = CodeScan::decoded(QJsonDocument(json).toJson(QJsonDocument::Compact));
    QCOMPARE(scan.has_value(), reads);
}

// The scan time is stored as seconds since 2001-01-01 00:00 UTC, not since the Unix epoch of 1970.
// That moment itself gives 0. Noon on the day before lies 12 hours earlier, which gives -12 * 3600
// = -43200, and the negative value must read back to the same time.
void TestCodeScan::scannedAtCountsFromReferenceDate()
{
    CodeScan scan = minimalScan();
    scan.scannedAt = QDateTime(QDate(2001, 1, 1), QTime(0, 0), Qt::UTC);
    QCOMPARE(scan.toJson().value(QStringLiteral("scannedAt")), QJsonValue(0.0));
    QVERIFY(scan.encoded()->contains("\"scannedAt\":0"));
    scan.scannedAt = QDateTime(QDate(2000, 12, 31), QTime(12, 0), Qt::UTC);
    QCOMPARE(scan.toJson().value(QStringLiteral("scannedAt")), QJsonValue(-43200.0));
    QCOMPARE(CodeScan::decoded(scan.encoded())->scannedAt, scan.scannedAt);
    // An invalid date has no distance from the reference date. encoded() then returns nothing at
    // all instead of bytes with a made-up time.
    scan.scannedAt = QDateTime();
    QCOMPARE(scan.encoded(), std::nullopt);
}

// Walks through the ways stored data can be unusable: none at all, empty bytes, JSON that breaks
// off, and JSON that parses but has an array at its root. The answer is the same empty optional,
// so a caller can't tell these cases apart.
void TestCodeScan::storedDataThatDoesNotReadIsNoScan()
{
    QCOMPARE(CodeScan::decoded(std::nullopt), std::nullopt);
    QCOMPARE(CodeScan::decoded(QByteArray()), std::nullopt);
    QCOMPARE(CodeScan::decoded("{\"rootPath\":"), std::nullopt);
    QCOMPARE(CodeScan::decoded("[]"), std::nullopt);
}

// A permission is listed when there is evidence of its use and its text is absent or empty.
// Without evidence it is left out, whatever its text.
void TestCodeScan::permissionsMissingText_data()
{
    QTest::addColumn<CodeScan>("scan");
    QTest::addColumn<QStringList>("missing");
    const QStringList used = {QStringLiteral("AVCaptureDevice · Camera.swift")};
    QTest::newRow("used with an empty text") << withPermissions({permission(QStringLiteral("A"), QStringLiteral(""), used)}) << QStringList{QStringLiteral("A")};
    QTest::newRow("used without a text") << withPermissions({permission(QStringLiteral("A"), std::nullopt, used)}) << QStringList{QStringLiteral("A")};
    // The text isn't trimmed for this check: one space already counts as a text.
    QTest::newRow("used with one space") << withPermissions({permission(QStringLiteral("A"), QStringLiteral(" "), used)}) << QStringList{};
    QTest::newRow("unused without a text") << withPermissions({permission(QStringLiteral("A"), std::nullopt)}) << QStringList{};
    // C has a text and drops out. B and A stay in the order of the scan, not in alphabetical
    // order.
    QTest::newRow("order kept") << withPermissions({permission(QStringLiteral("B"), std::nullopt, used), permission(QStringLiteral("C"), QStringLiteral("ok"), used),
                                                    permission(QStringLiteral("A"), QStringLiteral(""), used)})
                                << QStringList{QStringLiteral("B"), QStringLiteral("A")};
}

void TestCodeScan::permissionsMissingText()
{
    QFETCH(CodeScan, scan);
    QFETCH(QStringList, missing);
    QCOMPARE(keys(scan.permissionsMissingText()), missing);
}

// The rows sit on both sides of two limits that apply after trimming. Up to 24 characters a text
// is vague whatever it says; from 25 to 59 it is vague only with a stock phrase such as "we need";
// from 60 on even the phrase doesn't matter.
void TestCodeScan::permissionsWithVagueText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("vague");
    // Fills start up with x to exactly length UTF-16 units: "Shows " has 6, so a length of 24 adds
    // 18. start must not be longer than length.
    const auto padded = [](const QString &start, qsizetype length) { return start + QString(length - start.size(), u'x'); };
    QTest::newRow("24 characters") << padded(QStringLiteral("Shows "), 24) << true;
    QTest::newRow("24 characters with a phrase") << padded(QStringLiteral("we need "), 24) << true;
    QTest::newRow("25 characters") << padded(QStringLiteral("Shows "), 25) << false;
    QTest::newRow("25 characters with a phrase") << padded(QStringLiteral("we need "), 25) << true;
    // The phrase is found regardless of case. The next row adds one character, reaches 60 and is
    // no longer vague.
    QTest::newRow("59 characters, phrase in capitals") << padded(QStringLiteral("THIS APP NEEDS "), 59) << true;
    QTest::newRow("60 characters with a phrase") << padded(QStringLiteral("this app needs "), 60) << false;
    QTest::newRow("59 characters without a phrase") << padded(QStringLiteral("Scan plant labels "), 59) << false;
    // Trimming leaves nothing, and an empty text isn't reported as vague.
    QTest::newRow("spaces only") << QStringLiteral("    ") << false;
    // With its surrounding whitespace the text has 3 + 24 + 4 = 31 characters and would pass as
    // long enough. Only trimming brings it back to 24.
    QTest::newRow("trimmed to 24") << QStringLiteral("\n  ") + padded(QStringLiteral("Shows "), 24) + QStringLiteral(" \t\r\n") << true;
    // 24 characters in 36 UTF-16 units.
    QTest::newRow("emoji count once") << padded(QStringLiteral("Grow "), 20) + QStringLiteral("👍🏽👍🏽👍🏽👍🏽") << true;
}

void TestCodeScan::permissionsWithVagueText()
{
    QFETCH(QString, text);
    QFETCH(bool, vague);
    // B has no text and must never appear: a text that is absent is a matter for
    // permissionsMissingText(), not a vague one.
    const CodeScan scan = withPermissions({permission(QStringLiteral("A"), text), permission(QStringLiteral("B"), std::nullopt)});
    QCOMPARE(keys(scan.permissionsWithVagueText()), vague ? QStringList{QStringLiteral("A")} : QStringList{});
}

// Compares the API categories found in the source with those declared in the privacy manifest.
// Without a manifest everything found is undeclared. With one, the declared category drops out and
// the other stays, together with its evidence.
void TestCodeScan::undeclaredReasonAPIs()
{
    CodeScan scan = minimalScan();
    const QString defaults = QStringLiteral("NSPrivacyAccessedAPICategoryUserDefaults");
    const QString boot = QStringLiteral("NSPrivacyAccessedAPICategorySystemBootTime");
    scan.requiredReasonAPIs = {{defaults, {QStringLiteral("UserDefaults · A.swift")}}, {boot, {QStringLiteral("systemUptime · B.swift")}}};
    QCOMPARE(scan.undeclaredReasonAPIs(), scan.requiredReasonAPIs);

    scan.privacyManifest = CodeScan::PrivacyManifest{.path = QStringLiteral("/p"), .tracking = false, .trackingDomains = {},
                                                     .collected = {}, .accessedAPIs = {{defaults, {QStringLiteral("CA92.1")}}}};
    const QMap<QString, QStringList> undeclared = {{boot, {QStringLiteral("systemUptime · B.swift")}}};
    QCOMPARE(scan.undeclaredReasonAPIs(), undeclared);
}

// Expects display names, not dependency names, without duplicates and in the order of the
// dependencies. A dependency that has no catalog entry adds nothing.
void TestCodeScan::detectedSDKs_data()
{
    QTest::addColumn<QStringList>("dependencies");
    QTest::addColumn<QStringList>("sdks");
    QTest::newRow("appsflyer") << QStringList{QStringLiteral("AppsFlyerFramework")} << QStringList{QStringLiteral("AppsFlyer")};
    QTest::newRow("sentry does not track") << QStringList{QStringLiteral("sentry-cocoa")} << QStringList{};
    // Two spellings lead to the same entry, which is listed once.
    QTest::newRow("same SDK twice") << QStringList{QStringLiteral("GoogleMobileAds"), QStringLiteral("google_mobile_ads")}
                                    << QStringList{QStringLiteral("Google Mobile Ads")};
    // The name contains the fragments of two SDKs. The lookup stops at Firebase Analytics, the
    // first entry in the catalog, and that one isn't listed, so AppsFlyer isn't reported for this
    // dependency although it would be on its own.
    QTest::newRow("first match decides") << QStringList{QStringLiteral("firebaseanalytics-appsflyer-bridge")} << QStringList{};
    QTest::newRow("dependency order") << QStringList{QStringLiteral("Alamofire"), QStringLiteral("unityads"), QStringLiteral("AppLovinSDK")}
                                      << QStringList{QStringLiteral("Unity Ads"), QStringLiteral("AppLovin")};
}

void TestCodeScan::detectedSDKs()
{
    QFETCH(QStringList, dependencies);
    QFETCH(QStringList, sdks);
    QCOMPARE(withDependencies(dependencies).detectedSDKs(), sdks);
}

// The type is matched exactly, including case. What isn't recognised falls back to AUTO_RENEWABLE,
// as the lower-case and the empty row show, so this value alone doesn't prove that the product
// file said "AutoRenewable".
void TestCodeScan::ascType_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("ascType");
    QTest::newRow("consumable") << QStringLiteral("Consumable") << QStringLiteral("CONSUMABLE");
    QTest::newRow("non-consumable") << QStringLiteral("NonConsumable") << QStringLiteral("NON_CONSUMABLE");
    QTest::newRow("non-renewing") << QStringLiteral("NonRenewing") << QStringLiteral("NON_RENEWING_SUBSCRIPTION");
    QTest::newRow("auto-renewable") << QStringLiteral("AutoRenewable") << QStringLiteral("AUTO_RENEWABLE");
    QTest::newRow("lower-case consumable") << QStringLiteral("consumable") << QStringLiteral("AUTO_RENEWABLE");
    QTest::newRow("empty") << QString() << QStringLiteral("AUTO_RENEWABLE");
}

void TestCodeScan::ascType()
{
    QFETCH(QString, type);
    QFETCH(QString, ascType);
    CodeScan::StoreKitProduct product;
    product.type = type;
    QCOMPARE(product.ascType(), ascType);
}

// The answer is yes only if the permission with this very key has a text that isn't empty. As in
// permissionsMissingText(), a single space is enough. Evidence plays no part, since the
// permissions here are built without it. A text under another key doesn't count, and a scan
// without permissions gives no even for an empty key.
void TestCodeScan::hasUsageText()
{
    const QString tracking = QStringLiteral("NSUserTrackingUsageDescription");
    QVERIFY(!withPermissions({permission(tracking, QStringLiteral(""))}).hasUsageText(tracking));
    QVERIFY(!withPermissions({permission(tracking, std::nullopt)}).hasUsageText(tracking));
    QVERIFY(withPermissions({permission(tracking, QStringLiteral(" "))}).hasUsageText(tracking));
    QVERIFY(!withPermissions({permission(QStringLiteral("NSCameraUsageDescription"), QStringLiteral("Scan"))}).hasUsageText(tracking));
    QVERIFY(!minimalScan().hasUsageText(QString()));
}

// Order carries meaning in the SDK catalog, because a lookup takes the first entry that matches.
// The sizes and a few fixed positions catch an entry that was added, removed or moved, so a
// deliberate change to a table has to be repeated here.
void TestCodeScan::tablesKeepTheirOrder()
{
    const auto &rules = PermissionRules::rules();
    QCOMPARE(rules.size(), 17);
    QCOMPARE(rules.first().key, QStringLiteral("NSCameraUsageDescription"));
    QCOMPARE(rules.at(2).accepts, QStringList{QStringLiteral("NSPhotoLibraryUsageDescription")});
    QCOMPARE(rules.last().label, QStringLiteral("Local network"));
    QCOMPARE(PermissionRules::reasonAPIs().size(), 5);
    QCOMPARE(PermissionRules::reasonAPIs().at(1).title, QStringLiteral("File timestamps"));
    const auto &sdks = SDKCatalog::entries();
    QCOMPARE(sdks.size(), 24);
    QCOMPARE(sdks.first().name, QStringLiteral("Firebase Analytics"));
    QCOMPARE(sdks.at(10).name, QStringLiteral("Amplitude"));
    QCOMPARE(sdks.at(12).name, QStringLiteral("Segment"));
    QCOMPARE(sdks.last().name, QStringLiteral("Stripe"));
    // The parentheses keep the comma between the braces from splitting the list into two macro
    // arguments. The order of the purposes is compared too.
    QCOMPARE(sdks.at(4).data.value(QStringLiteral("Device ID")), (QStringList{QStringLiteral("Third-Party Advertising"), QStringLiteral("Analytics")}));
}

// A dependency name matches when it contains an entry's fragment, with case and separators such as
// _ and - ignored. That is how package names from different package managers lead to the same
// entry.
void TestCodeScan::sdkEntry_data()
{
    QTest::addColumn<QString>("dependency");
    QTest::addColumn<QString>("sdk");
    // Both names occur in it. Amplitude stands at position 10 of the catalog and Segment at 12, so
    // the catalog decides and not which name comes first in the text.
    QTest::newRow("earlier entry wins") << QStringLiteral("segment-amplitude") << QStringLiteral("Amplitude");
    QTest::newRow("FirebaseAnalytics") << QStringLiteral("FirebaseAnalytics") << QStringLiteral("Firebase Analytics");
    QTest::newRow("firebase_analytics") << QStringLiteral("firebase_analytics") << QStringLiteral("Firebase Analytics");
    QTest::newRow("scoped npm name") << QStringLiteral("@react-native-firebase/auth") << QStringLiteral("Firebase Auth");
    QTest::newRow("fragment inside a longer name") << QStringLiteral("swift-package-manager-google-mobile-ads") << QStringLiteral("Google Mobile Ads");
    QTest::newRow("no entry") << QStringLiteral("Alamofire") << QString();
    QTest::newRow("empty name") << QString() << QString();
}

void TestCodeScan::sdkEntry()
{
    QFETCH(QString, dependency);
    QFETCH(QString, sdk);
    const std::optional<SDKCatalog::Entry> entry = SDKCatalog::entry(dependency);
    // An empty string stands for "no entry" in the table, which works as long as no catalog entry
    // has an empty name.
    QCOMPARE(entry ? entry->name : QString(), sdk);
}

// A fixed table of titles is asked first. For other keys the prefix is removed and a space is put
// before a capital that follows a small letter. A key without the prefix is split in the same way
// and keeps its small first letter.
void TestCodeScan::collectedDataTypeTitle_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("title");
    QTest::newRow("title table") << QStringLiteral("NSPrivacyCollectedDataTypeDeviceID") << QStringLiteral("Device ID");
    // Splitting at capitals would give "Photosor Videos", so this key needs its place in the
    // table.
    QTest::newRow("table keeps its small o") << QStringLiteral("NSPrivacyCollectedDataTypePhotosorVideos") << QStringLiteral("Photos or Videos");
    QTest::newRow("word split") << QStringLiteral("NSPrivacyCollectedDataTypePreciseLocation") << QStringLiteral("Precise Location");
    QTest::newRow("two words") << QStringLiteral("NSPrivacyCollectedDataTypeCrashData") << QStringLiteral("Crash Data");
    // Only the capital after the small e starts a new word; the D follows another capital, so "ID"
    // stays whole.
    QTest::newRow("capital after capital") << QStringLiteral("NSPrivacyCollectedDataTypeSomeID") << QStringLiteral("Some ID");
    QTest::newRow("letters beyond ASCII") << QStringLiteral("NSPrivacyCollectedDataTypeÉtéÜber") << QStringLiteral("Été Über");
    // The F follows a digit, not a small letter, so no space is added.
    QTest::newRow("digit does not split") << QStringLiteral("NSPrivacyCollectedDataTypeMp3File") << QStringLiteral("Mp3File");
    QTest::newRow("no prefix") << QStringLiteral("otherThing") << QStringLiteral("other Thing");
    QTest::newRow("prefix alone") << QStringLiteral("NSPrivacyCollectedDataType") << QString();
    QTest::newRow("empty key") << QString() << QString();
}

void TestCodeScan::collectedDataTypeTitle()
{
    QFETCH(QString, key);
    QFETCH(QString, title);
    // The leading :: is needed because the test slot of the same name hides the free function
    // inside this class.
    QCOMPARE(::collectedDataTypeTitle(key), title);
}

// Unlike the data type titles, an unknown category only loses its prefix and isn't split into
// words: "FutureThing" stays as it is. The prefix is matched with case, so the key in small
// letters comes back unchanged.
void TestCodeScan::apiCategoryTitle_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("title");
    QTest::newRow("known") << QStringLiteral("NSPrivacyAccessedAPICategoryDiskSpace") << QStringLiteral("Disk space");
    QTest::newRow("unknown loses the prefix") << QStringLiteral("NSPrivacyAccessedAPICategoryFutureThing") << QStringLiteral("FutureThing");
    QTest::newRow("case matters") << QStringLiteral("nsprivacyaccessedapicategorydiskspace") << QStringLiteral("nsprivacyaccessedapicategorydiskspace");
    QTest::newRow("empty") << QString() << QString();
}

void TestCodeScan::apiCategoryTitle()
{
    QFETCH(QString, key);
    QFETCH(QString, title);
    QCOMPARE(CodeScan::apiCategoryTitle(key), title);
}

// Runs the tests under a QCoreApplication, so no display is needed. The .moc file has to be
// included after the class because Q_OBJECT is used in a .cpp file; without it the meta-object
// code would be missing when linking.
QTEST_GUILESS_MAIN(TestCodeScan)
#include "tst_codescan.moc"
