#pragma once

#include "SecureStore.h"

// The system keychain: the freedesktop secret service through libsecret, with the label shown in
// keyring managers. Items keep the attributes QtKeychain gave them ("user" = account, "server" =
// service, "type"), so the items earlier builds stored through it are the same items. Where no
// secret service answers, or an item is only in the store QtKeychain chose (KWallet on KDE), the
// operations go through QtKeychain, which sets no label.
class SecretServiceStore final : public SecureStore
{
public:
    [[nodiscard]] Expected<void, KeychainError> write(const QByteArray &data, const QString &service,
                                                    const QString &account,
                                                    const std::optional<QString> &label = std::nullopt) override;
    [[nodiscard]] ReadResult lookup(const QString &service, const QString &account) override;
    [[nodiscard]] Expected<void, KeychainError> remove(const QString &service, const QString &account) override;
};
