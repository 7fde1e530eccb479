#include "release/UpdatesBadge.h"

#include "AppStoreVersionState.h"
#include "ProjectRecord.h"
#include "VersionLocks.h"

namespace UpdatesBadge {

std::optional<Fixtures::Badge> sidebar(ProjectRecord &project, const Scorecard &card, const QList<PendingChange> &pending)
{
    using Style = Fixtures::BadgeStyle;
    const auto badge = [](const QString &text, Style style) { return Fixtures::Badge{.text = text, .style = style}; };
    if (VersionLocks::hasUnpushedVersion(project))
        return badge(VersionLocks::workingVersion(project) + QStringLiteral(" \u00B7 local"), Style::action);
    if (!project.ascAppID())
        return std::nullopt;
    if (const std::optional<AppStoreVersionState> state =
            AppStoreVersionStates::fromConstant(project.ascVersionState().value_or(QString()))) {
        if (AppStoreVersionStates::isInReview(*state))
            return badge(QStringLiteral("In review"), Style::info);
        if (*state == AppStoreVersionState::pendingDeveloperRelease)
            return badge(QStringLiteral("Ready to release"), Style::action);
        if (AppStoreVersionStates::isRejected(*state))
            return badge(QStringLiteral("Rejected"), Style::action);
    }
    if (!project.ascVersionEditable())
        return std::nullopt;
    qsizetype sendable = 0;
    for (const PendingChange &change : pending) {
        if (!change.lockedReason)
            ++sendable;
    }
    if (sendable > 0)
        return badge(QString::number(sendable) + QStringLiteral(" to send"), Style::action);
    if (!card.blockers().isEmpty())
        return badge(project.version(), Style::info);
    return badge(QStringLiteral("Ready to submit"), Style::action);
}

} // namespace UpdatesBadge
