/*
 * Builds small project folders on disk, runs the scanner and the document reader over them, and
 * compares what comes back with exact expected values. Most tests write files into a QTemporaryDir
 * through writeFile, with projectWith supplying the Xcode project text, then call either the whole
 * scan or a single stage of it on that folder. Real projects take a longer path: rebuild recreates
 * the folder, describe flattens the scan into text, and that text must equal a stored golden file.
 * Functions ending in _data feed rows to the test of the same name. The tests share no mutable
 * state, so each can run alone.
 */
#include "CodeScanner.h"
#include "ProjectFolder.h"
#include "ProjectReader.h"

#include <QBuffer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// Creates missing parent folders first, so tests can write files in any order. Opening with
// WriteOnly truncates, so a second call for the same path replaces the content. A failed QVERIFY2
// records the failure and returns from this helper only.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY2(file.open(QIODevice::WriteOnly), qPrintable(path));
    file.write(bytes);
}

QString testData(const QString &relative)
{
    // VELMO_TESTDATA_DIR must be a string literal, because it is joined with "/" at compile time.
    // cleanPath drops doubled and trailing slashes, which rebuild relies on when it cuts a path by
    // length.
    return QDir::cleanPath(QStringLiteral(VELMO_TESTDATA_DIR "/") + relative);
}

// A real project folder rebuilt: the sparse copy, and an empty file for every other path it had.
void rebuild(const QString &name, const QString &target)
{
    // The order of the two passes matters. The tree list first creates an empty file for each
    // path, and the sparse copy then overwrites the files whose content is kept. The other way
    // round, writeFile would truncate the real content to nothing.
    const QString sparse = testData(u"xcode-projects/"_s + name);
    QFile tree(testData(u"xcode-projects/_trees/"_s + name + u".txt"_s));
    QVERIFY(tree.open(QIODevice::ReadOnly));
    for (const QByteArray &line : tree.readAll().split('\n')) {
        // A list that ends in a line break splits into one extra empty part. Without this check,
        // that part would become a write to the target folder itself.
        if (!line.isEmpty())
            writeFile(target + u'/' + QString::fromUtf8(line), {});
    }
    // Hidden is needed for files and folders whose names start with a dot; QDirIterator leaves
    // them out by default.
    QDirIterator it(sparse, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        QFile source(file);
        QVERIFY(source.open(QIODevice::ReadOnly));
        // Cutting off the length of sparse keeps the leading slash: with sparse "/data/X", the
        // file "/data/X/App/a.plist" becomes "/App/a.plist" and is appended to target as it is.
        writeFile(target + file.mid(sparse.size()), source.readAll());
    }
}

// An absent value prints as "-" and a present but empty string prints as nothing, so comparisons
// tell the two apart.
QString optionalText(const std::optional<QString> &value)
{
    return value ? *value : u"-"_s;
}

// Every field of a scan that does not depend on the machine, paths below the root made relative.
QString describe(const CodeScan &scan, const QString &root)
{
    // The line order and wording below are the format of the golden files, so a change to either
    // means updating each golden. Icon, manifest and fastlane paths go through rel because the
    // scan gives them as absolute paths, which would differ with each temporary folder.
    auto rel = [&root](const QString &path) { return CodeScanner::relativePath(path, root); };
    QStringList lines;
    lines << u"kind: "_s + scan.kind;
    lines << u"projectFile: "_s + optionalText(scan.projectFile);
    lines << u"appTargets: "_s + scan.appTargets.join(u", "_s);
    lines << u"target: "_s + optionalText(scan.target);
    lines << u"displayName: "_s + optionalText(scan.displayName);
    lines << u"productName: "_s + optionalText(scan.productName);
    lines << u"bundleID: "_s + optionalText(scan.bundleID);
    lines << u"marketingVersion: "_s + optionalText(scan.marketingVersion);
    lines << u"buildNumber: "_s + optionalText(scan.buildNumber);
    lines << u"platforms: "_s + scan.platforms.join(u", "_s);
    lines << u"deviceFamilies: "_s + scan.deviceFamilies.join(u", "_s);
    lines << u"deploymentTarget: "_s + optionalText(scan.deploymentTarget);
    lines << u"developmentRegion: "_s + optionalText(scan.developmentRegion);
    lines << u"categoryType: "_s + optionalText(scan.categoryType);
    lines << u"iconPath: "_s + (scan.iconPath ? rel(*scan.iconPath) : u"-"_s);
    // Three outcomes: "true" and "false" for an icon whose alpha was read, and "-" when it is
    // unknown, as for an icon that could not be read.
    lines << u"iconHasAlpha: "_s + (scan.iconHasAlpha ? (*scan.iconHasAlpha ? u"true"_s : u"false"_s) : u"-"_s);
    lines << u"iconSize: "_s + (scan.iconSize ? QString::number(*scan.iconSize) : u"-"_s);
    lines << u"languages: "_s + scan.languages.join(u", "_s);
    for (const CodeScan::Permission &permission : scan.permissions)
        lines << u"permission: "_s + permission.key + u" | "_s + permission.label + u" | "_s + optionalText(permission.text);
    // The output is "true" or "-", never "false". What counts is that the project answers the
    // encryption question at all, so a key set to NO still prints "true".
    lines << u"encryptionDeclared: "_s + (scan.encryptionDeclared ? u"true"_s : u"-"_s);
    lines << u"entitlements: "_s + scan.entitlements.join(u", "_s);
    lines << u"extensions: "_s + scan.extensions.join(u", "_s);
    for (const CodeScan::Dependency &dependency : scan.dependencies)
        lines << u"dependency: "_s + dependency.name + u" ("_s + dependency.source + u')';
    // A missing manifest gives the single line "privacyManifest: -". A manifest that exists but is
    // empty still prints its path and a trackingDomains line, so the two cases stay distinct.
    if (const auto &manifest = scan.privacyManifest) {
        lines << u"privacyManifest: "_s + rel(manifest->path) + (manifest->tracking ? u" tracking"_s : QString());
        lines << u"  trackingDomains: "_s + manifest->trackingDomains.join(u", "_s);
        for (const CodeScan::CollectedData &data : manifest->collected)
            lines << u"  collected: "_s + data.type + (data.linked ? u" linked"_s : QString())
                         + (data.tracking ? u" tracking"_s : QString()) + u" | "_s + data.purposes.join(u", "_s);
        for (auto it = manifest->accessedAPIs.cbegin(); it != manifest->accessedAPIs.cend(); ++it)
            lines << u"  accessedAPI: "_s + it.key() + u" | "_s + it->join(u", "_s);
    } else {
        lines << u"privacyManifest: -"_s;
    }
    for (const CodeScan::StoreKitProduct &product : scan.storeKit)
        lines << u"storeKit: "_s + product.id + u" | "_s + product.type + u" | "_s + product.displayName + u" | "_s
                     + optionalText(product.price) + u" | "_s + optionalText(product.period) + u" | "_s
                     + optionalText(product.introOffer);
    lines << u"storeKitPath: "_s + optionalText(scan.storeKitPath);
    if (const auto &fastlane = scan.fastlane) {
        lines << u"fastlane: "_s + rel(fastlane->path);
        lines << u"  copyright: "_s + optionalText(fastlane->copyright);
        lines << u"  categories: "_s + optionalText(fastlane->primaryCategory) + u" / "_s + optionalText(fastlane->secondaryCategory);
        // Lists which texts a locale has but shows only the name's content. A locale with no name
        // leaves the part after "name=" empty, since value() then returns an empty string.
        for (auto it = fastlane->locales.cbegin(); it != fastlane->locales.cend(); ++it)
            lines << u"  locale "_s + it.key() + u": "_s + it->keys().join(u", "_s) + u" | name="_s + it->value(u"name"_s);
        for (auto it = fastlane->screenshots.cbegin(); it != fastlane->screenshots.cend(); ++it)
            lines << u"  screenshots "_s + it.key() + u": "_s + QString::number(it->size());
    } else {
        lines << u"fastlane: -"_s;
    }
    lines << u"filesScanned: "_s + QString::number(scan.filesScanned);
    for (const QString &warning : scan.warnings)
        lines << u"warning: "_s + warning;
    return lines.join(u'\n') + u'\n';
}

