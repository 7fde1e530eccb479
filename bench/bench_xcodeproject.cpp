/*
 * Times two reads of generated input and prints the best of five runs for each: XcodeProject::read
 * on a made-up project, and CodeScanner::walkFolder on a tree of 100,000 entries. The project text
 * and the base configuration files on disk are made apart from each other, so main works out again
 * the folder path that the generator's group tree gives each file. The two must change together,
 * or the references lead to files that are not there. Making the input is kept outside the timed
 * work.
 */
#include "CodeScanner.h"
#include "ProjectFolder.h"
#include "XcodeProject.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

// A project of about 5 MB: 10,000 file references in groups 8 deep, 200 targets whose Release
// configurations name base configuration files at the bottom of the tree, build files besides.
QByteArray generatedProject(qsizetype &objectCount)
{
    QByteArray objects;
    objectCount = 0;
    // Call it once per object, even where the text spans several lines as the build settings do:
    // objectCount counts calls, and the filling up with build files below stops by that count.
    auto add = [&objects, &objectCount](const QByteArray &line) {
        objects += line;
        objects += '\n';
        ++objectCount;
    };
    QList<QByteArray> leaves;
    // Ids of the references that name an .xcconfig, in file order: F0, F50, up to F9950, so 200 of
    // them, one for each target.
    QList<QByteArray> configFiles;
    int fileNumber = 0;
    // Groups three wide, seven levels, then one more level of leaf groups holding the files.
    std::function<QByteArray(const QByteArray &, int)> group = [&](const QByteArray &id, int level) -> QByteArray {
        QList<QByteArray> children;
        if (level < 7) {
            for (int i = 0; i < 3; ++i)
                children.append(group(id + QByteArray::number(i), level + 1));
        } else {
            const QByteArray leaf = id + "L";
            QList<QByteArray> files;
            // The recursion goes depth first, so leaves fill in the order of their digits, five
            // files each: file 50 lies in leaf 10. The 2,187 leaves have room for 10,935 files, so
            // those from leaf 2,000 on stay empty.
            for (int i = 0; i < 5 && fileNumber < 10000; ++i, ++fileNumber) {
                const QByteArray file = "F" + QByteArray::number(fileNumber);
                const bool config = fileNumber % 50 == 0;
                add("\t\t" + file + " /* f.swift */ = {isa = PBXFileReference; lastKnownFileType = sourcecode.swift; path = \""
                    + (config ? "Base" + QByteArray::number(fileNumber) + ".xcconfig" : "File" + QByteArray::number(fileNumber) + ".swift")
                    + "\"; sourceTree = \"<group>\"; };");
                if (config)
                    configFiles.append(file);
                files.append(file);
            }
            add("\t\t" + leaf + " = {isa = PBXGroup; children = (" + files.join(", ") + "); path = leaf; sourceTree = \"<group>\"; };");
            children.append(leaf);
        }
        // The folder name is the last character of the id: G becomes gG, and G02 becomes g2 inside
        // g0. main spells its paths by the same rule.
        add("\t\t" + id + " = {isa = PBXGroup; children = (" + children.join(", ") + "); path = g" + id.right(1)
            + "; sourceTree = \"<group>\"; };");
        // The id goes back to the caller, which lists it among its own children.
        return id;
    };
    group("G", 0);
    // Fill up the references beyond the tree.
    while (fileNumber < 10000) {
        add("\t\tF" + QByteArray::number(fileNumber) + " = {isa = PBXFileReference; path = extra.swift; sourceTree = \"<group>\"; };");
        ++fileNumber;
    }
    // About 7.5 kB of settings, repeated in 401 configurations (two per target and the project's
    // own), which makes up more than half of the file. $(inherited) gives the reader values to
    // resolve across levels.
    QByteArray settings;
    for (int i = 0; i < 100; ++i)
        settings += "\t\t\t\tSETTING_NUMBER_" + QByteArray::number(i) + " = \"$(inherited) value number " + QByteArray::number(i)
                    + " with a longer text\";\n";
    QList<QByteArray> targets;
    for (int t = 0; t < 200; ++t) {
        const QByteArray n = QByteArray::number(t);
        targets.append("T" + n);
        add("\t\tT" + n + " = {isa = PBXNativeTarget; buildConfigurationList = TL" + n + "; name = Target" + n
            + "; productType = \"com.apple.product-type.application\"; };");
        add("\t\tTL" + n + " = {isa = XCConfigurationList; buildConfigurations = (TD" + n + ", TR" + n + "); };");
        for (const QByteArray &kind : {QByteArray("D"), QByteArray("R")}) {
            // Debug and Release of a target name the same base file; target 0 gets F0, target 1
            // gets F50.
            add("\t\tT" + kind + n + " = {isa = XCBuildConfiguration; baseConfigurationReference = "
                + configFiles[t % configFiles.size()] + "; buildSettings = {\n" + settings + "\t\t\t}; name = "
                + (kind == "R" ? "Release" : "Debug") + "; };");
        }
    }
    // Groups, files and targets come to 16,267 objects, so 723 build files are added here. The
    // three objects after them bring the total to 16,993.
    for (int b = 0; objectCount < 16990; ++b)
        add("\t\tB" + QByteArray::number(b) + " /* File.swift in Sources */ = {isa = PBXBuildFile; fileRef = F"
            + QByteArray::number(b % 10000) + " /* File.swift */; };");
    add("\t\tPL = {isa = XCConfigurationList; buildConfigurations = (PR); };");
    add("\t\tPR = {isa = XCBuildConfiguration; buildSettings = {\n" + settings + "\t\t\t}; name = Release; };");
    add("\t\tROOT = {isa = PBXProject; buildConfigurationList = PL; knownRegions = (en, Base); mainGroup = G; targets = ("
        + targets.join(", ") + "); };");
    return "// !$*UTF8*$!\n{\n\tarchiveVersion = 1;\n\tobjectVersion = 56;\n\tobjects = {\n" + objects
           + "\t};\n\trootObject = ROOT;\n}\n";
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    // QFile creates a file but not the folders above it, and the base files lie nine folders deep.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(bytes);
}

