#pragma once

#include "Expected.h"

#include <QByteArray>
#include <QCoroTask>
#include <QString>

// The Sign in with Apple sheet. Only Apple's own systems have one; the build for Linux uses
// `UnavailableAppleSignIn`.
class AppleSignIn
{
public:
    // Apple's authorization error codes; 1001 is a cancelled sheet.
    struct Failure {
        int code = 0;
        bool operator==(const Failure &) const = default;
    };
    static constexpr int unknownCode = 1000;
    static constexpr int cancelledCode = 1001;

    // The Apple ID credential: its identity token's bytes (empty when Apple gave none).
    struct Credential {
        QByteArray identityToken;
    };

    virtual ~AppleSignIn() = default;
    [[nodiscard]] virtual bool isAvailable() const = 0;
    // Shows the sheet asking for the e-mail scope only, with the hashed nonce.
    [[nodiscard]] virtual QCoro::Task<Expected<Credential, Failure>> request(QString hashedNonce) = 0;
};

// There is no Sign in with Apple here: every request fails at once with the unknown code.
class UnavailableAppleSignIn final : public AppleSignIn
{
public:
    [[nodiscard]] bool isAvailable() const override { return false; }
    [[nodiscard]] QCoro::Task<Expected<Credential, Failure>> request(QString hashedNonce) override;
};
