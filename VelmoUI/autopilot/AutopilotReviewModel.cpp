/*
 * Turns the open project and the launch's settings into the texts, rows and thumbnails of the
 * review page. Nothing is cached: each getter computes its value on demand, and one changed()
 * signal, fed by the application, the thumbnail cache and the launch, makes the view read them all
 * again. Most getters go through project(), whose null result gives empty content. The ways
 * forward are navigation and the delayed setup.
 */
#include "autopilot/AutopilotReviewModel.h"

#include "Clock.h"
#include "Devices.h"
#include "ProductPlan.h"
#include "ProjectRecord.h"
#include "ProjectStore.h"
#include "ScreenshotRecord.h"
#include "app/AppModel.h"
#include "app/ConnectionLink.h"
#include "audit/Scorecard.h"
#include "app/FollowApp.h"
#include "autopilot/AutopilotModel.h"
#include "listing/FieldCatalog.h"
#include "screenshots/ScreenshotThumbnails.h"
#include "text/Phrase.h"

#include <QCoroTask>

#include <algorithm>

namespace {

// Decodes the stored plan on each call, so the product getters follow the project's data. No
// project or no stored plan gives an empty optional.
std::optional<PlanResult> storedPlan(const ProjectRecord *project)
{
    if (!project || !project->commercePlanData())
        return std::nullopt;
    return PlanResult::fromStored(*project->commercePlanData());
}

// The pointer is taken by value so that it is copied into the coroutine frame and survives the
// caller's return. It is tested before the pause and again after it, as the application model may
// be gone by then. Without a sleeper the setup is raised at once.
QCoro::Task<> raiseSetupLater(QPointer<AppModel> app)
{
    Sleeper *sleeper = app ? app->services().sleeper : nullptr;
    if (sleeper)
        co_await sleeper->sleep(0.4);
    if (app)
        app->setShowAppStoreSetup(true);
}

} // namespace

AutopilotReviewModel::AutopilotReviewModel(QObject *parent) : QObject(parent) {}

void AutopilotReviewModel::setApp(AppModel *app)
{
    // Returning here when followSource reports false avoids connecting the thumbnail signal again
    // for an application that is already followed.
    if (!followSource(m_app, app, this, &AutopilotReviewModel::changed,
                      {&AppModel::projectChanged, &AppModel::projectDataChanged, &AppModel::listingChanged}))
        return;
    // Thumbnails can arrive after the page is shown. Each load triggers a new read, in which
    // shots() replaces the plain fill with the image.
    if (ThumbnailCache *thumbnails = app ? app->thumbnails() : nullptr)
        connect(thumbnails, &ThumbnailCache::loaded, this, &AutopilotReviewModel::changed);
    Q_EMIT changed();
}

QObject *AutopilotReviewModel::pilot() const { return m_pilot; }

void AutopilotReviewModel::setPilot(QObject *pilot)
{
    // Only the settings are followed, since settingsLines() is the one getter that reads the
    // launch.
    if (followSource(m_pilot, qobject_cast<AutopilotModel *>(pilot), this, &AutopilotReviewModel::changed,
                     {&AutopilotModel::settingsChanged}))
        Q_EMIT changed();
}

ProjectRecord *AutopilotReviewModel::project() const
{
    // Gives a project only when the listing and the store exist as well. The getters below rely on
    // this and use m_app and its store without testing them again.
    return m_app && m_app->listing() && m_app->store() ? m_app->project() : nullptr;
}

QString AutopilotReviewModel::scoreLine() const
{
    ProjectRecord *record = project();
    if (!record)
        return {};
    const Scorecard card = m_app->scorecard(record);
    return QStringLiteral("Score ") + QString::number(card.score()) + QStringLiteral(" · ") +
           QString::number(card.blockers().size()) + QStringLiteral(" blocking");
}

QString AutopilotReviewModel::listingTitle() const
{
    const ProjectRecord *record = project();
    return QStringLiteral("Listing · ") + (record ? record->primaryLocale() : QString());
}

QList<AutopilotFieldRow> AutopilotReviewModel::fieldRows() const
{
    ProjectRecord *record = project();
    if (!record)
        return {};
    QList<AutopilotFieldRow> rows;
    // The order of this list is the order of the rows. The description is left out because it has
    // its own property.
    for (const ListingFieldKey key : {ListingFieldKey::name, ListingFieldKey::subtitle, ListingFieldKey::keywords,
                                      ListingFieldKey::promotionalText}) {
        rows.append(AutopilotFieldRow{.label = FieldCatalog::spec(key).label,
                     .value = m_app->store()->value(record, key, record->primaryLocale())});
    }
    return rows;
}

QString AutopilotReviewModel::description() const
{
    ProjectRecord *record = project();
    return record ? m_app->store()->value(record, ListingFieldKey::description, record->primaryLocale()) : QString();
}

QString AutopilotReviewModel::screenshotsTitle() const
{
    ProjectRecord *record = project();
    int index = 0;
    if (record) {
        const QList<DeviceFamily> families = projectDevices(*record).families;
        // The first device family names the platform, and index 0 stands in when there is no
        // project or no family.
        index = families.isEmpty() ? 0 : int(families.first());
    }
    return QStringLiteral("Screenshots · ") + Autopilot::platform(index).name;
}

QList<ScreenshotRecord *> AutopilotReviewModel::newScreenshots() const
{
    ProjectRecord *record = project();
    if (!record)
        return {};
    QList<ScreenshotRecord *> shots;
    for (ScreenshotRecord *shot : record->screenshots()) {
        if (shot->isLocalOnly() && shot->localeCode() == record->primaryLocale())
            shots.append(shot);
    }
    // A stable sort, so shots with equal order values keep the sequence in which the project lists
    // them and do not swap places between reads.
    std::stable_sort(shots.begin(), shots.end(),
                     [](const ScreenshotRecord *a, const ScreenshotRecord *b) { return a->order() < b->order(); });
    return shots;
}

