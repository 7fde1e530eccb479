/*
 * Shows one card per creative placement for the chosen locale and version, and uploads, replaces
 * or removes the image or video in each. Changes of app, project or locale pass through reload(),
 * which drops the old list and starts load() when the key differs. Choosing a file runs inspect(),
 * then a confirmation, then upload(); removal goes from askRemove() to confirmRemoval() to
 * remove(). Upload and removal share m_working, so one excludes the other, and both read the list
 * again on success. The list is stored with the localization it belongs to, because an upload
 * decides by it which creatives to retire.
 */
#include "screenshots/CreativeAssetsSectionModel.h"

#include "app/AppModel.h"
#include "app/ConnectionLink.h"
#include "app/FollowApp.h"
#include "screenshots/CreativeChecks.h"
#include "studio/CreativeNobiSheetModel.h"

#include "LocaleRecord.h"
#include "OwnThread.h"
#include "ProjectRecord.h"
#include "ProjectStore.h"
#include "VersionLocks.h"
#include "Writer.h"

#include <QCoroFuture>
#include <QFile>
#include <QFileInfo>

namespace {

QString localPath(const QUrl &file)
{
    return file.isLocalFile() ? file.toLocalFile() : file.toString();
}

// The preview's width over its height: 21:9-ish for the header, 3:2 for search results.
double previewAspect(CreativePlacement placement)
{
    // The decimals matter: in whole numbers 7 / 3 would give 2 and 3 / 2 would give 1.
    return placement == CreativePlacement::header ? 7.0 / 3.0 : 3.0 / 2.0;
}

// Turns the number QML passes back into a placement. It is the position in allCases(), the same
// number cards() puts into each card, so the two must keep using the same list.
CreativePlacement placementAt(int index)
{
    const QList<CreativePlacement> all = CreativePlacements::allCases();
    // An index outside the list, such as -1, gives the header placement instead of reading out of
    // bounds.
    return all.value(index, CreativePlacement::header);
}

} // namespace

CreativeAssetsSectionModel::CreativeAssetsSectionModel(QObject *parent) : QObject(parent) {}

void CreativeAssetsSectionModel::setApp(AppModel *app)
{
    // When followSource() returns false the setter stops here, with no signal and no reload.
    if (!followSource(m_app, app, this, &CreativeAssetsSectionModel::reload,
                      {&AppModel::projectDataChanged, &AppModel::projectChanged}))
        return;
    Q_EMIT appChanged();
    reload();
}

void CreativeAssetsSectionModel::setLocale(const QString &locale)
{
    if (m_locale == locale)
        return;
    m_locale = locale;
    Q_EMIT keyChanged();
    reload();
}

// Turns an App Store Connect state into the words shown after the file name on a card.
QString CreativeAssetsSectionModel::stateText(const QString &state)
{
    if (state == QLatin1String("ASSET_PROCESSING"))
        return QStringLiteral("processing");
    if (state == QLatin1String("FAILED"))
        return QStringLiteral("failed");
    if (state == QLatin1String("PARENT_APPROVED"))
        return QStringLiteral("live with the version");
    if (state == QLatin1String("PARENT_IN_REVIEW") || state == QLatin1String("PARENT_WAITING_FOR_REVIEW"))
        return QStringLiteral("in review");
    // Also the answer for a state not listed above, so a new one that needs other words has to be
    // added before this line.
    return QStringLiteral("ready to submit");
}

QStringList CreativeAssetsSectionModel::nameFilters()
{
    // Each extension is listed in lower and upper case because filter matching can be
    // case-sensitive, depending on the platform.
    return {QStringLiteral("Images and videos (*.png *.jpg *.jpeg *.mp4 *.mov *.m4v *.PNG *.JPG *.JPEG *.MP4 *.MOV *.M4V)")};
}

ProjectRecord *CreativeAssetsSectionModel::project() const
{
    return m_app ? m_app->project() : nullptr;
}

// Gives nullopt with no open project, no record for the locale, or a record that has no id from
// App Store Connect yet.
std::optional<QString> CreativeAssetsSectionModel::localizationID() const
{
    ProjectRecord *open = project();
    const LocaleRecord *record = open ? m_app->store()->locale(open, m_locale) : nullptr;
    return record ? record->versionLocalizationID() : std::nullopt;
}

