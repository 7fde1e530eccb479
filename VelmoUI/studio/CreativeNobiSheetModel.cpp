/*
 * Keeps the state behind a sheet that turns app screenshots into header and search-results
 * artwork, and runs its two network jobs as coroutines on that state. Screens and feedback go into
 * a design request; a successful reply is appended as a new round, and one look of the last round
 * is the chosen one. That look is drawn afresh for each placement, either into files in a folder
 * or for upload. An upload has to be asked for and confirmed first, as askUpload() only fills
 * m_confirm and confirmUpload() starts the run. Signal handlers may destroy the sheet, so both
 * coroutines check a QPointer to it after emitting and after waiting.
 */
#include "studio/CreativeNobiSheetModel.h"

#include "app/AppModel.h"
#include "app/AssistantLink.h"
#include "app/AuditPayload.h"
#include "app/ConnectionLink.h"
#include "listing/ListingModel.h"
#include "screenshots/ScreenshotThumbnails.h"
#include "studio/CreateWithNobiFlowModel.h"

#include "CreativeComposition.h"
#include "LocaleRecord.h"
#include "MediaVault.h"
#include "PaintableImage.h"
#include "NobiClient.h"
#include "ProjectRecord.h"
#include "ProjectStore.h"
#include "ScreenshotRecord.h"
#include "ShotRender.h"
#include "Writer.h"
#include "listing/ListingFieldKey.h"
#include "text/Text.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QImageReader>
#include <QSet>

#include <algorithm>

namespace {

// Screens travel as JPEG at most this long on their longer side.
using StudioShared::sentSide;
using StudioShared::sentQuality;
using StudioShared::previousLimit;

// The short word for a placement, used in button titles and, lowercased, in upload file names.
// Export file names choose their own longer word.
QString placementWord(CreativePlacement placement)
{
    return placement == CreativePlacement::header ? QStringLiteral("Header") : QStringLiteral("Search");
}

QString lowerTitle(CreativePlacement placement)
{
    return CreativePlacements::title(placement).toLower();
}

// Falls back to the first look when none is marked as recommended. An empty round also gives 0,
// which chosenLook() then turns away as out of range.
int recommendedIndex(const QList<CreativeDirection> &round)
{
    for (int i = 0; i < round.size(); ++i) {
        if (round.at(i).recommended)
            return i;
    }
    return 0;
}

} // namespace

CreativeNobiSheetModel::CreativeNobiSheetModel(QObject *parent)
    : QObject(parent)
    , m_reveal([](const QString &folder) { QDesktopServices::openUrl(QUrl::fromLocalFile(folder)); })
{
}

// Tries the raw screens first and turns to finished screenshots only when there are none. The
// designed flag tells the two sources apart and later goes into the design request. It stays true
// when the fallback finds nothing, so an empty list can come back with designed set.
CreativeNobiSheetModel::InitialScreens CreativeNobiSheetModel::initialScreens(AppModel *app)
{
    const QList<QImage> raw = CreateWithNobiFlowModel::loadScreens(app);
    if (!raw.isEmpty())
        return {.screens = raw.mid(0, maxScreens), .designed = false};

    InitialScreens finished{.screens = {}, .designed = true};
    ListingModel *listing = app ? app->listing() : nullptr;
    ProjectRecord *project = listing ? listing->project() : nullptr;
    // A project can only have come through a non-null app, so app needs no check of its own here.
    const MediaVault *vault = project ? app->vault() : nullptr;
    if (!vault)
        return finished;
    QHash<QString, QList<ScreenshotRecord *>> groups;
    for (ScreenshotRecord *shot : project->screenshots()) {
        // Screenshots marked for removal are left out, so they neither count towards a group's
        // size nor end up among the screens.
        if (shot->localeCode() == project->primaryLocale() && !shot->removeOnApply())
            groups[shot->displayType()].append(shot);
    }
    // The largest group; between equal ones the display type that comes first in the fixed order.
    QString chosen;
    for (const QString &type : ScreenshotThumbnails::sortedDisplayTypes(QSet<QString>(groups.keyBegin(), groups.keyEnd()))) {
        // Strictly greater keeps the earlier type on a tie: with sizes 3, 5 and 5 in sorted order,
        // the second type is chosen and the third doesn't displace it.
        if (chosen.isNull() || groups.value(type).size() > groups.value(chosen).size())
            chosen = type;
    }
    QList<ScreenshotRecord *> shots = groups.value(chosen);
    std::stable_sort(shots.begin(), shots.end(),
                     [](const ScreenshotRecord *a, const ScreenshotRecord *b) { return a->order() < b->order(); });
    for (const ScreenshotRecord *shot : shots) {
        // The limit counts decoded images, not records, so a screenshot without a file or with
        // unreadable data doesn't use up one of the six places.
        if (finished.screens.size() == maxScreens)
            break;
        if (!shot->originalPath())
            continue;
        const auto bytes = vault->read(*shot->originalPath());
        if (!bytes)
            continue;
        const QImage image = QImage::fromData(bytes.value());
        if (!image.isNull())
            finished.screens.append(image);
    }
    return finished;
}

