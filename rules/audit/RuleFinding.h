#pragma once

#include "audit/Finding.h"

// Builds the findings of one rule family: one type and one score category. A rule names the
// finding's own parts (id, texts, points, target); the family sets its type and category, and
// blocking findings carry the standard hold text. Confidence is high unless a rule says otherwise.
struct RuleFinding
{
    FindingType type;
    ScoreCategory category;

    [[nodiscard]] Finding operator()(Finding finding) const;
};
