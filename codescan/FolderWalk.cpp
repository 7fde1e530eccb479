// The walks over a project folder: the entry list, the project search and the relative path.
#include "CodeScanner.h"

#include "FolderWalk.h"
#include "ProjectFolder.h"

#include <QDir>
#include <QFile>

#include <algorithm>
#include <cstdlib>
#include <dirent.h>
#include <sys/stat.h>

namespace FolderWalk {

// A folder that cannot be opened gives an empty list, the same as an empty folder, so the walks
// pass over it without an error. The list is complete and the handle closed before a caller
// recurses, so a deep tree does not hold one open directory per level.
QList<Child> children(const QByteArray &folder)
{
    QList<Child> list;
    DIR *dir = ::opendir(folder.constData());
    if (!dir)
        return list;
    while (const dirent *entry = ::readdir(dir)) {
        const QByteArray name(entry->d_name);
        if (name == "." || name == "..")
            continue;
        Child child{.name = name, .kind = Child::Kind::other};
        unsigned char type = entry->d_type;
        // Some file systems do not fill in d_type, so the type is asked for separately. lstat
        // keeps a link a link; stat would report the target, and the walks would then enter it
        // like a real folder.
        if (type == DT_UNKNOWN) {
            struct stat info {};
            if (::lstat((folder + '/' + name).constData(), &info) == 0)
                type = S_ISDIR(info.st_mode) ? DT_DIR : S_ISREG(info.st_mode) ? DT_REG : S_ISLNK(info.st_mode) ? DT_LNK : DT_UNKNOWN;
        }
        child.kind = type == DT_DIR   ? Child::Kind::folder
                     : type == DT_REG ? Child::Kind::file
                     : type == DT_LNK ? Child::Kind::link
                                      : Child::Kind::other;
        list.append(child);
    }
    ::closedir(dir);
    // Byte order of UTF-8 names is code-point order.
    std::sort(list.begin(), list.end(), [](const Child &a, const Child &b) { return a.name < b.name; });
    return list;
}

Child::Kind linkTarget(const QByteArray &path, const ProjectFolder &folder)
{
    // realpath fails for a dangling link or a loop of links, and the entry then counts as other.
    // On success all links on the way are resolved, so the containment test judges where the
    // target really lies.
    char *resolved = ::realpath(path.constData(), nullptr);
    if (!resolved)
        return Child::Kind::other;
    const QString canonical = QString::fromUtf8(resolved);
    std::free(resolved);
    if (!folder.containsCanonical(canonical))
        return Child::Kind::other;
    struct stat info {};
    if (::stat(path.constData(), &info) != 0)
        return Child::Kind::other;
    // A linked folder has its own kind, so callers that descend only on Kind::folder list it
    // without entering it. That keeps a link to a parent folder from sending the walk round in
    // circles.
    return S_ISDIR(info.st_mode) ? Child::Kind::linkedFolder : Child::Kind::file;
}

QString extension(QStringView name)
{
    name = name.mid(name.lastIndexOf(u'/') + 1);
    const qsizetype dot = name.lastIndexOf(u'.');
    // A dot at index 0 does not count: ".gitignore" gives "", while "a/Icon.tar.gz" gives "gz".
    return dot > 0 ? name.mid(dot + 1).toString() : QString();
}

bool isPackage(QStringView name)
{
    static const QStringList packages = {
        QStringLiteral("xcodeproj"), QStringLiteral("xcworkspace"), QStringLiteral("playground"),
        QStringLiteral("app"),       QStringLiteral("appex"),       QStringLiteral("bundle"),
        QStringLiteral("xcarchive"), QStringLiteral("xcdatamodeld"), QStringLiteral("icon"),
    };
    const QString ext = extension(name);
    return !ext.isEmpty() && packages.contains(ext);
}

bool isSkipped(const QString &name, const QString &relative)
{
    // This entry spans two path components, so it is matched against the path from the root; the
    // list lookup below compares single names, which never contain a slash.
    if (relative == u"fastlane/screenshots")
        return true;
    return name != u"fastlane/screenshots" && CodeScanner::skippedNames().contains(name);
}

} // namespace FolderWalk

