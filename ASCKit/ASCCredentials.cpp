/*
 * Checks the three parts of an API key and keeps them as one JSON item in a secure store.
 * validated() trims and normalises the two ids before testing them, then tests the private key.
 * load() sends what it read through the same checks, so a stored value gets no shortcut. save(),
 * load() and remove() find the item by the same service and account pair; changing either puts
 * items stored earlier out of reach.
 */
#include "ASCCredentials.h"

#include "Crypto.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

namespace {

bool isWhiteSpaceOrNewline(QChar c)
{
    const ushort u = c.unicode();
    // Tab to carriage return and U+0085 are control characters in Unicode, so the separator
    // categories below would miss them.
    if ((u >= 0x09 && u <= 0x0D) || u == 0x85)
        return true;
    switch (c.category()) {
    case QChar::Separator_Space:
    case QChar::Separator_Line:
    case QChar::Separator_Paragraph:
        return true;
    default:
        return false;
    }
}

QString trimmedWhiteSpaceAndNewlines(const QString &text)
{
    qsizetype start = 0;
    qsizetype end = text.size();
    // In a text of blanks only, start runs up to end, the second loop has nothing to do and the
    // result is empty.
    while (start < end && isWhiteSpaceOrNewline(text.at(start)))
        ++start;
    while (end > start && isWhiteSpaceOrNewline(text.at(end - 1)))
        --end;
    return text.mid(start, end - start);
}

bool isHexDigit(QChar c)
{
    // Plain ASCII ranges, because QChar::isDigit() would also accept the digits of other scripts.
    return (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || (c >= QLatin1Char('a') && c <= QLatin1Char('f'))
           || (c >= QLatin1Char('A') && c <= QLatin1Char('F'));
}

// 8-4-4-4-12 hex digits with hyphens, nothing else (no braces, no other forms).
bool isUUIDText(const QString &text)
{
    if (text.size() != 36)
        return false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        // Groups of 8, 4, 4 and 4 digits put the hyphens at 8, 13, 18 and 23; the last 12 digits
        // fill 24 to 35.
        const bool hyphenPlace = i == 8 || i == 13 || i == 18 || i == 23;
        if (hyphenPlace ? text.at(i) != QLatin1Char('-') : !isHexDigit(text.at(i)))
            return false;
    }
    return true;
}

// Lower case is refused here, so the caller upper-cases first.
bool isKeyIDText(const QString &text)
{
    if (text.size() != 10)
        return false;
    for (const QChar c : text) {
        if (!((c >= QLatin1Char('A') && c <= QLatin1Char('Z')) || (c >= QLatin1Char('0') && c <= QLatin1Char('9'))))
            return false;
    }
    return true;
}

} // namespace

Expected<ASCCredentials, ASCCredentials::ValidationError>
ASCCredentials::validated(const QString &issuerID, const QString &keyID, const QString &privateKeyPEM)
{
    // Normalising comes before the checks: " 2x9r4hxf34 " becomes "2X9R4HXF34" and passes. It also
    // makes ids that differ only in case or outer blanks compare equal.
    const QString issuer = trimmedWhiteSpaceAndNewlines(issuerID).toLower();
    const QString key = trimmedWhiteSpaceAndNewlines(keyID).toUpper();
    if (!isUUIDText(issuer))
        return ValidationError::badIssuerID;
    if (!isKeyIDText(key))
        return ValidationError::badKeyID;
    if (!Crypto::isP256PrivateKey(privateKeyPEM.toUtf8()))
        return ValidationError::badPrivateKey;
    return ASCCredentials(issuer, key, privateKeyPEM);
}

std::optional<QString> ASCCredentials::keyID(const QString &fileName)
{
    // The pattern isn't anchored, so a full path matches too, but ".p8" must directly follow the
    // ten characters: "AuthKey_2X9R4HXF34 (1).p8" gives nothing.
    static const QRegularExpression pattern(QStringLiteral("AuthKey_([A-Z0-9]{10})\\.p8"));
    const QRegularExpressionMatch match = pattern.match(fileName);
    if (!match.hasMatch())
        return std::nullopt;
    return match.captured(1);
}

