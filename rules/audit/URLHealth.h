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

    // An answer from 200 to 399 that ended on https.
    [[nodiscard]] bool isHealthy() const;
    // "HTTP 200 · HTTPS · 182 ms" (or "No response" in place of the status), or "Unreachable · " and the failure.
    [[nodiscard]] QString summary() const;

    bool operator==(const URLHealth &) const = default;
};
