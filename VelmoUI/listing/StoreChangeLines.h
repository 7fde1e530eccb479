#pragma once

#include <QStringList>

class ProjectRecord;

// What changed on the store side in the coming version, as a few plain lines for the What's New
// help: new languages, listing fields whose text changed, new screenshots. Compared with the live
// listing when a snapshot of it exists, else read from the changes waiting to be sent.
namespace StoreChangeLines {

[[nodiscard]] QStringList lines(ProjectRecord *project);

} // namespace StoreChangeLines