// Takes a fingerprint of a folder: path, size and modification time in milliseconds for each entry
// below root. A rewrite that keeps the size still shows through the time, and a new or deleted
// entry changes the number of lines. System includes broken links in the listing.
QStringList treeListing(const QString &root)
{
    QStringList listing;
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        listing << path + u' ' + QString::number(QFileInfo(path).size()) + u' '
                       + QFileInfo(path).lastModified().toString(Qt::ISODateWithMs);
    }
    // QDirIterator promises no order, so two listings of an unchanged folder are comparable only
    // once sorted.
    listing.sort();
    return listing;
}

// The smallest project the tests need, in the old property list syntax. The chain runs ROOT,
// target T1, list TL, configuration TR, whose buildSettings hold the placeholder; the project's
// own configuration PR stays empty. Several tests patch this text by exact match, for example
// "targets = (T1);", "}; rootObject" and the start of the TR line. Changing spacing or order here
// makes those replacements do nothing, without an error.
const QByteArray minimalProject =
    "{ objects = {\n"
    "ROOT = { isa = PBXProject; buildConfigurationList = PL; targets = (T1); knownRegions = (en, Base); developmentRegion = en; };\n"
    "PL = { isa = XCConfigurationList; buildConfigurations = (PR); };\n"
    "PR = { isa = XCBuildConfiguration; name = Release; buildSettings = { }; };\n"
    "T1 = { isa = PBXNativeTarget; name = App; productType = \"com.apple.product-type.application\"; buildConfigurationList = TL; };\n"
    "TL = { isa = XCConfigurationList; buildConfigurations = (TR); };\n"
    "TR = { isa = XCBuildConfiguration; name = Release; buildSettings = { %SETTINGS% }; };\n"
    "}; rootObject = ROOT; }\n";

// Settings are pasted in verbatim, so each one needs its closing semicolon. The replacement works
// on a copy because minimalProject is shared by the other tests; an empty argument gives a target
// with no settings of its own.
QByteArray projectWith(const QByteArray &settings)
{
    QByteArray text = minimalProject;
    return text.replace("%SETTINGS%", settings);
}

} // namespace

// Qt Test runs the private slots as tests, in declaration order, and calls the matching _data slot
// before a test that has one. A _data slot has to carry exactly the name of its test plus "_data",
// or the test finds no rows.
class TestProjectScan : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void realFoldersMatchTheirGoldens_data();
    void realFoldersMatchTheirGoldens();
    void scanFieldsFromSettings_data();
    void scanFieldsFromSettings();
    void reactNativeLooksInsideTheRoot();
    void choosesTheAppProjectAndTarget();
    void entryLimitWarnsOnce();
    void appIconPrefersTheTargetsSet();
    void damagedIconIsLeftUnread_data();
    void damagedIconIsLeftUnread();
    void extensionKinds_data();
    void extensionKinds();
    void dependencies_data();
    void dependencies();
    void lockFilesByDepth();
    void privacyManifestsMerge();
    void storeKitProducts();
    void fastlaneLayouts();
    void blanksCommentsAndLiteralsAsTheExpressionDoes_data();
    void blanksCommentsAndLiteralsAsTheExpressionDoes();
    void unterminatedCommentIsLinear();
    void sourceSignals();
    void sourceBudgetStopsReading();
    void projectReaderOrderAndBudgets();
    void hostileFolderStaysConfined();
    void scanWritesNothing();
    void languagesAreLanguagesCustomersRead();
};

void TestProjectScan::realFoldersMatchTheirGoldens_data()
{
    QTest::addColumn<QString>("name");
    // Each name is used three times: as the folder under xcode-projects, as the path list in
    // _trees and as the golden file under golden/scan. A new project needs all three before it is
    // added here.
    for (const QString &name : {u"Antidote-for-Tox__Antidote"_s, u"Automattic__simplenote-ios"_s, u"BlueWallet__BlueWallet"_s,
                                u"Dimillian__IceCubesApp"_s, u"Dimillian__IcySky"_s, u"p0deje__Maccy"_s,
                                u"pointfreeco__isowords"_s})
        QTest::newRow(qPrintable(name)) << name;
}

void TestProjectScan::realFoldersMatchTheirGoldens()
{
    QFETCH(QString, name);
    QTemporaryDir dir;
    const QString root = dir.filePath(name);
    rebuild(name, root);
    const CodeScan scan = CodeScanner::scan(root);
    QCOMPARE(CodeScan::decoded(scan.encoded()), scan); // what the project record stores reads back whole
    const QString actual = describe(scan, root);
    const QString goldenPath = QStringLiteral(VELMO_SOURCE_DIR "/tests/codescan/golden/scan/") + name + u".txt"_s;
    QFile golden(goldenPath);
    QVERIFY2(golden.open(QIODevice::ReadOnly), qPrintable(u"missing golden file "_s + goldenPath));
    const QString expected = QString::fromUtf8(golden.readAll());
    // The actual text is written next to the golden so the two can be diffed or the golden
    // replaced. This has to come before QCOMPARE, which leaves the function on a mismatch.
    if (actual != expected) {
        QFile out(goldenPath + u".actual"_s);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(actual.toUtf8());
    }
    QCOMPARE(actual, expected);
}

void TestProjectScan::scanFieldsFromSettings_data()
{
    // One row is one small project: build settings for the target, an optional Info.plist, the
    // scan field to look at and its expected text. The expected text follows the formatting of the
    // matching branch in scanFieldsFromSettings, such as "platforms | device families".
    QTest::addColumn<QByteArray>("settings");
    QTest::addColumn<QByteArray>("infoPlist");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("expected");

    const QByteArray noPlist;
    QTest::newRow("defaults give iOS and iPhone") << ""_ba << noPlist << u"platforms"_s << u"iOS | iPhone"_s;
    // With the SDK set to auto, the platforms come from SUPPORTED_PLATFORMS. iphoneos and
    // iphonesimulator both count as iOS, so three names give two platforms.
    QTest::newRow("auto SDK with Mac") << "SDKROOT = auto; SUPPORTED_PLATFORMS = \"iphoneos iphonesimulator macosx\"; "
                                          "TARGETED_DEVICE_FAMILY = \"1,2,4\";"_ba
                                       << noPlist << u"platforms"_s << u"iOS, macOS | iPhone, iPad, Mac"_s;
    // With no SDK set, the app counts as iOS, as in the first row, so the iOS version is reported
    // and the macOS one is ignored.
    QTest::newRow("both deployment targets on iOS")
        << "IPHONEOS_DEPLOYMENT_TARGET = 17.0; MACOSX_DEPLOYMENT_TARGET = 14.0;"_ba << noPlist << u"deploymentTarget"_s << u"iOS 17.0"_s;
    // The Part labels this one iOS as well; a Mac-only app is not.
    QTest::newRow("Mac-only app with both deployment targets")
        << "SDKROOT = macosx; IPHONEOS_DEPLOYMENT_TARGET = 17.0; MACOSX_DEPLOYMENT_TARGET = 14.0;"_ba << noPlist
        << u"deploymentTarget"_s << u"macOS 14.0"_s;
    // The plist has no CFBundleDisplayName, so the name comes from CFBundleName, and its
    // $(PRODUCT_NAME) is resolved from the build settings to "Garden".
    QTest::newRow("display name from the expanded bundle name")
        << "PRODUCT_NAME = Garden; INFOPLIST_FILE = Info.plist;"_ba << "{ CFBundleName = \"$(PRODUCT_NAME)\"; }"_ba
        << u"displayName"_s << u"Garden"_s;
    QTest::newRow("info key setting overrides the file")
        << "INFOPLIST_FILE = Info.plist; INFOPLIST_KEY_CFBundleDisplayName = \"From Setting\";"_ba
        << "{ CFBundleDisplayName = \"From File\"; }"_ba << u"displayName"_s << u"From Setting"_s;
    QTest::newRow("encryption key NO still declares") << "INFOPLIST_KEY_ITSAppUsesNonExemptEncryption = NO;"_ba << noPlist
                                                      << u"encryptionDeclared"_s << u"true"_s;
    // The modifier turns the space into a hyphen: "My App" becomes "My-App", which gives
    // "me.dvor.My-App". The row also covers the ${...} form next to the $(...) form used
    // elsewhere.
    QTest::newRow("bundle id with identifier modifier")
        << "PRODUCT_NAME = \"My App\"; PRODUCT_BUNDLE_IDENTIFIER = \"me.dvor.${PRODUCT_NAME:rfc1034identifier}\";"_ba << noPlist
        << u"bundleID"_s << u"me.dvor.My-App"_s;
    // PRODUCT_NAME is not set here, yet it expands to "App", the name of target T1. The unknown
    // key is labelled by what is left of NSFooUsageDescription without its prefix and suffix,
    // "Foo". Its empty text stays an empty string: the result ends in "Foo=" and not in "Foo=-".
    QTest::newRow("permissions: rule text, unknown key")
        << "INFOPLIST_FILE = Info.plist;"_ba
        << "{ NSCameraUsageDescription = \"Scan $(PRODUCT_NAME) labels\"; NSFooUsageDescription = \"\"; }"_ba
        << u"permissions"_s << u"NSCameraUsageDescription=Camera=Scan App labels, NSFooUsageDescription=Foo="_s;
    // $(SRCROOT) stands for the folder that holds the .xcodeproj, so the path becomes absolute but
    // stays inside the scanned folder. The result holds only the keys, sorted: the file names
    // applesignin first, the expected text aps-environment.
    QTest::newRow("absolute entitlements path inside the folder")
        << "CODE_SIGN_ENTITLEMENTS = \"$(SRCROOT)/App.entitlements\";"_ba << noPlist << u"entitlements"_s
        << u"aps-environment, com.apple.developer.applesignin"_s;
}

