/*
 * Holds the release options of the open project's version for a QML card: release type, earliest
 * date and phased rollout. A project signal reaches followVersion, which calls load only when the
 * version id has changed. load reads App Store Connect and then lays an existing staged write over
 * the result. The setters change only the members, and save turns those into a staged write in the
 * store. setPhasedState instead sends its change straight away and reads the settings again
 * afterwards.
 */
#include "distribution/ReleaseCardModel.h"

#include "app/AppModel.h"
#include "app/ConnectionLink.h"
#include "app/LocaleNames.h"

#include "Clock.h"
#include "ProjectRecord.h"
#include "ProjectStore.h"
#include "StagedWrite.h"

#include <memory>

ReleaseCardModel::ReleaseCardModel(QObject *parent)
    : QObject(parent)
{
}

void ReleaseCardModel::setApp(AppModel *app)
{
    if (m_app == app)
        return;
    if (m_app)
        disconnect(m_app, nullptr, this, nullptr);
    m_app = app;
    if (m_app) {
        // The services' clock is preferred where there is one, so the default date follows it and
        // not the system time.
        const QDateTime now = m_app->services().clock ? m_app->services().clock->now() : QDateTime::currentDateTimeUtc();
        // 259,200 seconds are three days, so a clock at 1 June 12:00 proposes 4 June 12:00. load
        // replaces this when it finds a readable date.
        m_date = now.addSecs(259'200);
        connect(m_app, &AppModel::projectChanged, this, &ReleaseCardModel::projectMayHaveChanged);
        // Sent after every save of the store too.
        connect(m_app, &AppModel::projectDataChanged, this, &ReleaseCardModel::projectMayHaveChanged);
    }
    Q_EMIT appChanged();
    // Recorded before load so that the next project signal finds the same id in followVersion and
    // does not start a second read.
    m_versionID = project() ? project()->ascVersionID() : std::nullopt;
    Q_EMIT stateChanged();
    load();
}

ProjectRecord *ReleaseCardModel::project() const
{
    return m_app ? m_app->project() : nullptr;
}

void ReleaseCardModel::setActive(bool active)
{
    // The second callback takes the same path as a project signal, so catching up reads again only
    // if the version id differs.
    m_shown.setActive(active, [this] { Q_EMIT activeChanged(); }, [this] { projectMayHaveChanged(); });
}

void ReleaseCardModel::projectMayHaveChanged()
{
    if (m_shown.follows())
        followVersion();
}

// The load follows the version id; other changes only redraw.
void ReleaseCardModel::followVersion()
{
    // Without a project the id is nullopt, which compares like any other value: closing a project
    // counts as a change, staying without one does not.
    const std::optional<QString> now = project() ? project()->ascVersionID() : std::nullopt;
    Q_EMIT stateChanged();
    if (now == m_versionID)
        return;
    m_versionID = now;
    load();
}

QString ReleaseCardModel::title() const
{
    return QStringLiteral("Release ") + (project() ? project()->version() : QString());
}

bool ReleaseCardModel::editable() const
{
    return project() && project()->ascVersionEditable();
}

void ReleaseCardModel::setType(Writer::ReleaseType type)
{
    m_type = type;
    Q_EMIT stateChanged();
}

void ReleaseCardModel::setTypeIndex(int index)
{
    // The index is cast to the enum unchecked below, so -1 or 3 has to stop here; it leaves the
    // type as it was and sends no signal.
    if (index < 0 || index > 2)
        return;
    setType(static_cast<Writer::ReleaseType>(index));
}

void ReleaseCardModel::setDate(const QDateTime &date)
{
    if (!date.isValid())
        return;
    m_date = date;
    Q_EMIT stateChanged();
}

QString ReleaseCardModel::dateText() const
{
    return LocaleNames::mediumDateTime(m_date);
}

void ReleaseCardModel::setPhasedOn(bool on)
{
    // Refused until a load has finished, since load overwrites the switch, and while a phased
    // release change is being sent.
    if (m_working || !m_loaded)
        return;
    m_phasedOn = on;
    Q_EMIT stateChanged();
}

bool ReleaseCardModel::rollingOut() const
{
    // An empty optional equals no string, so a version without a phased release is not rolling
    // out.
    return m_phasedState == QLatin1String("ACTIVE") || m_phasedState == QLatin1String("PAUSED");
}

QString ReleaseCardModel::liveNote() const
{
    if (m_phasedState == QLatin1String("ACTIVE"))
        return QStringLiteral("Rolling out to automatic updates over 7 days.");
    if (m_phasedState == QLatin1String("PAUSED"))
        return QStringLiteral("Phased release paused. New automatic updates are on hold.");
    return QStringLiteral("Release options apply to a version that's being prepared. Start or push one in the version card.");
}

QString ReleaseCardModel::summary(Writer::ReleaseType type, const QDateTime &date)
{
    switch (type) {
    case Writer::ReleaseType::afterApproval:
        return QStringLiteral("Automatically when approved");
    case Writer::ReleaseType::manual:
        return QStringLiteral("Manual release");
    case Writer::ReleaseType::scheduled:
        return QStringLiteral("On ") + LocaleNames::mediumDateTime(date) + QStringLiteral(" or when approved");
    }
    // Reached only by a value outside the enumerators, which the cast from an int could produce.
    return {};
}

QString ReleaseCardModel::isoText(const QDateTime &date)
{
    // The Z in the format is literal text, so the conversion to UTC must come first: 18:30 at
    // +02:00 is written as 16:30:00Z. Milliseconds are cut off.
    return date.toUTC().toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss'Z'"));
}

// Text that neither format can read gives nullopt, and load then keeps the date it has. An offset
// is converted: 18:30+02:00 comes back as 16:30 UTC.
std::optional<QDateTime> ReleaseCardModel::parseIso(const QString &text)
{
    QDateTime date = QDateTime::fromString(text, Qt::ISODateWithMs);
    if (!date.isValid())
        date = QDateTime::fromString(text, Qt::ISODate);
    if (!date.isValid())
        return std::nullopt;
    return date.toUTC();
}

QCoro::Task<> ReleaseCardModel::load()
{
    const QPointer<ProjectRecord> open = project();
    if (!open || !open->ascVersionID() || !m_app || !m_app->connection())
        co_return;
    // Owned by the coroutine frame and declared before the writer, so the client stays alive
    // across the wait and is destroyed after the writer.
    std::unique_ptr<ASCClient> client = m_app->connection()->client();
    if (!client)
        co_return;
    const QString versionID = *open->ascVersionID();
    // Of two overlapping reads only the newer counts, even for the same version: if the first took
    // 1 and the second 2, the first finds 2 on its return and leaves.
    const quint64 generation = ++m_loadGeneration;
    const QPointer<ReleaseCardModel> self(this);
    Writer writer(*client, m_app->services().sleeper);
    const ASCResult<Writer::ReleaseSettings> read = co_await writer.releaseSettings(versionID);
    // A late read for another version is dropped.
    if (!self || generation != m_loadGeneration || project() != open || open->ascVersionID() != versionID)
        co_return;
    // A failed read says so; the card stays unsaveable, so its defaults never stand in for
    // what App Store Connect holds.
    if (!read) {
        m_readFailure = QStringLiteral("Couldn't read the release settings: ") + read.error().errorDescription();
        Q_EMIT stateChanged();
        co_return;
    }
    m_readFailure.reset();
    // A missing release type and one that isn't recognised both end as after approval.
    m_type = read->releaseType ? Writer::releaseTypeFromRaw(*read->releaseType).value_or(Writer::ReleaseType::afterApproval)
                               : Writer::ReleaseType::afterApproval;
    if (read->earliestReleaseDate) {
        if (const std::optional<QDateTime> date = parseIso(*read->earliestReleaseDate))
            m_date = *date;
    }
    m_phasedID = read->phasedRelease ? std::optional<QString>(read->phasedRelease->id) : std::nullopt;
    m_phasedState = read->phasedRelease ? std::optional<QString>(read->phasedRelease->state) : std::nullopt;
    // Having a phased release at all switches this on, whatever its state.
    m_phasedOn = m_phasedID.has_value();
    if (m_app && m_app->store()) {
        // Applied after the server's values so that saved choices win: if the server says manual
        // and the staged write says scheduled, the card shows scheduled. A field the write lacks
        // leaves the server's value.
        if (const std::optional<StagedWrite> staged = StagedWrite::find(*open, QStringLiteral("release"))) {
            if (const auto type = Writer::releaseTypeFromRaw(staged->strings.value(QStringLiteral("type"))))
                m_type = *type;
            if (const auto date = parseIso(staged->strings.value(QStringLiteral("earliest"))))
                m_date = *date;
            // Presence is tested first because value() returns false for a missing key, which
            // would read as a choice to switch phasing off.
            if (staged->flags.contains(QStringLiteral("phased")))
                m_phasedOn = staged->flags.value(QStringLiteral("phased"));
        }
    }
    m_loaded = true;
    Q_EMIT stateChanged();
}

void ReleaseCardModel::save()
{
    ProjectRecord *open = project();
    if (!open || !open->ascVersionID() || !m_app || !m_app->store() || !m_loaded)
        return;
    StagedWrite write;
    // The same fixed id that load searches for; the two must stay equal or saved choices would not
    // be found again.
    write.id = QStringLiteral("release");
    write.kind = StagedWrite::Kind::releaseType;
    write.label = QStringLiteral("Release ") + open->version();
    write.before = QStringLiteral("As in App Store Connect");
    write.after = summary(m_type, m_date) + (m_phasedOn ? QStringLiteral(" · phased over 7 days") : QString());
    write.strings = {{QStringLiteral("versionID"), *open->ascVersionID()}, {QStringLiteral("type"), Writer::rawValue(m_type)}};
    // The date is stored for a scheduled release only. For other types load finds no earliest
    // entry and keeps its own date.
    if (m_type == Writer::ReleaseType::scheduled)
        write.strings.insert(QStringLiteral("earliest"), isoText(m_date));
    if (m_phasedID)
        write.strings.insert(QStringLiteral("phasedID"), *m_phasedID);
    // Written even when false, so that load can tell switched off from never chosen.
    write.flags = {{QStringLiteral("phased"), m_phasedOn}};
    write.savedAt = m_app->services().clock ? m_app->services().clock->now() : QDateTime::currentDateTimeUtc();
    m_app->store()->stage(write, open);
    m_message = QStringLiteral("Release settings saved on this computer.");
    Q_EMIT stateChanged();
}

// The target is taken by value because the coroutine still needs it after suspending, when a
// temporary such as the one pause() passes would be gone.
QCoro::Task<> ReleaseCardModel::setPhasedState(QString target)
{
    if (!m_phasedID || !m_app)
        co_return;
    const QString sentence = target == QLatin1String("COMPLETE") ? QStringLiteral("Released to everyone.")
                             : target == QLatin1String("PAUSED")  ? QStringLiteral("Paused.")
                                                                  : QStringLiteral("Resumed.");
    const QPointer<ReleaseCardModel> self(this);
    std::unique_ptr<ASCClient> client = m_app->connection() ? m_app->connection()->client() : nullptr;
    if (client) {
        m_working = true;
        m_error.reset();
        Q_EMIT stateChanged();
        // A slot on stateChanged may have deleted this object, so it is checked again before any
        // member is used.
        if (!self)
            co_return;
        Writer writer(*client, m_app->services().sleeper);
        const ASCResult<void> sent = co_await writer.updatePhasedReleaseState(*m_phasedID, target);
        if (!self)
            co_return;
        if (sent)
            m_message = sentence;
        else
            m_error = sent.error().errorDescription();
        m_working = false;
        Q_EMIT stateChanged();
        if (!self)
            co_return;
    }
    // Runs after a failure too, so the shown state comes from a new read and not from the
    // requested target. load leaves m_message and m_error alone, so the outcome stays visible.
    co_await load();
}
