/*
 * Builds small projects, configuration files and folder trees in temporary directories, then
 * checks what XcodeProject, XcodeObjects, ProjectFolder and CodeScanner make of them. The helpers
 * at the top write the input and flatten results to text; each test slot makes its own input, so
 * no slot needs another to have run. The tests of project files write text, parse it within a
 * ProjectFolder that marks how far reads may reach, and compare the settings that come back. The
 * tests of folder walks create files and links, and compare the list of paths with its order.
 * Several tests feed input built to multiply work and bound the result by size, count or processor
 * time. The last group of project tests compares real projects from the test data with stored text
 * files.
 */
#include "CodeScanner.h"
#include "ProjectFolder.h"
#include "XcodeProject.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <ctime>

using namespace Qt::StringLiterals;

namespace {

// QVERIFY2 returns from the function it stands in, so a failed open records a test failure and
// leaves only this helper; the calling test goes on to its next line.
void writeFile(const QString &path, const QByteArray &bytes)
{
    // QFile creates a file but not the folders above it, so the parent is made first. This lets
    // tests name deep paths such as "Config/Base.xcconfig" directly.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY2(file.open(QIODevice::WriteOnly), qPrintable(path));
    file.write(bytes);
}

// A minimal project.pbxproj around the given objects; the project object is "ROOT".
QByteArray pbxproj(const QByteArray &objects)
{
    // The rootObject is fixed, so the objects passed in must define an entry with the id ROOT, and
    // each entry must end with its own semicolon.
    return "// !$*UTF8*$!\n{\n archiveVersion = 1;\n objectVersion = 77;\n objects = {\n" + objects
           + "\n };\n rootObject = ROOT;\n}\n";
}

// A project with one app target "App" whose Release configuration has the given extra members.
QByteArray appProject(const QByteArray &releaseMembers, const QByteArray &extraObjects = {})
{
    // The releaseMembers land inside TR after its name, so they must carry their own semicolons
    // and their own buildSettings. ROOT points at a main group MAIN that is not defined here; a
    // caller that needs group paths supplies it in extraObjects. The Debug identifier debug.id is
    // a decoy: it shows up in a result if the wrong configuration is picked.
    return pbxproj("ROOT = { isa = PBXProject; buildConfigurationList = PL; targets = (T1); mainGroup = MAIN; };\n"
                   "PL = { isa = XCConfigurationList; buildConfigurations = (PR); };\n"
                   "PR = { isa = XCBuildConfiguration; name = Release; buildSettings = { }; };\n"
                   "T1 = { isa = PBXNativeTarget; name = App; productType = \"com.apple.product-type.application\"; "
                   "buildConfigurationList = TL; };\n"
                   "TL = { isa = XCConfigurationList; buildConfigurations = (TD, TR); };\n"
                   "TD = { isa = XCBuildConfiguration; name = Debug; buildSettings = { PRODUCT_BUNDLE_IDENTIFIER = debug.id; }; };\n"
                   "TR = { isa = XCBuildConfiguration; name = Release; "
                   + releaseMembers + " };\n" + extraObjects);
}

// Looks at the first target only and returns the value with its references expanded, not the raw
// text.
QString settingOf(const std::optional<XcodeProject> &project, const QString &name)
{
    // The placeholder text makes a comparison fail with a readable message, where taking the first
    // of no targets or reading an empty optional would be undefined.
    if (!project || project->targets.isEmpty())
        return u"<no project>"_s;
    const XcodeProject::Target &target = project->targets.first();
    return XcodeProject::expand(target.settings.value(name), target.settings);
}

// What a golden records of one real project: targets, app settings, the expansion of identities.
QString describe(const XcodeProject &project, const QString &root)
{
    // The text must be the same on any machine and in any run, so paths are written relative to
    // the root and settings follow a fixed list of names, not the order of the container.
    QStringList lines;
    lines << u"sourceRoot "_s + CodeScanner::relativePath(project.sourceRoot, root);
    lines << u"knownRegions "_s + project.knownRegions.join(u' ');
    // A dash stands for a project without a development region, which keeps the line present and
    // the layout constant.
    lines << u"developmentRegion "_s + project.developmentRegion.value_or(u"-"_s);
    for (const XcodeProject::Target &target : project.targets) {
        lines << u"target "_s + target.name + u" "_s + target.productType;
        // Targets of other kinds add just their name and type; settings are recorded for
        // applications alone.
        if (target.productType != u"com.apple.product-type.application")
            continue;
        for (const QString &name : {u"PRODUCT_NAME"_s, u"PRODUCT_BUNDLE_IDENTIFIER"_s, u"MARKETING_VERSION"_s,
                                    u"CURRENT_PROJECT_VERSION"_s, u"INFOPLIST_FILE"_s, u"CODE_SIGN_ENTITLEMENTS"_s,
                                    u"SDKROOT"_s, u"IPHONEOS_DEPLOYMENT_TARGET"_s, u"MACOSX_DEPLOYMENT_TARGET"_s,
                                    u"VERSION_SHORT"_s}) {
            // A setting that is not defined is left out, while one that is defined but expands to
            // nothing still gets a line. The golden therefore tells the two apart.
            if (target.settings.contains(name))
                lines << u"  "_s + name + u" = "_s + XcodeProject::expand(target.settings.value(name), target.settings);
        }
    }
    return lines.join(u'\n') + u'\n';
}

// Processor time of the calling thread: a bound on it catches runaway work without failing when a
// busy machine or the sanitizers stretch the wall clock.
class ThreadCpuTimer
{
public:
    // The start is taken once, at construction, and there is no restart, so a test creates the
    // timer right before the call it measures. Work done on another thread would not be counted.
    ThreadCpuTimer() : m_start(now()) {}
    qint64 elapsed() const { return now() - m_start; }

private:
    static qint64 now()
    {
        timespec time{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &time);
        // Whole milliseconds: 2 s and 345,678,901 ns give 2000 + 345 = 2345, with the rest cut
        // off. The seconds are widened to 64 bits before the multiplication so that it cannot
        // overflow a narrower time type.
        return qint64(time.tv_sec) * 1000 + time.tv_nsec / 1'000'000;
    }
    qint64 m_start;
};
} // namespace

