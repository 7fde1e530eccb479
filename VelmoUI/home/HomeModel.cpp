/*
 * Turns the application model's projects into the cards, counts and texts the home page shows, and
 * passes the page's actions back. Cards come in two layers: buildCards does the costly work and
 * its result is kept in m_cards, then cards() lays the connection's present state over a copy.
 * Changes arrive at follow(), which compares against the last announced cards and count and
 * signals only a difference. Relative times move separately, through a single-shot timer and
 * followClock.
 */
#include "home/HomeModel.h"

#include "app/AppModel.h"
#include "app/ConnectionModel.h"
#include "app/LocaleNames.h"
#include "code/CodeModel.h"

#include "CodeLink.h"
#include "HexColor.h"
#include "ModelContext.h"
#include "ProjectRecord.h"
#include "ProjectStore.h"

#include <QCoroTask>
#include <QHash>
#include <QImage>
#include <QLocale>
#include <QTimer>

HomeModel::HomeModel(QObject *parent)
    : QObject(parent)
    , m_tick(new QTimer(this))
{
    // Set for the next moment a card's relative time changes; stopped while nothing shown has one.
    m_tick->setSingleShot(true);
    connect(m_tick, &QTimer::timeout, this, &HomeModel::followClock);
}

HomeModel::HomeModel(AppModel *app, QObject *parent)
    : HomeModel(parent)
{
    // The delegated constructor has finished by now, so m_tick exists when setApp reaches
    // scheduleTick.
    setApp(app);
}

void HomeModel::setApp(AppModel *app)
{
    if (m_app == app)
        return;
    m_app = app;
    // These steps need the new m_app in place, and the old cards must be dropped before cards() is
    // read below.
    watch();
    forget();
    scheduleTick();
    // The signals below go out unconditionally, so this only sets the baseline that the next
    // follow() compares against.
    if (m_shown.follows()) {
        m_announcedCards = cards();
        m_announcedInReview = inReviewCount();
    }
    Q_EMIT appChanged();
    Q_EMIT cardsChanged();
    Q_EMIT connectionChanged();
}

void HomeModel::watch()
{
    // Without dropping the former connections, a replaced application model would go on triggering
    // follow().
    for (const QMetaObject::Connection &c : std::as_const(m_watches))
        disconnect(c);
    m_watches.clear();
    if (!m_app)
        return;
    // Every save sends both; the projects are read once for it.
    m_watches << connect(m_app, &AppModel::projectsChanged, this, &HomeModel::follow);
    m_watches << connect(m_app, &AppModel::projectDataChanged, this, &HomeModel::follow);
    // Only a ConnectionModel has these signals; with another kind of link the cards change on
    // project signals alone.
    if (auto *connection = dynamic_cast<ConnectionModel *>(m_app->connection())) {
        // connectionChanged goes out even while the page is hidden; follow() holds back the card
        // signals in that case.
        m_watches << connect(connection, &ConnectionModel::isConnectedChanged, this, [this] {
            Q_EMIT connectionChanged();
            forget();
            follow();
        });
        m_watches << connect(connection, &ConnectionModel::importingAppIDChanged, this, [this] {
            forget();
            follow();
        });
    }
}

void HomeModel::setActive(bool active)
{
    m_shown.setActive(active, [this] { Q_EMIT activeChanged(); }, [this] { follow(); });
    // Hiding the page stops the timer here, and showing it sets the timer again.
    scheduleTick();
}

void HomeModel::followClock()
{
    // Returning here leaves the single-shot timer unset; setActive sets it again when the page is
    // shown.
    if (!m_shown.follows())
        return;
    if (QStringList now = metaLines(); now != m_announcedMetaLines) {
        m_announcedMetaLines = std::move(now);
        Q_EMIT metaLinesChanged();
    }
    // Needed even when no line changed, because the timer fires once per start.
    scheduleTick();
}