namespace CodeScanner {

using FolderWalk::Child;

// Names are compared whole and case-sensitively, which is why both spellings of vendor are listed.
const QStringList &skippedNames()
{
    static const QStringList names = {
        QStringLiteral("Pods"),        QStringLiteral("Carthage"),      QStringLiteral("DerivedData"),
        QStringLiteral("build"),       QStringLiteral(".build"),        QStringLiteral("node_modules"),
        QStringLiteral(".git"),        QStringLiteral(".swiftpm"),      QStringLiteral("SourcePackages"),
        QStringLiteral("vendor"),      QStringLiteral("Vendor"),        QStringLiteral(".dart_tool"),
        QStringLiteral(".gradle"),     QStringLiteral("android"),       QStringLiteral("fastlane/screenshots"),
        QStringLiteral("xcuserdata"),  QStringLiteral(".idea"),         QStringLiteral(".vscode"),
        QStringLiteral("Frameworks"),  QStringLiteral("ThirdParty"),    QStringLiteral("third_party"),
    };
    return names;
}

namespace {

struct Walk
{
    const ProjectFolder &folder;
    QStringList entries;
    QList<bool> enterable; // real folders, parallel to entries
};

// Depth-first, pre-order; stops when the list is full.
void walkMain(const QByteArray &folderBytes, const QString &folderPath, const QString &relativeFolder, Walk &walk)
{
    for (const Child &child : FolderWalk::children(folderBytes)) {
        // Each level repeats this test before its next child, so a full list ends the whole
        // recursion, not just the innermost folder.
        if (walk.entries.size() >= maxEntries)
            return;
        const QString name = QString::fromUtf8(child.name);
        if (name.startsWith(u'.'))
            continue;
        const QString relative = relativeFolder.isEmpty() ? name : relativeFolder + u'/' + name;
        // The suffix tests apply to files and folders alike: a folder "AppTests" is dropped with
        // its contents, but a file "AppTests.swift" stays because its name ends in ".swift".
        if (FolderWalk::isSkipped(name, relative) || name.endsWith(u".xcframework") || name.endsWith(u".framework")
            || name.endsWith(u"Tests"))
            continue;
        const QByteArray childBytes = folderBytes + '/' + child.name;
        Child::Kind kind = child.kind;
        // A link is listed only when it points inside the folder, and never entered.
        if (kind == Child::Kind::link)
            kind = FolderWalk::linkTarget(childBytes, walk.folder);
        if (kind == Child::Kind::other)
            continue;
        const QString path = folderPath + u'/' + name;
        walk.entries.append(path);
        // One flag is added per entry to keep both lists in step; a linked folder gets false, so
        // walkFolder will not open a linked catalogue either.
        walk.enterable.append(kind == Child::Kind::folder);
        if (kind == Child::Kind::folder && !FolderWalk::isPackage(name))
            walkMain(childBytes, path, relative, walk);
    }
}

// Everything below an asset catalogue, hidden entries and packages included.
void walkAll(const QByteArray &folderBytes, const QString &folderPath, Walk &walk, qsizetype &budget)
{
    for (const Child &child : FolderWalk::children(folderBytes)) {
        // The budget is shared by reference across all levels and catalogues, so one large
        // catalogue can use up what later ones would get.
        if (budget <= 0)
            return;
        const QByteArray childBytes = folderBytes + '/' + child.name;
        Child::Kind kind = child.kind;
        if (kind == Child::Kind::link)
            kind = FolderWalk::linkTarget(childBytes, walk.folder);
        if (kind == Child::Kind::other)
            continue;
        const QString path = folderPath + u'/' + QString::fromUtf8(child.name);
        walk.entries.append(path);
        --budget;
        if (kind == Child::Kind::folder)
            walkAll(childBytes, path, walk, budget);
    }
}

QString cleanRoot(const QString &root)
{
    // A relative root is taken from the current directory. Links in it are not resolved, so the
    // listed paths keep the caller's spelling.
    return QDir::cleanPath(QDir(root).absolutePath());
}

} // namespace

QStringList walkFolder(const QString &root)
{
    const QString rootPath = cleanRoot(root);
    const ProjectFolder folder(rootPath);
    Walk walk{.folder = folder, .entries = {}, .enterable = {}};
    if (folder.root().isEmpty())
        return {};
    // For "/" the text prefix is empty, so children become "/name" and not "//name".
    walkMain(QFile::encodeName(rootPath), rootPath == u"/" ? QString() : rootPath, QString(), walk);

    qsizetype budget = maxAssetEntries;
    // The count is fixed before the loop because walkAll appends to entries but not to enterable;
    // an index past it would have no flag.
    const qsizetype listed = walk.entries.size();
    for (qsizetype i = 0; i < listed && budget > 0; ++i) {
        if (walk.enterable[i] && FolderWalk::extension(walk.entries[i]) == u"xcassets") {
            // This is a copy because walkAll grows the list, which may move its storage and leave
            // a reference dangling.
            const QString catalogue = walk.entries[i];
            walkAll(QFile::encodeName(catalogue), catalogue, walk, budget);
        }
    }
    return walk.entries;
}

namespace {

struct ProjectSearch
{
    const ProjectFolder &folder;
    QStringList found;
    qsizetype visited = 0;
};

void searchProjects(const QByteArray &folderBytes, const QString &folderPath, const QString &relativeFolder, int level,
                    ProjectSearch &search)
{
    for (const Child &child : FolderWalk::children(folderBytes)) {
        // Hidden entries and plain files count too, so the limit bounds the work done, not the
        // number of folders.
        if (++search.visited > maxProjectSearchEntries)
            return;
        const QString name = QString::fromUtf8(child.name);
        if (name.startsWith(u'.') || child.kind != Child::Kind::folder)
            continue; // links are never followed; only folders can be bundles or hold them
        const QString relative = relativeFolder.isEmpty() ? name : relativeFolder + u'/' + name;
        if (FolderWalk::isSkipped(name, relative))
            continue;
        const QString path = folderPath + u'/' + name;
        // A bundle is recorded and not entered, so projects nested inside it are not reported.
        if (FolderWalk::extension(name) == u"xcodeproj") {
            search.found.append(path);
            continue;
        }
        // The root's own children are level 1, so "a/b/c/d/X.xcodeproj" at level 5 is found and
        // one folder deeper is not.
        if (level < 5)
            searchProjects(folderBytes + '/' + child.name, path, relative, level + 1, search);
    }
}

} // namespace

QStringList findProjects(const QString &root)
{
    const QString rootPath = cleanRoot(root);
    const ProjectFolder folder(rootPath);
    ProjectSearch search{.folder = folder, .found = {}};
    if (folder.root().isEmpty())
        return {};
    searchProjects(QFile::encodeName(rootPath), rootPath == u"/" ? QString() : rootPath, QString(), 1, search);
    // All paths share the root's prefix, so counting slashes compares depth. The stable sort keeps
    // the walk's order among projects of equal depth.
    std::stable_sort(search.found.begin(), search.found.end(), [](const QString &a, const QString &b) {
        return a.count(u'/') < b.count(u'/');
    });
    return search.found;
}

// The root is compared as text, so both paths need the same spelling. With root "/a/b", "/a/b/c/"
// gives "c" and the root itself gives "".
QString relativePath(const QString &path, const QString &root)
{
    if (!path.startsWith(root))
        return path;
    QStringView rest = QStringView(path).mid(root.size());
    while (rest.startsWith(u'/'))
        rest = rest.mid(1);
    while (rest.endsWith(u'/'))
        rest.chop(1);
    return rest.toString();
}

// Each failure gives the same empty result, so a caller cannot tell a missing file from a
// malformed one.
std::optional<PropertyList::Dictionary> readPropertyList(const QString &file, const ProjectFolder &folder)
{
    const std::optional<QByteArray> bytes = folder.read(file, ProjectFolder::maxPropertyListBytes);
    if (!bytes)
        return std::nullopt;
    const Expected<PropertyList, PropertyListError> plist = PropertyList::read(*bytes, ProjectFolder::maxPropertyListBytes);
    if (!plist || !plist->isDictionary())
        return std::nullopt;
    return plist->toDictionary();
}

} // namespace CodeScanner
