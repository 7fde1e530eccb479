#pragma once

#include "CodeScan.h"
#include "Expected.h"

#include <QByteArray>
#include <QCoroTask>
#include <QString>
#include <QStringList>

#include <optional>

class ProjectRecord;
class ProjectStore;

// Why the linked code folder cannot be used now.
struct CodeFolderError {
    enum class Code { notLinked, missing, unreadable };

    Code code = Code::notLinked;
    QString path;

    [[nodiscard]] QString message() const;

    friend bool operator==(const CodeFolderError &, const CodeFolderError &) = default;
};

// A project's link to the folder of its app source and the scan stored from it. The link is the
// folder's absolute path, checked for existence and readability on every use.
namespace CodeFolder {

// The linked folder when it is there and readable.
[[nodiscard]] Expected<QString, CodeFolderError> resolve(const ProjectRecord &project);
// Links the folder and rescans it; nothing changes when the folder cannot be used.
[[nodiscard]] QCoro::Task<Expected<CodeScan, CodeFolderError>> link(QString folder, ProjectRecord *project,
                                                                     ProjectStore &store);
// Scans the linked folder off the main thread, stores the scan and icon, fills a pre-publish
// project's identity, and saves.
[[nodiscard]] QCoro::Task<Expected<CodeScan, CodeFolderError>> rescan(ProjectRecord *project, ProjectStore &store);
// The scan's bundle id (when none is set), version and name (when the primary name is empty).
void fillPrePublishFields(ProjectRecord *project, const CodeScan &scan, ProjectStore &store);

} // namespace CodeFolder

// The stored scan; none when there is none or it does not decode.
[[nodiscard]] std::optional<CodeScan> codeScan(const ProjectRecord &project);
// Stores the scan (none, or one that cannot be encoded, clears it).
void setCodeScan(ProjectRecord &project, const std::optional<CodeScan> &scan);
// The code folder's icon, else the store's.
[[nodiscard]] std::optional<QByteArray> iconData(const ProjectRecord &project);
// The project's facts, then the scan's when the switch is on; each text once.
[[nodiscard]] QStringList assistantFacts(const ProjectRecord &project);
// Clears the link, the scan and the icon (the preferred target stays), and saves.
void unlinkCodeFolder(ProjectRecord *project, ProjectStore &store);