// Qt Test finds the private slots through the meta-object and calls them as tests. A slot whose
// name ends in _data is not a test of its own: it fills the rows for the slot of the same name
// without the suffix, which then runs once per row. Renaming one of a pair without the other
// leaves the test without its rows.
class TestXcodeProject : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void expandsReferences_data();
    void expandsReferences();
    void expansionBombIsCapped();
    void parsesXcconfig_data();
    void parsesXcconfig();
    void readsConfigurationsAndTargets();
    void resolvesGroupPathsAndEndsCycles();
    void readsAnchoredBaseConfiguration();
    void matchesMissingPathsWithoutCase();
    void includesStayInsideTheFolder_data();
    void includesStayInsideTheFolder();
    void propertyListLinkOutOfFolderIsNotRead();
    void oversizedFilesAreUnreadable();
    void readsTheFileNotItsCap();
    void selfIncludingConfigurationIsReadOnce();
    void includesStopAtTheTotalBytes();
    void unresolvedIncludesParseInBoundedTime_data();
    void unresolvedIncludesParseInBoundedTime();
    void realProjectsMatchTheirGoldens_data();
    void realProjectsMatchTheirGoldens();
    void walkOrderAndSkippedEntries();
    void walkStopsAtTheEntryLimit();
    void walkDoesNotFollowLinks();
    void assetCataloguesAreCapped();
    void findsProjectsByDepth();
    void relativePaths_data();
    void relativePaths();
};

void TestXcodeProject::expandsReferences_data()
{
    // Column names and types must agree with the QFETCH lines of the test slot, because the lookup
    // is by name at run time and the compiler does not check it.
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    // A is defined through B, so this row needs two rounds: $(A) becomes $(B)/x, and that becomes
    // b/x.
    QTest::newRow("parentheses") << u"$(A)"_s << u"b/x"_s;
    QTest::newRow("braces") << u"${A}"_s << u"b/x"_s;
    QTest::newRow("mixed brackets") << u"$(A}"_s << u"b/x"_s;
    QTest::newRow("unknown modifier ignored") << u"$(A:lower)"_s << u"b/x"_s;
    QTest::newRow("undefined name disappears") << u"pre$(NOPE)post"_s << u"prepost"_s;
    // The name inherited has no value in the settings, so the reference vanishes like any
    // undefined one; the space left in front of -ObjC goes with the trimming.
    QTest::newRow("inherited leaves the flag") << u"$(inherited) -ObjC"_s << u"-ObjC"_s;
    // SELF expands to its own reference, so each round gives back the same text. Only the depth
    // limit ends it, and the reference is then left as it stands.
    QTest::newRow("self reference stops at depth 5") << u"$(SELF)"_s << u"$(SELF)"_s;
    // Text without a dollar sign is returned untouched, outer spaces included. Once there is a
    // dollar the result is trimmed, even when nothing could be replaced, as the next row shows.
    QTest::newRow("no dollar keeps its spaces") << u"  plain  "_s << u"  plain  "_s;
    QTest::newRow("dollar without match is trimmed") << u"  $x  "_s << u"$x"_s;
    QTest::newRow("upper-case modifier stays literal") << u"$(A:Lower)"_s << u"$(A:Lower)"_s;
    // NAME is "My App (1.0)". Both spaces and both brackets turn into hyphens and the dot stays,
    // which gives My-App--1.0- with a double hyphen where a space meets the opening bracket.
    QTest::newRow("rfc1034identifier") << u"me.dvor.${NAME:rfc1034identifier}"_s << u"me.dvor.My-App--1.0-"_s;
    // Here the dot is replaced too, so 1.0 becomes 1_0; that is the difference from the row above.
    QTest::newRow("c99extidentifier") << u"$(NAME:c99extidentifier)"_s << u"My_App__1_0_"_s;
    // An identifier may not begin with a digit, so an underscore is put in front and the 9 is
    // kept.
    QTest::newRow("identifier with leading digit") << u"$(DIGITS:identifier)"_s << u"_9lives"_s;
    // The unknown modifier lower is skipped and does not stop the list: the capitals survive and
    // the second modifier still applies.
    QTest::newRow("modifier list applied in order") << u"$(NAME:lower,rfc1034identifier)"_s << u"My-App--1.0-"_s;
    // Letters outside ASCII count as letters: é stays, and only the space is replaced.
    QTest::newRow("identifier keeps letters") << u"$(ACCENTED:c99extidentifier)"_s << u"Café_Bar"_s;
}

void TestXcodeProject::expandsReferences()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    // One table serves the whole set of rows. NOPE and inherited must stay undefined in it, since
    // rows above rely on their absence.
    const XcodeProject::Settings settings = {
        {u"A"_s, u"$(B)/x"_s},          {u"B"_s, u"b"_s},       {u"SELF"_s, u"$(SELF)"_s},
        {u"NAME"_s, u"My App (1.0)"_s}, {u"DIGITS"_s, u"9lives"_s}, {u"ACCENTED"_s, u"Café Bar"_s},
    };
    QCOMPARE(XcodeProject::expand(text, settings), expected);
}

void TestXcodeProject::expansionBombIsCapped()
{
    // Ten references a level, as deep as expansion goes: 100,000 characters uncapped.
    XcodeProject::Settings settings;
    const QString letters = u"ABCDE"_s;
    // Each of A to D holds ten references to the next letter: A is $(B) ten times, and so on down
    // to E. One $(A) thus leads to 10 × 10 × 10 × 10 = 10,000 copies of E, each ten digits long.
    for (int level = 0; level < 4; ++level)
        settings.insert(QString(letters[level]), QString(u"$("_s + letters[level + 1] + u")"_s).repeated(10));
    settings.insert(u"E"_s, u"0123456789"_s);
    const ThreadCpuTimer timer;
    const QString result = XcodeProject::expand(u"$(A)"_s, settings);
    // The size must equal the cap exactly, which shows that the result was cut there and not given
    // up as a whole; the next check shows that the kept part is the start of the true expansion.
    QCOMPARE(result.size(), XcodeProject::maxExpandedLength);
    QVERIFY(result.startsWith(u"01234567890123456789"_s));
    QVERIFY2(timer.elapsed() < 2000, "expansion is not bounded");
    // A long text without references is capped like any result.
    const QString plain(XcodeProject::maxExpandedLength + 10, u'x');
    QCOMPARE(XcodeProject::expand(plain, settings).size(), XcodeProject::maxExpandedLength);
    // Below the cap a text without references keeps its outer spaces, so the length check must not
    // trim as a side effect.
    QCOMPARE(XcodeProject::expand(u" short "_s, settings), u" short "_s);
}