QString CreativeNobiSheetModel::uploadFileName(CreativePlacement placement, const QString &locale)
{
    return QStringLiteral("nobi-") + placementWord(placement).toLower() + QLatin1Char('-') + locale
        + QStringLiteral(".png");
}

QString CreativeNobiSheetModel::exportFileName(const QString &projectName, CreativePlacement placement,
                                               const QString &locale)
{
    // The search word here is "SearchResults", unlike the "Search" of placementWord(), so a
    // project "A/B" gives "A-B-SearchResults-de-DE.png".
    const QString word = placement == CreativePlacement::header ? QStringLiteral("Header") : QStringLiteral("SearchResults");
    return QString(projectName).replace(QLatin1Char('/'), QLatin1Char('-')) + QLatin1Char('-') + word + QLatin1Char('-')
        + locale + QStringLiteral(".png");
}

AppModel *CreativeNobiSheetModel::app() const
{
    return m_app;
}

// Replaces the whole screen list, including screens added by hand, but leaves rounds, feedback and
// finished uploads as they are. The new values are stored before any signal goes out, so handlers
// read a consistent state.
void CreativeNobiSheetModel::setApp(AppModel *app)
{
    if (m_app == app)
        return;
    m_app = app;
    const InitialScreens initial = initialScreens(app);
    m_screens = initial.screens;
    m_designed = initial.designed;
    Q_EMIT appChanged();
    Q_EMIT screensChanged();
    Q_EMIT changed();
}

void CreativeNobiSheetModel::setLocale(const QString &locale)
{
    if (m_locale == locale)
        return;
    m_locale = locale;
    Q_EMIT localeChanged();
    Q_EMIT changed();
}

ProjectRecord *CreativeNobiSheetModel::project() const
{
    return m_app ? m_app->project() : nullptr;
}

QStringList CreativeNobiSheetModel::steps()
{
    return {QStringLiteral("Screenshots"), QStringLiteral("Three looks"), QStringLiteral("Upload")};
}

QStringList CreativeNobiSheetModel::guardrails()
{
    return {QStringLiteral("Your real screenshots stay visible"),
            QStringLiteral("No prices, URLs, awards or invented claims"),
            QStringLiteral("Drawn at Apple's exact sizes, no transparency"),
            QStringLiteral("Nothing uploads until you confirm")};
}

// The step follows from the stored results and isn't kept separately. A finished upload gives 2, a
// round without one gives 1, and a new round empties m_done, which takes the sheet from 2 back to
// 1.
int CreativeNobiSheetModel::step() const
{
    if (!m_done.isEmpty())
        return 2;
    return m_rounds.isEmpty() ? 0 : 1;
}

QString CreativeNobiSheetModel::mood() const
{
    // Checked first, so a request for further looks shows as scanning although earlier rounds
    // exist.
    if (m_running)
        return QStringLiteral("scan");
    return m_rounds.isEmpty() ? QStringLiteral("wave") : QStringLiteral("party");
}

