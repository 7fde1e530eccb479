#pragma once

#include "analytics/AnalyticsSummary.h"

#include <QStringList>

#include <optional>

namespace AnalyticsMath {

// Plain English fact lines about a summary for the assistant, one fact a line, numbers written
// the same in every locale.
[[nodiscard]] QStringList factsText(const AnalyticsSummary &summary);
// ratio × 100 with "%.1f%%" below 0.1 and "%.0f%%" otherwise; "n/a" without a ratio.
[[nodiscard]] QString percentText(std::optional<double> ratio);

} // namespace AnalyticsMath
