/*
 * Works out the banner's visibility and texts on demand from the open listing's readiness and the
 * project's stored launch, caching neither. setApp subscribes to the application, and
 * followListing moves the row subscription whenever the listing is replaced. Each of these paths
 * ends in changed(), which makes QML read the properties again.
 */
#include "autopilot/LaunchWithNobiCardModel.h"

#include "app/AppModel.h"
#include "listing/ListingModel.h"
#include "listing/ListingReadiness.h"

#include "ProjectRecord.h"

#include <cmath>

LaunchWithNobiCardModel::LaunchWithNobiCardModel(QObject *parent) : QObject(parent) {}

void LaunchWithNobiCardModel::setApp(AppModel *app)
{
    if (m_app == app)
        return;
    // Without this the previous application would keep triggering updates here after being
    // replaced.
    if (m_app)
        disconnect(m_app, nullptr, this, nullptr);
    m_app = app;
    if (m_app) {
        connect(m_app, &AppModel::listingChanged, this, &LaunchWithNobiCardModel::followListing);
        connect(m_app, &AppModel::projectChanged, this, &LaunchWithNobiCardModel::changed);
        connect(m_app, &AppModel::projectDataChanged, this, &LaunchWithNobiCardModel::changed);
    }
    Q_EMIT appChanged();
    // A listing that is already open sends no listingChanged for this new connection, so it is
    // picked up by hand.
    followListing();
}

void LaunchWithNobiCardModel::followListing()
{
    // Also prevents a double connection when listingChanged arrives with the same listing still
    // open.
    if (m_listing)
        disconnect(m_listing, nullptr, this, nullptr);
    m_listing = m_app ? m_app->listing() : nullptr;
    // The readiness moves with every edit of the listing's rows.
    if (m_listing)
        connect(m_listing, &ListingModel::groupsChanged, this, &LaunchWithNobiCardModel::changed);
    Q_EMIT changed();
}

std::optional<AutopilotSettings> LaunchWithNobiCardModel::stored() const
{
    ListingModel *listing = m_app ? m_app->listing() : nullptr;
    ProjectRecord *project = listing ? listing->project() : nullptr;
    if (!project)
        return std::nullopt;
    const std::optional<QByteArray> data = project->autopilotData();
    return data ? AutopilotSettings::fromJson(*data) : std::nullopt;
}

std::optional<int> LaunchWithNobiCardModel::readiness() const
{
    ListingModel *listing = m_app ? m_app->listing() : nullptr;
    if (!listing)
        return std::nullopt;
    // Rounding comes before the cut-off in shown(): a fraction of 0.496 becomes 50, which no
    // longer counts as below half.
    return int(std::round(ListingReadiness{listing->statuses()}.fraction() * 100));
}

bool LaunchWithNobiCardModel::shown() const
{
    const std::optional<int> ready = readiness();
    if (!ready)
        return false;
    // The pushed test comes before the readiness test, so a pushed launch hides the banner even at
    // 10 percent.
    const std::optional<AutopilotSettings> launch = stored();
    if (launch && launch->pushed)
        return false;
    if (*ready < 50)
        return true;
    // At 50 percent or more, only a launch that already has a session keeps the banner up.
    return launch && launch->sessionID;
}

QString LaunchWithNobiCardModel::title() const
{
    const std::optional<AutopilotSettings> launch = stored();
    return launch && launch->built ? QStringLiteral("✦ Your launch is drafted. Review and push it.")
                                   : QStringLiteral("✦ Starting from nothing? Launch with Nobi");
}

QString LaunchWithNobiCardModel::detail()
{
    return QStringLiteral("Describe the app once. Nobi drafts the listing, screenshots, products and App Store settings; "
                          "you review, then push once.");
}

QString LaunchWithNobiCardModel::buttonTitle() const
{
    // The built test must come first, since a built launch may also hold a session and would
    // otherwise offer to resume.
    const std::optional<AutopilotSettings> launch = stored();
    if (launch && launch->built)
        return QStringLiteral("Review launch →");
    if (launch && launch->sessionID)
        return QStringLiteral("Resume →");
    return QStringLiteral("Start");
}

void LaunchWithNobiCardModel::open()
{
    if (m_app)
        m_app->setFlow(AssistantFlow::autopilot);
}
