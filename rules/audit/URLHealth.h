#pragma once

#include <QDateTime>
#include <QString>
#include <QUrl>

#include <optional>

// What one check of a listing's web address found.
struct URLHealth
{
    std::optional<int> status{};
    qint64 milliseconds = 0;
    std::optional<QUrl> finalURL{};
    bool isHTTPS = false;
    std::optional<QString> error{}; // present when the check failed
    QDateTime checkedAt{};

    // The failure of a check made while this computer could not reach the network.
    static inline const QString offlineError = QStringLiteral("you're offline");

    // An answer from 200 to 399 that ended on https.
    [[nodiscard]] bool isHealthy() const;
    // Nothing is known of the link: the check could not reach the network.
    [[nodiscard]] bool isUnchecked() const { return error == offlineError; }
    // "HTTP 200 · HTTPS · 182 ms" (or "No response" in place of the status), "Unreachable · " and the
    // failure, or "Couldn't check (offline)".
    [[nodiscard]] QString summary() const;

    bool operator==(const URLHealth &) const = default;
};
