/*
 * Shows and changes the billing grace period of one linked app. Project and connection signals all
 * lead to one method, which compares the current app ID with the one last loaded and, when it
 * differs, drops the state and reads again. Reads and writes are coroutines that note a generation
 * number before they wait; an answer whose number is no longer current is discarded, so it can't
 * overwrite the state of the app now shown.
 */
#include "products/GracePeriodCardModel.h"

#include "products/CommerceCall.h"

#include "app/AppModel.h"
#include "app/ConnectionModel.h"

#include "ProjectRecord.h"
#include "Writer.h"

GracePeriodCardModel::GracePeriodCardModel(QObject *parent) : QObject(parent) {}

void GracePeriodCardModel::setApp(AppModel *app)
{
    if (m_app == app)
        return;
    // The watches on the former app go first, or its signals would still reach this card.
    for (const QMetaObject::Connection &watch : std::as_const(m_watches))
        disconnect(watch);
    m_watches.clear();
    m_app = app;
    if (app) {
        m_watches.append(connect(app, &AppModel::projectChanged, this, &GracePeriodCardModel::follow));
        m_watches.append(connect(app, &AppModel::projectDataChanged, this, &GracePeriodCardModel::follow));
        if (auto *connection = dynamic_cast<ConnectionModel *>(app->connection()))
            m_watches.append(connect(connection, &ConnectionModel::isConnectedChanged, this, &GracePeriodCardModel::follow));
    }
    Q_EMIT appChanged();
    follow();
}

QString GracePeriodCardModel::appID() const
{
    if (!CommerceCalls::connected(m_app) || !m_app->project())
        return {};
    return m_app->project()->ascAppID().value_or(QString());
}

void GracePeriodCardModel::follow()
{
    // The ID is empty while disconnected, so losing the connection counts as a change too: the
    // card hides, and it is read again once the connection is back.
    const QString id = appID();
    if (id == m_loadedFor) {
        Q_EMIT stateChanged();
        return;
    }
    // Another app: what was read of the one before is not this app's setting.
    m_loadedFor = id;
    // Calls still waiting for the former app now hold an old number and return without touching
    // any member, which is why the busy flag is cleared here and not left to them.
    ++m_generation;
    m_grace.reset();
    m_error.reset();
    m_busy = false;
    Q_EMIT stateChanged();
    if (!id.isEmpty())
        load();
}

QString GracePeriodCardModel::explanation()
{
    return QStringLiteral("When a renewal payment fails, subscribers keep access while Apple retries. "
                          "Fewer people lost to an expired card.");
}

QStringList GracePeriodCardModel::durationLabels()
{
    return {QStringLiteral("3 days"), QStringLiteral("16 days"), QStringLiteral("28 days")};
}

const QStringList &GracePeriodCardModel::durations()
{
    // Parallel to the labels: index 1 is "16 days" there and SIXTEEN_DAYS here, so a change to one
    // list needs the same change in the other.
    static const QStringList values{QStringLiteral("THREE_DAYS"), QStringLiteral("SIXTEEN_DAYS"),
                                    QStringLiteral("TWENTY_EIGHT_DAYS")};
    return values;
}

QString GracePeriodCardModel::noneToChange()
{
    return QStringLiteral("App Store Connect has no grace period for this app yet. Turn it on once in App Store "
                          "Connect (Subscriptions → Billing Grace Period); from then on you can change it here.");
}

int GracePeriodCardModel::durationIndex() const
{
    return m_grace ? int(durations().indexOf(m_grace->duration)) : -1;
}

QCoro::Task<> GracePeriodCardModel::load()
{
    const QString id = m_loadedFor;
    std::optional<CommerceCall> call = CommerceCalls::call(m_app);
    if (!call || id.isEmpty())
        co_return;
    const quint64 generation = m_generation;
    const QPointer<GracePeriodCardModel> self(this);
    Writer writer(*call->client, call->sleeper);
    const ASCResult<std::optional<GracePeriod>> read = co_await writer.gracePeriod(id);
    if (!self || generation != m_generation)
        co_return;
    // An answer without a grace period becomes a default one with an empty ID, which shows the
    // card; a failed read leaves no value, which keeps it hidden.
    if (read)
        m_grace = read.value().value_or(GracePeriod{});
    else
        m_grace.reset();
    Q_EMIT stateChanged();
}

// The texts are taken by value because callers pass fields of m_grace, which may be replaced or
// reset while this waits.
QCoro::Task<> GracePeriodCardModel::save(bool optIn, QString duration, QString renewalType)
{
    if (!m_grace)
        co_return;
    std::optional<CommerceCall> call = CommerceCalls::call(m_app);
    if (!call)
        co_return;
    const quint64 generation = m_generation;
    QString gracePeriodID = m_grace->id;
    const QPointer<GracePeriodCardModel> self(this);
    m_busy = true;
    m_error.reset();
    Q_EMIT stateChanged();
    if (!self)
        co_return;
    Writer writer(*call->client, call->sleeper);
    if (gracePeriodID.isEmpty()) {
        // None to change when last read: one may have been made in App Store Connect since.
        const ASCResult<std::optional<GracePeriod>> read = co_await writer.gracePeriod(m_loadedFor);
        if (!self || generation != m_generation)
            co_return;
        if (!read || !read.value()) {
            m_error = read ? noneToChange() : read.error().errorDescription();
            m_busy = false;
            Q_EMIT stateChanged();
            co_return;
        }
        // What was read stands for everything but the change asked for.
        m_grace = *read.value();
        gracePeriodID = m_grace->id;
        duration = m_grace->duration;
        renewalType = m_grace->renewalType;
    }
    const ASCResult<void> written = co_await writer.updateGracePeriod(gracePeriodID, optIn, duration, renewalType);
    if (!self || generation != m_generation)
        co_return;
    // The held value takes the new setting only after the write succeeded. On failure it stays as
    // last read, so the signal below brings the view back to that beside the error.
    if (written)
        m_grace = GracePeriod{.id = gracePeriodID, .optIn = optIn, .duration = duration, .renewalType = renewalType};
    else
        m_error = written.error().errorDescription();
    m_busy = false;
    Q_EMIT stateChanged();
}

void GracePeriodCardModel::switchOptIn(bool on)
{
    if (!m_grace || m_busy)
        return;
    save(on, m_grace->duration, m_grace->renewalType);
}

void GracePeriodCardModel::chooseDurationAt(int index)
{
    // Also turns away the -1 that durationIndex gives for a duration not in the list.
    if (!m_grace || index < 0 || index >= durations().size())
        return;
    save(true, durations().at(index), m_grace->renewalType);
}
