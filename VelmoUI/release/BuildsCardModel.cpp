/*
 * Lists the builds of the open project's app and attaches one of them to its version. A project
 * switch leads through projectMayHaveChanged to load, which fills m_builds; rows and emptyLine
 * then derive their output from that list on each read. Attaching goes through a local
 * UpdatesModel and ends in a fresh load. Coroutines check a QPointer to the model after each
 * suspension and after signals that more code follows, since either may end the model's life.
 */
#include "release/BuildsCardModel.h"

#include "app/AppModel.h"
#include "app/LocaleNames.h"
#include "release/ReleaseRules.h"
#include "release/UpdatesModel.h"

#include "Clock.h"
#include "ProjectRecord.h"

#include <QLocale>

// Every awaited call is started in a statement of its own first: GCC 12 mishandles some
// temporaries of the call that live across a suspension.

BuildsCardModel::BuildsCardModel(QObject *parent) : QObject(parent) {}

// Goes through setApp so the connections are made and a project that is already open is loaded at
// once.
BuildsCardModel::BuildsCardModel(AppModel *app, QObject *parent) : QObject(parent)
{
    setApp(app);
}

// Drops the old app's connections before taking the new one, so a former app can no longer trigger
// loads here.
void BuildsCardModel::setApp(AppModel *app)
{
    if (m_app == app)
        return;
    for (const QMetaObject::Connection &link : std::as_const(m_links))
        disconnect(link);
    m_links.clear();
    m_app = app;
    if (m_app) {
        m_links << connect(m_app, &AppModel::projectChanged, this, &BuildsCardModel::projectMayHaveChanged);
        // Edits inside the project only refresh the bindings; they start no new listing.
        m_links << connect(m_app, &AppModel::projectDataChanged, this, &BuildsCardModel::changed);
    }
    Q_EMIT appChanged();
    projectMayHaveChanged();
}

// Starts a load only when the project's id differs from the remembered one, so repeated signals
// for one project cost no request. Without a usable project the id is remembered as empty, and
// opening the same project again therefore loads again.
void BuildsCardModel::projectMayHaveChanged()
{
    Q_EMIT changed();
    const ProjectRecord *open = project();
    const QString id = open ? open->id().toString() : QString();
    if (id == m_projectID)
        return;
    m_projectID = id;
    if (open)
        load();
}

// Gives the open project only if the app has a listing and the project has an App Store Connect
// app id; the card is shown and filled on this one condition.
ProjectRecord *BuildsCardModel::project() const
{
    if (!m_app || !m_app->listing())
        return nullptr;
    ProjectRecord *open = m_app->project();
    return open && open->ascAppID() ? open : nullptr;
}

bool BuildsCardModel::isShown() const
{
    return project() != nullptr;
}

QList<BuildRow> BuildsCardModel::rows() const
{
    const ProjectRecord *open = project();
    if (!open || !m_builds)
        return {};
    QList<BuildRow> rows;
    // `processing` is not set here and stays false; on the card the badge tells that state.
    for (const Writer::BuildInfo &build : m_builds->mid(0, rowsShown)) {
        const ReleaseRules::BuildBadge badge = ReleaseRules::buildBadge(build);
        rows.append(BuildRow{
            .id = build.id,
            .title = ReleaseRules::buildTitle(build),
            .uploaded = build.uploaded ? LocaleNames::mediumDateTime(*build.uploaded) : QString(),
            .badge = badge.text,
            .badgeRole = badge.role,
            .attachable = ReleaseRules::isAttachable(build, *open),
            .attachTitle = m_working == build.id ? QStringLiteral("Attaching…")
                                                 : QStringLiteral("Attach to ") + open->version(),
        });
    }
    return rows;
}

QString BuildsCardModel::emptyLine() const
{
    // An unset list means nothing has been listed yet, which must not read as having no builds.
    if (!m_builds || !m_builds->isEmpty())
        return {};
    return QStringLiteral("No builds uploaded yet. Archive in Xcode and choose Distribute App → App Store Connect.");
}

QString BuildsCardModel::reloadTitle() const
{
    return m_loading ? QStringLiteral("Loading…") : QStringLiteral("↻ Reload");
}

QCoro::Task<> BuildsCardModel::load()
{
    if (!m_app)
        co_return;
    const QPointer<BuildsCardModel> self(this);
    m_loading = true;
    Q_EMIT changed();
    if (!self)
        co_return;
    // Lives in the coroutine's frame, so it stays valid while the listing is awaited.
    UpdatesModel updates(m_app);
    auto listing = updates.recentBuilds();
    const Expected<QList<Writer::BuildInfo>, UpdatesModel::VersionError> listed = co_await listing;
    if (!self)
        co_return;
    if (listed) {
        m_builds = listed.value();
        m_error.reset();
    } else {
        // The earlier list is kept, so a failed reload leaves the rows in place beside the error.
        m_error = listed.error().message;
    }
    m_loading = false;
    Q_EMIT changed();
}

QCoro::Task<> BuildsCardModel::attach(QString buildID)
{
    // A set m_working turns away a second attach while one is under way.
    if (!m_app || m_working || !m_builds)
        co_return;
    // A copy, because a load finishing meanwhile may replace m_builds. The whole list is searched,
    // not just the rows shown.
    std::optional<Writer::BuildInfo> build;
    for (const Writer::BuildInfo &b : std::as_const(*m_builds)) {
        if (b.id == buildID)
            build = b;
    }
    if (!build)
        co_return;
    const QPointer<BuildsCardModel> self(this);
    m_working = buildID;
    Q_EMIT changed();
    if (!self)
        co_return;
    UpdatesModel updates(m_app);
    auto attaching = updates.attachBuild(Writer::BuildInfo{.id = build->id, .number = build->number, .uploaded = build->uploaded});
    const std::optional<QString> failure = co_await attaching;
    if (!self)
        co_return;
    m_error = failure;
    m_working.reset();
    Q_EMIT changed();
    if (!self)
        co_return;
    // Listed again so the badges and attach buttons reflect what the attach changed.
    auto reloading = load();
    co_await reloading;
}
