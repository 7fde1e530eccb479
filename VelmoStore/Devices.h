#pragma once

#include "listing/DeviceFamily.h"

#include <QList>
#include <QString>

class ProjectRecord;
class ProjectStore;

// Where a project's device list came from, in order of precedence.
enum class DeviceSource { user, xcode, appStoreConnect, unknown };

// The phrase the devices bar shows after the families.
[[nodiscard]] QString label(DeviceSource source);

struct ProjectDevices
{
    QList<DeviceFamily> families;
    DeviceSource source = DeviceSource::unknown;

    friend bool operator==(const ProjectDevices &, const ProjectDevices &) = default;
};

// The user's choice, else the linked code's families, else those of the App Store Connect
// screenshots and platform, else iPhone. Never empty.
[[nodiscard]] ProjectDevices projectDevices(ProjectRecord &project);
// Stores the user's choice (raw names joined by ","; an empty list is no choice) and saves.
void setDevices(ProjectStore &store, const QList<DeviceFamily> &families, ProjectRecord *project);
