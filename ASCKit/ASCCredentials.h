#pragma once

#include "Expected.h"
#include "SecureStore.h"

#include <QString>

#include <optional>

// The team API key App Store Connect is reached with. Values are only made by `validated` (and by
// ASCKeychain::load, which validates too), so the private key always parses.
class ASCCredentials
{
public:
    enum class ValidationError { badIssuerID, badKeyID, badPrivateKey };

    // Trims and normalises the issuer (lower case) and key (upper case) and checks all three;
    // the first failure, in that order, is reported. The key text is kept unchanged.
    [[nodiscard]] static Expected<ASCCredentials, ValidationError> validated(const QString &issuerID,
                                                                             const QString &keyID,
                                                                             const QString &privateKeyPEM);

    // The key ID in a downloaded key file's name ("AuthKey_2X9R4HXF34.p8"), or nothing.
    [[nodiscard]] static std::optional<QString> keyID(const QString &fileName);

    [[nodiscard]] const QString &issuerID() const { return m_issuerID; }
    [[nodiscard]] const QString &keyID() const { return m_keyID; }
    [[nodiscard]] const QString &privateKeyPEM() const { return m_privateKeyPEM; }

    bool operator==(const ASCCredentials &) const = default;

private:
    ASCCredentials(QString issuerID, QString keyID, QString privateKeyPEM)
        : m_issuerID(std::move(issuerID)), m_keyID(std::move(keyID)), m_privateKeyPEM(std::move(privateKeyPEM))
    {
    }

    QString m_issuerID;
    QString m_keyID;
    QString m_privateKeyPEM;
};

[[nodiscard]] QString errorDescription(ASCCredentials::ValidationError error);

// The credentials as one item of the store handed in (compact JSON with "issuerID", "keyID" and "pem").
namespace ASCKeychain {

[[nodiscard]] QString service();
inline constexpr auto account = "team-key";

[[nodiscard]] QCoro::Task<Expected<void, SecureStore::KeychainError>> save(SecureStore &store, ASCCredentials credentials);
// The stored value, validated again; nothing when absent, unreadable or no longer valid.
[[nodiscard]] QCoro::Task<std::optional<ASCCredentials>> load(SecureStore &store);
// A missing item counts as removed.
[[nodiscard]] QCoro::Task<Expected<void, SecureStore::KeychainError>> remove(SecureStore &store);

} // namespace ASCKeychain