// Gives the shortest run in milliseconds, the one least disturbed by other work on the machine; a
// slower first run with cold caches drops out. With no runs the result stays at 1e9.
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

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;

    qsizetype objectCount = 0;
    const QByteArray project = generatedProject(objectCount);
    writeFile(dir.filePath(u"App.xcodeproj/project.pbxproj"_s), project);
    // The base configuration files, at their place in the group tree (eight levels down).
    for (int i = 0; i < 10000; i += 50) {
        // Group ids spell the path: G, then one digit per level, then the leaf.
        const int leafIndex = i / 5;
        // File i is in leaf i / 5, and that number in base 3 with seven digits is the way down.
        // For i = 50 the leaf is 10, or 0000101, which gives
        // gG/g0/g0/g0/g0/g1/g0/g1/leaf/Base50.xcconfig.
        QString path = dir.path() + u"/gG"_s;
        QString digits;
        int rest = leafIndex;
        for (int level = 0; level < 7; ++level) {
            digits.prepend(QString::number(rest % 3));
            rest /= 3;
        }
        for (const QChar digit : digits)
            path += u"/g"_s + digit;
        writeFile(path + u"/leaf/Base"_s + QString::number(i) + u".xcconfig"_s, "BASE_SETTING = base\nOTHER = $(BASE_SETTING)\n");
    }
    const ProjectFolder folder(dir.path());
    std::optional<XcodeProject> read;
    // Each run replaces the result, so the check below looks at the last one.
    const double readMs = bestOf(5, [&] { read = XcodeProject::read(dir.filePath(u"App.xcodeproj"_s), folder); });
    // Shows that the time covers the whole work: BASE_SETTING stands only in the .xcconfig files,
    // so the first target can have it only if its base file was found and read.
    const bool basesRead = read && read->targets.size() == 200
                           && read->targets.first().settings.value(u"BASE_SETTING"_s) == u"base"_s;
    std::printf("XcodeProject::read: %.1f ms (%.1f MB, %lld objects, %lld targets, base files read: %s)\n", readMs,
                project.size() / 1e6, static_cast<long long>(objectCount),
                static_cast<long long>(read ? read->targets.size() : 0), basesRead ? "yes" : "no");

    // 100,000 entries: 100 folders of 999 files.
    QTemporaryDir tree;
    for (int f = 0; f < 100; ++f) {
        const QString folderPath = tree.filePath(u"folder"_s + QString::number(f));
        QDir().mkpath(folderPath);
        // Opening for writing creates the empty file, and the temporary QFile closes it at once.
        // With its folder, each round makes 1,000 entries.
        for (int i = 0; i < 999; ++i)
            QFile(folderPath + u"/file"_s + QString::number(i) + u".swift"_s).open(QIODevice::WriteOnly);
    }
    qsizetype listed = 0;
    const double walkMs = bestOf(5, [&] { listed = CodeScanner::walkFolder(tree.path()).size(); });
    std::printf("walkFolder over 100,000 entries: %.1f ms (%lld listed)\n", walkMs, static_cast<long long>(listed));
    return 0;
}