void TestXcodeProject::parsesXcconfig_data()
{
    QTest::addColumn<QByteArray>("main");
    QTest::addColumn<QByteArray>("included");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("expected"); // "<absent>" for no setting

    // The value is trimmed before the semicolons are taken out. From "x;y ;" the removal leaves
    // "xy " with its last space, so swapping the two steps would change the result.
    QTest::newRow("semicolons removed") << "A = x;y ;\n"_ba << ""_ba << u"A"_s << u"xy "_s;
    QTest::newRow("comment line with equals") << "// A = 1\n"_ba << ""_ba << u"A"_s << u"<absent>"_s;
    QTest::newRow("trailing comment dropped") << "A = 1 // note\n"_ba << ""_ba << u"A"_s << u"1"_s;
    // Two slashes start a comment wherever they stand, even inside an address, so the value ends
    // after the colon.
    QTest::newRow("url cut at slashes") << "U = https://example.com\n"_ba << ""_ba << u"U"_s << u"https:"_s;
    QTest::newRow("line without equals") << "JUST TEXT\n"_ba << ""_ba << u"JUST TEXT"_s << u"<absent>"_s;
    QTest::newRow("conditional sets the plain name") << "A[sdk=iphoneos*] = c\n"_ba << ""_ba << u"A"_s << u"c"_s;
    // The name ends at the first bracket and the value begins after the last one. Splitting at the
    // first equals sign would cut inside sdk=iphoneos* instead.
    QTest::newRow("two conditions take the last bracket")
        << "A[sdk=iphoneos*][arch=arm64] = d\n"_ba << ""_ba << u"A"_s << u"d"_s;
    // A conditional line writes to the plain name, so it competes with unconditional lines by
    // position alone: whichever comes later is kept.
    QTest::newRow("later plain line wins") << "A[sdk=x] = c\nA = plain\n"_ba << ""_ba << u"A"_s << u"plain"_s;
    QTest::newRow("unclosed condition ignored") << "A[sdk = c\n"_ba << ""_ba << u"A"_s << u"<absent>"_s;
    // An include acts at the place where it stands: its settings replace those from lines above
    // and are replaced by those from lines below, as this row and the next show together.
    QTest::newRow("include overrides lines above")
        << "A = main\n#include \"inc.xcconfig\"\n"_ba << "A = included\n"_ba << u"A"_s << u"included"_s;
    QTest::newRow("lines below override include")
        << "#include \"inc.xcconfig\"\nA = main\n"_ba << "A = included\n"_ba << u"A"_s << u"main"_s;
    QTest::newRow("optional include missing") << "#include? \"missing.xcconfig\"\nA = 1\n"_ba << ""_ba << u"A"_s << u"1"_s;
    // main includes inc, which includes main again. The second visit to main adds nothing, and inc
    // then goes on to its own line, so B is still set.
    QTest::newRow("include cycle ends") << "#include \"inc.xcconfig\"\n"_ba << "#include \"main.xcconfig\"\nB = 2\n"_ba
                                        << u"B"_s << u"2"_s;
    // Were the second include read again, it would set A back to included. The expected main shows
    // that a file counts only at its first inclusion.
    QTest::newRow("file included again contributes nothing")
        << "#include \"inc.xcconfig\"\nA = main\n#include \"inc.xcconfig\"\n"_ba << "A = included\n"_ba << u"A"_s << u"main"_s;
}

void TestXcodeProject::parsesXcconfig()
{
    QFETCH(QByteArray, main);
    QFETCH(QByteArray, included);
    QFETCH(QString, name);
    QFETCH(QString, expected);
    QTemporaryDir dir;
    writeFile(dir.filePath(u"main.xcconfig"_s), main);
    // The second file is written for each row, empty where the row does not use it, so an include
    // of inc.xcconfig finds a file in any case.
    writeFile(dir.filePath(u"inc.xcconfig"_s), included);
    const XcodeProject::Settings settings = XcodeProject::parseXcconfig(dir.filePath(u"main.xcconfig"_s), 0, ProjectFolder(dir.path()));
    // The default for a missing name makes an absent setting differ from one that is set to an
    // empty value.
    QCOMPARE(settings.value(name, u"<absent>"_s), expected);
}

