#pragma once

#include "SecureStore.h"

// The system keychain: the freedesktop secret service through QtKeychain. Each operation waits for
// the service's answer (at most a minute), so the store stays synchronous for its callers.
class SecretServiceStore final : public SecureStore
{
public:
    // QtKeychain names the items itself, so the label never reaches the service.
    [[nodiscard]] Expected<void, KeychainError> write(const QByteArray &data, const QString &service,
                                                    const QString &account,
                                                    const std::optional<QString> &label = std::nullopt) override;
    [[nodiscard]] ReadResult lookup(const QString &service, const QString &account) override;
    [[nodiscard]] Expected<void, KeychainError> remove(const QString &service, const QString &account) override;
};
