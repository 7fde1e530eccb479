#pragma once

// Stand-ins for the code-scan facts and the device list of a project until the project import
// library provides them: no scan is known and the devices are unknown.

#include "audit/AuditInput.h"
#include "listing/DeviceFamily.h"

#include <QList>

#include <optional>

class ProjectRecord;

enum class DeviceSource { user, xcode, appStoreConnect, unknown };

struct ProjectDevices
{
    QList<DeviceFamily> families;
    DeviceSource source = DeviceSource::unknown;
};

[[nodiscard]] std::optional<AuditInput::Code> codeAuditInput(const ProjectRecord &project);
[[nodiscard]] ProjectDevices projectDevices(const ProjectRecord &project);