bool CreativeAssetsSectionModel::editable() const
{
    ProjectRecord *open = project();
    ConnectionLink *connection = m_app ? m_app->connection() : nullptr;
    // The app id too: without it an upload could only do nothing.
    return open && open->ascAppID() && open->ascVersionEditable() && localizationID() && connection
        && connection->isConnected();
}

// Goes from the most basic obstacle to the most general: no linked app, an unpushed version, then
// a version that can't be edited. Empty while editing is possible, and also with no project open.
QString CreativeAssetsSectionModel::note() const
{
    ProjectRecord *open = project();
    if (!open || editable())
        return {};
    if (!open->ascAppID())
        return QStringLiteral("Connect App Store Connect to add header and search results images.");
    if (VersionLocks::hasUnpushedVersion(*open))
        return QStringLiteral("Push ") + VersionLocks::workingVersion(*open)
            + QStringLiteral(" first; these belong to a version in App Store Connect.");
    return QStringLiteral("These can only change on a version that's being prepared.");
}

// Replaces the list from outside, without a read. The id must be that of the localization the
// assets belong to: upload() compares it with its own target and retires nothing when they differ.
void CreativeAssetsSectionModel::setExisting(const QList<CreativeAsset> &existing,
                                             const std::optional<QString> &localizationID)
{
    m_existing = existing;
    m_existingFor = localizationID;
    Q_EMIT changed();
}

std::optional<CreativeAsset> CreativeAssetsSectionModel::assetAt(CreativePlacement placement) const
{
    // The first asset of a placement wins; a second one for the same placement would not be shown
    // on its card.
    for (const CreativeAsset &asset : m_existing) {
        if (asset.placement == placement)
            return asset;
    }
    return std::nullopt;
}

// Builds the cards anew on each call from allCases() and the current list, so a placement without
// an asset still gets its card, with an upload button.
QList<CreativeCard> CreativeAssetsSectionModel::cards() const
{
    QList<CreativeCard> cards;
    const QList<CreativePlacement> all = CreativePlacements::allCases();
    for (int index = 0; index < all.size(); ++index) {
        const CreativePlacement placement = all.at(index);
        const std::optional<CreativeAsset> asset = assetAt(placement);
        CreativeCard card{.placement = index,
                          .title = CreativePlacements::title(placement),
                          .aspect = previewAspect(placement),
                          .hasAsset = asset.has_value(),
                          .video = asset && asset->media == CreativeMedia::video};
        // Three cases: an asset with a thumbnail shows it, an asset without one reads
        // "Processing…", and no asset reads "None yet". Since placeholder is set in the other
        // branch, a card gets a thumbnail or a placeholder, not both.
        if (asset && asset->thumbnailURL)
            card.thumbnail = *asset->thumbnailURL;
        else
            card.placeholder = asset ? QStringLiteral("Processing…") : QStringLiteral("None yet");
        // An asset "hero.png" in the state "FAILED" gives "hero.png · failed"; without an asset
        // the line stays empty.
        if (asset)
            card.fileLine = asset->fileName + QStringLiteral(" · ") + stateText(asset->state);
        card.requirement = QStringLiteral("Image: ") + CreativePlacements::imageRequirement(placement)
            + QStringLiteral(". Video: ") + CreativePlacements::sizeText(placement)
            + QStringLiteral(", 5–30 s, 30 or 60 fps.");
        card.uploadTitle = asset ? QStringLiteral("Replace…") : QStringLiteral("Upload…");
        cards.append(card);
    }
    return cards;
}

// QML may read this with nothing pending, for example right after a cancel, so each part has a
// neutral fallback: "file" for the kind, and empty texts for label and place.
Confirmation CreativeAssetsSectionModel::uploadConfirmation() const
{
    ProjectRecord *open = project();
    const QString kind = !m_pending ? QStringLiteral("file")
        : m_pending->media == CreativeMedia::video ? QStringLiteral("video")
                                                   : QStringLiteral("image");
    const QString label = m_pending ? m_pending->label : QString();
    const QString place = m_pending ? CreativePlacements::title(m_pending->placement) : QString();
    return {.title = QStringLiteral("Upload this ") + kind + QStringLiteral(" to App Store Connect?"),
            .message = label + QStringLiteral(" → ") + place + QStringLiteral(" · ") + m_locale
                + QStringLiteral(", version ") + (open ? open->version() : QString())
                + QStringLiteral(". It replaces the current one and goes to review with the version."),
            .confirmTitle = QStringLiteral("Upload")};
}