void HomeModel::scheduleTick()
{
    std::optional<qint64> soonest;
    if (m_shown.active() && m_app) {
        const QDateTime now = m_app->clock()->now();
        for (ProjectRecord *project : projects()) {
            if (const std::optional<QDateTime> imported = project->lastImportedAt()) {
                const qint64 in = LocaleNames::relativeDateChangesIn(*imported, now);
                // The first wait found becomes the starting minimum: waits of 40000 and then 3000
                // ms leave 3000.
                soonest = std::min(soonest.value_or(in), in);
            }
        }
    }
    if (!soonest) {
        m_tick->stop();
        return;
    }
    // A day at most: the clock may have jumped meanwhile (a sleep), and a timer holds an int.
    constexpr qint64 longest = 24 * 3600 * 1000;
    // Starting a running timer replaces its earlier wait. A wait of three days, 259200000 ms, is
    // cut to 86400000; followClock then finds the lines unchanged and schedules the remainder.
    m_tick->start(int(std::min(*soonest, longest)));
}

QStringList HomeModel::metaLines() const
{
    QStringList lines;
    const QList<ProjectCardValue> shown = cards();
    if (!m_app)
        return lines;
    const QDateTime now = m_app->clock()->now();
    QHash<QUuid, ProjectRecord *> byID;
    for (ProjectRecord *project : projects())
        byID.insert(project->id(), project);
    for (const ProjectCardValue &value : shown) {
        ProjectRecord *project = byID.value(value.id);
        // The date and the clock are read afresh while the blocking count comes from the card. A
        // card without a project keeps its built line, so that the list stays in step with the
        // cards, index by index.
        lines.append(project ? ProjectCards::metaLine(value.blocking, project->lastImportedAt(), now,
                                                      !value.refreshNote.isEmpty())
                             : value.metaLine);
    }
    return lines;
}

void HomeModel::follow()
{
    // The announced values stay untouched while the page is hidden, so the first follow()
    // afterwards still sees what changed in between.
    if (!m_shown.follows())
        return;
    const QList<ProjectCardValue> now = cards();
    const int inReview = inReviewCount();
    // The count is compared on its own because a sample's pill hides its version state, while
    // isInReview still counts it; the number can move with every card equal.
    if (now == m_announcedCards && inReview == m_announcedInReview)
        return;
    // Stored before the signal, so a handler that leads back into follow() finds nothing new and
    // does not signal again.
    m_announcedCards = now;
    m_announcedInReview = inReview;
    Q_EMIT cardsChanged();
    // A card added, removed or freshly imported also changes the meta lines and the time of the
    // next tick.
    followClock();
}

const QList<ProjectCardValue> &HomeModel::currentCards() const
{
    // The reference is into the cache, so finish reading or copy it before anything calls
    // forget().
    return m_cards.value(m_app ? m_app->store() : nullptr, nullptr, [this] { return buildCards(); });
}

QString HomeModel::dateLine() const
{
    // The date is that of the local day: 23:30 UTC on 14 December reads "15 Dec" one hour east of
    // UTC. Without a clock from the application the system time is used.
    const QDateTime now = m_app && m_app->clock() ? m_app->clock()->now() : QDateTime::currentDateTime();
    return QStringLiteral("All apps \u00B7 ")
        + QLocale(QLocale::English, QLocale::UnitedKingdom).toString(now.toLocalTime().date(), QStringLiteral("d MMM yyyy"));
}

QList<ProjectRecord *> HomeModel::projects() const
{
    return m_app ? m_app->projects() : QList<ProjectRecord *>();
}

ProjectRecord *HomeModel::projectWithID(const QString &id) const
{
    // Text that is not a UUID becomes the null UUID, which can match only a project whose own id
    // is null.
    const QUuid uuid(id);
    for (ProjectRecord *project : projects()) {
        if (project->id() == uuid)
            return project;
    }
    return nullptr;
}