void TestProjectScan::scanFieldsFromSettings()
{
    QFETCH(QByteArray, settings);
    QFETCH(QByteArray, infoPlist);
    QFETCH(QString, field);
    QFETCH(QString, expected);
    QTemporaryDir dir;
    writeFile(dir.filePath(u"App.xcodeproj/project.pbxproj"_s), projectWith(settings));
    if (!infoPlist.isEmpty())
        writeFile(dir.filePath(u"Info.plist"_s), infoPlist);
    // Written for every row, but only the entitlements row has a setting that points to it.
    writeFile(dir.filePath(u"App.entitlements"_s), "{ com.apple.developer.applesignin = (Default); aps-environment = production; }");
    const CodeScan scan = CodeScanner::scan(dir.path());
    // A field name that matches no branch leaves this empty, so a misspelt field in a row fails
    // against its non-empty expected text instead of passing unnoticed.
    QString actual;
    if (field == u"platforms") {
        actual = scan.platforms.join(u", "_s) + u" | "_s + scan.deviceFamilies.join(u", "_s);
    } else if (field == u"deploymentTarget") {
        actual = optionalText(scan.deploymentTarget);
    } else if (field == u"displayName") {
        actual = optionalText(scan.displayName);
    } else if (field == u"encryptionDeclared") {
        actual = scan.encryptionDeclared ? u"true"_s : u"-"_s;
    } else if (field == u"bundleID") {
        actual = optionalText(scan.bundleID);
    } else if (field == u"entitlements") {
        actual = scan.entitlements.join(u", "_s);
    } else if (field == u"permissions") {
        QStringList items;
        for (const CodeScan::Permission &permission : scan.permissions)
            items << permission.key + u'=' + permission.label + u'=' + optionalText(permission.text);
        actual = items.join(u", "_s);
    }
    QCOMPARE(actual, expected);
}

void TestProjectScan::reactNativeLooksInsideTheRoot()
{
    // The scanned root itself lies below a folder named "ios". The kind has to be judged from
    // paths inside the root: a match on the absolute path would take the outer "ios" for the
    // project's own and report React Native too early. The kind changes from "unknown" only once
    // ios/App.xcodeproj exists under the root.
    QTemporaryDir dir;
    const QString inIos = dir.filePath(u"ios/MyApp"_s);
    writeFile(inIos + u"/package.json"_s, "{}");
    writeFile(inIos + u"/src/app.js"_s, "");
    QCOMPARE(CodeScanner::scan(inIos).kind, u"unknown"_s);
    writeFile(inIos + u"/ios/App.xcodeproj/project.pbxproj"_s, projectWith(""));
    const CodeScan scan = CodeScanner::scan(inIos);
    QCOMPARE(scan.kind, u"React Native"_s);
    QCOMPARE(scan.projectFile, u"ios/App.xcodeproj"_s);
}

void TestProjectScan::choosesTheAppProjectAndTarget()
{
    QTemporaryDir dir;
    // Three projects at different depths. Kit is nearest to the root but builds only a framework,
    // so it is passed over. Of the two with an app target, Sub/App is nearer than Deeper/Sub/Other
    // and wins.
    QByteArray framework = projectWith("");
    framework.replace("com.apple.product-type.application", "com.apple.product-type.framework");
    writeFile(dir.filePath(u"Kit.xcodeproj/project.pbxproj"_s), framework);
    QByteArray app = projectWith("PRODUCT_BUNDLE_IDENTIFIER = com.example.app;");
    // Adding a target takes two edits: its id in the project's target list, and the T2 object
    // itself just before the objects section closes. T2 is a unit test bundle, so it must not show
    // up in appTargets.
    app.replace("targets = (T1);", "targets = (T1, T2);")
        .replace("}; rootObject", "T2 = { isa = PBXNativeTarget; name = Tests; productType = \"com.apple.product-type.bundle.unit-test\"; };\n"
                                  "}; rootObject");
    writeFile(dir.filePath(u"Sub/App.xcodeproj/project.pbxproj"_s), app);
    writeFile(dir.filePath(u"Deeper/Sub/Other.xcodeproj/project.pbxproj"_s), projectWith("PRODUCT_BUNDLE_IDENTIFIER = com.example.other;"));
    const CodeScan scan = CodeScanner::scan(dir.path(), u"Tests"_s);
    QCOMPARE(scan.projectFile, u"Sub/App.xcodeproj"_s);
    QCOMPARE(scan.appTargets, QStringList({u"App"_s}));
    QCOMPARE(scan.target, u"App"_s); // a name that is no app target falls back to the first app
    QCOMPARE(scan.bundleID, u"com.example.app"_s);
    QVERIFY(scan.warnings.isEmpty());

    // A pubspec.yaml at the root settles the kind even without an Xcode project. The absent
    // project is then reported by one warning and is not treated as a failed scan.
    QTemporaryDir flutter;
    writeFile(flutter.filePath(u"pubspec.yaml"_s), "name: x\n");
    const CodeScan withoutProject = CodeScanner::scan(flutter.path());
    QCOMPARE(withoutProject.kind, u"Flutter"_s);
    QCOMPARE(withoutProject.warnings.size(), 1);
    QVERIFY(withoutProject.warnings.first().startsWith(u"No Xcode project found."_s));
}

void TestProjectScan::entryLimitWarnsOnce()
{
    QTemporaryDir dir;
    writeFile(dir.filePath(u"App.xcodeproj/project.pbxproj"_s), projectWith(""));
    QDir().mkpath(dir.filePath(u"many"_s));
    // 6100 files plus the project are more than the limit of 6000. The temporary QFile creates an
    // empty file and closes it at the end of the statement; the folder is made once beforehand
    // because open does not create folders.
    for (int i = 0; i < 6100; ++i)
        QFile(dir.filePath(u"many/f"_s + QString::number(i))).open(QIODevice::WriteOnly);
    const CodeScan scan = CodeScanner::scan(dir.path());
    QCOMPARE(scan.filesScanned, 6000);
    // Comparing the whole list, and not just looking for the text, proves that the warning is
    // given once for the 101 files over the limit. It also rules out other warnings, such as the
    // one for a folder without an Xcode project.
    QCOMPARE(scan.warnings, QStringList({u"Stopped after 6000 files; pick the folder that holds your .xcodeproj for a complete scan."_s}));
}