// --- screens ---------------------------------------------------------------------------------------

void CreativeNobiSheetModel::setScreens(const QList<QImage> &screens)
{
    // Cutting the list here keeps the limit of maxScreens for callers that pass more. Both signals
    // are needed: canAddScreens and emptyNote listen to screensChanged, while canDesign listens to
    // changed.
    m_screens = screens.mid(0, maxScreens);
    Q_EMIT screensChanged();
    Q_EMIT changed();
}

QList<CreativeScreen> CreativeNobiSheetModel::screenImages() const
{
    QList<CreativeScreen> images;
    for (const QImage &screen : m_screens)
        images.append({.image = screen});
    return images;
}

void CreativeNobiSheetModel::setDesigned(bool designed)
{
    if (m_designed == designed)
        return;
    m_designed = designed;
    Q_EMIT screensChanged();
}

QString CreativeNobiSheetModel::emptyNote() const
{
    return m_screens.isEmpty() ? QStringLiteral("Add at least one screenshot of your app.") : QString();
}

void CreativeNobiSheetModel::removeScreen(int index)
{
    // The index comes from the view and may be out of date, so one outside the list is ignored.
    if (index < 0 || index >= m_screens.size())
        return;
    m_screens.removeAt(index);
    Q_EMIT screensChanged();
    Q_EMIT changed();
}

void CreativeNobiSheetModel::startAdding()
{
    m_adding = true;
    Q_EMIT changed();
}

void CreativeNobiSheetModel::addFiles(const QList<QUrl> &files)
{
    // With 4 screens present there is room for 2, so of 5 files only the first 2 are tried. A file
    // that can't be decoded still uses its place, and the third isn't read instead. The clamp to 0
    // matters because mid() takes a length of -1 as "up to the end".
    const qsizetype room = std::max<qsizetype>(0, maxScreens - m_screens.size());
    for (const QUrl &file : files.mid(0, room)) {
        QImageReader reader(file.isLocalFile() ? file.toLocalFile() : file.toString());
        // Applies the orientation stored in the file, so a rotated photo or capture comes in
        // upright.
        reader.setAutoTransform(true);
        const QImage image = PaintableImage::read(reader);
        if (!image.isNull())
            m_screens.append(image);
    }
    // Also emits changed, which canDesign needs after the list has grown; only screensChanged is
    // left to send here.
    addingClosed();
    Q_EMIT screensChanged();
}

void CreativeNobiSheetModel::addingClosed()
{
    m_adding = false;
    Q_EMIT changed();
}

// --- the design request ----------------------------------------------------------------------------

void CreativeNobiSheetModel::setFeedback(const QString &feedback)
{
    if (m_feedback == feedback)
        return;
    m_feedback = feedback;
    Q_EMIT feedbackChanged();
}

QString CreativeNobiSheetModel::designTitle() const
{
    return m_running ? QStringLiteral("Designing\u2026") : QStringLiteral("\u2726 Design three looks");
}

QString CreativeNobiSheetModel::newLooksTitle() const
{
    return m_running ? QStringLiteral("Designing\u2026") : QStringLiteral("New looks");
}

// Collects the names of all rounds, oldest first, and keeps just the newest previousLimit of them.
// They go into the next request along with the feedback.
QStringList CreativeNobiSheetModel::previousNames() const
{
    QStringList names;
    for (const QList<CreativeDirection> &round : m_rounds) {
        for (const CreativeDirection &look : round)
            names.append(look.name);
    }
    return names.size() > previousLimit ? names.mid(names.size() - previousLimit) : names;
}