void TestXcodeProject::readsConfigurationsAndTargets()
{
    QTemporaryDir dir;
    writeFile(dir.filePath(u"Config/Base.xcconfig"_s), "FROM_FILE = file\nOVERRIDDEN = file\n");
    // The objects hold the cases side by side: a target id without an object (MISSING), a target
    // without a name (T1), an aggregate target (T2), a target list without a Release configuration
    // (TL), and a base configuration whose path has to be put together from its groups. FR is
    // reached through MAIN and CG, which gives Config/Base.xcconfig.
    const QByteArray objects =
        "ROOT = { isa = PBXProject; buildConfigurationList = PL; targets = (T1, T2, T3, MISSING); "
        "knownRegions = (en, Base, de); developmentRegion = en; mainGroup = MAIN; };\n"
        "PL = { isa = XCConfigurationList; buildConfigurations = (PD, PR); };\n"
        "PD = { isa = XCBuildConfiguration; name = Debug; buildSettings = { SHARED = debug; }; };\n"
        "PR = { isa = XCBuildConfiguration; name = Release; buildSettings = { SHARED = project; PROJECT_ONLY = p; }; };\n"
        "T1 = { isa = PBXNativeTarget; productType = \"com.apple.product-type.application\"; buildConfigurationList = TL; };\n"
        "TL = { isa = XCConfigurationList; buildConfigurations = (TA, TB); };\n"
        "TA = { isa = XCBuildConfiguration; name = Beta; baseConfigurationReference = FR; "
        "buildSettings = { SHARED = target; OVERRIDDEN = own; FLAGS = (\"-a\", \"-b\"); PRODUCT_NAME = \"$(TARGET_NAME)\"; }; };\n"
        "TB = { isa = XCBuildConfiguration; name = Staging; buildSettings = { SHARED = staging; }; };\n"
        "T2 = { isa = PBXAggregateTarget; name = Aggregate; };\n"
        "T3 = { isa = PBXNativeTarget; name = Ext; productType = \"com.apple.product-type.app-extension\"; "
        "buildConfigurationList = XL; };\n"
        "XL = { isa = XCConfigurationList; buildConfigurations = (XR); };\n"
        "XR = { isa = XCBuildConfiguration; name = Release; buildSettings = { PRODUCT_NAME = \"$(TARGET_NAME:c99extidentifier)\"; }; };\n"
        "MAIN = { isa = PBXGroup; children = (CG); sourceTree = \"<group>\"; };\n"
        "CG = { isa = PBXGroup; path = Config; children = (FR); sourceTree = \"<group>\"; };\n"
        "FR = { isa = PBXFileReference; path = Base.xcconfig; sourceTree = \"<group>\"; };\n";
    writeFile(dir.filePath(u"App.xcodeproj/project.pbxproj"_s), pbxproj(objects));
    const std::optional<XcodeProject> project = XcodeProject::read(dir.filePath(u"App.xcodeproj"_s), ProjectFolder(dir.path()));
    QVERIFY(project);
    QCOMPARE(project->sourceRoot, dir.path());
    // Base is listed among the regions of the project but is not a language, so it is dropped and
    // the order of the rest is kept.
    QCOMPARE(project->knownRegions, QStringList({u"en"_s, u"de"_s}));
    QCOMPARE(project->developmentRegion, u"en"_s);
    // Four ids are listed, yet T1 and T3 alone remain: the aggregate target and the id without an
    // object are passed over without failing the read.
    QCOMPARE(project->targets.size(), 2);

    const XcodeProject::Target &app = project->targets[0];
    // T1 has no name of its own. The only App in this input is the name of the bundle,
    // App.xcodeproj.
    QCOMPARE(app.name, u"App"_s);
    // SHARED is set in several places. TL offers Beta and Staging, so Beta is taken as the first,
    // and its value target wins over the project's.
    QCOMPARE(app.settings.value(u"SHARED"_s), u"target"_s);         // the first configuration without a Release one
    QCOMPARE(app.settings.value(u"PROJECT_ONLY"_s), u"p"_s);        // the project's Release, inherited
    QCOMPARE(app.settings.value(u"FROM_FILE"_s), u"file"_s);        // base configuration through the groups
    QCOMPARE(app.settings.value(u"OVERRIDDEN"_s), u"own"_s);        // buildSettings over the file
    // A list value is joined with single spaces into one string.
    QCOMPARE(app.settings.value(u"FLAGS"_s), u"-a -b"_s);
    QCOMPARE(app.settings.value(u"TARGET_NAME"_s), u"App"_s);
    // The plain reference $(TARGET_NAME) is already replaced in the stored settings, while the
    // extension's reference with a modifier is stored as written and needs expand. Code that reads
    // settings must therefore not assume they are expanded.
    QCOMPARE(app.settings.value(u"PRODUCT_NAME"_s), u"App"_s);

    const XcodeProject::Target &extension = project->targets[1];
    QCOMPARE(extension.productType, u"com.apple.product-type.app-extension"_s);
    QCOMPARE(extension.settings.value(u"PRODUCT_NAME"_s), u"$(TARGET_NAME:c99extidentifier)"_s);
    QCOMPARE(XcodeProject::expand(extension.settings.value(u"PRODUCT_NAME"_s), extension.settings), u"Ext"_s);
}

void TestXcodeProject::resolvesGroupPathsAndEndsCycles()
{
    PropertyList::Dictionary objects;
    // Adds to the dictionary by reference, so these calls have to come before the graph is built
    // from it.
    auto object = [&objects](const QString &id, PropertyList::Dictionary members) {
        objects.insert(id, PropertyList::fromDictionary(std::move(members)));
    };
    auto ids = [](const QStringList &list) {
        PropertyList::Array array;
        for (const QString &id : list)
            array.append(PropertyList::fromString(id));
        return PropertyList::fromArray(array);
    };
    const auto str = PropertyList::fromString;
    // FILE sits below NAMED, CONFIG, APP and TOP. APP is anchored at SOURCE_ROOT, so the climb
    // ends there and Outer does not appear in the path. NAMED has a name but no path, so it adds
    // no folder.
    object(u"TOP"_s, {{u"path"_s, str(u"Outer"_s)}, {u"children"_s, ids({u"APP"_s})}});
    object(u"APP"_s, {{u"path"_s, str(u"App"_s)}, {u"sourceTree"_s, str(u"SOURCE_ROOT"_s)}, {u"children"_s, ids({u"CONFIG"_s})}});
    object(u"CONFIG"_s, {{u"path"_s, str(u"Config"_s)}, {u"children"_s, ids({u"NAMED"_s})}});
    object(u"NAMED"_s, {{u"name"_s, str(u"Named"_s)}, {u"children"_s, ids({u"FILE"_s})}});
    object(u"FILE"_s, {{u"path"_s, str(u"Base.xcconfig"_s)}});
    object(u"ABS"_s, {{u"path"_s, str(u"/etc/x.xcconfig"_s)}, {u"sourceTree"_s, str(u"<absolute>"_s)}});
    // A cycle: C1 → C2 → C1.
    object(u"C1"_s, {{u"path"_s, str(u"c1"_s)}, {u"children"_s, ids({u"C2"_s})}});
    object(u"C2"_s, {{u"path"_s, str(u"c2"_s)}, {u"children"_s, ids({u"C1"_s, u"LOOPED"_s})}});
    object(u"LOOPED"_s, {{u"path"_s, str(u"f"_s)}});

    const XcodeObjects graph(objects, u"/src"_s);
    QCOMPARE(graph.resolveFileReference(u"FILE"_s), u"/src/App/Config/Base.xcconfig"_s);
    QCOMPARE(graph.resolveFileReference(u"ABS"_s), u"/etc/x.xcconfig"_s);
    // A group without a path is no file reference, so the answer is empty and not the path of its
    // parent.
    QCOMPARE(graph.resolveFileReference(u"NAMED"_s), std::nullopt);
    const std::optional<QString> looped = graph.resolveFileReference(u"LOOPED"_s);
    // How often c1 and c2 are repeated before the climb ends is left open. The test asks just that
    // the call returns and that the file's own name comes last.
    QVERIFY(looped && looped->endsWith(u"/f"_s));
}

