/*
 * Checks the folder linked to a project, scans it on a thread of its own and writes the result
 * onto the project's record. Linking stores the folder's absolute path twice, as the bookmark and
 * as the display path, then goes through the same rescan that later runs use, which reads the
 * bookmark back. Scan and icon are replaced together, and the free functions at the end read,
 * merge or clear what a rescan left. Records are touched only outside the worker, and the project
 * is checked again after the wait.
 */
#include "CodeLink.h"

#include "CodeScanner.h"
#include "OwnThread.h"
#include "ProjectRecord.h"
#include "ProjectStore.h"

#include <QCoroFuture>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QThread>

#include <memory>

namespace {

// A path that exists but is a plain file counts as missing. On success the absolute form is
// returned, so a relative path does not depend on the working directory later.
Expected<QString, CodeFolderError> usableFolder(const QString &path)
{
    const QFileInfo info(path);
    if (!info.exists() || !info.isDir())
        return CodeFolderError{CodeFolderError::Code::missing, path};
    // On Unix a directory needs the execute permission to be entered; with read permission alone
    // its names could be listed but its files not opened.
    if (!info.isReadable() || !info.isExecutable())
        return CodeFolderError{CodeFolderError::Code::unreadable, path};
    return info.absoluteFilePath();
}

struct ScanOutcome {
    CodeScan scan;
    std::optional<QByteArray> icon;
};

// Runs on the worker thread, so it takes only plain values and touches no record. An icon file
// that cannot be opened leaves the icon empty and does not fail the scan.
ScanOutcome scanFolder(const QString &folder, const std::optional<QString> &target)
{
    ScanOutcome outcome{CodeScanner::scan(folder, target), std::nullopt};
    if (outcome.scan.iconPath) {
        QFile icon(*outcome.scan.iconPath);
        if (icon.open(QIODevice::ReadOnly))
            outcome.icon = icon.readAll();
    }
    return outcome;
}

} // namespace

QString CodeFolderError::message() const
{
    switch (code) {
    case Code::notLinked:
        return QStringLiteral("No code folder is linked to this project.");
    case Code::missing:
        return QStringLiteral("The linked code folder is no longer there. Link it again.");
    case Code::unreadable:
        return QStringLiteral("The linked code folder can't be read. Check its permissions.");
    }
    return {};
}

namespace CodeFolder {

Expected<QString, CodeFolderError> resolve(const ProjectRecord &project)
{
    const std::optional<QByteArray> bookmark = project.codeBookmark();
    if (!bookmark || bookmark->isEmpty())
        return CodeFolderError{CodeFolderError::Code::notLinked, {}};
    return usableFolder(QString::fromUtf8(*bookmark));
}

QCoro::Task<Expected<CodeScan, CodeFolderError>> link(QString folder, ProjectRecord *project, ProjectStore &store)
{
    const Expected<QString, CodeFolderError> usable = usableFolder(folder);
    if (!usable)
        co_return usable.error();
    project->setCodeBookmark(usable->toUtf8());
    project->setCodePath(*usable);
    co_return co_await rescan(project, store);
}

// The store is used again after the wait, so it has to outlive the task. The target and folder are
// read before the wait, while the project pointer is still known to be good.
QCoro::Task<Expected<CodeScan, CodeFolderError>> rescan(ProjectRecord *project, ProjectStore &store)
{
    const std::optional<QString> target = project->codeTarget();
    const Expected<QString, CodeFolderError> folder = resolve(*project);
    if (!folder)
        co_return folder.error();

    // The scan shares nothing with the records: it gets the path and hands back plain values.
    const QPointer<ProjectRecord> guard(project);
    std::unique_ptr<QThread> worker;
    QFuture<ScanOutcome> scanned = onThreadOfItsOwn([path = *folder, target] { return scanFolder(path, target); }, worker);
    const auto outcome = std::make_shared<ScanOutcome>(co_await scanned);
    // The thread object must not be destroyed while its thread still runs, which Qt treats as
    // fatal, so the thread is joined before the unique_ptr goes out of scope.
    worker->wait();
    // The project may have been deleted while the folder was scanned.
    if (!guard || guard->isDeleted())
        co_return CodeFolderError{CodeFolderError::Code::notLinked, *folder};

    setCodeScan(*project, outcome->scan);
    // Set even when empty: an icon that has gone from the folder is cleared here, and iconData
    // then falls back to the store's.
    project->setCodeIconData(outcome->icon);
    if (project->source() == QLatin1String("prePublish"))
        fillPrePublishFields(project, outcome->scan, store);
    store.save();
    co_return outcome->scan;
}

// The three fields follow different rules: a bundle id already set stays, the version follows the
// code on every scan, and a name is written only while the primary locale has none. The display
// name is preferred to the product name.
void fillPrePublishFields(ProjectRecord *project, const CodeScan &scan, ProjectStore &store)
{
    if (scan.bundleID && !project->bundleID())
        project->setBundleID(scan.bundleID);
    if (scan.marketingVersion)
        project->setVersion(*scan.marketingVersion);
    const std::optional<QString> name = scan.displayName ? scan.displayName : scan.productName;
    if (!name)
        return;
    if (store.value(project, ListingFieldKey::name, project->primaryLocale()).isEmpty())
        store.edit(*name, ListingFieldKey::name, project, project->primaryLocale(), QStringLiteral("code"),
                   QStringLiteral("from your Xcode project"));
}

} // namespace CodeFolder

std::optional<CodeScan> codeScan(const ProjectRecord &project)
{
    return CodeScan::decoded(project.codeScanData());
}

void setCodeScan(ProjectRecord &project, const std::optional<CodeScan> &scan)
{
    project.setCodeScanData(scan ? scan->encoded() : std::nullopt);
}

std::optional<QByteArray> iconData(const ProjectRecord &project)
{
    return project.codeIconData() ? project.codeIconData() : project.storeIconData();
}

QStringList assistantFacts(const ProjectRecord &project)
{
    QStringList all = project.facts();
    if (project.codeFactsForNobi()) {
        if (const std::optional<CodeScan> scan = codeScan(project))
            all += scan->facts();
    }
    // The first of equal texts is kept, so a fact the project and the scan share stays in its
    // place among the project's own.
    all.removeDuplicates();
    return all;
}

void unlinkCodeFolder(ProjectRecord *project, ProjectStore &store)
{
    project->setCodeBookmark(std::nullopt);
    project->setCodePath(std::nullopt);
    setCodeScan(*project, std::nullopt);
    project->setCodeIconData(std::nullopt);
    store.save();
}