// Builds the request from the current state without changing it. Without a listing, the app
// context and the description are left empty.
CreativeDirectionsInput CreativeNobiSheetModel::directionsInput() const
{
    ListingModel *listing = m_app ? m_app->listing() : nullptr;
    QStringList urls;
    for (const QImage &screen : m_screens) {
        // A screen that can't be encoded is skipped, so the request may carry fewer pictures than
        // the sheet shows.
        if (const std::optional<QString> url = AuditPayload::jpegDataURL(screen, sentSide, sentQuality))
            urls.append(*url);
    }
    // The description follows the listing's locale, which may differ from the sheet's.
    QString description;
    if (listing && m_app->store() && listing->project())
        description = m_app->store()->value(listing->project(), ListingFieldKey::description, listing->localeCode());
    return CreativeDirectionsInput(listing ? listing->nobiContext() : NobiAppContext{}, description, urls,
                                   m_designed ? QStringLiteral("designed") : QStringLiteral("ui"),
                                   Text::trimmed(m_feedback), previousNames());
}

// The returned task is dropped on purpose: a QCoro task starts at once and runs on without its
// handle. runLooks() sets m_running before it first waits, so a second call during a request ends
// at this check.
void CreativeNobiSheetModel::requestLooks()
{
    if (m_running)
        return;
    runLooks();
}

// Each early return comes before m_running is set, so a refused request leaves the sheet ready for
// another try. After that, every path on which the sheet still exists clears the flag and emits
// settled.
QCoro::Task<> CreativeNobiSheetModel::runLooks()
{
    if (!m_app)
        co_return;
    AssistantLink *assistant = m_app->services().assistant;
    if (!assistant || !assistant->hasSession()) {
        m_app->setShowSignIn(true);
        co_return;
    }
    if (!m_app->listing())
        co_return;
    const QPointer<CreativeNobiSheetModel> self(this);
    m_running = true;
    m_error.reset();
    Q_EMIT changed();
    if (!self)
        co_return;

    // Taken before the wait, so screens or feedback changed while the request runs don't alter
    // what was asked.
    CreativeDirectionsInput input = directionsInput();
    // The app may be gone by the time the reply arrives, so it is held weakly and checked before
    // it handles an error.
    const QPointer<AppModel> app = m_app;
    auto call = assistant->nobi().run<CreativeDirectionsResult>(QStringLiteral("creative_directions"), std::move(input),
                                                                NobiClient::newIdempotencyKey());
    const auto reply = co_await call;
    // A sheet closed while waiting keeps nothing.
    if (!self)
        co_return;
    if (!reply) {
        if (app)
            app->handleNobiError(reply.error());
        // Rounds, chosen look and feedback stay untouched on failure, so the same request can be
        // sent again.
        m_error = reply.error().sentence();
    } else {
        m_rounds.append(reply->result.directions);
        // The index counts within the round just appended, which is the one currentRound()
        // returns, so both have to change together.
        m_chosen = recommendedIndex(reply->result.directions);
        m_feedback.clear();
        // Finished uploads belong to the earlier looks; clearing them brings back the plain upload
        // titles and the step of choosing a look.
        m_done.clear();
        Q_EMIT feedbackChanged();
        if (!self)
            co_return;
    }
    m_running = false;
    Q_EMIT changed();
    if (self)
        Q_EMIT settled();
}

// --- looks -----------------------------------------------------------------------------------------

QList<CreativeDirection> CreativeNobiSheetModel::currentRound() const
{
    return m_rounds.isEmpty() ? QList<CreativeDirection>() : m_rounds.last();
}

QList<CreativeLookCard> CreativeNobiSheetModel::looks() const
{
    QList<CreativeLookCard> cards;
    const QList<CreativeDirection> round = currentRound();
    for (int i = 0; i < round.size(); ++i) {
        const CreativeDirection &look = round.at(i);
        cards.append({.index = i, .name = look.name, .summary = look.summary, .recommended = look.recommended});
    }
    return cards;
}

// Takes any index without a range check; chosenLook() does that check whenever the choice is read.
void CreativeNobiSheetModel::choose(int index)
{
    if (m_chosen == index)
        return;
    m_chosen = index;
    Q_EMIT changed();
}

// The single gate for using the choice: no rounds, a negative index or one past the end all give
// nullopt, and problems(), upload() and exportTo() rely on that.
std::optional<CreativeDirection> CreativeNobiSheetModel::chosenLook() const
{
    const QList<CreativeDirection> round = currentRound();
    if (m_chosen < 0 || m_chosen >= round.size())
        return std::nullopt;
    return round.at(m_chosen);
}