QList<ProjectCardValue> HomeModel::cards() const
{
    // What the connection says is read as it stands; the rest once per save.
    QList<ProjectCardValue> cards = currentCards();
    ConnectionLink *connection = m_app ? m_app->connection() : nullptr;
    // Without a connection the cards keep their defaults: not importing, no refresh shown and no
    // refresh note.
    if (!connection)
        return cards;
    QHash<QUuid, ProjectRecord *> byID;
    for (ProjectRecord *project : projects())
        byID.insert(project->id(), project);
    for (ProjectCardValue &value : cards) {
        ProjectRecord *project = byID.value(value.id);
        if (!project)
            continue;
        value.importing = connection->isImporting(project);
        value.refreshNote = connection->refreshFailure(project);
        value.showsRefresh = project->ascAppID().has_value();
        // Relies on the two flags set just above. A linked project that is importing has
        // showsRefresh true but canRefresh false.
        value.canRefresh = value.showsRefresh && connection->isConnected() && !value.importing;
    }
    return cards;
}

QList<ProjectCardValue> HomeModel::buildCards() const
{
    QList<ProjectCardValue> cards;
    if (!m_app || !m_app->store())
        return cards;
    ProjectStore &store = *m_app->store();
    const QDateTime now = m_app->clock()->now();
    for (ProjectRecord *project : projects()) {
        // Worked out once per project, and used for the score, the readiness findings and the
        // blocking count.
        const Scorecard card = m_app->scorecard(project);
        ProjectCardValue value;
        value.id = project->id();
        value.name = project->name();
        value.initial = project->name().left(1).toUpper();
        value.colorHex = project->colorHex();
        value.color = Color::hex(project->colorHex());
        if (const std::optional<QByteArray> icon = iconData(*project)) {
            // Set before decoding is tried: bytes that are no readable image leave hasIconData
            // true and iconSource empty. The decoded image is only a test; the URL carries the
            // original bytes.
            value.hasIconData = true;
            if (!QImage::fromData(*icon).isNull())
                value.iconSource = QStringLiteral("data:image;base64,") + QString::fromLatin1(icon->toBase64());
        }
        value.subtitle = project->platform() + u' ' + project->version() + QStringLiteral(" \u00B7 ")
            + project->primaryLocale();
        value.pill = ProjectCards::statePill(*project);
        value.score = card.score();
        value.readiness = ProjectCards::readiness(store, project, m_app->knownURLHealth(), card.findings);
        value.hasSearchData = ProjectCards::hasSearchData(store, project);
        value.blocking = int(card.blockers().size());
        // Fixed at the time of building and without a refresh failure; metaLines() supplies the
        // line that follows both.
        value.metaLine = ProjectCards::metaLine(value.blocking, project->lastImportedAt(), now);
        value.folderNote = ProjectCards::folderNote(*project).value_or(QString());
        // Gives, for example, "Notes, score 82, 75% ready".
        value.accessibleName = value.name + QStringLiteral(", score ") + QString::number(value.score)
            + QStringLiteral(", ") + QString::number(value.readiness) + QStringLiteral("% ready");
        cards.append(value);
    }
    return cards;
}

int HomeModel::appCount() const
{
    return int(projects().size());
}

QString HomeModel::appLabel() const
{
    return appCount() == 1 ? QStringLiteral("app") : QStringLiteral("apps");
}

int HomeModel::inReviewCount() const
{
    int count = 0;
    // Reads the records directly, so counting does not need the cards to be built.
    for (ProjectRecord *project : projects())
        count += ProjectCards::isInReview(*project) ? 1 : 0;
    return count;
}

int HomeModel::blockingCount() const
{
    int count = 0;
    // Sums the kept cards, which spares a new scorecard per project: cards with 2, 0 and 3
    // blockers give 5.
    for (const ProjectCardValue &card : currentCards())
        count += card.blocking;
    return count;
}

bool HomeModel::available() const
{
    return m_app && m_app->store();
}

bool HomeModel::hasConnection() const
{
    return m_app && m_app->connection() && m_app->connection()->isConnected();
}

QString HomeModel::importSubtitle() const
{
    return hasConnection() ? QStringLiteral("Your apps, with everything already live")
                           : QStringLiteral("Connect a Team Key first");
}