QList<AutopilotShot> AutopilotReviewModel::shots() const
{
    ThumbnailCache *thumbnails = m_app ? m_app->thumbnails() : nullptr;
    QList<AutopilotShot> out;
    // mid() copes with short lists: eight new shots give the first five, two give both.
    for (ScreenshotRecord *shot : newScreenshots().mid(0, shownShots)) {
        AutopilotShot row;
        const std::optional<QString> key = ScreenshotThumbnails::thumbnailKey(*shot);
        if (thumbnails && key)
            row.image = thumbnails->image(key);
        // The loaded image decides the proportion, then the recorded size, and with neither the
        // default of the row stays. The qreal cast matters: a 300 by 600 image gives 0.5, where
        // integer division would give 0. The size test keeps a zero height from being divided by.
        if (!row.image.isNull())
            row.aspect = qreal(row.image.width()) / row.image.height();
        else if (shot->width() > 0 && shot->height() > 0)
            row.aspect = qreal(shot->width()) / qreal(shot->height());
        out.append(row);
    }
    return out;
}

bool AutopilotReviewModel::showsProducts() const
{
    const std::optional<PlanResult> plan = storedPlan(project());
    // A plan without products counts as nothing to show, though productsSummary() still returns
    // its summary.
    return plan && !plan->products.isEmpty();
}

QString AutopilotReviewModel::productsSummary() const
{
    const std::optional<PlanResult> plan = storedPlan(project());
    return plan ? plan->summary : QString();
}

QStringList AutopilotReviewModel::newProductLines() const
{
    const std::optional<PlanResult> plan = storedPlan(project());
    QStringList lines;
    if (!plan)
        return lines;
    for (const PlanResult::Product &product : plan->products) {
        // Kept products are skipped here and listed by keptProductLines(), so a product appears in
        // exactly one of the two lists.
        if (product.keepExisting)
            continue;
        // The offer brings its own separator, so a product without one leaves no empty gap: "•
        // New: Pro · $4.99 · pro.monthly", or "• New: Pro · $4.99 · 1 week free · pro.monthly"
        // with one.
        const QString offer = product.introOffer.isEmpty() ? QString() : QStringLiteral(" · ") + product.introOffer;
        lines.append(QStringLiteral("• New: ") + product.displayName + QStringLiteral(" · ") + product.suggestedPrice +
                     offer + QStringLiteral(" · ") + product.productID);
    }
    return lines;
}

QStringList AutopilotReviewModel::keptProductLines() const
{
    const std::optional<PlanResult> plan = storedPlan(project());
    QStringList lines;
    if (!plan)
        return lines;
    for (const PlanResult::Product &product : plan->products) {
        if (product.keepExisting)
            lines.append(QStringLiteral("• Keeps: ") + product.displayName + QStringLiteral(" · ") + product.productID +
                         QStringLiteral(" · already in App Store Connect, price unchanged"));
    }
    return lines;
}

QStringList AutopilotReviewModel::settingsLines() const
{
    // Before a launch is set, the lines describe default settings rather than being empty.
    const AutopilotSettings settings = m_pilot ? m_pilot->settings() : AutopilotSettings{};
    // Counts the answers other than "NONE". Levels of NONE, NONE and one other value give 1, and
    // flags of true, false, true give 2 below.
    const auto marked = std::count_if(settings.ageLevels.cbegin(), settings.ageLevels.cend(),
                                      [](const QString &level) { return level != QLatin1String("NONE"); });
    const auto flagged = std::count(settings.ageFlags.cbegin(), settings.ageFlags.cend(), true);
    return {QStringLiteral("Age rating: ") + Phrase::counted(marked, u"content item") + QStringLiteral(" marked; ") +
                Phrase::counted(flagged, u"feature") + QStringLiteral(" flagged"),
            QStringLiteral("Content rights: ") +
                (settings.thirdPartyContent ? QStringLiteral("uses third-party content") : QStringLiteral("none")),
            QStringLiteral("Countries: ") +
                (settings.allCountries ? QStringLiteral("all, plus new ones automatically") : QStringLiteral("unchanged")),
            QStringLiteral("Release: ") + (settings.releaseType == QLatin1String("MANUAL")
                                               ? QStringLiteral("you release it")
                                               : QStringLiteral("automatically after approval"))};
}

bool AutopilotReviewModel::canPush() const
{
    const ConnectionLink *connection = m_app ? m_app->connection() : nullptr;
    // Stricter than inAppStoreConnect(), which tells only whether the project is tied to an app
    // there; a push also needs a live connection.
    return connection && connection->isConnected() && inAppStoreConnect();
}

bool AutopilotReviewModel::inAppStoreConnect() const
{
    const ProjectRecord *record = project();
    return record && record->ascAppID().has_value();
}

void AutopilotReviewModel::show(const QString &screen)
{
    if (!m_app)
        return;
    // An unknown name matches no branch and leaves the current screen as it is.
    if (screen == QLatin1String("listing"))
        m_app->navigate(Sections::Screen::listing);
    else if (screen == QLatin1String("screenshots"))
        m_app->navigate(Sections::Screen::screenshots);
    else if (screen == QLatin1String("inAppPurchases"))
        m_app->navigate(Sections::Screen::inAppPurchases);
}

void AutopilotReviewModel::startAppStoreSetup()
{
    // The returned task is dropped on purpose: a QCoro task runs on without its handle, so the
    // pause goes on even if this model is destroyed with its view.
    raiseSetupLater(m_app);
}
