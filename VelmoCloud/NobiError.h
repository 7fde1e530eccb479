#pragma once

#include <QString>

// The one failure of an assistant call. Screens show `sentence()`; `other` carries its own text.
struct NobiError {
    enum class Kind { provider, other, signInRequired, duplicate, offline };

    Kind kind = Kind::other;
    QString text; // only for `other`

    [[nodiscard]] static NobiError provider() { return {Kind::provider, {}}; }
    [[nodiscard]] static NobiError other(QString text) { return {Kind::other, std::move(text)}; }
    [[nodiscard]] static NobiError signInRequired() { return {Kind::signInRequired, {}}; }
    [[nodiscard]] static NobiError duplicate() { return {Kind::duplicate, {}}; }
    [[nodiscard]] static NobiError offline() { return {Kind::offline, {}}; }

    // Where the caller's session stood when the call came back.
    enum class Session {
        none,           // no session: a sign-in is what helps
        renewalFailing, // kept, but its refresh failed and waits to be tried again
        good,
    };

    // The failure of a non-success status: the status decides the case, an `other` takes the
    // sentence of the body's error code when it is one we know. A rate limit says the body's own
    // message, which the backend writes for the user. A 401 asks for a sign-in only when there is
    // no session; with one it is the service's refusal of this call.
    [[nodiscard]] static NobiError forStatus(int status, const QString &errorCode, const QString &message = {},
                                             Session session = Session::none);

    static inline const QString renewalFailingSentence =
        QStringLiteral("Velmo couldn't renew your sign-in just now. Try again in a minute.");
    static inline const QString serviceRefusedSentence =
        QStringLiteral("Nobi's service refused this request. Try again in a little while.");
    // The backend ended a signed-in account's session during the call; nothing was answered.
    static inline const QString sessionEndedSentence =
        QStringLiteral("Your session has ended. Sign in again to use your account.");

    [[nodiscard]] QString sentence() const;

    bool operator==(const NobiError &) const = default;
};