Confirmation CreativeAssetsSectionModel::removeConfirmation() const
{
    ProjectRecord *open = project();
    // As with the upload question, the text must hold when no removal is pending; it then speaks
    // of an "asset" and names no place.
    const QString kind = !m_confirmRemove ? QStringLiteral("asset")
        : m_confirmRemove->media == CreativeMedia::video ? QStringLiteral("video")
                                                         : QStringLiteral("image");
    const QString place = m_confirmRemove ? CreativePlacements::title(m_confirmRemove->placement) : QString();
    return {.title = QStringLiteral("Remove this ") + kind + QStringLiteral(" from version ")
                + (open ? open->version() : QString()) + QStringLiteral("?"),
            .message = place + QStringLiteral(" · ") + m_locale
                + QStringLiteral(". It stays in your Asset Library in App Store Connect."),
            .confirmTitle = QStringLiteral("Remove"),
            .destructive = true};
}

// --- reading -----------------------------------------------------------------------------------------

QString CreativeAssetsSectionModel::loadKey() const
{
    // The project is part of the key: a list read before the model had one, or for another
    // project with the same locale, is never kept.
    ProjectRecord *open = project();
    // Without a project the key is the bare locale, such as "en-US". Keys with a project contain
    // slashes, so opening one gives a different key and starts a new read.
    if (!open)
        return m_locale;
    // Reads as project id, locale and version id, as in "<id>/en-US/42"; a project without a
    // version id in App Store Connect ends in a slash.
    return open->id().toString(QUuid::WithoutBraces) + QLatin1Char('/') + m_locale + QLatin1Char('/')
        + open->ascVersionID().value_or(QString());
}

void CreativeAssetsSectionModel::reload()
{
    // The list stays, but changed() is still emitted, because editable, the note and the
    // confirmation texts may depend on what changed in the project.
    if (m_locale.isEmpty() || loadKey() == m_loadedKey) {
        Q_EMIT changed();
        return;
    }
    // Another locale or version: what was read for the last one is not shown, nor retired by an upload.
    m_existing.clear();
    // Cleared together with the list: the two describe one read and must not drift apart.
    m_existingFor.reset();
    Q_EMIT changed();
    load();
}

QCoro::Task<> CreativeAssetsSectionModel::load()
{
    const QPointer<CreativeAssetsSectionModel> self(this);
    const QString key = loadKey();
    // Set before the read is awaited, so that further project signals during it see the key as
    // handled and do not start the same read again.
    m_loadedKey = key;
    const std::optional<QString> localization = localizationID();
    ConnectionLink *connection = m_app ? m_app->connection() : nullptr;
    // Holding the shared pointer in the coroutine's frame keeps the client alive until the read
    // has ended, whatever the connection does with its own copy.
    const std::shared_ptr<ASCClient> client = connection ? connection->client() : nullptr;
    if (!localization || !client) {
        m_existing.clear();
        m_existingFor.reset();
        Q_EMIT changed();
        // Any slot of changed() may destroy the model, hence the test between the two signals.
        if (self)
            Q_EMIT settled();
        co_return;
    }
    Writer writer(*client, m_app->services().sleeper);
    // Each task is made in a statement of its own: GCC 12 destroys temporaries of a co_await
    // expression twice.
    auto reading = writer.creativeAssets(*localization);
    const auto assets = co_await reading;
    // Another locale or version was asked for meanwhile: its own load fills the list.
    if (!self || self->loadKey() != key)
        co_return;
    // A failed read leaves an empty list, as does a localization that has no creatives.
    self->m_existing = assets ? *assets : QList<CreativeAsset>();
    self->m_existingFor = localization;
    Q_EMIT self->changed();
    if (self)
        Q_EMIT self->settled();
}

// --- checking ----------------------------------------------------------------------------------------

void CreativeAssetsSectionModel::choose(int placement, const QUrl &file)
{
    // An empty URL means that no file was chosen; the earlier problems and message stay as they
    // are.
    if (file.isEmpty())
        return;
    inspect(file, placementAt(placement));
}

