#include "TokenSigner.h"

#include "Crypto.h"

#include <QJsonDocument>
#include <QJsonObject>

TokenSigner::TokenSigner(ASCCredentials credentials) : m_credentials(std::move(credentials)) {}

Expected<QString, TokenSigner::Failure> TokenSigner::token(const QDateTime &now)
{
    if (m_cached && now.msecsTo(m_cached->expiry) > qint64(renewalMarginSeconds) * 1000)
        return m_cached->token;
    auto made = makeJWT(m_credentials, now);
    if (!made)
        return made;
    m_cached = CachedToken{made.value(), now.addSecs(lifetimeSeconds)};
    return made;
}

QByteArray TokenSigner::base64URL(const QByteArray &bytes)
{
    return bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
}

Expected<QString, TokenSigner::Failure> TokenSigner::makeJWT(const ASCCredentials &credentials, const QDateTime &now)
{
    // QJsonObject keeps its members sorted by key and compact output has no white space, which
    // is exactly the form the header and claims take.
    const QJsonObject header{
        {QStringLiteral("alg"), QStringLiteral("ES256")},
        {QStringLiteral("kid"), credentials.keyID()},
        {QStringLiteral("typ"), QStringLiteral("JWT")},
    };
    // Whole seconds, truncated toward zero (integer division does that for instants before 1970 too).
    const qint64 issuedAt = now.toMSecsSinceEpoch() / 1000;
    const QJsonObject claims{
        {QStringLiteral("aud"), QStringLiteral("appstoreconnect-v1")},
        {QStringLiteral("exp"), issuedAt + lifetimeSeconds},
        {QStringLiteral("iat"), issuedAt},
        {QStringLiteral("iss"), credentials.issuerID()},
    };
    const QByteArray signingInput = base64URL(QJsonDocument(header).toJson(QJsonDocument::Compact)) + '.'
                                    + base64URL(QJsonDocument(claims).toJson(QJsonDocument::Compact));
    const QByteArray pem = credentials.privateKeyPEM().toUtf8();
    if (!Crypto::isP256PrivateKey(pem))
        return Failure{QStringLiteral("The private key isn't a P-256 signing key.")};
    const auto signature = Crypto::signES256(pem, signingInput);
    if (!signature || signature->size() != 64)
        return Failure{QStringLiteral("The key couldn't sign the token.")};
    return QString::fromLatin1(signingInput + '.' + base64URL(*signature));
}
