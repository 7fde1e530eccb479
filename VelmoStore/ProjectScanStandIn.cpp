#include "ProjectScanStandIn.h"

std::optional<AuditInput::Code> codeAuditInput(const ProjectRecord &)
{
    return std::nullopt;
}

ProjectDevices projectDevices(const ProjectRecord &)
{
    return {};
}
