#pragma once

#include <QString>

// What the application model asks of the cloud account.
class AccountLink
{
public:
    virtual ~AccountLink() = default;

    [[nodiscard]] virtual bool isSignedIn() const = 0;
    // A usage event without properties.
    virtual void track(const QString &event) = 0;
};
