#include "checks/RiskModel.h"

#include "app/AppModel.h"
#include "app/ImportMappings.h"
#include "listing/ListingModel.h"

#include "ProjectStore.h"

RiskModel::RiskModel(QObject *parent)
    : QObject(parent)
{
    refresh();
}

void RiskModel::setApp(AppModel *app)
{
    if (m_app == app)
        return;
    if (m_app)
        disconnect(m_app, nullptr, this, nullptr);
    m_app = app;
    if (m_app) {
        connect(m_app, &AppModel::projectDataChanged, this, &RiskModel::refresh);
        connect(m_app, &AppModel::projectChanged, this, &RiskModel::refresh);
    }
    refresh();
    Q_EMIT appChanged();
}

void RiskModel::refresh()
{
    m_rows = RiskScreen::rows(m_app ? m_app->currentScorecard().findings : QList<Finding>());
    m_summary = RiskScreen::summary(m_rows);
    Q_EMIT changed();
}

QList<RiskRowValue> RiskModel::rows() const
{
    QList<RiskRowValue> out;
    for (const RiskScreen::Row &row : m_rows) {
        const bool fixable = row.level > 0 && row.finding && row.finding->target;
        out.append(RiskRowValue{.id = row.id,
                                .title = row.title,
                                .detail = row.detail,
                                .level = row.level,
                                .levelWord = RiskScreen::levelWord(row.level),
                                .fixShown = fixable,
                                .nobiShown = fixable && targetsTextField(*row.finding)});
    }
    return out;
}

void RiskModel::openFix(const QString &rowID, bool withNobi)
{
    if (!m_app)
        return;
    for (const RiskScreen::Row &row : std::as_const(m_rows)) {
        if (row.id == rowID && row.finding) {
            m_app->openFix(*row.finding, withNobi);
            return;
        }
    }
}

QCoro::Task<> RiskModel::rescanLinks()
{
    if (const QPointer<ListingModel> listing = m_app ? m_app->listing() : nullptr)
        co_await listing->checkLinks();
}
