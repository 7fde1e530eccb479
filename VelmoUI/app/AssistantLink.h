#pragma once

#include <QMap>
#include <QString>

class NobiClient;

// What the application model asks of the cloud account to run assistant tasks.
class AssistantLink
{
public:
    virtual ~AssistantLink() = default;

    // Signed in, also as a guest; the assistant refuses callers without a session.
    [[nodiscard]] virtual bool hasSession() const = 0;
    [[nodiscard]] virtual bool isGuest() const = 0;
    virtual void track(const QString &event, const QMap<QString, QString> &properties) = 0;
    [[nodiscard]] virtual NobiClient &nobi() = 0;
};
