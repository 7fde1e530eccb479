/*
 * Derives the texts and figures of a home card from a project record and the inputs handed in. The
 * home model calls these functions while building its cards, and calls metaLine and isInReview
 * again on their own, for the moving time and the header count.
 */
#include "home/ProjectCards.h"

#include "app/LocaleNames.h"
#include "listing/ListingRows.h"

#include "AuditInputs.h"
#include "CodeLink.h"
#include "ProjectRecord.h"
#include "ProjectStore.h"
#include "SampleProjects.h"
#include "StateWording.h"
#include "listing/ListingReadiness.h"

namespace ProjectCards {

StatePill statePill(const ProjectRecord &project)
{
    // Tested first, so a sample shows as one even if it carries a version state.
    if (isSample(project))
        return {QStringLiteral("Sample app"), QStringLiteral("draft")};
    const std::optional<QString> state = project.ascVersionState();
    if (!state)
        return {QStringLiteral("Local draft"), QStringLiteral("draft")};
    const QString label = StateWording::stateTitle(*state);
    // Compared exactly: a lower-case state falls through to the draft tone.
    static const QStringList ok{QStringLiteral("READY_FOR_DISTRIBUTION"), QStringLiteral("READY_FOR_SALE"),
                                QStringLiteral("ACCEPTED")};
    static const QStringList review{QStringLiteral("WAITING_FOR_REVIEW"), QStringLiteral("IN_REVIEW")};
    static const QStringList bad{QStringLiteral("REJECTED"), QStringLiteral("METADATA_REJECTED"),
                                 QStringLiteral("INVALID_BINARY")};
    if (ok.contains(*state))
        return {label, QStringLiteral("ok")};
    if (review.contains(*state))
        return {label, QStringLiteral("review")};
    if (bad.contains(*state))
        return {label, QStringLiteral("bad")};
    // A state in none of the lists keeps its own title and takes the draft tone.
    return {label, QStringLiteral("draft")};
}

QString metaLine(qsizetype blocking, const std::optional<QDateTime> &lastImportedAt, const QDateTime &now,
                 bool refreshFailed)
{
    const QString head =
        blocking > 0 ? QString::number(blocking) + QStringLiteral(" blocking") : QStringLiteral("nothing blocking");
    const QString imported = lastImportedAt ? LocaleNames::relativeDate(*lastImportedAt, now) : QString();
    // The missing date is tested first: a project never imported reads "local project" even after
    // a failed refresh.
    const QString tail = !lastImportedAt ? QStringLiteral("local project")
        : refreshFailed                  ? QStringLiteral("refresh failed, last imported ") + imported
                                         : QStringLiteral("imported ") + imported;
    return head + QStringLiteral(" \u00B7 ") + tail;
}

int readiness(ProjectStore &store, ProjectRecord *project, const QMap<QString, URLHealth> &health,
              const QList<Finding> &findings)
{
    // The findings come from the caller, so the scorecard it already has is not worked out again.
    const QList<ListingGroup> groups = ListingRows::build(store, project, project->primaryLocale(), health, findings);
    return ListingReadiness{ListingRows::statuses(groups)}.percent();
}

bool hasSearchData(ProjectStore &store, ProjectRecord *project)
{
    return marketInput(store, project).has_value();
}

std::optional<QString> folderNote(const ProjectRecord &project)
{
    const Expected<QString, CodeFolderError> folder = CodeFolder::resolve(project);
    // Not being linked arrives as an error too, but is no problem to report; the other errors
    // become the card's note.
    if (folder || folder.error().code == CodeFolderError::Code::notLinked)
        return std::nullopt;
    return folder.error().message();
}

bool isInReview(const ProjectRecord &project)
{
    const std::optional<QString> state = project.ascVersionState();
    // Must name the same states as the review list in statePill, or the header count and the pills
    // disagree. Samples are not left out here.
    return state && (*state == u"WAITING_FOR_REVIEW" || *state == u"IN_REVIEW");
}

} // namespace ProjectCards
