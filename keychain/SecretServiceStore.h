#pragma once

#include "SecureStore.h"

#include <QFuture>

#include <memory>

class QThreadPool;

// The system keychain: the freedesktop secret service through libsecret, with the label shown in
// keyring managers. Items keep the attributes QtKeychain gave them ("user" = account, "server" =
// service, "type"), so the items earlier builds stored through it are the same items. Where no
// secret service answers, or an item is only in the store QtKeychain chose (KWallet on KDE), the
// operations go through QtKeychain, which sets no label.
//
// libsecret's calls block (an unlock prompt waits for the user), so they run on a thread of the
// store's own; QtKeychain's jobs run on the caller's thread and are awaited by their `finished`
// signal. Operations run one after another in the order asked. The store outlives them.
class SecretServiceStore final : public SecureStore
{
public:
    SecretServiceStore();
    ~SecretServiceStore() override;
    SecretServiceStore(const SecretServiceStore &) = delete;
    SecretServiceStore &operator=(const SecretServiceStore &) = delete;

    [[nodiscard]] QCoro::Task<Expected<void, KeychainError>> write(QByteArray data, QString service, QString account,
                                                                 std::optional<QString> label = std::nullopt) override;
    [[nodiscard]] QCoro::Task<ReadResult> lookup(QString service, QString account) override;
    [[nodiscard]] QCoro::Task<Expected<void, KeychainError>> remove(QString service, QString account) override;

private:
    class Turn;
    [[nodiscard]] QCoro::Task<std::unique_ptr<Turn>> awaitTurn();

    std::unique_ptr<QThreadPool> m_worker;
    QFuture<void> m_last; // ends when the operation asked last has ended
};
