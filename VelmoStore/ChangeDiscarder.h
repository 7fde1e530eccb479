#pragma once

#include "PendingChange.h"

#include <QtGlobal>

class ProjectRecord;
class ProjectStore;
class ScreenshotRecord;

// Takes pending changes back on this computer. Nothing here calls App Store Connect or touches
// the media vault. Owned by the store, which it edits and saves through.
class ChangeDiscarder
{
public:
    explicit ChangeDiscarder(ProjectStore &store) : m_store(store) {}

    // One save for the change.
    void discard(const PendingChange &change, ProjectRecord *project);
    // Returns how many changes were pending; one save and one undo step for the whole discard.
    qsizetype discardAll(ProjectRecord *project);
    // Removes a screenshot that exists only on this computer and closes the gap in its set.
    void deleteLocalScreenshot(ScreenshotRecord *screenshot, ProjectRecord *project);

private:
    void discardNewLocale(const QString &code, ProjectRecord *project);

    ProjectStore &m_store;
};