void TestXcodeProject::readsAnchoredBaseConfiguration()
{
    QTemporaryDir dir;
    writeFile(dir.filePath(u"Configs/Release.xcconfig"_s), "PRODUCT_BUNDLE_IDENTIFIER = com.example.anchored\n");
    // There is no file reference object here: the anchor SYNC names a synchronized folder, and the
    // relative path is appended to that folder's path, giving Configs/Release.xcconfig. The
    // buildSettings are empty, so the identifier can come only from that file.
    writeFile(dir.filePath(u"App.xcodeproj/project.pbxproj"_s),
              appProject("baseConfigurationReferenceAnchor = SYNC; baseConfigurationReferenceRelativePath = Release.xcconfig; "
                         "buildSettings = { };",
                         "MAIN = { isa = PBXGroup; children = (SYNC); sourceTree = \"<group>\"; };\n"
                         "SYNC = { isa = PBXFileSystemSynchronizedRootGroup; path = Configs; sourceTree = \"<group>\"; };\n"));
    const std::optional<XcodeProject> project = XcodeProject::read(dir.filePath(u"App.xcodeproj"_s), ProjectFolder(dir.path()));
    QCOMPARE(settingOf(project, u"PRODUCT_BUNDLE_IDENTIFIER"_s), u"com.example.anchored"_s);
}

void TestXcodeProject::matchesMissingPathsWithoutCase()
{
    QTemporaryDir dir;
    writeFile(dir.filePath(u"config/Version.Public.xcconfig"_s), "MARKETING_VERSION = 4.2\n");
    writeFile(dir.filePath(u"config/Main.xcconfig"_s), "#include \"Version.public.xcconfig\"\n");
    // Both the folder and the file are asked for in a different letter case than on disk, and the
    // include inside differs as well. The setting arrives only if the starting path and the
    // included one are both matched.
    const XcodeProject::Settings settings = XcodeProject::parseXcconfig(dir.filePath(u"Config/main.xcconfig"_s), 0, ProjectFolder(dir.path()));
    QCOMPARE(settings.value(u"MARKETING_VERSION"_s), u"4.2"_s);
}

void TestXcodeProject::includesStayInsideTheFolder_data()
{
    QTest::addColumn<QString>("include");
    QTest::newRow("by dot-dot") << u"../../outside/secret.xcconfig"_s;
    // The temporary folder is not known when the rows are made, so the row carries a marker that
    // the test replaces with the real path.
    QTest::newRow("absolute") << u"<outside>/secret.xcconfig"_s;
    QTest::newRow("through a file link") << u"linked.xcconfig"_s;
    QTest::newRow("through a folder link") << u"linkedFolder/secret.xcconfig"_s;
}

void TestXcodeProject::includesStayInsideTheFolder()
{
    QFETCH(QString, include);
    QTemporaryDir outer;
    const QString outside = outer.filePath(u"outside"_s);
    // The root handed to the parser is a sibling of the outside folder. From project/App,
    // ../../outside leads to an existing file, so a refusal cannot be explained by a missing one.
    const QString root = outer.filePath(u"project"_s);
    writeFile(outside + u"/secret.xcconfig"_s, "aws_secret_access_key = AKIASECRET\n");
    QDir().mkpath(root + u"/App"_s);
    QFile::link(outside + u"/secret.xcconfig"_s, root + u"/App/linked.xcconfig"_s);
    QFile::link(outside, root + u"/App/linkedFolder"_s);
    include.replace(u"<outside>"_s, outside);
    writeFile(root + u"/App/Base.xcconfig"_s,
              "#include \"" + include.toUtf8() + "\"\nPRODUCT_BUNDLE_IDENTIFIER = $(aws_secret_access_key)\n");
    const XcodeProject::Settings settings = XcodeProject::parseXcconfig(root + u"/App/Base.xcconfig"_s, 0, ProjectFolder(root));
    QVERIFY(!settings.contains(u"aws_secret_access_key"_s));
    // The second check follows the value further: the reference to the undefined name expands to
    // nothing, so no part of the outer file reaches the identifier.
    QCOMPARE(XcodeProject::expand(settings.value(u"PRODUCT_BUNDLE_IDENTIFIER"_s), settings), QString());
    // The same file is read when the folder holds it.
    QVERIFY(XcodeProject::parseXcconfig(outside + u"/secret.xcconfig"_s, 0, ProjectFolder(outer.path())).contains(u"aws_secret_access_key"_s));
}

void TestXcodeProject::propertyListLinkOutOfFolderIsNotRead()
{
    QTemporaryDir outer;
    const QString root = outer.filePath(u"project"_s);
    const QByteArray plist = "{ CFBundleIdentifier = stolen; }";
    writeFile(outer.filePath(u"Info.plist"_s), plist);
    // The same content lies inside the folder as a regular file. Reading it proves that the text
    // parses, so the empty answer for the link is due to where the link leads.
    writeFile(root + u"/App/Real.plist"_s, plist);
    QFile::link(outer.filePath(u"Info.plist"_s), root + u"/App/Info.plist"_s);
    const ProjectFolder folder(root);
    QCOMPARE(CodeScanner::readPropertyList(root + u"/App/Info.plist"_s, folder), std::nullopt);
    QVERIFY(CodeScanner::readPropertyList(root + u"/App/Real.plist"_s, folder));
    QVERIFY(CodeScanner::readPropertyList(root + u"/App/real.plist"_s, folder)); // case-insensitive fallback
}

void TestXcodeProject::oversizedFilesAreUnreadable()
{
    QTemporaryDir dir;
    QByteArray big = "A = 1\n";
    // The six bytes of the setting come on top of the cap, so the file is too large by six. The
    // setting stands at the very start: had the file been cut at the cap and parsed, A would be
    // found.
    big += QByteArray(ProjectFolder::maxXcconfigBytes, '\n');
    writeFile(dir.filePath(u"big.xcconfig"_s), big);
    QVERIFY(XcodeProject::parseXcconfig(dir.filePath(u"big.xcconfig"_s), 0, ProjectFolder(dir.path())).isEmpty());
}

