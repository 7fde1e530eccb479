/*
 * Builds three folder trees on disk and times the code that scans them: a large ordinary project,
 * one huge awkward source file, and a folder with very many entries. The generators make their
 * bytes in memory and the trees are written before the matching timer starts, so no figure
 * includes the setup. Each scan runs three times and the fastest run is printed, together with
 * counts from the result that show the scan found its input. The figures are for reading only: no
 * time limit affects the exit code. The temporary folders live until the end of main, as the
 * scanners read from them by path.
 */
#include "CodeScanner.h"
#include "ProjectFolder.h"
#include "ProjectReader.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <functional>

using namespace Qt::StringLiterals;

namespace {

// Makes the parent folders first, since opening a QFile for writing does not create them. An
// existing file is replaced. Nothing is reported when the open fails; the file is then simply
// absent from the tree.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(bytes);
}

// Returns the shortest of the runs in milliseconds. The minimum leaves out runs slowed by a cold
// cache or by other processes. Work that stores a result through a captured variable leaves the
// last run's result there, not the fastest one's.
double bestOf(int runs, const std::function<void()> &work)
{
    double best = 1e9;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer timer;
        timer.start();
        work();
        best = std::min(best, timer.nsecsElapsed() / 1e6);
    }
    return best;
}

// About 17 KB of ordinary Swift: views, comments, literals and a few permission tokens.
QByteArray swiftFile(int number)
{
    QByteArray text = "import SwiftUI\n// File " + QByteArray::number(number) + "\n";
    // The size is checked before a whole struct is added, so a file ends a little above 17,000
    // bytes and never in the middle of a struct.
    while (text.size() < 17'000) {
        // The current length serves as the struct's number. It grows with every turn, so names do
        // not repeat within a file: file 0 has a 25-byte head and starts with Row25.
        text += "struct Row" + QByteArray::number(text.size()) + ": View {\n"
                "    /* a block comment with \"quotes\" */\n"
                "    var body: some View {\n"
                "        VStack { Text(\"Welcome back, friend\"); Button(\"Continue\") { } }\n"
                "            .font(.headline).accessibilityLabel(\"Row\") // trailing comment\n"
                "    }\n"
                "    let url = \"https://example.com/path?q=1\"\n"
                "    func load() { let m = CLLocationManager(); UserDefaults.standard.set(1, forKey: \"k\") }\n"
                "}\n";
    }
    return text;
}

