#pragma once

#include "audit/Finding.h"

#include <QList>
#include <QString>

#include <optional>

// The rejection-risk checklist: eight fixed App Review checks fed by the audit's findings, plus
// the assistant's review blockers, and the estimate drawn from them. Rebuilt on every drawing.
namespace RiskScreen {

// 3 High, 2 Medium, 1 Low, 0 Pass; the numeric order is the order of severity.
struct Row {
    QString id;
    QString title;
    int level = 0;
    QString detail;
    std::optional<Finding> finding;

    friend bool operator==(const Row &, const Row &) = default;
};

// The rows of a scorecard's findings (skipped ones are not among them), highest level first.
[[nodiscard]] QList<Row> rows(const QList<Finding> &findings);
// The levels of those rows, for the sidebar's badge.
[[nodiscard]] QList<int> levels(const QList<Finding> &findings);

struct Summary {
    int high = 0;
    int medium = 0;
    int low = 0;
    double estimate = 0; // 0 to 1
    QString band;        // "High", "Medium" or "Low"

    // Only High rows count as things to fix before shipping.
    [[nodiscard]] int toFix() const { return high; }

    friend bool operator==(const Summary &, const Summary &) = default;
};

[[nodiscard]] Summary summary(const QList<Row> &rows);
// The band word of an estimate; both bounds strict, so 0.5 is "Medium" and 0.2 "Low".
[[nodiscard]] QString band(double estimate);
// "Looks good to go." or "N thing(s) to fix before you ship."
[[nodiscard]] QString headline(int toFix);
// "High", "Medium", "Low" or "Pass".
[[nodiscard]] QString levelWord(int level);

} // namespace RiskScreen