Confirmation HomeModel::removeConfirmation() const
{
    // m_removing also turns null by itself when the record is destroyed, and the confirmation is
    // then empty.
    if (!m_removing)
        return {};
    return Confirmation{
        .title = QStringLiteral("Remove ") + m_removing->name() + QStringLiteral(" from Velmo?"),
        .message = QStringLiteral(
            "Deletes the local project, history and downloaded media. Nothing changes in App Store Connect."),
        .confirmTitle = QStringLiteral("Remove from this computer"),
        .destructive = true,
    };
}

void HomeModel::startNewProject()
{
    if (m_app)
        m_app->setShowNewProject(true);
}

void HomeModel::startCodeImport()
{
    if (m_app)
        CodeModel(m_app).startCodeImport();
}

void HomeModel::importFromAppStoreConnect()
{
    if (!m_app)
        return;
    // The step is chosen before the sheet is shown, so it opens there. With another kind of link
    // the sheet is shown without a step being set.
    if (auto *connection = dynamic_cast<ConnectionModel *>(m_app->connection()))
        connection->setStep(connection->isConnected() ? ConnectionModel::Step::test
                                                      : ConnectionModel::Step::createKey);
    m_app->setShowConnect(true);
}

void HomeModel::exploreSample()
{
    if (m_app)
        m_app->addSampleProject();
}

void HomeModel::openProject(const QString &id)
{
    ProjectRecord *project = projectWithID(id);
    if (!project)
        return;
    // m_app needs no check of its own: without it projects() is empty and no project would have
    // been found.
    m_app->openProject(project);
    m_app->setScreen(Screen::audit);
}

void HomeModel::refreshProject(const QString &id)
{
    ProjectRecord *project = projectWithID(id);
    ConnectionLink *connection = m_app ? m_app->connection() : nullptr;
    // Repeats the conditions behind canRefresh, since the connection may have changed after the
    // page last read the card.
    if (!project || !connection || !project->ascAppID() || !connection->isConnected()
        || connection->isImporting(project))
        return;
    connection->reimport(project);
    forget();
    // Compares at once, so a card whose importing state changed is announced without waiting for a
    // connection signal.
    follow();
}

void HomeModel::askToRemove(const QString &id)
{
    ProjectRecord *project = projectWithID(id);
    if (!project)
        return;
    // Only remembers the project; a second request replaces the first, and deletion waits for
    // confirmRemove.
    m_removing = project;
    Q_EMIT removingChanged();
}

void HomeModel::confirmRemove()
{
    if (m_removing && m_app)
        m_app->deleteProject(m_removing);
    // Runs even when nothing was deleted, so the confirmation closes in either case.
    cancelRemove();
}

void HomeModel::cancelRemove()
{
    m_removing = nullptr;
    Q_EMIT removingChanged();
}

QCoro::Task<> HomeModel::fetchMissingIcons()
{
    // This object can be destroyed during a wait, so whatever the loop uses is copied into the
    // coroutine's locals and no member is touched after the first co_await. A fetch set meanwhile
    // takes effect from the next pass.
    const QPointer<HomeModel> self = this;
    const QPointer<AppModel> app = m_app;
    const IconFetch fetch = m_fetchIcon;
    QList<QPointer<ProjectRecord>> list;
    for (ProjectRecord *project : projects())
        list.append(project);
    for (const QPointer<ProjectRecord> &project : std::as_const(list)) {
        // The page going away ends the pass; a project removed meanwhile is skipped.
        if (!self || !app)
            co_return;
        // The pointer covers a record already destroyed, isDeleted() one that still exists but was
        // removed.
        if (!project || project->isDeleted() || !project->ascAppID() || project->storeIconData())
            continue;
        if (fetch) {
            auto fetching = fetch(project);
            co_await fetching;
        } else {
            auto fetching = app->fetchAppIcon(project);
            co_await fetching;
        }
    }
}

void HomeModel::startIconFetch()
{
    // The returned task is dropped on purpose: a QCoro task starts at once and runs on without its
    // handle.
    fetchMissingIcons();
}