// Writes a project file in the old bracketed property list syntax. The bundle identifier sits at
// the end of a chain of references: ROOT names target T1, T1 names list TL, TL names configuration
// TR, and TR's settings hold com.example.app. Renaming one of these keys in a single place breaks
// the chain. The thousands of file entries around it supply the bulk.
QByteArray projectFile()
{
    QByteArray objects = "ROOT = {isa = PBXProject; buildConfigurationList = PL; targets = (T1); knownRegions = (en, Base);"
                         " mainGroup = G; };\n"
                         "PL = {isa = XCConfigurationList; buildConfigurations = (PR); };\n"
                         "PR = {isa = XCBuildConfiguration; name = Release; buildSettings = { SDKROOT = iphoneos; }; };\n"
                         "T1 = {isa = PBXNativeTarget; name = App; productType = \"com.apple.product-type.application\";"
                         " buildConfigurationList = TL; };\n"
                         "TL = {isa = XCConfigurationList; buildConfigurations = (TR); };\n"
                         "TR = {isa = XCBuildConfiguration; name = Release; buildSettings = { PRODUCT_BUNDLE_IDENTIFIER ="
                         " com.example.app; INFOPLIST_FILE = App/Info.plist; }; };\n";
    QByteArray children;
    // The bound is the length of `objects`, not a count. `children` grows beside it without being
    // counted, so the finished file is somewhat larger than 2 MB.
    for (int i = 0; objects.size() < 2'000'000; ++i) {
        const QByteArray n = QByteArray::number(i);
        objects += "F" + n + " /* File" + n + ".swift */ = {isa = PBXFileReference; lastKnownFileType = sourcecode.swift;"
                   " path = File" + n + ".swift; sourceTree = \"<group>\"; };\n";
        objects += "B" + n + " /* File" + n + ".swift in Sources */ = {isa = PBXBuildFile; fileRef = F" + n + "; };\n";
        children += "F" + n + ", ";
    }
    // The group comes last because its list of children is complete only after the loop. ROOT
    // already refers to G by key, so its place in the text does not matter.
    objects += "G = {isa = PBXGroup; children = (" + children + "); sourceTree = \"<group>\"; };\n";
    return "// !$*UTF8*$!\n{ archiveVersion = 1; objectVersion = 56; objects = {\n" + objects + "}; rootObject = ROOT; }\n";
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);

    // A 2,000-file project: 1,200 Swift files (20 MB), 40 .lproj folders, a 500-entry asset
    // catalogue and a 2 MB project file.
    QTemporaryDir project;
    const QString root = project.path();
    qint64 swiftBytes = 0;
    for (int i = 0; i < 1200; ++i) {
        const QByteArray text = swiftFile(i);
        swiftBytes += text.size();
        // Integer division puts 50 files in each folder: file 49 lands in Group0, file 50 in
        // Group1 and file 1199 in Group23.
        writeFile(root + u"/App/Sources/Group"_s + QString::number(i / 50) + u"/File"_s + QString::number(i) + u".swift"_s, text);
    }
    for (int i = 0; i < 40; ++i)
        writeFile(root + u"/App/l"_s + QString::number(i) + u".lproj/Localizable.strings"_s, "\"a\" = \"b\";\n");
    // Each image set is a folder with two files, so 166 sets make 498 entries, the catalogue's 500
    // in round numbers.
    for (int i = 0; i < 166; ++i) {
        const QString set = root + u"/App/Assets.xcassets/Image"_s + QString::number(i) + u".imageset"_s;
        writeFile(set + u"/Contents.json"_s, "{}");
        writeFile(set + u"/image.png"_s, "");
    }
    writeFile(root + u"/App/Info.plist"_s, "{ CFBundleDisplayName = Bench; NSLocationWhenInUseUsageDescription = \"Find places\"; }");
    writeFile(root + u"/App.xcodeproj/project.pbxproj"_s, projectFile());
    qsizetype files = 0;
    CodeScan scan;
    const double scanMs = bestOf(3, [&] {
        scan = CodeScanner::scan(root);
        files = scan.filesScanned;
    });
    std::printf("CodeScanner::scan: %.0f ms (%lld entries, %.1f MB of Swift, %lld languages, bundle %s)\n", scanMs,
                static_cast<long long>(files), swiftBytes / 1e6, static_cast<long long>(scan.languages.size()),
                qPrintable(scan.bundleID.value_or(u"-"_s)));

    // One 40 MB source file of unterminated comment openings and quotes.
    QTemporaryDir hostile;
    QByteArray text = "\"";
    while (text.size() < 40'000'000)
        text += "\\\"/* \" /* \\\" ";
    writeFile(hostile.filePath(u"Hostile.swift"_s), text);
    const ProjectFolder hostileFolder(hostile.path());
    // The folder is walked once, outside the timer, so the next figure covers reading the sources
    // and not listing them.
    const QStringList hostileEntries = CodeScanner::walkFolder(hostile.path());
    const double sourceMs = bestOf(3, [&] { (void)CodeScanner::readSources(hostileEntries, {}, hostileFolder); });
    std::printf("readSources over one 40 MB file of \"/*\" and quotes: %.0f ms\n", sourceMs);

    // About 25,000 entries for the project reader.
    QTemporaryDir docs;
    for (int f = 0; f < 50; ++f) {
        const QString folder = docs.filePath(u"Folder"_s + QString::number(f));
        QDir().mkpath(folder);
        // Opening for writing is enough to create an empty file. Ten of each folder's 498 files
        // end in .md (0, 50, up to 450). With the folders and the README this makes 50 × 498 + 50
        // + 1 = 24,951 entries, just under the 25000 passed to the reader.
        for (int i = 0; i < 498; ++i)
            QFile(folder + u"/file"_s + QString::number(i) + (i % 50 == 0 ? u".md"_s : u".swift"_s)).open(QIODevice::WriteOnly);
    }
    // The one file here with content: 9 bytes repeated 1,000 times, 9,000 bytes in all.
    writeFile(docs.filePath(u"README.md"_s), QByteArray("Read me. ").repeated(1000));
    ProjectReader::Result result;
    const double readerMs = bestOf(3, [&] { result = ProjectReader::read(docs.path(), 12, 6000, 30000, 25000); });
    std::printf("ProjectReader::read over %lld entries: %.0f ms (%lld documents)\n", static_cast<long long>(result.filesSeen),
                readerMs, static_cast<long long>(result.docs.size()));
    return 0;
}
