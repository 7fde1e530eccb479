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

    // The failure of a non-success status: the status decides the case, an `other` takes the
    // sentence of the body's error code when it is one we know. A rate limit says the body's own
    // message, which the backend writes for the user.
    [[nodiscard]] static NobiError forStatus(int status, const QString &errorCode, const QString &message = {});

    [[nodiscard]] QString sentence() const;

    bool operator==(const NobiError &) const = default;
};
