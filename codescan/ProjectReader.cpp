#include "ProjectReader.h"

#include "CodeScan.h"
#include "FolderWalk.h"
#include "ProjectFolder.h"
#include "text/Text.h"

#include <QFile>
#include <QMap>

#include <algorithm>

namespace ProjectReader {

namespace {

constexpr qsizetype maxLineCharacters = 300;

QString joined(const QStringList &items, qsizetype count, const QString &separator)
{
    return items.mid(0, count).join(separator);
}

} // namespace

QStringList summary(const CodeScan &scan)
{
    QStringList lines;
    const QString comma = QStringLiteral(", ");

    if (const std::optional<QString> name = scan.displayName ? scan.displayName : scan.productName)
        lines.append(QStringLiteral("Name: ") + *name);
    if (scan.bundleID)
        lines.append(QStringLiteral("Bundle ID: ") + *scan.bundleID);
    if (!scan.platforms.isEmpty()) {
        lines.append(QStringLiteral("Platforms: ") + scan.platforms.join(comma) + QStringLiteral(" · devices: ")
                     + scan.deviceFamilies.join(comma));
    }
    if (scan.categoryType)
        lines.append(QStringLiteral("Category key: ") + *scan.categoryType);
    if (!scan.languages.isEmpty())
        lines.append(QStringLiteral("UI languages: ") + scan.languages.join(comma));
    for (const CodeScan::Permission &permission : scan.permissions.mid(0, 12)) {
        QString line = QStringLiteral("Permission ") + permission.label;
        if (permission.text)
            line += QStringLiteral(": “") + *permission.text + QStringLiteral("”");
        lines.append(line);
    }
    for (const CodeScan::StoreKitProduct &product : scan.storeKit.mid(0, 10)) {
        lines.append(QStringLiteral("In-app product: ") + (product.displayName.isEmpty() ? product.id : product.displayName)
                     + QStringLiteral(" (") + product.type + (product.price ? comma + *product.price : QString())
                     + u')');
    }
    if (!scan.signInHints.isEmpty())
        lines.append(QStringLiteral("Sign-in: ") + scan.signInHints.join(comma));
    if (!scan.extensions.isEmpty())
        lines.append(QStringLiteral("Extensions: ") + scan.extensions.join(comma));
    if (!scan.dependencies.isEmpty()) {
        QStringList names;
        for (const CodeScan::Dependency &dependency : scan.dependencies.mid(0, 20))
            names.append(dependency.name);
        lines.append(QStringLiteral("Libraries: ") + names.join(comma));
    }
    if (!scan.entitlements.isEmpty())
        lines.append(QStringLiteral("Capabilities: ") + joined(scan.entitlements, 12, comma));
    if (!scan.uiStrings.isEmpty())
        lines.append(QStringLiteral("Some UI text: ") + joined(scan.uiStrings, 40, QStringLiteral(" · ")));

    // The assistant reads these; a cut never splits an emoji or a combining sequence.
    for (QString &line : lines)
        line = Text::prefix(line, maxLineCharacters);
    return lines;
}

QJsonObject Doc::toJson() const
{
    return {{QStringLiteral("path"), path}, {QStringLiteral("text"), text}};
}

std::optional<Doc> Doc::fromJson(const QJsonObject &object)
{
    const QJsonValue path = object.value(QStringLiteral("path"));
    const QJsonValue text = object.value(QStringLiteral("text"));
    if (!path.isString() || !text.isString())
        return std::nullopt;
    return Doc{.path = path.toString(), .text = text.toString()};
}

const QSet<QString> &skippedFolders()
{
    static const QSet<QString> names = {
        QStringLiteral(".git"),         QStringLiteral(".build"),   QStringLiteral("build"),
        QStringLiteral("DerivedData"),  QStringLiteral("Pods"),     QStringLiteral("Carthage"),
        QStringLiteral("node_modules"), QStringLiteral("vendor"),   QStringLiteral(".swiftpm"),
        QStringLiteral("fastlane/screenshots"), QStringLiteral(".idea"), QStringLiteral(".gradle"),
        QStringLiteral("android"),      QStringLiteral("dist"),     QStringLiteral("out"),
        QStringLiteral("Packages/.build"),
    };
    return names;
}

int docRank(const QString &fileName)
{
    const qsizetype dot = fileName.lastIndexOf(u'.');
    const QString stem = Text::lowered(dot > 0 ? fileName.left(dot) : fileName);
    if (stem.startsWith(u"readme"))
        return 0;
    static const QStringList late = {QStringLiteral("changelog"), QStringLiteral("license"), QStringLiteral("licence"),
                                     QStringLiteral("contributing"), QStringLiteral("code_of_conduct")};
    return late.contains(stem) ? 2 : 1;
}

namespace {

struct Candidate
{
    int rank = 1;
    qsizetype depth = 0;
    QString relative;
    QString path;
};

struct DocumentWalk
{
    const ProjectFolder &folder;
    int maxFiles = 0;
    qint64 count = 0;
    bool truncated = false;
    QMap<QString, qint64> outline; // top-level entry → files
    QList<Candidate> candidates;
};

// Depth-first, names in code-point order; hidden entries and package contents skipped, linked
// folders never entered and links out of the folder passed over.
void walkDocuments(const QByteArray &folderBytes, const QString &folderPath, const QString &relativeFolder, DocumentWalk &walk)
{
    for (const FolderWalk::Child &child : FolderWalk::children(folderBytes)) {
        if (walk.truncated)
            return;
        const QString name = QString::fromUtf8(child.name);
        if (name.startsWith(u'.'))
            continue;
        FolderWalk::Child::Kind kind = child.kind;
        if (kind == FolderWalk::Child::Kind::link)
            kind = FolderWalk::linkTarget(folderBytes + '/' + child.name, walk.folder);
        if (kind == FolderWalk::Child::Kind::other)
            continue;
        if (++walk.count > walk.maxFiles) {
            walk.truncated = true;
            return;
        }
        const QString relative = relativeFolder.isEmpty() ? name : relativeFolder + u'/' + name;
        const QString path = folderPath + u'/' + name;
        if (kind == FolderWalk::Child::Kind::folder || kind == FolderWalk::Child::Kind::linkedFolder) {
            const bool skipped = skippedFolders().contains(name) || skippedFolders().contains(relative)
                                 || FolderWalk::extension(name) == u"xcassets" || FolderWalk::isPackage(name);
            if (!skipped && kind == FolderWalk::Child::Kind::folder)
                walkDocuments(folderBytes + '/' + child.name, path, relative, walk);
            continue;
        }
        const QStringList pieces = relative.split(u'/', Qt::SkipEmptyParts);
        walk.outline[pieces.size() == 1 ? pieces.first() : pieces.first() + u'/'] += 1;
        const QString ext = Text::lowered(FolderWalk::extension(name));
        if (ext == u"md" || ext == u"markdown")
            walk.candidates.append({.rank = docRank(name), .depth = pieces.size(), .relative = relative, .path = path});
    }
}

} // namespace

Result read(const QString &root, int maxDocs, int maxDocChars, int maxTotalChars, int maxFiles)
{
    const ProjectFolder folder(root);
    Result result;
    if (folder.root().isEmpty())
        return result;
    DocumentWalk walk{.folder = folder, .maxFiles = maxFiles, .count = 0, .truncated = false, .outline = {}, .candidates = {}};
    walkDocuments(QFile::encodeName(folder.root()), folder.root(), QString(), walk);
    result.filesSeen = walk.count;
    result.truncated = walk.truncated;

    std::stable_sort(walk.candidates.begin(), walk.candidates.end(), [](const Candidate &a, const Candidate &b) {
        if (a.rank != b.rank)
            return a.rank < b.rank;
        if (a.depth != b.depth)
            return a.depth < b.depth;
        return Text::compareCodePoints(a.relative, b.relative) < 0;
    });
    qint64 total = 0;
    for (const Candidate &candidate : std::as_const(walk.candidates)) {
        if (result.docs.size() >= maxDocs || total >= maxTotalChars)
            break;
        const std::optional<QString> text = folder.readText(candidate.path, ProjectFolder::maxDocumentBytes);
        if (!text)
            continue;
        const QString cut = Text::prefix(*text, std::min<qint64>(maxTotalChars - total, maxDocChars));
        const QString trimmed = Text::trimmed(cut);
        if (trimmed.isEmpty())
            continue;
        result.docs.append({.path = candidate.relative, .text = trimmed});
        total += Text::characterCount(trimmed);
    }

    QList<std::pair<QString, qint64>> entries;
    for (auto it = walk.outline.cbegin(); it != walk.outline.cend(); ++it)
        entries.append({it.key(), it.value()});
    std::stable_sort(entries.begin(), entries.end(), [](const auto &a, const auto &b) {
        return Text::compareCodePoints(Text::lowered(a.first), Text::lowered(b.first)) < 0;
    });
    for (const auto &[key, count] : entries.mid(0, 60)) {
        if (key.endsWith(u'/'))
            result.outline.append(key + QStringLiteral(" (") + QString::number(count) + (count == 1 ? QStringLiteral(" file)") : QStringLiteral(" files)")));
        else
            result.outline.append(key);
    }
    return result;
}

} // namespace ProjectReader
