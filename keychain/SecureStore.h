#pragma once

#include "Expected.h"

#include <QByteArray>
#include <QCoroTask>
#include <QString>

#include <optional>

// The application's only place for secrets: generic-password items named by service and account.
// Callers are handed the store they use: the application builds a SecretServiceStore (the freedesktop
// secret service; nothing is ever written to a plain file), tests an InMemorySecureStore.
//
// Every operation is awaited: the secret service may take its time (a locked keyring asks to be
// unlocked), and the caller's thread goes on meanwhile. None of them runs an event loop of its own.
// Operations of one store run in the order they were asked for.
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
    [[nodiscard]] virtual QCoro::Task<Expected<void, KeychainError>> write(QByteArray data, QString service, QString account,
                                                                         std::optional<QString> label = std::nullopt) = 0;

    // The three outcomes `read` folds together, for callers that must tell them apart.
    [[nodiscard]] virtual QCoro::Task<ReadResult> lookup(QString service, QString account) = 0;

    // Removes the item; a missing item counts as removed.
    [[nodiscard]] virtual QCoro::Task<Expected<void, KeychainError>> remove(QString service, QString account) = 0;

    // The item's bytes, or nothing: a missing item and a refused keychain both read as nothing.
    // Items an earlier build kept elsewhere are read where they are (the secret service store looks
    // there itself), so nothing is copied over.
    [[nodiscard]] QCoro::Task<std::optional<QByteArray>> read(QString service, QString account);
};
