#pragma once

#include "app/NobiThread.h"

#include "AskNobi.h"

#include <QObject>
#include <QString>

#include <optional>

// What of the assistant outlives a page: the one conversation of the main window, the full audit
// under way and its failure, and the option parked until a version is started. The application
// model holds the one instance; `AssistantModel` reads and drives it.
class AssistantSession : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    [[nodiscard]] const std::optional<NobiThread> &thread() const { return m_thread; }
    void setThread(const std::optional<NobiThread> &thread);
    [[nodiscard]] bool fullAuditRunning() const { return m_fullAuditRunning; }
    void setFullAuditRunning(bool running);
    [[nodiscard]] const std::optional<QString> &fullAuditError() const { return m_fullAuditError; }
    void setFullAuditError(const std::optional<QString> &error);
    [[nodiscard]] const std::optional<NobiOption> &optionNeedingVersion() const { return m_optionNeedingVersion; }
    void setOptionNeedingVersion(const std::optional<NobiOption> &option);
    [[nodiscard]] const std::optional<QString> &optionMessage() const { return m_optionMessage; }
    void setOptionMessage(const std::optional<QString> &message);

Q_SIGNALS:
    void threadChanged();
    void fullAuditRunningChanged();
    void fullAuditErrorChanged();
    void optionNeedingVersionChanged();
    void optionMessageChanged();

private:
    std::optional<NobiThread> m_thread;
    bool m_fullAuditRunning = false;
    std::optional<QString> m_fullAuditError;
    std::optional<NobiOption> m_optionNeedingVersion;
    std::optional<QString> m_optionMessage;
};