QStringList CreativeNobiSheetModel::problems() const
{
    QStringList lines;
    if (const auto look = chosenLook()) {
        for (const QString &problem : look->problems)
            lines.append(QStringLiteral("\u26A0\uFE0E ") + problem);
    }
    return lines;
}

// --- export and upload -----------------------------------------------------------------------------

std::optional<QString> CreativeNobiSheetModel::localizationID() const
{
    ProjectRecord *open = project();
    // project() returns null without an app, so a non-null project means m_app is set.
    const LocaleRecord *record = open ? m_app->store()->locale(open, m_locale) : nullptr;
    return record ? record->versionLocalizationID() : std::nullopt;
}

// Done wins over uploading, and uploading over the plain offer. For the header that gives "✓
// Header", "Uploading…" or "Upload header".
QString CreativeNobiSheetModel::uploadTitle(CreativePlacement placement) const
{
    if (m_done.contains(placement))
        return QStringLiteral("\u2713 ") + placementWord(placement);
    if (m_uploading == placement)
        return QStringLiteral("Uploading\u2026");
    return QStringLiteral("Upload ") + placementWord(placement).toLower();
}

// Only stores the request; a non-empty m_confirm is what makes confirmShown() true. Nothing is
// sent before confirmUpload().
void CreativeNobiSheetModel::askUpload(QList<CreativePlacement> placements)
{
    if (!canUpload())
        return;
    m_confirm = std::move(placements);
    Q_EMIT changed();
}

void CreativeNobiSheetModel::cancelConfirm()
{
    m_confirm.clear();
    Q_EMIT changed();
}

Confirmation CreativeNobiSheetModel::confirmation() const
{
    // Returning early also guards m_confirm.first() below, which needs at least one entry.
    if (m_confirm.isEmpty())
        return {};
    QStringList titles;
    for (CreativePlacement placement : m_confirm)
        titles.append(CreativePlacements::title(placement));
    const auto look = chosenLook();
    ProjectRecord *open = project();
    // With look "Dusk", locale de-DE and version 2.1 the message starts with "Dusk → ", then the
    // placement titles, then " · de-DE, version 2.1".
    return {.title = m_confirm.size() == 2
                ? QStringLiteral("Upload both to App Store Connect?")
                : QStringLiteral("Upload the ") + lowerTitle(m_confirm.first()) + QStringLiteral(" to App Store Connect?"),
            .message = (look ? look->name : QString()) + QStringLiteral(" \u2192 ") + titles.join(QStringLiteral(" and "))
                + QStringLiteral(" \u00B7 ") + m_locale + QStringLiteral(", version ") + (open ? open->version() : QString())
                + QStringLiteral(". It replaces what's there now and goes to App Review with the version."),
            .confirmTitle = QStringLiteral("Upload")};
}

// Looks for each placement instead of counting, because uploading the header twice puts it into
// m_done twice.
bool CreativeNobiSheetModel::finished() const
{
    return m_done.contains(CreativePlacement::header) && m_done.contains(CreativePlacement::searchResults);
}

QString CreativeNobiSheetModel::completionText() const
{
    ProjectRecord *open = project();
    return QStringLiteral("Both are on version ") + (open ? open->version() : QString())
        + QStringLiteral(". They go to App Review when you submit it.");
}

void CreativeNobiSheetModel::confirmUpload()
{
    // Copied before the list is cleared, since clearing closes the confirmation and would
    // otherwise empty the run as well.
    const QList<CreativePlacement> placements = m_confirm;
    m_confirm.clear();
    Q_EMIT changed();
    upload(placements);
}

std::optional<RenderedPNG> CreativeNobiSheetModel::render(const CreativeDirection &look, CreativePlacement placement) const
{
    // The same size sets both the layout and the output pixels, so the composition fills the
    // picture exactly.
    const QSize size = CreativePlacements::pixelSize(placement);
    const CreativeComposition composition(look, m_screens, QSizeF(size));
    return CreativeComposition::renderCreativePNG(composition, size.width(), size.height());
}

