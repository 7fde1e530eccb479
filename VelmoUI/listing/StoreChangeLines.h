#pragma once

#include "PendingChange.h"

#include <QList>
#include <QStringList>

class ProjectRecord;

// What changed on the store side in the coming version, as a few plain lines for the What's New
// help: new languages, listing fields whose text changed, new screenshots. Compared with the live
// listing when a snapshot of it exists, else read from the changes waiting to be sent.
namespace StoreChangeLines {

[[nodiscard]] QStringList lines(ProjectRecord *project);
// The same with the project's waiting changes already worked out.
[[nodiscard]] QStringList lines(ProjectRecord *project, const QList<PendingChange> &pending);

} // namespace StoreChangeLines