void TestXcodeProject::readsTheFileNotItsCap()
{
    QTemporaryDir dir;
    const QString project = dir.filePath(u"App.xcodeproj/project.pbxproj"_s);
    writeFile(project, "// !$*UTF8*$!\n{}\n");
    const ProjectFolder folder(dir.path());
    const std::optional<QByteArray> bytes = folder.read(project, ProjectFolder::maxProjectFileBytes);
    QCOMPARE(bytes, "// !$*UTF8*$!\n{}\n"_ba);
    // Asking for the cap would hold 64 MiB for these few bytes.
    QVERIFY2(bytes->capacity() < 4096, qPrintable(QString::number(bytes->capacity())));

    // A file of exactly the cap is read; one byte more is refused.
    const QString hundred = dir.filePath(u"hundred.txt"_s);
    writeFile(hundred, QByteArray(100, 'a'));
    QCOMPARE(folder.read(hundred, 100), QByteArray(100, 'a'));
    QCOMPARE(folder.read(hundred, 99), std::nullopt);
    // A missing file gives no value, while an existing empty file gives an empty array. Callers
    // can tell the two apart, so this line must run before the file is written.
    QCOMPARE(folder.read(dir.filePath(u"empty.txt"_s), 100), std::nullopt);
    writeFile(dir.filePath(u"empty.txt"_s), {});
    QCOMPARE(folder.read(dir.filePath(u"empty.txt"_s), 100), QByteArray());
}

void TestXcodeProject::selfIncludingConfigurationIsReadOnce()
{
    // Read again for every include, 40,000 lines that include their own file (some in another
    // letter case) would take 40,000 reads at the first level and 40,000 times more at the next.
    QTemporaryDir dir;
    QByteArray text = "A = 1\n";
    // Even lines use the name as it is on disk and odd lines use capitals, so both spellings have
    // to be recognised as the file already being read.
    for (int line = 0; line < 40'000; ++line)
        text += line % 2 ? "#include \"SELF.xcconfig\"\n" : "#include \"self.xcconfig\"\n";
    // At 25 bytes a line the text comes to 1,000,006 bytes. If it were over the cap the file would
    // be refused, and the test would no longer exercise the includes.
    QVERIFY(text.size() <= ProjectFolder::maxXcconfigBytes);
    writeFile(dir.filePath(u"self.xcconfig"_s), text);
    const ThreadCpuTimer timer;
    const XcodeProject::Settings settings = XcodeProject::parseXcconfig(dir.filePath(u"self.xcconfig"_s), 0, ProjectFolder(dir.path()));
    // Comparing the whole map also shows that the refused includes leave no stray entries behind.
    QCOMPARE(settings, (XcodeProject::Settings{{u"A"_s, u"1"_s}}));
    // Read once, this takes a second or so (several under the sanitizers on a busy machine); read
    // again for every include, it would not finish within the hour.
    QVERIFY2(timer.elapsed() < 60'000, qPrintable(QString::number(timer.elapsed()) + u" ms"_s));
}

void TestXcodeProject::includesStopAtTheTotalBytes()
{
    // Five files of nearly 1 MB each, every one under its own cap: the fifth is past the total.
    QTemporaryDir dir;
    QByteArray main;
    for (const char name : {'a', 'b', 'c', 'd', 'e'}) {
        main += "#include \"" + QByteArray(1, name) + ".xcconfig\"\n";
        // The setting stands after the long comment line, so finding it shows that the file was
        // read to its end. Each file has 1,000,014 bytes: four come to 4,000,056 and five to
        // 5,000,070, and the limit on the total has to lie between them for the counts below to
        // hold.
        writeFile(dir.filePath(QLatin1Char(name) + u".xcconfig"_s),
                  "//" + QByteArray(1'000'000, 'x') + "\nFROM_" + QByteArray(1, name) + " = 1\n");
    }
    writeFile(dir.filePath(u"main.xcconfig"_s), main);
    const XcodeProject::Settings settings = XcodeProject::parseXcconfig(dir.filePath(u"main.xcconfig"_s), 0, ProjectFolder(dir.path()));
    QCOMPARE(settings.size(), 4);
    QVERIFY(settings.contains(u"FROM_d"_s));
    QVERIFY(!settings.contains(u"FROM_e"_s));
}

void TestXcodeProject::unresolvedIncludesParseInBoundedTime_data()
{
    QTest::addColumn<QByteArray>("line"); // "%1" takes the line's number
    // This row has no number in it, so the same path repeats on each line; the others make a new
    // path each time, which a memory of earlier failures by full path would not help with.
    QTest::newRow("one absolute path outside") << "#include \"/some/absolute/NoSuchFile.xcconfig\""_ba;
    QTest::newRow("many absolute paths outside") << "#include \"/some/absolute/NoSuchFile%1.xcconfig\""_ba;
    QTest::newRow("many missing folders inside") << "#include \"Missing%1/NoSuchFile.xcconfig\""_ba;
    QTest::newRow("many missing files inside") << "#include \"Config/nosuch%1.xcconfig\""_ba;
}

void TestXcodeProject::unresolvedIncludesParseInBoundedTime()
{
    // Each missing path once listed and sorted its nearest folder, a megabyte of them took minutes.
    QFETCH(QByteArray, line);
    QTemporaryDir dir;
    // The folder is filled so that listing it has a real cost, which would be multiplied if it
    // were paid for each include.
    for (int file = 0; file < 200; ++file)
        writeFile(dir.filePath(u"Config/Other%1.xcconfig"_s.arg(file)), "A = 1\n");
    QByteArray text;
    // The loop stops within 200 bytes of the cap. The line that crosses that mark and the two
    // lines added afterwards are together shorter than 200 bytes, so the file stays readable. The
    // line is copied first because replace changes the array it is called on.
    for (int number = 0; text.size() < ProjectFolder::maxXcconfigBytes - 200; ++number)
        text += QByteArray(line).replace("%1", QByteArray::number(number)) + '\n';
    text += "#include \"config/other7.xcconfig\"\nB = 2\n";
    QVERIFY(text.size() <= ProjectFolder::maxXcconfigBytes);
    writeFile(dir.filePath(u"Config/Base.xcconfig"_s), text);
    const ThreadCpuTimer timer;
    const XcodeProject::Settings settings =
        XcodeProject::parseXcconfig(dir.filePath(u"Config/Base.xcconfig"_s), 0, ProjectFolder(dir.path()));
    const qint64 elapsed = timer.elapsed();
    // B is set on the last line, so its value shows that the parser got through the whole text and
    // did not stop early to save time.
    QCOMPARE(settings.value(u"B"_s), u"2"_s);
    // Well under a second in an optimised build; the bound leaves room for the sanitizers.
    QVERIFY2(elapsed < 5000, qPrintable(QString::number(elapsed) + u" ms"_s));
}

void TestXcodeProject::realProjectsMatchTheirGoldens_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("bundle");
    QTest::addColumn<QString>("golden");
    // The data folder is a macro set by the build, so the test finds its input whatever the
    // working directory is.
    const QString base = QDir::cleanPath(QStringLiteral(VELMO_TESTDATA_DIR "/xcode-projects")) + u'/';
    QTest::newRow("Antidote") << base + u"Antidote-for-Tox__Antidote"_s << u"Antidote.xcodeproj"_s << u"antidote"_s;
    QTest::newRow("simplenote") << base + u"Automattic__simplenote-ios"_s << u"Simplenote.xcodeproj"_s << u"simplenote"_s;
    QTest::newRow("BlueWallet") << base + u"BlueWallet__BlueWallet"_s << u"ios/BlueWallet.xcodeproj"_s << u"bluewallet"_s;
    QTest::newRow("BlueWallet module") << base + u"BlueWallet__BlueWallet"_s
                                       << u"blue_modules/react-native-bw-file-access/ios/BwFileAccess.xcodeproj"_s
                                       << u"bwfileaccess"_s;
    QTest::newRow("IceCubes") << base + u"Dimillian__IceCubesApp"_s << u"IceCubesApp.xcodeproj"_s << u"icecubes"_s;
    QTest::newRow("IcySky") << base + u"Dimillian__IcySky"_s << u"IcySky.xcodeproj"_s << u"icysky"_s;
    QTest::newRow("Maccy") << base + u"p0deje__Maccy"_s << u"Maccy.xcodeproj"_s << u"maccy"_s;
    QTest::newRow("isowords") << base + u"pointfreeco__isowords"_s << u"App/isowords.xcodeproj"_s << u"isowords"_s;
}

void TestXcodeProject::realProjectsMatchTheirGoldens()
{
    QFETCH(QString, folder);
    QFETCH(QString, bundle);
    QFETCH(QString, golden);
    // The folder that limits reads is the root of the checkout, not the one that holds the bundle,
    // so a project in a subfolder such as ios may use files from elsewhere in the same checkout.
    const std::optional<XcodeProject> project = XcodeProject::read(folder + u'/' + bundle, ProjectFolder(folder));
    QVERIFY(project);
    const QString actual = describe(*project, folder);
    const QString goldenPath = QStringLiteral(VELMO_SOURCE_DIR "/tests/codescan/golden/xcode/") + golden + u".txt"_s;
    QFile file(goldenPath);
    QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(u"missing golden file "_s + goldenPath));
    const QString expected = QString::fromUtf8(file.readAll());
    // On a mismatch the new text is saved beside the golden with the suffix .actual, so the two
    // can be compared with a diff tool. It is written before the comparison because a failed
    // QCOMPARE leaves the function.
    if (actual != expected) {
        QFile out(goldenPath + u".actual"_s);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(actual.toUtf8());
    }
    QCOMPARE(actual, expected);
}

