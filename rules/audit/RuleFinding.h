#pragma once

#include "audit/Finding.h"

// Builds the findings of one rule family: one type and one score category. Blocking findings
// carry the standard hold text; confidence is high unless a rule says otherwise.
struct RuleFinding
{
    FindingType type;
    ScoreCategory category;

    [[nodiscard]] Finding operator()(const QString &id, const QString &area, const QString &title, int points,
                                     const QString &detail, const QStringList &evidence, const QString &why,
                                     const std::optional<QString> &fixLabel, const EditTarget &target,
                                     Confidence confidence = Confidence::high) const;
};
