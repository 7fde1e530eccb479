#include "BackendSession.h"

namespace {

std::optional<BackendUser> userFromJson(const QJsonValue &value)
{
    if (!value.isObject())
        return std::nullopt;
    const QJsonObject json = value.toObject();
    const QUuid id = QUuid::fromString(json.value(QLatin1String("id")).toString());
    if (id.isNull())
        return std::nullopt;
    BackendUser user;
    user.id = id;
    const QJsonValue email = json.value(QLatin1String("email"));
    if (email.isString() && !email.toString().isEmpty())
        user.email = email.toString();
    user.isAnonymous = json.value(QLatin1String("is_anonymous")).toBool(false);
    return user;
}

// The end of year 9999 in seconds since 1970: the latest expiry a reply can mean.
constexpr double latestExpiry = 253'402'300'799.0;

// "expires_in" from now, else "expires_at"; nothing when the expiry is not a number, not finite,
// or lies before 1970 or after 9999, since converting such a number to whole seconds is undefined.
// The lifetime counts from this computer's clock, which schedules the refresh: the server's
// "expires_at" read against a clock that runs ahead would be past on arrival.
std::optional<QDateTime> expiryFromJson(const QJsonObject &json, const QDateTime &now)
{
    const QJsonValue expiresAt = json.value(QLatin1String("expires_at"));
    const QJsonValue expiresIn = json.value(QLatin1String("expires_in"));
    const bool absolute = !expiresIn.isDouble();
    if (absolute && !expiresAt.isDouble())
        return std::nullopt;
    const double seconds = absolute ? expiresAt.toDouble() : double(now.toSecsSinceEpoch()) + expiresIn.toDouble();
    if (!(seconds >= 0 && seconds <= latestExpiry)) // false for NaN too
        return std::nullopt;
    if (absolute)
        return QDateTime::fromSecsSinceEpoch(qint64(seconds), Qt::UTC);
    return now.addSecs(qint64(expiresIn.toDouble()));
}

} // namespace

std::optional<BackendSession> BackendSession::fromJson(const QJsonObject &json, const QDateTime &now)
{
    const QJsonValue access = json.value(QLatin1String("access_token"));
    const QJsonValue refresh = json.value(QLatin1String("refresh_token"));
    if (!access.isString() || access.toString().isEmpty() || !refresh.isString() || refresh.toString().isEmpty())
        return std::nullopt;
    const std::optional<BackendUser> user = userFromJson(json.value(QLatin1String("user")));
    if (!user)
        return std::nullopt;
    BackendSession session;
    session.accessToken = access.toString();
    session.refreshToken = refresh.toString();
    session.user = *user;
    const std::optional<QDateTime> expiresAt = expiryFromJson(json, now);
    if (!expiresAt)
        return std::nullopt;
    session.expiresAt = *expiresAt;
    return session;
}

QJsonObject BackendSession::toJson() const
{
    QJsonObject user{{QStringLiteral("id"), this->user.id.toString(QUuid::WithoutBraces)},
                     {QStringLiteral("is_anonymous"), this->user.isAnonymous}};
    if (this->user.email)
        user.insert(QStringLiteral("email"), *this->user.email);
    return {{QStringLiteral("access_token"), accessToken},
            {QStringLiteral("token_type"), QStringLiteral("bearer")},
            {QStringLiteral("refresh_token"), refreshToken},
            {QStringLiteral("expires_at"), double(expiresAt.toSecsSinceEpoch())},
            {QStringLiteral("user"), user}};
}
