#pragma once

#include "Expected.h"

#include <QByteArray>
#include <QString>

#include <optional>

// The application's only place for secrets: generic-password items named by service and account.
// Callers are handed the store they use: the application builds a SecretServiceStore (the freedesktop
// secret service; nothing is ever written to a plain file), tests an InMemorySecureStore.
class SecureStore
{
public:
    // A refused keychain operation; `status` is the keychain's own error code.
    struct KeychainError {
        int status = 0;
        QString message; // the keychain's text, for logs; never contains the secret
        bool operator==(const KeychainError &) const = default;
    };

    // What a lookup found: the bytes, no such item, or a keychain that refused or failed.
    struct ReadResult {
        enum class Outcome { found, missing, refused };
        Outcome outcome = Outcome::missing;
        QByteArray data;
    };

    virtual ~SecureStore() = default;

    // Adds the item with the label, or replaces the bytes of an existing one (its label stays).
    [[nodiscard]] virtual Expected<void, KeychainError> write(const QByteArray &data, const QString &service,
                                                            const QString &account,
                                                            const std::optional<QString> &label = std::nullopt) = 0;

    // The three outcomes `read` folds together, for callers that must tell them apart.
    [[nodiscard]] virtual ReadResult lookup(const QString &service, const QString &account) = 0;

    // Removes the item; a missing item counts as removed.
    [[nodiscard]] virtual Expected<void, KeychainError> remove(const QString &service, const QString &account) = 0;

    // The item's bytes, or nothing: a missing item and a refused keychain both read as nothing.
    // Items an earlier build kept elsewhere are read where they are, whatever `migrateLegacy` says
    // (the secret service store looks there itself), so nothing is copied over.
    [[nodiscard]] std::optional<QByteArray> read(const QString &service, const QString &account, bool migrateLegacy);
};
