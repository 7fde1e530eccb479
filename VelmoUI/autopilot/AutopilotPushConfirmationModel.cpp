/*
 * Composes the question asked before a launch is pushed and passes a confirmed answer on to the
 * launch. The text is built from the application's current project on each read, and changed()
 * tells the view when to read it again. Application and launch are held weakly, so either may
 * disappear while the dialog exists.
 */
#include "autopilot/AutopilotPushConfirmationModel.h"

#include "ProjectRecord.h"
#include "VersionLocks.h"
#include "app/AppModel.h"
#include "app/FollowApp.h"
#include "autopilot/AutopilotModel.h"

AutopilotPushConfirmationModel::AutopilotPushConfirmationModel(QObject *parent) : QObject(parent) {}

void AutopilotPushConfirmationModel::setApp(AppModel *app)
{
    // changed() is emitted only when followSource reports true. Project data is followed too,
    // because the unpushed version named in the question is part of it.
    if (followSource(m_app, app, this, &AutopilotPushConfirmationModel::changed,
                     {&AppModel::projectChanged, &AppModel::projectDataChanged}))
        Q_EMIT changed();
}

QObject *AutopilotPushConfirmationModel::pilot() const { return m_pilot; }

void AutopilotPushConfirmationModel::setPilot(QObject *pilot)
{
    // The question's text does not depend on the launch: nothing of it is followed.
    if (followSource(m_pilot, qobject_cast<AutopilotModel *>(pilot), this, &AutopilotPushConfirmationModel::changed, {}))
        Q_EMIT changed();
}

Confirmation AutopilotPushConfirmationModel::confirmation() const
{
    const ProjectRecord *project = m_app ? m_app->project() : nullptr;
    QString message;
    // The warning about a permanent version appears only when the push would create one. Without a
    // project the general text stands alone.
    if (project && VersionLocks::hasUnpushedVersion(*project))
        message = QStringLiteral("Creates version ") + VersionLocks::workingVersion(*project) +
                  QStringLiteral(" (it can't be deleted later, only renumbered). ");
    message += QStringLiteral("Applies the listing and screenshots, creates the products with prices, countries and "
                              "trial, and saves age rating, content rights, countries and release settings. Nothing is "
                              "submitted for review.");
    return {.title = QStringLiteral("Push the whole launch to App Store Connect?"),
            .message = message,
            .confirmTitle = QStringLiteral("Push everything")};
}

void AutopilotPushConfirmationModel::push()
{
    // A second press while the dialog closes must not send the launch twice.
    if (!m_pilot || m_pilot->stage() == Autopilot::Stage::pushing)
        return;
    m_pilot->push();
}
