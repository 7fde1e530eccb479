#include "drawer/AssistantSession.h"

namespace {

// Stores and tells observers only when the value changes.
template<typename T>
void assign(AssistantSession *session, T &field, const T &value, void (AssistantSession::*changed)())
{
    if (field == value)
        return;
    field = value;
    Q_EMIT(session->*changed)();
}

} // namespace

void AssistantSession::setThread(const std::optional<NobiThread> &thread)
{
    assign(this, m_thread, thread, &AssistantSession::threadChanged);
}

void AssistantSession::setFullAuditRunning(bool running)
{
    assign(this, m_fullAuditRunning, running, &AssistantSession::fullAuditRunningChanged);
}

void AssistantSession::setFullAuditError(const std::optional<QString> &error)
{
    assign(this, m_fullAuditError, error, &AssistantSession::fullAuditErrorChanged);
}

void AssistantSession::setOptionNeedingVersion(const std::optional<NobiOption> &option)
{
    assign(this, m_optionNeedingVersion, option, &AssistantSession::optionNeedingVersionChanged);
}

void AssistantSession::setOptionMessage(const std::optional<QString> &message)
{
    assign(this, m_optionMessage, message, &AssistantSession::optionMessageChanged);
}
