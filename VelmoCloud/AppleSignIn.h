#pragma once

#include <QString>

// Sign in with Apple runs on the backend's Apple page in the user's browser, which leads back to
// the application's callback address. These are the answers the account store tells apart.
namespace AppleSignIn {

// Apple's authorization codes, as the account's sentences name them; 1001 is a cancelled sign-in.
struct Failure {
    int code = 0;
    bool operator==(const Failure &) const = default;
};
inline constexpr int unknownCode = 1000;
inline constexpr int cancelledCode = 1001;

// Whether the error a callback carries is the user turning the sign-in down on Apple's page.
[[nodiscard]] bool isCancellation(const QString &error);

} // namespace AppleSignIn
