#pragma once

#include "ListingSnapshot.h"

#include <QList>
#include <QString>

#include <optional>

class ProjectRecord;

// One row of the comparison of the next submission with the listing customers see now.
struct SubmissionChange
{
    QString field;
    std::optional<QString> locale;
    QString live;
    QString submitting;
    // App Store Connect already holds the submitting text (it equals the baseline's).
    bool applied = false;

    [[nodiscard]] QString id() const { return locale.value_or(QStringLiteral("app")) + QLatin1Char('/') + field; }
    bool operator==(const SubmissionChange &) const = default;
};

struct SubmissionSummary
{
    QList<SubmissionChange> rows;
    // A live snapshot exists or the app was never released.
    bool comparedWithLive = false;
};

// The listing of the newest "live" snapshot.
[[nodiscard]] std::optional<ListingSnapshot> liveSnapshot(ProjectRecord *project);
[[nodiscard]] SubmissionSummary submissionChanges(ProjectRecord *project);
