#pragma once

#include <QByteArray>
#include <QString>

#include <memory>
#include <optional>

// The application's only place for secrets: generic-password items named by service and account.
// The system backend is the freedesktop secret service through QtKeychain; nothing is ever written
// to a plain file. Tests of other libraries swap in InMemorySecureStore.
namespace SecureStore {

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

class Backend
{
public:
    virtual ~Backend() = default;
    // Replaces the bytes of an existing item (its label stays) or adds the item with the label.
    [[nodiscard]] virtual std::optional<KeychainError> write(const QByteArray &data, const QString &service,
                                                             const QString &account,
                                                             const std::optional<QString> &label) = 0;
    [[nodiscard]] virtual ReadResult lookup(const QString &service, const QString &account) = 0;
    // A missing item counts as removed.
    [[nodiscard]] virtual std::optional<KeychainError> remove(const QString &service, const QString &account) = 0;
};

// Adds the item or replaces its bytes. Nothing on success, else the keychain's error.
[[nodiscard]] std::optional<KeychainError> write(const QByteArray &data, const QString &service, const QString &account,
                                                 const std::optional<QString> &label = std::nullopt);

// The item's bytes, or nothing: a missing item and a refused keychain both read as nothing.
// There is one keychain here, so `migrateLegacy` finds no second copy to bring over.
[[nodiscard]] std::optional<QByteArray> read(const QString &service, const QString &account, bool migrateLegacy);

// The three outcomes `read` folds together, for callers that must tell them apart.
[[nodiscard]] ReadResult lookup(const QString &service, const QString &account);

// Removes the item; a missing item counts as success.
[[nodiscard]] std::optional<KeychainError> remove(const QString &service, const QString &account);

// Process-wide backend; null restores the system keychain.
void setBackend(std::shared_ptr<Backend> backend);

} // namespace SecureStore