QString errorDescription(ASCCredentials::ValidationError error)
{
    switch (error) {
    case ASCCredentials::ValidationError::badIssuerID:
        return QStringLiteral("The Issuer ID is a UUID like 57246542-96fe-1a63-e053-0824d011072a.");
    case ASCCredentials::ValidationError::badKeyID:
        return QStringLiteral("The Key ID is 10 characters, like 2X9R4HXF34.");
    case ASCCredentials::ValidationError::badPrivateKey:
        return QStringLiteral("That file isn't an App Store Connect .p8 private key.");
    }
    // Reached only by a value outside the enum; with no default case, compilers can warn when a
    // new error lacks its text.
    return {};
}

namespace ASCKeychain {

QString service()
{
    return QStringLiteral("app.velmo.appstoreconnect");
}

// The credentials come by value, so the coroutine frame holds its own copy; the store is only
// referenced, and the caller keeps it alive while the task runs.
QCoro::Task<Expected<void, SecureStore::KeychainError>> save(SecureStore &store, ASCCredentials credentials)
{
    // parsedKey() looks for these exact member names; renaming one would make load() give nothing
    // for items already stored.
    const QJsonObject object{
        {QStringLiteral("issuerID"), credentials.issuerID()},
        {QStringLiteral("keyID"), credentials.keyID()},
        {QStringLiteral("pem"), credentials.privateKeyPEM()},
    };
    QByteArray bytes = QJsonDocument(object).toJson(QJsonDocument::Compact);
    std::optional<QString> label = QStringLiteral("Velmo · App Store Connect key ") + credentials.keyID();
    QString itemService = service();
    QString itemAccount = QLatin1String(account);
    co_return co_await store.write(std::move(bytes), std::move(itemService), std::move(itemAccount), std::move(label));
}

namespace {

// The stored value, validated again.
std::optional<ASCCredentials> parsedKey(const std::optional<QByteArray> &bytes)
{
    if (!bytes)
        return std::nullopt;
    QJsonParseError parseError;
    const QJsonDocument json = QJsonDocument::fromJson(*bytes, &parseError);
    if (parseError.error != QJsonParseError::NoError || !json.isObject())
        return std::nullopt;
    const QJsonObject object = json.object();
    // Every member must be a string, the three we need must be present.
    for (auto it = object.begin(); it != object.end(); ++it) {
        // An extra text member is tolerated, but a number or null in any member refuses the whole
        // item.
        if (!it.value().isString())
            return std::nullopt;
    }
    for (const char *key : {"issuerID", "keyID", "pem"}) {
        if (!object.contains(QLatin1String(key)))
            return std::nullopt;
    }
    auto credentials = ASCCredentials::validated(object.value(QLatin1String("issuerID")).toString(),
                                                 object.value(QLatin1String("keyID")).toString(),
                                                 object.value(QLatin1String("pem")).toString());
    if (!credentials)
        return std::nullopt;
    return credentials.value();
}

} // namespace

// A refused item isn't deleted here, so later loads of it give nothing again.
QCoro::Task<std::optional<ASCCredentials>> load(SecureStore &store)
{
    QString itemService = service();
    QString itemAccount = QLatin1String(account);
    const std::optional<QByteArray> bytes = co_await store.read(std::move(itemService), std::move(itemAccount));
    co_return parsedKey(bytes);
}

QCoro::Task<Expected<void, SecureStore::KeychainError>> remove(SecureStore &store)
{
    QString itemService = service();
    QString itemAccount = QLatin1String(account);
    co_return co_await store.remove(std::move(itemService), std::move(itemAccount));
}

} // namespace ASCKeychain
