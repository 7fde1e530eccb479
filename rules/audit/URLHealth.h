#pragma once

#include <QString>

#include <optional>

// The result of checking one listing link.
struct URLHealth
{
    std::optional<int> status;
    int elapsedMilliseconds = 0;
    bool usesHTTPS = false;
    std::optional<QString> failure;  // present when the check failed

    bool operator==(const URLHealth &) const = default;

    // One line: "Unreachable · {failure}", or "HTTP {status}" · "HTTPS"/"not HTTPS" · "{ms} ms".
    [[nodiscard]] QString summary() const;
};