void TestProjectScan::appIconPrefersTheTargetsSet()
{
    QTemporaryDir dir;
    // The Info.plist setting is what ties the target to the folder Main. Without it, nothing in
    // the project would set the icon sets under Main apart from the one in "A Widget", which comes
    // first by name.
    writeFile(dir.filePath(u"App.xcodeproj/project.pbxproj"_s), projectWith("INFOPLIST_FILE = Main/Info.plist;"));
    writeFile(dir.filePath(u"Main/Info.plist"_s), "{ }");
    // The choice is by size: the 1024x1024 entry beats the 20x20 one, and the 2048x2048 entry is
    // larger still but names no file, so it cannot be used. The expected file is therefore
    // big.png.
    const QByteArray contents = "{\"images\":[{\"size\":\"20x20\",\"scale\":\"2x\",\"filename\":\"small.png\"},\n"
        "        {\"size\":\"1024x1024\",\"scale\":\"1x\",\"filename\":\"big.png\"},{\"size\":\"2048x2048\",\"scale\":\"1x\"}]}";
    // An earlier set of another target, and one whose chosen image has no file.
    writeFile(dir.filePath(u"A Widget/Assets.xcassets/AppIcon.appiconset/Contents.json"_s), contents);
    writeFile(dir.filePath(u"A Widget/Assets.xcassets/AppIcon.appiconset/big.png"_s), "");
    writeFile(dir.filePath(u"Main/Assets.xcassets/AppIcon.appiconset/Contents.json"_s), contents);
    writeFile(dir.filePath(u"Main/Old.xcassets/AppIcon.appiconset/Contents.json"_s), contents);
    // The picture is deliberately neither square nor as large as Contents.json claims. The
    // expected size of 64 shows that it is measured from the image itself, and is neither the
    // declared 1024 nor the height of 48.
    QImage image(64, 48, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QVERIFY(image.save(dir.filePath(u"Main/Old.xcassets/AppIcon.appiconset/big.png"_s)));

    const CodeScan scan = CodeScanner::scan(dir.path());
    QCOMPARE(scan.iconPath, dir.filePath(u"Main/Old.xcassets/AppIcon.appiconset/big.png"_s));
    QCOMPARE(scan.iconHasAlpha, true);
    QCOMPARE(scan.iconSize, 64);
}

// An icon whose bytes only start like a picture is found but not read: the scan goes on with its
// path and neither its size nor its alpha, as for any unreadable icon. A palette icon's alpha comes
// from its pixels.
void TestProjectScan::damagedIconIsLeftUnread_data()
{
    // An absent optional in the last two columns means that the scan must leave the field unset,
    // which is not the same as an alpha of false or a size of 0.
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<std::optional<bool>>("alpha");
    QTest::addColumn<std::optional<qint64>>("size");
    // The explicit lengths keep exactly the leading bytes: 2 for JPEG and 8 for PNG. That is
    // enough to recognise the format, but no header with a size follows.
    QTest::newRow("JPEG marker alone") << QByteArray("\xFF\xD8", 2) << std::optional<bool>() << std::optional<qint64>();
    QTest::newRow("PNG signature alone") << QByteArray("\x89PNG\r\n\x1A\n", 8) << std::optional<bool>()
                                         << std::optional<qint64>();
    QImage palette(32, 32, QImage::Format_Indexed8);
    palette.setColorTable({qRgba(0, 0, 0, 0), qRgb(255, 255, 255)});
    // Index 0 is the fully transparent colour, so the whole image is clear. Without fill the
    // pixels of a new QImage are uninitialised, and the expected alpha would depend on chance.
    palette.fill(0);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    palette.save(&buffer, "PNG");
    QTest::newRow("palette with a clear colour") << png << std::optional<bool>(true) << std::optional<qint64>(32);
}

void TestProjectScan::damagedIconIsLeftUnread()
{
    QFETCH(QByteArray, bytes);
    QFETCH(std::optional<bool>, alpha);
    QFETCH(std::optional<qint64>, size);
    QTemporaryDir dir;
    writeFile(dir.filePath(u"App.xcodeproj/project.pbxproj"_s), projectWith("INFOPLIST_FILE = Main/Info.plist;"));
    writeFile(dir.filePath(u"Main/Info.plist"_s), "{ }");
    writeFile(dir.filePath(u"Main/Assets.xcassets/AppIcon.appiconset/Contents.json"_s),
              "{\"images\":[{\"size\":\"1024x1024\",\"scale\":\"1x\",\"filename\":\"icon.png\"}]}");
    writeFile(dir.filePath(u"Main/Assets.xcassets/AppIcon.appiconset/icon.png"_s), bytes);

    const CodeScan scan = CodeScanner::scan(dir.path());
    // The path is expected in every row, whatever the bytes are. For the two damaged icons the
    // size must stay unset and not fall back to the 1024x1024 declared in Contents.json.
    QCOMPARE(scan.iconPath, dir.filePath(u"Main/Assets.xcassets/AppIcon.appiconset/icon.png"_s));
    QCOMPARE(scan.iconHasAlpha, alpha);
    QCOMPARE(scan.iconSize, size);
}

void TestProjectScan::extensionKinds_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("kind");
    // The rows fix the order of the rules where more than one could apply. A product type made for
    // the watch decides whatever the name says, while a plain application counts as a watch app
    // through its name. "Widget" in the name wins over "Watch" and over "Share".
    QTest::newRow("watchapp2") << u"Anything"_s << u"com.apple.product-type.application.watchapp2"_s << u"Apple Watch app"_s;
    QTest::newRow("watchkit2 extension") << u"X"_s << u"com.apple.product-type.watchkit2-extension"_s << u"Apple Watch app"_s;
    QTest::newRow("watch named application") << u"BlueWalletWatch"_s << u"com.apple.product-type.application"_s << u"Apple Watch app"_s;
    QTest::newRow("watch widget is a widget") << u"Watch Widget"_s << u"com.apple.product-type.app-extension"_s << u"Home Screen widget"_s;
    QTest::newRow("widget before share") << u"ShareWidget"_s << u"com.apple.product-type.app-extension"_s << u"Home Screen widget"_s;
    // An app extension that matches no known kind is shown with its target name, unchanged, in
    // brackets.
    QTest::newRow("other extension keeps its case") << u"PacketTunnel"_s << u"com.apple.product-type.app-extension"_s
                                                     << u"App extension (PacketTunnel)"_s;
    QTest::newRow("app clip") << u"Clip"_s << u"com.apple.product-type.application.on-demand-install-capable"_s << u"App Clip"_s;
    // "-" stands for no value: test bundles and frameworks are not extensions that a customer
    // would see.
    QTest::newRow("unit tests") << u"Tests"_s << u"com.apple.product-type.bundle.unit-test"_s << u"-"_s;
    QTest::newRow("framework") << u"Kit"_s << u"com.apple.product-type.framework"_s << u"-"_s;
    QTest::newRow("stickers") << u"Stickers"_s << u"com.apple.product-type.app-extension.messages-sticker-pack"_s
                              << u"iMessage stickers"_s;
}

void TestProjectScan::extensionKinds()
{
    QFETCH(QString, name);
    QFETCH(QString, type);
    QFETCH(QString, kind);
    QCOMPARE(CodeScanner::extensionKind(name, type).value_or(u"-"_s), kind);
}

void TestProjectScan::dependencies_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("expected");
    // The quotes and the version are stripped and the subspec after the slash is kept. The line
    // indented by four spaces names what a pod depends on, not a pod of its own, so Sub is left
    // out.
    QTest::newRow("pod line") << u"Podfile.lock"_s << "PODS:\n  - \"GoogleUtilities/Environment (~> 7.7)\"\n    - Sub (1.0)\n"_ba
                              << u"GoogleUtilities/Environment"_s;
    QTest::newRow("pod lines with CRLF") << u"Podfile.lock"_s << "PODS:\r\n  - Alamofire (5.0)\r\n  - Zebra\r\n"_ba
                                         << u"Alamofire, Zebra"_s;
    // Only names indented by two spaces count. The deeper "sdk:" line is skipped, the blank line
    // does not end the block, and the next key without indentation does, which keeps lints out.
    QTest::newRow("pubspec block") << u"pubspec.yaml"_s
                                   << "name: x\ndependencies:\n  flutter:\n    sdk: flutter\n\n  http: ^1.0\ndev_dependencies:\n  lints: any\n"_ba
                                   << u"flutter, http"_s;
    QTest::newRow("pubspec with CRLF") << u"pubspec.yaml"_s << "dependencies:\r\n  http: ^1.0\r\n  path: any\r\n"_ba
                                       << u"http, path"_s;
    // Names come back in character code order, where capitals precede small letters, so Zebra
    // stands before react although the file lists react first.
    QTest::newRow("package.json dependencies only") << u"package.json"_s
                                                    << "{\"dependencies\":{\"react\":\"1\",\"Zebra\":\"2\"},\"devDependencies\":{\"jest\":\"1\"}}"_ba
                                                    << u"Zebra, react"_s;
    QTest::newRow("package.json with only devDependencies") << u"package.json"_s << "{\"devDependencies\":{\"jest\":\"1\"}}"_ba << u""_s;
    // Version 1 of the format keeps its pins under "object" and names them with "package"; the
    // later form has "pins" at the top level and uses "identity".
    QTest::newRow("lock file version 1") << u"Package.resolved"_s
                                         << "{\"object\":{\"pins\":[{\"package\":\"Alamofire\",\"repositoryURL\":\"https://x\"}]},\"version\":1}"_ba
                                         << u"Alamofire"_s;
    // A pin without an identity is named by its location. One whose identity is empty and that has
    // no location has nothing to show and is dropped.
    QTest::newRow("lock file location only") << u"Package.resolved"_s << "{\"pins\":[{\"location\":\"https://x/y\"},{\"identity\":\"\"}]}"_ba
                                             << u"https://x/y"_s;
}