// Both arguments are taken by value, since the coroutine outlives the call from choose() and a
// reference could dangle after the first suspension.
QCoro::Task<> CreativeAssetsSectionModel::inspect(QUrl file, CreativePlacement placement)
{
    const QPointer<CreativeAssetsSectionModel> self(this);
    m_problems.clear();
    m_message.reset();
    Q_EMIT changed();
    const QString path = localPath(file);
    std::unique_ptr<QThread> worker;
    // The lambda captures copies and not the model, so the worker thread shares no state with the
    // main thread and is unaffected if the model is destroyed.
    QFuture<CreativeChecks::Result> checking =
        onThreadOfItsOwn([path, placement] { return CreativeChecks::inspect(path, placement); }, worker);
    const CreativeChecks::Result result = co_await checking;
    // The result may be ready a moment before the thread has ended, and destroying a QThread that
    // still runs aborts the program. It is therefore waited for first, even when the model no
    // longer exists.
    worker->wait();
    if (!self)
        co_return;
    // A file without problems becomes pending, which is what confirmUpload() later works on.
    // Whether it is a video is decided by the check's result, not by its extension here.
    if (result.problems.isEmpty())
        self->m_pending = Pending{.file = file,
                                  .placement = placement,
                                  .media = result.video ? CreativeMedia::video : CreativeMedia::image,
                                  .label = result.label};
    self->m_problems = result.problems;
    Q_EMIT self->changed();
    if (self)
        Q_EMIT self->settled();
}

// --- writing -----------------------------------------------------------------------------------------

void CreativeAssetsSectionModel::confirmUpload()
{
    if (!m_pending)
        return;
    // Copied out because the next line destroys the stored value. With m_pending empty before the
    // upload starts, a second confirmation does nothing.
    const Pending chosen = *m_pending;
    m_pending.reset();
    Q_EMIT changed();
    upload(chosen.file, chosen.placement, chosen.media);
}

void CreativeAssetsSectionModel::cancelUpload()
{
    m_pending.reset();
    Q_EMIT changed();
}

QCoro::Task<> CreativeAssetsSectionModel::upload(QUrl file, CreativePlacement placement, CreativeMedia media)
{
    // Tested after each suspension and after signals that are followed by more work, because
    // either may see the model destroyed.
    const QPointer<CreativeAssetsSectionModel> self(this);
    ProjectRecord *open = project();
    const std::optional<QString> localization = localizationID();
    const std::optional<QString> appID = open ? open->ascAppID() : std::nullopt;
    ConnectionLink *connection = m_app ? m_app->connection() : nullptr;
    const std::shared_ptr<ASCClient> client = connection ? connection->client() : nullptr;
    // A second action never starts while one runs, whatever the buttons show.
    if (!localization || !appID || !client || m_working)
        co_return;
    m_working = true;
    m_error.reset();
    Q_EMIT changed();
    if (!self)
        co_return;

    const QString path = localPath(file);
    // The version text is copied now for the success message. The record pointer is not used after
    // this line, so a project closed during the upload can't leave it dangling.
    const QString version = open->version();
    // Only placements read for this very localization are retired: a list still showing another
    // locale's would take that locale's creative away.
    const QList<CreativeAsset> retiring = m_existingFor == localization ? m_existing : QList<CreativeAsset>();

    // A video may be large: it is read off the main thread.
    struct Read {
        QByteArray bytes;
        // Set when opening or reading failed. It is kept apart from the bytes because an empty
        // file is a valid read and gives empty bytes too.
        std::optional<QString> failure;
    };
    std::unique_ptr<QThread> worker;
    QFuture<Read> reading = onThreadOfItsOwn(
        [path] {
            // Created inside the lambda, so the file is opened, read and closed on the worker
            // thread.
            QFile reader(path);
            if (!reader.open(QIODevice::ReadOnly))
                return Read{.bytes = {}, .failure = reader.errorString()};
            Read read{.bytes = reader.readAll(), .failure = std::nullopt};
            // readAll() has no way to report an error and returns what it got so far, so without
            // this test a file cut short would be uploaded as if it were whole.
            if (reader.error() != QFileDevice::NoError)
                read.failure = reader.errorString();
            return read;
        },
        worker);
    const Read read = co_await reading;
    worker->wait();
    if (!self)
        co_return;
    // The app may have gone during the read, and its services are needed below. That case ends
    // without an error text, while a failed read shows the file's own message.
    if (read.failure || !self->m_app) {
        if (read.failure)
            self->m_error = read.failure;
        // Leaving early still has to release m_working, or later uploads and removals would be
        // refused by their first test.
        self->m_working = false;
        self->m_pending.reset();
        Q_EMIT self->changed();
        if (self)
            Q_EMIT self->settled();
        co_return;
    }
    const QByteArray bytes = read.bytes;

    Writer writer(*client, self->m_app->services().sleeper);
    // The list of creatives to retire was fixed before the file was read, so a change of locale
    // during the upload does not alter it.
    auto sending = writer.uploadCreative(bytes, QFileInfo(path).fileName(), media, *appID, *localization, placement,
                                         retiring);
    const auto placed = co_await sending;
    if (!self)
        co_return;
    // On failure the list is not read again and the cards stay as they were; the error text is
    // added.
    if (!placed) {
        self->m_error = failureSentence(placed.error(), QStringLiteral("The creative could not be uploaded."));
    } else {
        // For a header video of version "2.1", with the placement titled "Header", this reads
        // "Uploaded to header. Apple processes videos for a few minutes. It goes to App Review
        // with version 2.1." An image leaves out the middle sentence.
        self->m_message = QStringLiteral("Uploaded to ") + CreativePlacements::title(placement).toLower()
            + QStringLiteral(". ")
            + (media == CreativeMedia::video ? QStringLiteral("Apple processes videos for a few minutes. ") : QString())
            + QStringLiteral("It goes to App Review with version ") + version + QStringLiteral(".");
        // Shows the message before the new read, which may take a while; m_working stays true, so
        // no other action can start until the list is current.
        Q_EMIT self->changed();
        if (!self)
            co_return;
        // load() is called directly because the key hasn't changed and reload() would skip the
        // read. It may emit settled() itself, so a successful upload can give that signal twice,
        // the last time with m_working false.
        auto reloading = self->load();
        co_await reloading;
        if (!self)
            co_return;
    }
    self->m_working = false;
    self->m_pending.reset();
    Q_EMIT self->changed();
    if (self)
        Q_EMIT self->settled();
}