void TestXcodeProject::walkOrderAndSkippedEntries()
{
    QTemporaryDir dir;
    // The list has b.swift and B.swift as two files, so the test needs a file system that tells
    // letter case apart.
    for (const QString &file :
         {u"b.swift"_s, u"B.swift"_s, u"a/z.swift"_s, u".hidden/x"_s, u"Pods/p.swift"_s, u"AppTests/t.swift"_s,
          u"Kit.framework/k"_s, u"App.xcodeproj/project.pbxproj"_s, u"fastlane/screenshots/s.png"_s,
          u"ios/fastlane/screenshots/s.png"_s, u"A.xcassets/.hidden.imageset/Contents.json"_s, u"é.swift"_s})
        writeFile(dir.filePath(file), "x");
    QStringList relative;
    for (const QString &entry : CodeScanner::walkFolder(dir.path()))
        relative.append(CodeScanner::relativePath(entry, dir.path()));
    // The order goes by character value: capitals before small letters, é last, and a folder
    // directly before its contents. App.xcodeproj is listed but not entered. fastlane/screenshots
    // is skipped at the root only; the same folder under ios is walked. Hidden entries, Pods,
    // AppTests and Kit.framework are missing altogether.
    const QStringList expected = {
        u"A.xcassets"_s, u"App.xcodeproj"_s, u"B.swift"_s, u"a"_s, u"a/z.swift"_s, u"b.swift"_s, u"fastlane"_s,
        u"ios"_s, u"ios/fastlane"_s, u"ios/fastlane/screenshots"_s, u"ios/fastlane/screenshots/s.png"_s, u"é.swift"_s,
        // the catalogue's contents, hidden entries included, after the walk
        u"A.xcassets/.hidden.imageset"_s, u"A.xcassets/.hidden.imageset/Contents.json"_s,
    };
    QCOMPARE(relative, expected);
}