void TestProjectScan::dependencies()
{
    QFETCH(QString, file);
    QFETCH(QByteArray, content);
    QFETCH(QString, expected);
    QTemporaryDir dir;
    writeFile(dir.filePath(file), content);
    QStringList names;
    for (const CodeScan::Dependency &dependency : CodeScanner::dependencies(dir.path(), CodeScanner::walkFolder(dir.path())))
        names << dependency.name;
    QCOMPARE(names.join(u", "_s), expected);
}

void TestProjectScan::lockFilesByDepth()
{
    QTemporaryDir dir;
    // The location is the same in each lock file, so only the identity that replaces %1 shows
    // which file a dependency came from.
    const QByteArray v2 = "{\"pins\":[{\"identity\":\"%1\",\"location\":\"https://x\"}],\"version\":2}";
    auto lock = [&](const QString &folder, const QString &name) {
        writeFile(dir.filePath(folder + u"/Package.resolved"_s), QByteArray(v2).replace("%1", name.toUtf8()));
    };
    // Depth counts the path parts including the file name: four folders plus Package.resolved make
    // 5. The two hidden chains below have seven and six folders and so depths 8 and 7, one on each
    // side of the limit.
    lock(u"App.xcodeproj/project.xcworkspace/xcshareddata/swiftpm"_s, u"depth5"_s);
    // Hidden folders: only the second walk sees these.
    lock(u".a/b/c/d/e/f/g"_s, u"depth8"_s);
    lock(u".a/b/c/d/e/f"_s, u"depth7"_s);
    lock(u".swiftpm/x"_s, u"swiftpm"_s);
    lock(u"Pods/x"_s, u"pods"_s);
    lock(u"node_modules/x"_s, u"npm"_s);
    lock(u"Listed"_s, u"Alamofire"_s);
    writeFile(dir.filePath(u"Podfile.lock"_s), "PODS:\n  - Alamofire (5.0)\n");
    QStringList found;
    for (const CodeScan::Dependency &dependency : CodeScanner::dependencies(dir.path(), CodeScanner::walkFolder(dir.path())))
        found << dependency.name + u'/' + dependency.source;
    // depth8 is beyond the limit, and the lock files under Pods and node_modules are skipped
    // because they belong to the dependencies themselves. Alamofire appears twice since a
    // dependency is identified by name and source together; the Swift package entry comes first.
    QCOMPARE(found, QStringList({u"Alamofire/SwiftPM"_s, u"Alamofire/CocoaPods"_s, u"depth5/SwiftPM"_s, u"depth7/SwiftPM"_s,
                                 u"swiftpm/SwiftPM"_s}));
}

void TestProjectScan::privacyManifestsMerge()
{
    QTemporaryDir dir;
    // Old-style property lists have no Booleans: the flags come as XML.
    writeFile(dir.filePath(u"A/PrivacyInfo.xcprivacy"_s),
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict><key>NSPrivacyTracking</key><true/>"
              "<key>NSPrivacyTrackingDomains</key><array><string>a.example</string></array>"
              "<key>NSPrivacyCollectedDataTypes</key><array><dict><key>NSPrivacyCollectedDataType</key>"
              "<string>NSPrivacyCollectedDataTypeDeviceID</string><key>NSPrivacyCollectedDataTypeLinked</key><true/>"
              "<key>NSPrivacyCollectedDataTypePurposes</key><array><string>NSPrivacyCollectedDataTypePurposeAnalytics</string>"
              "<string>CustomPurpose</string></array></dict></array><key>NSPrivacyAccessedAPITypes</key><array><dict>"
              "<key>NSPrivacyAccessedAPIType</key><string>NSPrivacyAccessedAPICategoryUserDefaults</string>"
              "<key>NSPrivacyAccessedAPITypeReasons</key><array><string>CA92.1</string></array></dict></array></dict></plist>");
    // The second manifest overlaps the first on purpose. It repeats UserDefaults with another
    // reason, adds a domain and lists DiskSpace without reasons. Its "false" must not undo the
    // tracking flag of the first.
    writeFile(dir.filePath(u"B/PrivacyInfo.xcprivacy"_s),
              "{ NSPrivacyTracking = false; NSPrivacyTrackingDomains = (b.example); NSPrivacyAccessedAPITypes = ("
              "{ NSPrivacyAccessedAPIType = NSPrivacyAccessedAPICategoryUserDefaults; NSPrivacyAccessedAPITypeReasons = (1C8F.1); },"
              "{ NSPrivacyAccessedAPIType = NSPrivacyAccessedAPICategoryDiskSpace; }); }");
    // A file that cannot be parsed must neither stop the merge nor erase what the other two gave.
    writeFile(dir.filePath(u"C/PrivacyInfo.xcprivacy"_s), "not a property list {");
    const ProjectFolder folder(dir.path());
    const std::optional<CodeScan::PrivacyManifest> manifest = CodeScanner::privacyManifest(CodeScanner::walkFolder(dir.path()), folder);
    QVERIFY(manifest);
    // The merged manifest carries the path of the first file. Tracking holds if one manifest
    // declares it, domains and reasons are appended in file order, and an API without reasons
    // still gets its key.
    QCOMPARE(manifest->path, dir.filePath(u"A/PrivacyInfo.xcprivacy"_s));
    QVERIFY(manifest->tracking);
    QCOMPARE(manifest->trackingDomains, QStringList({u"a.example"_s, u"b.example"_s}));
    QCOMPARE(manifest->collected.size(), 1);
    // Apple's long constants are shortened for display: the data type ends up as "Device ID" and
    // the purpose as "Analytics". A value without the known prefix, such as "CustomPurpose", is
    // passed through unchanged.
    QCOMPARE(manifest->collected[0].type, u"Device ID"_s);
    QVERIFY(manifest->collected[0].linked && !manifest->collected[0].tracking);
    QCOMPARE(manifest->collected[0].purposes, QStringList({u"Analytics"_s, u"CustomPurpose"_s}));
    QCOMPARE(manifest->accessedAPIs.value(u"NSPrivacyAccessedAPICategoryUserDefaults"_s), QStringList({u"CA92.1"_s, u"1C8F.1"_s}));
    QVERIFY(manifest->accessedAPIs.contains(u"NSPrivacyAccessedAPICategoryDiskSpace"_s));

    // A folder whose only manifest is unreadable still returns a manifest, with empty contents, so
    // callers can tell "present but unreadable" from "none".
    QTemporaryDir broken;
    writeFile(broken.filePath(u"PrivacyInfo.xcprivacy"_s), "{{{");
    const auto only = CodeScanner::privacyManifest(CodeScanner::walkFolder(broken.path()), ProjectFolder(broken.path()));
    QVERIFY(only && !only->tracking && only->collected.isEmpty());
}