// The list is taken by value because the coroutine outlives the caller's copy. Look, app id and
// localization id are read once before the first wait, so choosing another look meanwhile doesn't
// mix two looks in one run.
QCoro::Task<> CreativeNobiSheetModel::upload(QList<CreativePlacement> placements)
{
    const std::optional<CreativeDirection> look = chosenLook();
    const std::optional<QString> localization = localizationID();
    ProjectRecord *open = project();
    const std::optional<QString> appID = open ? open->ascAppID() : std::nullopt;
    ConnectionLink *connection = m_app ? m_app->connection() : nullptr;
    // This shared pointer lives in the coroutine for the whole run and keeps the client alive
    // while the writer refers to it.
    const std::shared_ptr<ASCClient> client = connection ? connection->client() : nullptr;
    if (!look || !localization || !appID || !client || m_uploading)
        co_return;
    const QPointer<CreativeNobiSheetModel> self(this);
    m_error.reset();
    Q_EMIT changed();
    if (!self)
        co_return;
    Sleeper *sleeper = m_app->services().sleeper;
    for (const CreativePlacement placement : placements) {
        // Set before the signal so the button of this placement shows its progress, and so
        // canUpload() and the check above refuse a second run.
        self->m_uploading = placement;
        Q_EMIT self->changed();
        if (!self)
            co_return;
        const std::optional<RenderedPNG> drawn = self->render(*look, placement);
        if (!drawn) {
            self->m_error = QStringLiteral("Couldn't draw the ") + lowerTitle(placement) + QLatin1Char('.');
            // Leaves the loop instead of returning, so the shared ending below still runs.
            // Placements already sent stay in m_done.
            break;
        }
        const QString fileName = uploadFileName(placement, self->m_locale);
        Writer writer(*client, sleeper);
        auto sending = writer.uploadCreative(drawn->png, fileName, CreativeMedia::image, *appID, *localization, placement,
                                             self->m_existing);
        const auto placed = co_await sending;
        if (!self)
            co_return;
        if (!placed) {
            self->m_error = failureSentence(placed.error(), placed.error().detail());
            break;
        }
        // The new creative is now the one of its placement: a later upload from this sheet retires
        // it in turn, so a placement never ends up holding two of this sheet's creatives.
        self->m_existing.removeIf([placement](const CreativeAsset &asset) { return asset.placement == placement; });
        self->m_existing.append({.id = *placed, .placement = placement, .media = CreativeMedia::image, .fileName = fileName});
        self->m_done.append(placement);
        self->m_uploading.reset();
        Q_EMIT self->changed();
        if (!self)
            co_return;
    }
    // After a failure m_uploading still holds the failed placement; without this reset canUpload()
    // would stay false.
    self->m_uploading.reset();
    Q_EMIT self->changed();
    if (self)
        Q_EMIT self->settled();
}

// Runs without waiting and needs neither a connection nor a localization id, only a chosen look
// and a folder.
void CreativeNobiSheetModel::exportTo(const QUrl &folder)
{
    const auto look = chosenLook();
    ProjectRecord *open = project();
    if (!look || folder.isEmpty())
        return;
    const QString path = folder.isLocalFile() ? folder.toLocalFile() : folder.toString();
    const QDir dir(path);
    for (const CreativePlacement placement : CreativePlacements::allCases()) {
        const std::optional<RenderedPNG> drawn = render(*look, placement);
        // A placement that can't be drawn is skipped and the other one is still written.
        if (!drawn)
            continue;
        QFile file(dir.filePath(exportFileName(open ? open->name() : QString(), placement, m_locale)));
        // A failed write is passed over, as the export says nothing either way.
        if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            file.write(drawn->png);
    }
    // The folder is shown even if no file was written. The check covers a revealer replaced by an
    // empty function, which would throw when called.
    if (m_reveal)
        m_reveal(path);
}
