#pragma once

#include "audit/Scorecard.h"

// The finished audit of FoodCal, the fictional calorie tracker shown before the developer has a
// project of their own. Fixed data: its earned points are stored, not recomputed.
namespace FoodCalSample {

// 26 September 2026, 14:02 local time.
[[nodiscard]] const QDateTime &auditedAt();
// B1, B2, O1 … O5, E1.
[[nodiscard]] const QList<Finding> &findings();
[[nodiscard]] const Scorecard &scorecard();

} // namespace FoodCalSample