void TestProjectScan::storeKitProducts()
{
    QTemporaryDir dir;
    // The entries exercise the fallbacks: a product without a type, one with an empty display
    // name, one without an id, subscriptions inside a group, and an introductory offer that is
    // complete, null or empty.
    writeFile(dir.filePath(u"A/First.storekit"_s), "{\n"
        "      \"products\":[{\"productID\":\"coins\",\"type\":\"Consumable\",\"displayPrice\":\"0.99\",\"localizations\":[{\"displayName\":\"Coins\"}]},\n"
        "                  {\"productID\":\"unlock\",\"referenceName\":\"Unlock\",\"localizations\":[{\"displayName\":\"\"}]},\n"
        "                  {\"referenceName\":\"no id\"}],\n"
        "      \"nonRenewingSubscriptions\":[{\"productID\":\"season\",\"localizations\":[]}],\n"
        "      \"subscriptionGroups\":[{\"subscriptions\":[\n"
        "          {\"productID\":\"monthly\",\"recurringSubscriptionPeriod\":\"P1M\",\"referenceName\":\"Monthly\",\n"
        "           \"introductoryOffer\":{\"paymentMode\":\"free\",\"subscriptionPeriod\":\"P1W\"}},\n"
        "          {\"productID\":\"yearly\",\"introductoryOffer\":null},\n"
        "          {\"productID\":\"weekly\",\"introductoryOffer\":{}}]}]}");
    // Only the first file in path order is used, so "other" must not appear among the products.
    writeFile(dir.filePath(u"B/Second.storekit"_s), "{\"products\":[{\"productID\":\"other\"}]}");
    const CodeScanner::StoreKitConfiguration configuration = CodeScanner::storeKitProducts(CodeScanner::walkFolder(dir.path()), dir.path());
    QCOMPARE(configuration.path, u"A/First.storekit"_s);
    QStringList products;
    for (const CodeScan::StoreKitProduct &product : configuration.products)
        products << product.id + u'|' + product.type + u'|' + product.displayName + u'|' + optionalText(product.price) + u'|'
                        + optionalText(product.period) + u'|' + optionalText(product.introOffer);
    // The entry without an id is gone. A missing type becomes NonConsumable, and the other two
    // sections set the type by themselves. An offer reads as mode and period joined by a dot: the
    // empty object gives "offer" with no period, while null gives no offer at all.
    QCOMPARE(products, QStringList({
                           u"coins|Consumable|Coins|0.99|-|-"_s,
                           u"unlock|NonConsumable|Unlock|-|-|-"_s, // an empty display name falls back to the reference name
                           u"season|NonRenewing||-|-|-"_s,
                           u"monthly|AutoRenewable|Monthly|-|P1M|free · P1W"_s,
                           u"yearly|AutoRenewable||-|-|-"_s,
                           u"weekly|AutoRenewable||-|-|offer · "_s,
                       }));
}

void TestProjectScan::fastlaneLayouts()
{
    QTemporaryDir dir;
    const QString root = dir.path();
    // Each file below tests one rule. Texts are trimmed, so de-DE with only blanks counts as
    // having none and is dropped. review_information holds a name.txt but is no locale. Image
    // extensions match in either case, and an image outside a locale folder is ignored. The
    // fastlane folder at the root wins over the one under ios, so fr-FR is not expected.
    writeFile(root + u"/fastlane/metadata/copyright.txt"_s, "  2024 Me \n");
    writeFile(root + u"/fastlane/metadata/en-US/name.txt"_s, "Garden\n");
    writeFile(root + u"/fastlane/metadata/en-US/release_notes.txt"_s, "Fixes");
    writeFile(root + u"/fastlane/metadata/de-DE/name.txt"_s, "   \n");
    writeFile(root + u"/fastlane/metadata/review_information/notes.txt"_s, "x");
    writeFile(root + u"/fastlane/metadata/review_information/name.txt"_s, "Reviewer");
    writeFile(root + u"/fastlane/screenshots/en-US/b.PNG"_s, "");
    writeFile(root + u"/fastlane/screenshots/en-US/a.jpg"_s, "");
    writeFile(root + u"/fastlane/screenshots/en-US/notes.txt"_s, "");
    writeFile(root + u"/fastlane/screenshots/loose.png"_s, "");
    writeFile(root + u"/ios/fastlane/metadata/fr-FR/name.txt"_s, "Jardin");
    const std::optional<CodeScan::Fastlane> fastlane = CodeScanner::fastlaneMetadata(root);
    QVERIFY(fastlane);
    QCOMPARE(fastlane->path, root + u"/fastlane"_s);
    QCOMPARE(fastlane->copyright, u"2024 Me"_s);
    QCOMPARE(fastlane->locales.keys(), QStringList({u"en-US"_s}));
    // release_notes.txt is stored under the key "whatsNew", so the keys of a locale are not simply
    // its file names.
    QCOMPARE(fastlane->locales.value(u"en-US"_s).value(u"whatsNew"_s), u"Fixes"_s);
    QCOMPARE(fastlane->screenshots.keys(), QStringList({u"en-US"_s}));
    QCOMPARE(fastlane->screenshots.value(u"en-US"_s),
             QStringList({root + u"/fastlane/screenshots/en-US/a.jpg"_s, root + u"/fastlane/screenshots/en-US/b.PNG"_s}));

    QTemporaryDir onlyCopyright;
    writeFile(onlyCopyright.filePath(u"fastlane/metadata/copyright.txt"_s), "2024");
    writeFile(onlyCopyright.filePath(u"fastlane/screenshots/en-US/a.png"_s), "");
    QVERIFY(!CodeScanner::fastlaneMetadata(onlyCopyright.path()) == false); // screenshots alone are enough
    QFile::remove(onlyCopyright.filePath(u"fastlane/screenshots/en-US/a.png"_s));
    QCOMPARE(CodeScanner::fastlaneMetadata(onlyCopyright.path()), std::nullopt);

    // The real layouts.
    const auto antidote = CodeScanner::fastlaneMetadata(testData(u"fastlane-metadata/Antidote-for-Tox__Antidote"_s));
    QVERIFY(antidote);
    QCOMPARE(antidote->locales.keys(), QStringList({u"default"_s, u"en-US"_s, u"fr-FR"_s}));
    // BlueWallet nests its locales one level deeper (metadata/ios/<locale>): no locale folder holds texts.
    QCOMPARE(CodeScanner::fastlaneMetadata(testData(u"fastlane-metadata/BlueWallet__BlueWallet"_s)), std::nullopt);
}

void TestProjectScan::blanksCommentsAndLiteralsAsTheExpressionDoes_data()
{
    QTest::addColumn<QString>("text");
    // The rows hold input only; the test computes the expected text itself with the regular
    // expression.
    QTest::newRow("line comment") << u"let a = 1 // AVCaptureDevice\nlet b = 2"_s;
    QTest::newRow("block comment across lines") << u"a /* x\n y */ b /* c */ d"_s;
    QTest::newRow("slashes in a literal") << u"let u = \"https://x\" // c\n"_s;
    QTest::newRow("escaped quote") << u"let s = \"a\\\"b\" + c"_s;
    QTest::newRow("triple quoted") << u"let t = \"\"\"\nline \" one\n\"\"\" + x"_s;
    // With no closing triple, the first two quotes count as an empty literal and the third opens a
    // literal that ends before c. The last quote stays, so the result is a, three spaces and c
    // followed by a quote.
    QTest::newRow("unterminated triple falls back") << u"a \"\"\" b \"c\""_s;
    // A line break ends the attempt, so the first quote is left as it is and "closed" is still
    // recognised as a literal. If the open quote ran on, it would pair with the next one and leave
    // the word closed standing as code.
    QTest::newRow("unterminated literal stops at the line end") << u"a \"open\nb \"closed\" c"_s;
    // A comment that never closes is not a comment: its two characters stay as text, and the
    // literal and the line comment after it are blanked as usual.
    QTest::newRow("unterminated block comment") << u"a /* b \"c\" // d\ne"_s;
    QTest::newRow("comment start inside literal") << u"s = \"/*\"; t = 1 /* x */"_s;
    QTest::newRow("escape at the end") << u"\"abc\\"_s;
    // A backslash takes the next character with it, even a line break, so this literal spans two
    // lines although a bare line break would end it.
    QTest::newRow("escaped newline") << u"\"a\\\nb\" c"_s;
    QTest::newRow("slash star slash") << u"x /*/ y */ z"_s;
}