// Stores a copy of the asset in that placement as the pending question. For an empty placement
// this is nullopt, so there is nothing to confirm.
void CreativeAssetsSectionModel::askRemove(int placement)
{
    m_confirmRemove = assetAt(placementAt(placement));
    Q_EMIT changed();
}

void CreativeAssetsSectionModel::confirmRemoval()
{
    if (!m_confirmRemove)
        return;
    // The copy outlives the reset below; clearing first closes the question and makes a second
    // confirmation do nothing.
    const CreativeAsset asset = *m_confirmRemove;
    m_confirmRemove.reset();
    Q_EMIT changed();
    remove(asset);
}

void CreativeAssetsSectionModel::cancelRemoval()
{
    m_confirmRemove.reset();
    Q_EMIT changed();
}

// Takes the asset by value because it is still needed after the wait for its placement in the
// message, when m_existing may have been cleared or replaced.
QCoro::Task<> CreativeAssetsSectionModel::remove(CreativeAsset asset)
{
    const QPointer<CreativeAssetsSectionModel> self(this);
    ConnectionLink *connection = m_app ? m_app->connection() : nullptr;
    const std::shared_ptr<ASCClient> client = connection ? connection->client() : nullptr;
    // No localization is needed here, unlike in upload(), as the placement is deleted by its own
    // id. A running upload or removal blocks this one.
    if (!client || m_working)
        co_return;
    m_working = true;
    m_error.reset();
    Q_EMIT changed();
    if (!self)
        co_return;

    Writer writer(*client, m_app->services().sleeper);
    auto deleting = writer.deleteCreativePlacement(asset.id);
    const auto deleted = co_await deleting;
    if (!self)
        co_return;
    // After a failure the asset stays in the list, since nothing is taken out of m_existing by
    // hand; the read after a success is what removes it from its card.
    if (!deleted) {
        self->m_error = failureSentence(deleted.error(), QStringLiteral("The creative could not be removed."));
    } else {
        self->m_message = QStringLiteral("Removed from ") + CreativePlacements::title(asset.placement).toLower()
            + QStringLiteral(". It stays in your Asset Library.");
        Q_EMIT self->changed();
        if (!self)
            co_return;
        // Reads the same key again, which reload() would refuse. The task is kept in a variable
        // for the reason given in load().
        auto reloading = self->load();
        co_await reloading;
        if (!self)
            co_return;
    }
    self->m_working = false;
    Q_EMIT self->changed();
    if (self)
        Q_EMIT self->settled();
}

// Lets the design sheet start from the assets already read here. The cast gives null for a null
// pointer or a sheet of another type, and the call then does nothing.
void CreativeAssetsSectionModel::handOver(QObject *sheet) const
{
    if (auto *designer = qobject_cast<CreativeNobiSheetModel *>(sheet))
        designer->setExisting(m_existing);
}
