#pragma once

#include "app/Fixtures.h"

#include "PendingChange.h"

#include <QList>

#include <optional>

// The sidebar's badge of preview & apply: how many of the project's changes wait to be sent.
namespace PreviewBadge {
[[nodiscard]] std::optional<Fixtures::Badge> sidebar(const QList<PendingChange> &pending);
} // namespace PreviewBadge
