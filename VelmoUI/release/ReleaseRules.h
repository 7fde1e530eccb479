#pragma once

#include "Writer.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

class ProjectRecord;

// The updates screen's rules that need no model: the review stage, the activity entries, the
// review summary and stars, and the builds' badges.
namespace ReleaseRules {

// "Draft", "Applied", "Submitted", "In review", "Approved".
[[nodiscard]] const QStringList &stageNames();
// Where the version stands with App Review, 0 to 4 into `stageNames`.
[[nodiscard]] int reviewStage(ProjectRecord &project);

// One line of the activity card.
struct ActivityEvent {
    QDateTime date;
    QString glyph;
    QString text;
    bool operator==(const ActivityEvent &) const = default;
};
// Every snapshot, every change by another actor than the user and the user's submission records,
// newest first; equal dates keep snapshots before changes, each in the project's order.
[[nodiscard]] QList<ActivityEvent> activity(ProjectRecord &project);

// "4.3 ★ across the latest 3", over every review given; empty for none.
[[nodiscard]] QString ratingSummary(const QList<CustomerReview> &reviews);
// Filled and hollow stars for the rating, two spaces, the title.
[[nodiscard]] QString starsLine(const CustomerReview &review);

// A build's badge: its text and the theme role of its colour ("accentText", "mute",
// "warningText", "dangerText", "successText").
struct BuildBadge {
    QString text;
    QString role;
    bool operator==(const BuildBadge &) const = default;
};
[[nodiscard]] BuildBadge buildBadge(const Writer::BuildInfo &build);
// "1.4.0 (37)", with "?" for a missing version.
[[nodiscard]] QString buildTitle(const Writer::BuildInfo &build);
// A processed, unused, unexpired build of the project's version while that version is editable.
[[nodiscard]] bool isAttachable(const Writer::BuildInfo &build, const ProjectRecord &project);

// Each word with its first letter upper case and the rest lower case.
[[nodiscard]] QString capitalizedWords(const QString &text);
// "s" unless the count is 1.

} // namespace ReleaseRules
