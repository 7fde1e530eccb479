#pragma once

#include "ASCCredentials.h"
#include "Expected.h"

#include <QDateTime>
#include <QString>

#include <optional>

// Makes the ES256 bearer tokens for one key and hands the last one out again while more than
// 60 seconds of its 1140 remain. Lives on the thread that uses it.
class TokenSigner
{
public:
    struct CachedToken {
        QString token;
        QDateTime expiry; // signing instant + 1140 s, fraction kept
    };

    // Why no token could be made (the key does not parse or does not sign).
    struct Failure {
        QString description;
    };

    static constexpr int lifetimeSeconds = 1140;
    static constexpr int renewalMarginSeconds = 60;

    explicit TokenSigner(ASCCredentials credentials);
    virtual ~TokenSigner() = default;

    [[nodiscard]] const std::optional<CachedToken> &cached() const { return m_cached; }

    // The cached token, or a new one signed at `now`; the failure's description otherwise.
    [[nodiscard]] virtual Expected<QString, Failure> token(const QDateTime &now);

    // base64url without padding.
    [[nodiscard]] static QByteArray base64URL(const QByteArray &bytes);

private:
    [[nodiscard]] static Expected<QString, Failure> makeJWT(const ASCCredentials &credentials, const QDateTime &now);

    ASCCredentials m_credentials;
    std::optional<CachedToken> m_cached;
};
