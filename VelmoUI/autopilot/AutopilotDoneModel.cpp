/*
 * Works out the to-dos and the push record on each read from the application and the pilot,
 * storing neither result. Both sources are handed to followSource with the signals that matter,
 * and the properties share changed(), so one signal has QML read them all again.
 */
#include "autopilot/AutopilotDoneModel.h"

#include "app/AppModel.h"
#include "app/FollowApp.h"
#include "autopilot/AutopilotModel.h"

AutopilotDoneModel::AutopilotDoneModel(QObject *parent) : QObject(parent) {}

void AutopilotDoneModel::setApp(AppModel *app)
{
    if (followSource(m_app, app, this, &AutopilotDoneModel::changed,
                     {&AppModel::projectChanged, &AppModel::projectDataChanged, &AppModel::listingChanged}))
        Q_EMIT changed();
}

QObject *AutopilotDoneModel::pilot() const { return m_pilot; }

void AutopilotDoneModel::setPilot(QObject *pilot)
{
    // The cast gives null for an object of another type, which leaves the model without a pilot.
    if (followSource(m_pilot, qobject_cast<AutopilotModel *>(pilot), this, &AutopilotDoneModel::changed,
                     {&AutopilotModel::settingsChanged, &AutopilotModel::pushStepsChanged}))
        Q_EMIT changed();
}

QList<Autopilot::Todo> AutopilotDoneModel::todos() const
{
    if (!m_app)
        return {};
    // Without a pilot the to-dos are worked out from default settings.
    return Autopilot::todos(*m_app, m_pilot ? m_pilot->settings() : AutopilotSettings{});
}

QStringList AutopilotDoneModel::pushedLines() const
{
    QStringList lines;
    if (!m_pilot)
        return lines;
    for (const Autopilot::Step &step : m_pilot->pushSteps())
        lines.append(step.detail ? step.title + QStringLiteral(" · ") + *step.detail : step.title);
    return lines;
}

void AutopilotDoneModel::runTodo(const QString &id)
{
    if (!m_app)
        return;
    // The list is worked out anew, so an id settled in the meantime matches nothing and the call
    // has no effect.
    for (const Autopilot::Todo &todo : todos()) {
        if (todo.id != id || todo.actionLabel.isEmpty())
            continue;
        if (!todo.listingFocus.isEmpty())
            m_app->setListingFocus(todo.listingFocus);
        m_app->navigate(todo.screen);
        return;
    }
}
