/*
 * Presents the steps of an autopilot run as list rows that stay in step with the pilot they come
 * from. A signal from the pilot, or a change of pilot or of mode, leads to reload(), which takes a
 * fresh copy through steps() and compares it with m_rows. Views read that copy through data(),
 * never the pilot itself, so m_rows may change only together with the matching model signals.
 */
#include "autopilot/AutopilotRunRows.h"

#include "autopilot/AutopilotModel.h"

using Autopilot::Status;
using Autopilot::Step;

AutopilotRunRows::AutopilotRunRows(QObject *parent) : QAbstractListModel(parent) {}

QObject *AutopilotRunRows::pilot() const { return m_pilot; }

void AutopilotRunRows::setPilot(QObject *pilot)
{
    // An object of another type casts to null and is handled like clearing the pilot: the rows
    // empty and hasError() turns false.
    auto *model = qobject_cast<AutopilotModel *>(pilot);
    if (m_pilot == model)
        return;
    // Without this the previous pilot would go on triggering reloads and error signals here.
    if (m_pilot)
        disconnect(m_pilot, nullptr, this, nullptr);
    m_pilot = model;
    if (model) {
        // Both step signals stay connected, and m_pushing is tested when one arrives, so
        // setPushing() has no connections to change.
        connect(model, &AutopilotModel::buildStepsChanged, this, [this] {
            if (!m_pushing)
                reload();
        });
        connect(model, &AutopilotModel::pushStepsChanged, this, [this] {
            if (m_pushing)
                reload();
        });
        connect(model, &AutopilotModel::errorChanged, this, &AutopilotRunRows::errorChanged);
        // Qt clears a QPointer before destroyed is emitted, so steps() already sees no pilot here
        // and the reload empties the rows.
        connect(model, &QObject::destroyed, this, [this] { reload(); });
    }
    reload();
    Q_EMIT pilotChanged();
    Q_EMIT errorChanged();
}

void AutopilotRunRows::setPushing(bool pushing)
{
    if (m_pushing == pushing)
        return;
    m_pushing = pushing;
    reload();
    Q_EMIT pilotChanged();
}

QString AutopilotRunRows::heading() const
{
    return m_pushing ? QStringLiteral("Pushing to App Store Connect") : QStringLiteral("Nobi is building your launch");
}

bool AutopilotRunRows::hasError() const { return m_pilot && m_pilot->error().has_value(); }

QString AutopilotRunRows::mark(Status status)
{
    switch (status) {
    case Status::waiting:
        return QStringLiteral("○");
    case Status::running:
        return {};
    case Status::done:
        return QStringLiteral("✓");
    case Status::skipped:
        return QStringLiteral("–");
    case Status::failed:
        return QStringLiteral("✕");
    }
    return {};
}

QString AutopilotRunRows::markTone(Status status)
{
    if (status == Status::done)
        return QStringLiteral("success");
    if (status == Status::failed)
        return QStringLiteral("danger");
    return QStringLiteral("mute");
}

void AutopilotRunRows::tryAgain()
{
    if (!m_pilot)
        return;
    if (m_pushing)
        m_pilot->push();
    else
        m_pilot->build();
}

QList<Step> AutopilotRunRows::steps() const
{
    if (!m_pilot)
        return {};
    return m_pushing ? m_pilot->pushSteps() : m_pilot->buildSteps();
}

void AutopilotRunRows::reload()
{
    const QList<Step> next = steps();
    // Rows keep their place while only their status changes, so a running spinner is not rebuilt.
    bool sameIDs = next.size() == m_rows.size();
    // Ids are compared by position, so a changed count, a replaced id or a new order each leads to
    // a full reset.
    for (qsizetype i = 0; sameIDs && i < next.size(); ++i)
        sameIDs = next.at(i).id == m_rows.at(i).id;
    if (!sameIDs) {
        beginResetModel();
        m_rows = next;
        endResetModel();
        return;
    }
    for (qsizetype i = 0; i < next.size(); ++i) {
        if (next.at(i) == m_rows.at(i))
            continue;
        // The row is stored before the signal because views answer dataChanged by calling data(),
        // which must already give the new step.
        m_rows[i] = next.at(i);
        Q_EMIT dataChanged(index(int(i)), index(int(i)));
    }
}

int AutopilotRunRows::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : int(m_rows.size()); }

QVariant AutopilotRunRows::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    const Step &step = m_rows.at(index.row());
    switch (role) {
    case TitleRole:
        return step.title;
    case MarkRole:
        return mark(step.status);
    case MarkToneRole:
        return markTone(step.status);
    case RunningRole:
        return step.status == Status::running;
    case DetailRole:
        return step.detail.value_or(QString());
    case FailureRole:
        return step.status == Status::failed ? step.failure : QString();
    case StepIDRole:
        return step.id;
    default:
        return {};
    }
}

QHash<int, QByteArray> AutopilotRunRows::roleNames() const
{
    return {{TitleRole, "title"},   {MarkRole, "mark"},       {MarkToneRole, "markTone"}, {RunningRole, "running"},
            {DetailRole, "detail"}, {FailureRole, "failure"}, {StepIDRole, "stepID"}};
}
