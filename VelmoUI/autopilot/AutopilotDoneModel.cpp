#include "autopilot/AutopilotDoneModel.h"

#include "app/AppModel.h"
#include "autopilot/AutopilotModel.h"

AutopilotDoneModel::AutopilotDoneModel(QObject *parent) : QObject(parent) {}

void AutopilotDoneModel::setApp(AppModel *app)
{
    if (m_app == app)
        return;
    if (m_app)
        disconnect(m_app, nullptr, this, nullptr);
    m_app = app;
    if (app) {
        connect(app, &AppModel::projectChanged, this, &AutopilotDoneModel::changed);
        connect(app, &AppModel::projectDataChanged, this, &AutopilotDoneModel::changed);
        connect(app, &AppModel::listingChanged, this, &AutopilotDoneModel::changed);
    }
    Q_EMIT changed();
}

QObject *AutopilotDoneModel::pilot() const { return m_pilot; }

void AutopilotDoneModel::setPilot(QObject *pilot)
{
    auto *model = qobject_cast<AutopilotModel *>(pilot);
    if (m_pilot == model)
        return;
    if (m_pilot)
        disconnect(m_pilot, nullptr, this, nullptr);
    m_pilot = model;
    if (model) {
        connect(model, &AutopilotModel::settingsChanged, this, &AutopilotDoneModel::changed);
        connect(model, &AutopilotModel::pushStepsChanged, this, &AutopilotDoneModel::changed);
    }
    Q_EMIT changed();
}

QList<Autopilot::Todo> AutopilotDoneModel::todos() const
{
    if (!m_app)
        return {};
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
    for (const Autopilot::Todo &todo : todos()) {
        if (todo.id != id || todo.actionLabel.isEmpty())
            continue;
        if (!todo.listingFocus.isEmpty())
            m_app->setListingFocus(todo.listingFocus);
        m_app->navigate(todo.screen);
        return;
    }
}
