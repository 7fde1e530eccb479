#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QString>
#include <QUuid>

#include <optional>

struct BackendUser {
    QUuid id;
    std::optional<QString> email;
    bool isAnonymous = false;

    bool operator==(const BackendUser &) const = default;
};

// A session of the authentication service, in the service's own JSON form (also how it is stored).
struct BackendSession {
    QString accessToken;
    QString refreshToken;
    QDateTime expiresAt;
    BackendUser user;

    // A token answer's "expires_in" counts from `now` (this computer's clock); without it,
    // "expires_at" (seconds since 1970) is taken, as the stored form has it.
    // Nothing when the expiry is missing, not finite, or falls outside the years 1970 to 9999.
    [[nodiscard]] static std::optional<BackendSession> fromJson(const QJsonObject &json, const QDateTime &now);
    [[nodiscard]] QJsonObject toJson() const;

    bool operator==(const BackendSession &) const = default;
};