void TestXcodeProject::walkStopsAtTheEntryLimit()
{
    QTemporaryDir dir;
    // 100,000 entries: 99,000 files in ten folders, and 1,000 in a catalogue that still lists in full.
    for (int folder = 0; folder < 10; ++folder) {
        const QString path = dir.filePath(u"f"_s + QString::number(folder));
        QDir().mkpath(path);
        for (int i = 0; i < 9900; ++i)
            QFile(path + u"/file"_s + QString::number(i)).open(QIODevice::WriteOnly);
    }
    // The digit sorts before the f of the other folders, so the walk meets the catalogue first and
    // lists it before the limit is reached.
    QDir().mkpath(dir.filePath(u"0.xcassets"_s));
    for (int i = 0; i < 1000; ++i)
        QFile(dir.filePath(u"0.xcassets/i"_s + QString::number(i))).open(QIODevice::WriteOnly);
    const QStringList entries = CodeScanner::walkFolder(dir.path());
    // The limit covers the walk alone. The 1,000 catalogue files are listed once within it and
    // once more by the pass that follows, which has a limit of its own.
    QCOMPARE(entries.size(), CodeScanner::maxEntries + 1000);
    QVERIFY(entries.first().endsWith(u"/0.xcassets"_s));
    QVERIFY(entries.last().contains(u"/0.xcassets/"_s));
}

void TestXcodeProject::walkDoesNotFollowLinks()
{
    QTemporaryDir outer;
    const QString root = outer.filePath(u"project"_s);
    writeFile(outer.filePath(u"secret/key.txt"_s), "s");
    writeFile(root + u"/App/inside.swift"_s, "x");
    // The three links differ in what they show: out.swift leads out of the root and is not listed,
    // in.swift leads to a file inside and is, and loop is listed as an entry but not entered, or
    // the walk would descend into App again and again.
    QFile::link(outer.filePath(u"secret/key.txt"_s), root + u"/App/out.swift"_s);
    QFile::link(root + u"/App/inside.swift"_s, root + u"/App/in.swift"_s);
    QFile::link(root + u"/App"_s, root + u"/App/loop"_s);
    // A link loop inside a catalogue.
    QDir().mkpath(root + u"/App/Assets.xcassets/Icon.imageset"_s);
    // This link points back to the catalogue that contains it. Both passes must list it without
    // entering it, so it appears exactly twice in the expected list.
    QFile::link(root + u"/App/Assets.xcassets"_s, root + u"/App/Assets.xcassets/Icon.imageset/back"_s);
    QStringList relative;
    for (const QString &entry : CodeScanner::walkFolder(root))
        relative.append(CodeScanner::relativePath(entry, root));
    // A catalogue is no package: the walk lists its contents, and its own pass lists them again.
    const QStringList expected = {
        u"App"_s, u"App/Assets.xcassets"_s, u"App/Assets.xcassets/Icon.imageset"_s,
        u"App/Assets.xcassets/Icon.imageset/back"_s, u"App/in.swift"_s, u"App/inside.swift"_s, u"App/loop"_s,
        u"App/Assets.xcassets/Icon.imageset"_s, u"App/Assets.xcassets/Icon.imageset/back"_s,
    };
    QCOMPARE(relative, expected);
}

void TestXcodeProject::assetCataloguesAreCapped()
{
    QTemporaryDir dir;
    const QString catalogue = dir.filePath(u"Assets.xcassets"_s);
    QDir().mkpath(catalogue);
    // One hundred files more than the cap, so the cap is what limits the count and not the number
    // of files.
    for (int i = 0; i < CodeScanner::maxAssetEntries + 100; ++i)
        QFile(catalogue + u"/i"_s + QString::number(i)).open(QIODevice::WriteOnly);
    const QStringList entries = CodeScanner::walkFolder(dir.path());
    // The walk's 6000 (the catalogue is entered like any folder), then the catalogue pass's cap.
    QCOMPARE(entries.size(), CodeScanner::maxEntries + CodeScanner::maxAssetEntries);
}

void TestXcodeProject::findsProjectsByDepth()
{
    QTemporaryDir dir;
    // The bundles are empty folders, so they are found by name alone, without a project file
    // inside. The list is deliberately not in the expected order.
    for (const QString &bundle : {u"a/b/c/d/e/Six.xcodeproj"_s, u"x/y/Three.xcodeproj"_s, u"m/Two.xcodeproj"_s,
                                  u"m/Two.xcodeproj/Nested.xcodeproj"_s, u"n/Other.xcodeproj"_s,
                                  u"Kit.bundle/Inside.xcodeproj"_s, u"Pods/Pods.xcodeproj"_s, u".hidden/H.xcodeproj"_s,
                                  u"a/b/c/d/Five.xcodeproj"_s})
        QDir().mkpath(dir.filePath(bundle));
    QStringList relative;
    for (const QString &bundle : CodeScanner::findProjects(dir.path()))
        relative.append(CodeScanner::relativePath(bundle, dir.path()));
    // Shallow bundles come first and names decide within a level, so x/y/Three follows n/Other and
    // precedes Five. Five lies at the fifth level and is found, Six at the sixth is not. A bundle
    // is not searched further, which leaves out Nested. Kit.bundle is entered here, while Pods and
    // hidden folders are not.
    QCOMPARE(relative, QStringList({u"Kit.bundle/Inside.xcodeproj"_s, u"m/Two.xcodeproj"_s, u"n/Other.xcodeproj"_s,
                                    u"x/y/Three.xcodeproj"_s, u"a/b/c/d/Five.xcodeproj"_s}));
}

void TestXcodeProject::relativePaths_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("root");
    QTest::addColumn<QString>("expected");
    QTest::newRow("below") << u"/p/App/x.storekit"_s << u"/p"_s << u"App/x.storekit"_s;
    // Slashes at the end of either argument make no difference to the result.
    QTest::newRow("root with slash") << u"/p/App/"_s << u"/p/"_s << u"App"_s;
    // A path outside the root comes back unchanged, so callers may receive an absolute path and
    // must not simply join the result to the root.
    QTest::newRow("outside") << u"/q/x"_s << u"/p"_s << u"/q/x"_s;
    QTest::newRow("the root itself") << u"/p"_s << u"/p"_s << u""_s;
}

void TestXcodeProject::relativePaths()
{
    QFETCH(QString, path);
    QFETCH(QString, root);
    QFETCH(QString, expected);
    QCOMPARE(CodeScanner::relativePath(path, root), expected);
}

// The tests need no windows, so the generated main sets up an application object without a GUI.
// The class is declared in a source file and not in a header, which is why its generated
// meta-object code has to be included after it.
QTEST_GUILESS_MAIN(TestXcodeProject)
#include "tst_xcodeproject.moc"