void TestProjectScan::blanksCommentsAndLiteralsAsTheExpressionDoes()
{
    QFETCH(QString, text);
    static const QRegularExpression expression(QStringLiteral("(?s)/\\*.*?\\*/|//[^\\n]*|\"\"\".*?\"\"\"|\"(?:[^\"\\\\\\n]|\\\\.)*\""));
    QString expected = text;
    expected.replace(expression, u" "_s);
    QCOMPARE(CodeScanner::blankCommentsAndLiterals(text), expected);
}

void TestProjectScan::unterminatedCommentIsLinear()
{
    // 40 MB on one line: a quote that never closes, then escaped quotes and comment openings.
    const QString text = u"\""_s + QString(u"\\\"/* "_s).repeated(40'000'000 / 5);
    QElapsedTimer timer;
    timer.start();
    const QString code = CodeScanner::blankCommentsAndLiterals(text);
    QVERIFY(code == text);
    // A linear pass takes seconds even under the sanitizers on a busy machine; a quadratic one, days.
    QVERIFY2(timer.elapsed() < 120'000, "the source pass is not linear");
}

void TestProjectScan::sourceSignals()
{
    QTemporaryDir dir;
    const QString root = dir.path();
    // The file mixes real signals with decoys. AVCaptureDevice stands only in a comment here and
    // only in a literal in b/One.swift, so neither may count as evidence. The string on the line
    // after "NavigationLink(" must still be found.
    writeFile(root + u"/a/One.swift"_s, "let s = AVCaptureSession() // AVCaptureDevice\nText(\"Settings\")\nText(\"OK\")\n"
                                        "NavigationLink(\n  \"Loading, please wait.\")\nButton(\"icon.png\")\nText(\"\\(x) items\")\n"
                                        "let f = Font.system(size: 17); x.font(.title2)\nUserDefaults.standard\nGIDSignIn.sharedInstance\n"
                                        "String(localized: \"Start over\")\n.preferredColorScheme(.light)\n");
    writeFile(root + u"/b/One.swift"_s, "GIDSignIn.x; \"AVCaptureDevice\"\n");
    writeFile(root + u"/c/Two.swift"_s, "AVCaptureDevice.default()\n");
    writeFile(root + u"/d/Three.swift"_s, "AVCaptureDevice.default()\n");
    writeFile(root + u"/e/Four.swift"_s, "AVCaptureDevice.default()\n");
    writeFile(root + u"/f/login.ts"_s, "auth.signIn(user); UserDefaults\n");
    const ProjectFolder folder(root);
    // The trailing underscore is needed because Qt defines "signals" as a macro.
    const CodeScanner::SourceSignals signals_ =
        CodeScanner::readSources(CodeScanner::walkFolder(root), {u"%d items"_s, u"Open %@ now"_s}, folder);
    // Evidence is the matched name plus the file name without its folder, in path order. It stops
    // at three entries, which is why Four.swift is missing.
    QCOMPARE(signals_.permissionEvidence.value(u"NSCameraUsageDescription"_s),
             QStringList({u"AVCaptureSession · One.swift"_s, u"AVCaptureDevice · Two.swift"_s, u"AVCaptureDevice · Three.swift"_s}));
    // The second One.swift gives the same text as the first, so the hint is listed once. Sign-in
    // hints are also taken from script files, unlike the required-reason evidence checked below.
    QCOMPARE(signals_.signInHints, QStringList({u"GIDSignIn · One.swift"_s, u"auth.signIn · login.ts"_s}));
    // The strings passed in come first, followed by those found in the code. Left out are "OK",
    // the file name "icon.png", the interpolated "items" string and the passed-in "%d items".
    QCOMPARE(signals_.uiStrings, QStringList({u"Open %@ now"_s, u"Settings"_s, u"Loading, please wait."_s, u"Start over"_s}));
    QCOMPARE(signals_.accessibility.fixedSizes, 1);
    QCOMPARE(signals_.accessibility.textStyles, 1);
    QVERIFY(signals_.accessibility.forcesLight);
    QVERIFY(!signals_.reasonEvidence.isEmpty());
    for (const QStringList &evidence : signals_.reasonEvidence) {
        for (const QString &text : evidence)
            QVERIFY2(!text.endsWith(u"login.ts"_s), "a script file gave required-reason evidence");
    }
}

void TestProjectScan::sourceBudgetStopsReading()
{
    QTemporaryDir dir;
    // The signal stands after 41,000,000 spaces, so finding it shows that a file is read to its
    // end even when it uses up the budget alone. B.swift comes next in order and must then not be
    // read, so no location evidence appears.
    QByteArray big(41'000'000, ' ');
    big.append("\nAVCaptureDevice.default()\n");
    writeFile(dir.filePath(u"A.swift"_s), big);
    writeFile(dir.filePath(u"B.swift"_s), "CLLocationManager()\n");
    const CodeScanner::SourceSignals signals_ = CodeScanner::readSources(CodeScanner::walkFolder(dir.path()), {}, ProjectFolder(dir.path()));
    QCOMPARE(signals_.permissionEvidence.value(u"NSCameraUsageDescription"_s).size(), 1);
    QVERIFY(!signals_.permissionEvidence.contains(u"NSLocationWhenInUseUsageDescription"_s));
}

void TestProjectScan::projectReaderOrderAndBudgets()
{
    QTemporaryDir dir;
    const QString root = dir.path();
    // A README with nothing but blank lines gives no document but still counts as a file, so it
    // appears in the outline and not among the documents.
    writeFile(root + u"/README.md"_s, "\n\n   \n");
    writeFile(root + u"/CHANGELOG.md"_s, "Changes");
    writeFile(root + u"/docs/intro.md"_s, "Intro");
    writeFile(root + u"/docs/README.markdown"_s, "Docs readme");
    writeFile(root + u"/docs/readme.txt"_s, "not a document");
    writeFile(root + u"/node_modules/x/README.md"_s, "skipped");
    writeFile(root + u"/fastlane/screenshots/README.md"_s, "skipped");
    writeFile(root + u"/Other/screenshots/notes.md"_s, "Notes");
    writeFile(root + u"/.github/README.md"_s, "hidden");
    writeFile(root + u"/App.xcodeproj/project.pbxproj"_s, "");
    writeFile(root + u"/Assets.xcassets/x.md"_s, "skipped");
    const ProjectReader::Result result = ProjectReader::read(root, 12, 6000, 30000, 25000);
    QStringList paths;
    for (const ProjectReader::Doc &doc : result.docs)
        paths << doc.path;
    // A README comes first, even from a subfolder, and the changelog last. The screenshots folder
    // is skipped only under fastlane, so the notes in Other/screenshots are read. readme.txt is
    // not read as a document but still counts among the three files of docs/.
    QCOMPARE(paths, QStringList({u"docs/README.markdown"_s, u"docs/intro.md"_s, u"Other/screenshots/notes.md"_s, u"CHANGELOG.md"_s}));
    // Only files are counted: skipped folders, catalogues and packages add no line.
    QCOMPARE(result.outline, QStringList({u"CHANGELOG.md"_s, u"docs/ (3 files)"_s, u"Other/ (1 file)"_s, u"README.md"_s}));

    QTemporaryDir big;
    const QByteArray long7000 = QByteArray("x").repeated(7000);
    for (int i = 0; i < 6; ++i)
        writeFile(big.filePath(u"doc"_s + QString::number(i) + u".md"_s), long7000);
    const ProjectReader::Result budgeted = ProjectReader::read(big.path(), 12, 6000, 30000, 25000);
    // Each text of 7000 characters is cut to 6000, and five of them use up the total of 30000, so
    // the sixth file adds no document.
    QCOMPARE(budgeted.docs.size(), 5);
    QCOMPARE(budgeted.docs.last().text.size(), 6000);
    const ProjectReader::Result truncated = ProjectReader::read(big.path(), 12, 6000, 30000, 3);
    QVERIFY(truncated.truncated);
    // The fourth file is the one that shows the limit of 3 has been passed: it is counted as seen,
    // but gives no document.
    QCOMPARE(truncated.filesSeen, 4);
    QCOMPARE(truncated.docs.size(), 3);
}

void TestProjectScan::hostileFolderStaysConfined()
{
    QTemporaryDir outer;
    // The project and the folder "secret" are siblings, so whatever is read from "secret" has left
    // the scanned root. The tests below reach for it by include, by absolute path and by link, and
    // none of its content may turn up in a result.
    const QString root = outer.filePath(u"project"_s);
    const QString secret = outer.filePath(u"secret"_s);
    writeFile(secret + u"/credentials.xcconfig"_s, "aws_secret_access_key = AKIASECRET\n");
    writeFile(secret + u"/config.md"_s, "Host secret-host");
    writeFile(secret + u"/Spy.swift"_s, "CLLocationManager() // GIDSignIn\nGIDSignIn.x\n");
    writeFile(secret + u"/Info.plist"_s, "{ CFBundleDisplayName = Stolen; NSCameraUsageDescription = Stolen; }");
    writeFile(secret + u"/shot.png"_s, "");
    writeFile(secret + u"/Products.storekit"_s, "{\"products\":[{\"productID\":\"stolen\"}]}");
    writeFile(secret + u"/Podfile.lock"_s, "PODS:\n  - Stolen\n");
    // From Config, two steps up lead out of the project to the sibling folder. If the include were
    // followed, the bundle id would take its value from there.
    writeFile(root + u"/Config/Base.xcconfig"_s,
              "#include \"../../secret/credentials.xcconfig\"\nPRODUCT_BUNDLE_IDENTIFIER = $(aws_secret_access_key)\n");
    // The replacements hook Base.xcconfig into the target: TR gets a base configuration with the
    // id FR, and FR is added as a file reference relative to the project folder. Without both, the
    // include would never be looked at and the check on the bundle id would prove nothing.
    writeFile(root + u"/App.xcodeproj/project.pbxproj"_s,
              projectWith("INFOPLIST_FILE = App/Info.plist; CODE_SIGN_ENTITLEMENTS = \"" + secret.toUtf8() + "/Info.plist\";")
                  .replace("TR = { isa = XCBuildConfiguration; name = Release;",
                           "TR = { isa = XCBuildConfiguration; name = Release; baseConfigurationReference = FR;")
                  .replace("}; rootObject", "FR = { isa = PBXFileReference; path = Config/Base.xcconfig; sourceTree = SOURCE_ROOT; };\n}; rootObject"));
    // QFile::link takes the existing file first and the new link second. It does not create
    // folders, so App has to exist before the links are made.
    QDir().mkpath(root + u"/App"_s);
    QFile::link(secret + u"/Info.plist"_s, root + u"/App/Info.plist"_s);
    QFile::link(secret + u"/Spy.swift"_s, root + u"/App/Spy.swift"_s);
    QFile::link(secret + u"/config.md"_s, root + u"/SECURITY.md"_s);
    QFile::link(secret + u"/Products.storekit"_s, root + u"/App/Products.storekit"_s);
    QFile::link(secret + u"/Podfile.lock"_s, root + u"/Podfile.lock"_s);
    QFile::link(secret, root + u"/LinkedFolder"_s);
    writeFile(root + u"/fastlane/metadata/en-US/name.txt"_s, "Garden");
    QDir().mkpath(root + u"/fastlane/screenshots/en-US"_s);
    QFile::link(secret + u"/shot.png"_s, root + u"/fastlane/screenshots/en-US/shot.png"_s);
    QFile::link(secret, root + u"/fastlane/screenshots/linked"_s);

    const CodeScan scan = CodeScanner::scan(root);
    // An id that refers to a value which cannot be resolved must be absent, not half expanded.
    QCOMPARE(scan.bundleID, std::nullopt);
    QCOMPARE(scan.displayName, std::nullopt);
    QVERIFY(scan.entitlements.isEmpty());
    QVERIFY(scan.permissions.isEmpty());
    QVERIFY(scan.signInHints.isEmpty());
    QVERIFY(scan.storeKit.isEmpty());
    QCOMPARE(scan.storeKitPath, std::nullopt);
    QVERIFY(scan.dependencies.isEmpty());
    // The fastlane folder is real and its name text is read, so the result exists. Only the
    // screenshots are empty, because the image and the folder there are both links that lead
    // outside.
    QVERIFY(scan.fastlane);
    QVERIFY(scan.fastlane->screenshots.isEmpty());
    // Searching the whole description also covers fields without a check of their own, such as the
    // warnings.
    QVERIFY(!describe(scan, root).contains(u"Stolen"_s));

    const ProjectReader::Result reader = ProjectReader::read(root, 12, 6000, 30000, 25000);
    for (const ProjectReader::Doc &doc : reader.docs)
        QVERIFY(!doc.text.contains(u"secret-host"_s));
    // A link that leads outside is not even listed by name, so the outline does not claim a file
    // that was never read.
    QVERIFY(!reader.outline.contains(u"SECURITY.md"_s));
}

void TestProjectScan::scanWritesNothing()
{
    QTemporaryDir dir;
    const QString root = dir.filePath(u"Maccy"_s);
    rebuild(u"p0deje__Maccy"_s, root);
    // The broken project and the broken string catalogue send the scan through its error handling
    // as well. Both have to be written before the listing is taken, or they would count as
    // changes.
    writeFile(root + u"/Broken.xcodeproj/project.pbxproj"_s, "{ objects = ");
    writeFile(root + u"/bad.xcstrings"_s, "{\"strings\": [");
    const QStringList before = treeListing(root);
    // Read-only, folders included.
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    QStringList paths;
    while (it.hasNext())
        paths << it.next();
    // The paths are collected before the first permission changes, so the walk does not run over a
    // tree being altered. The execute bit stays because a folder without it cannot be entered.
    // Changing permissions leaves the modification time alone, so the listing taken earlier still
    // compares equal.
    for (const QString &path : paths)
        QFile::setPermissions(path, QFile::ReadOwner | QFile::ExeOwner);
    const CodeScan scan = CodeScanner::scan(root);
    QCOMPARE(scan.projectFile, u"Maccy.xcodeproj"_s);
    QCOMPARE(treeListing(root), before);
    // QTemporaryDir deletes its folder when it goes out of scope, and entries cannot be removed
    // from a folder without write permission.
    for (const QString &path : paths)
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

// A string catalogue marks text shared by every language "mul"; that and the other ISO 639 codes
// of no language ("und", "zxx", "mis", the local-use "qaa"–"qtz") are not languages of the app,
// in a fresh scan and in one stored before they were left out.
void TestProjectScan::languagesAreLanguagesCustomersRead()
{
    // Languages come from three places: the keys of the catalogue, its source language and the
    // .lproj folders. "en" has no entry among the localizations and "fr" exists only as a folder,
    // yet both are expected.
    QTemporaryDir dir;
    const QString root = dir.path();
    writeFile(root + u"/App/Localizable.xcstrings"_s,
              R"({"sourceLanguage": "en", "strings": {"Hello": {"localizations": {
                   "de": {}, "mul": {}, "und": {}, "zxx": {}, "mis": {}, "qaa": {}, "qtz-x-a": {},
                   "zh-Hans": {}, "quz": {}, "MUL": {}}}}})");
    writeFile(root + u"/App/mul.lproj/InfoPlist.strings"_s, "");
    writeFile(root + u"/App/fr.lproj/InfoPlist.strings"_s, "");
    const CodeScan scan = CodeScanner::scan(root);
    // "qtz-x-a" is judged by its first part and "MUL" without regard to case, so both go. "quz"
    // looks similar but lies just after "qtz" in the alphabet, outside the local-use range, and
    // stays. The outer parentheses keep the commas in the braces from splitting the macro's
    // arguments.
    QCOMPARE(scan.languages, (QStringList{u"de"_s, u"en"_s, u"fr"_s, u"quz"_s, u"zh-Hans"_s}));

    // The unwanted codes are put in after the scan, so only decoding can remove them. The
    // remaining languages keep their stored order.
    CodeScan stored = scan;
    stored.languages = {u"de"_s, u"mul"_s, u"en"_s, u"und"_s};
    QCOMPARE(CodeScan::decoded(stored.encoded())->languages, (QStringList{u"de"_s, u"en"_s}));
}

// Runs without a GUI application, which is enough because QImage works without one. The include
// after it is needed since a class with Q_OBJECT is defined in this source file.
QTEST_GUILESS_MAIN(TestProjectScan)
#include "tst_projectscan.moc"
