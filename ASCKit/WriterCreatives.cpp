// Creative assets: the app's asset library, its media, and their placements on a version localization.
#include "Writer.h"

#include "RequestBody.h"

namespace {

// Reads, uploads, places and removes the creative images and videos of a version localization.
// uploadCreative drives the writing: it finds the app's asset library, uploads the media into it,
// waits for processing, places the media on the localization, and last deletes older placements of
// the same place. creativeAssets does the reading; the ids it returns name placements, not media,
// and are what deleteCreativePlacement takes. A failed request ends a method with that request's
// error, except for the closing deletes in uploadCreative.
const QString placements = QStringLiteral("appAssetLibraryPlacements");

// The word is the relationship's key in requests and replies, and creativeAssets also uses it as
// the file name of last resort.
QString relationshipName(CreativeMedia media)
{
    return media == CreativeMedia::video ? QStringLiteral("video") : QStringLiteral("image");
}

// The thumbnail address of an image asset ({templateUrl, width, height}), 480 pixels wide; none
// without a usable template.
std::optional<QUrl> thumbnailOf(const JSONValue &asset, CreativePlacement placement)
{
    // A missing member, or one that isn't text, falls through to an empty optional, so each of
    // these cases ends in "no thumbnail".
    const auto pattern = asset.member(QStringLiteral("templateUrl")).value_or(JSONValue()).stringValue();
    if (!pattern || pattern->isEmpty())
        return std::nullopt;
    const QSize fallback = CreativePlacements::pixelSize(placement);
    const auto dimension = [&asset](const char *name) {
        return asset.member(QLatin1String(name)).value_or(JSONValue()).intValue().value_or(0);
    };
    qint64 width = dimension("width");
    qint64 height = dimension("height");
    // Both sides are replaced together even if just one is unusable, because mixing a real width
    // with a fallback height would distort the ratio. It also keeps a zero width from the reply
    // out of the division below.
    if (width <= 0 || height <= 0) {
        width = fallback.width();
        height = fallback.height();
    }
    // Multiplying first matters in whole-number arithmetic: 1920 by 1080 gives 480 * 1080 / 1920 =
    // 270, while 1080 / 1920 on its own would be 0. Fractions are cut off, so 1290 by 2796 gives
    // 1040.
    const qint64 thumbHeight = 480 * height / width;
    QString text = *pattern;
    text.replace(QStringLiteral("{w}"), QStringLiteral("480"))
        .replace(QStringLiteral("{h}"), QString::number(thumbHeight))
        .replace(QStringLiteral("{f}"), QStringLiteral("jpg"));
    // Strict parsing refuses a malformed address, where QUrl's default mode would try to repair
    // it.
    const QUrl url(text, QUrl::StrictMode);
    return url.isValid() ? std::optional<QUrl>(url) : std::nullopt;
}

} // namespace

// Lists the placements of one localization, each with its media's name and thumbnail where the
// reply has them. Incomplete media data doesn't fail the call; it leaves the fields at their
// fallbacks.
QCoro::Task<ASCResult<QList<CreativeAsset>>> Writer::creativeAssets(QString localizationID)
{
    const QString target = QStringLiteral("/v1/appStoreVersionLocalizations/") + localizationID + QStringLiteral("/placements");
    QStringList types;
    for (CreativePlacement placement : CreativePlacements::allCases())
        types.append(CreativePlacements::rawValue(placement));
    // The included image and video resources are what reply->related finds below; without them
    // file names and thumbnails would be lost.
    const ASCClient::Query query{{QStringLiteral("filter[placementType]"), types.join(QLatin1Char(','))},
                                 {QStringLiteral("include"), QStringLiteral("image,video")},
                                 {QStringLiteral("fields[appAssetLibraryPlacements]"),
                                  QStringLiteral("placementType,mediaType,state,image,video")},
                                 {QStringLiteral("fields[appAssetLibraryImages]"), QStringLiteral("fileName,imageAsset,state")},
                                 {QStringLiteral("fields[appAssetLibraryVideos]"), QStringLiteral("fileName,previewFrameImage,state")},
                                 {QStringLiteral("limit"), QStringLiteral("50")}};
    auto reading = get(target, query);
    const auto reply = co_await reading;
    if (!reply)
        co_return reply.error();
    QList<CreativeAsset> assets;
    for (const Resource &placed : reply->data) {
        // A placement type that CreativePlacements doesn't know is skipped, since an asset can't
        // be built without its placement.
        const auto placement = CreativePlacements::fromRaw(placed.string(QStringLiteral("placementType")).value_or(QString()));
        if (!placement)
            continue;
        CreativeAsset asset;
        asset.id = placed.id;
        asset.placement = *placement;
        asset.state = placed.string(QStringLiteral("state")).value_or(QString());
        // Any one of three signs makes it a video: the media type, an included video resource, or
        // a bare link to one. A missing mediaType compares unequal and leaves the decision to the
        // other two; with no sign at all it counts as an image.
        const bool video = placed.string(QStringLiteral("mediaType")) == std::optional<QString>(QStringLiteral("VIDEO"))
                           || !reply->related(placed, QStringLiteral("video")).isEmpty()
                           || !placed.linkages(QStringLiteral("video")).isEmpty();
        asset.media = video ? CreativeMedia::video : CreativeMedia::image;
        const QString relationship = relationshipName(asset.media);
        // The media id comes from the link, so it is set even when the media resource itself isn't
        // included in the reply.
        const QList<Resource::Linkage> links = placed.linkages(relationship);
        if (!links.isEmpty())
            asset.mediaID = links.first().id;
        const QList<Resource> media = reply->related(placed, relationship);
        // Starts as "image" or "video" and is replaced only by a name that isn't empty.
        asset.fileName = relationship;
        if (!media.isEmpty()) {
            const Resource &file = media.first();
            if (const auto name = file.string(QStringLiteral("fileName")); name && !name->isEmpty())
                asset.fileName = *name;
            // A video shows the frame App Store Connect took from it: the image of its preview frame.
            std::optional<JSONValue> picture = file.attribute(video ? QStringLiteral("previewFrameImage") : QStringLiteral("imageAsset"));
            // The preview frame wraps its image one level deeper than an image asset does. If that
            // member is absent, picture becomes empty and the asset keeps no thumbnail.
            if (video && picture)
                picture = picture->member(QStringLiteral("image"));
            if (picture)
                asset.thumbnailURL = thumbnailOf(*picture, *placement);
        }
        assets.append(asset);
    }
    co_return assets;
}

// Takes the first library in the reply. An empty reply becomes a decoding error, so a caller that
// gets a value has an id to upload into.
QCoro::Task<ASCResult<QString>> Writer::assetLibraryID(QString appID)
{
    const QString target = QStringLiteral("/v1/apps/") + appID + QStringLiteral("/assetLibrary");
    auto reading = get(target, {});
    const auto reply = co_await reading;
    if (!reply)
        co_return reply.error();
    if (reply->data.isEmpty())
        co_return ASCError::decoding(QStringLiteral("no asset library"));
    co_return reply->data.first().id;
}

// Uploads the file, then polls its state until it has left the two upload states. The id is also
// returned when the reads run out, so getting one doesn't prove that processing has finished; only
// a reported FAILED state or a failed request gives an error.
QCoro::Task<ASCResult<QString>> Writer::uploadLibraryMedia(AssetFile file, QString fileName, CreativeMedia media,
                                                           QString libraryID)
{
    const QString type = CreativeMedias::libraryType(media);
    const AssetUpload upload{.resourceType = type,
                             .fileName = fileName,
                             .extraAttributes = {{QStringLiteral("category"), QStringLiteral("CREATIVE_ASSETS")}},
                             .relationship = QStringLiteral("assetLibrary"),
                             .relatedType = QStringLiteral("appAssetLibraries"),
                             .relatedID = libraryID,
                             .withChecksum = false};
    auto uploading = runUpload(upload, std::move(file), {});
    const auto uploaded = co_await uploading;
    if (!uploaded)
        co_return uploaded.error();
    const QString id = *uploaded;

    const QString target = QStringLiteral("/v1/") + type + QLatin1Char('/') + id;
    const ASCClient::Query query{{QStringLiteral("fields[") + type + QLatin1Char(']'), QStringLiteral("state,stateDetails")}};
    // attempt counts from 0, so a limit of 10 reads makes 9 the last one.
    const int lastRead = (media == CreativeMedia::video ? maxVideoProcessingReads : maxImageProcessingReads) - 1;
    for (int attempt = 0;; ++attempt) {
        auto reading = get(target, query);
        const auto read = co_await reading;
        if (!read)
            co_return read.error();
        // An empty reply or a missing state gives no value, which matches neither test below and
        // leads to another read.
        const std::optional<QString> state =
            read->data.isEmpty() ? std::nullopt : read->data.first().string(QStringLiteral("state"));
        // FAILED can only have come from a reply with data, so first() has an element here. The
        // read itself succeeded; the 422 is set here to report the failed processing as an error.
        if (state == QStringLiteral("FAILED")) {
            const auto details = read->data.first().attribute(QStringLiteral("stateDetails"));
            co_return ASCError::server(422, QStringLiteral("Apple couldn't process ") + fileName + QStringLiteral(". ")
                                                + (details ? details->plainText() : QString()));
        }
        // Every state other than these two and FAILED ends the wait, including ones this code
        // doesn't name.
        if (state && state != QStringLiteral("AWAITING_UPLOAD") && state != QStringLiteral("UPLOAD_COMPLETE"))
            co_return id;
        // The first shortVerifyWaits pauses are short and later ones three times as long, so quick
        // files return soon and slow ones cause fewer requests.
        auto pause = m_sleeper->sleep(attempt < shortVerifyWaits ? 1.0 : 3.0);
        co_await pause;
        if (attempt == lastRead)
            co_return id;
    }
}

// Ties uploaded media to a place on the localization. The relationship's key and its resource type
// both derive from media, so media must be the kind mediaID was uploaded as.
QCoro::Task<ASCResult<QString>> Writer::createCreativePlacement(QString mediaID, CreativeMedia media,
                                                                QString localizationID, CreativePlacement placement)
{
    const QJsonObject relationships{
        {relationshipName(media), RequestBody::toOne(CreativeMedias::libraryType(media), mediaID)},
        {QStringLiteral("appStoreVersionLocalization"),
         RequestBody::toOne(QStringLiteral("appStoreVersionLocalizations"), localizationID)}};
    const QJsonObject body = RequestBody::document(
        placements, std::nullopt, QJsonObject{{QStringLiteral("placementType"), CreativePlacements::rawValue(placement)}},
        relationships);
    QString target = QStringLiteral("/v1/") + placements;
    QString missing = QStringLiteral("no placement id");
    co_return co_await createResource(std::move(target), body, std::move(missing));
}

QCoro::Task<ASCResult<void>> Writer::deleteCreativePlacement(QString placementID)
{
    QByteArray method("DELETE");
    QString target = QStringLiteral("/v1/") + placements + QLatin1Char('/') + placementID;
    co_return co_await write(std::move(method), std::move(target));
}

// Replaces what is shown at one placement and returns the new placement's id. existing is the
// caller's list, so only old placements named in it can be removed. If placing fails, the uploaded
// media is already in the library and this method doesn't remove it.
QCoro::Task<ASCResult<QString>> Writer::uploadCreative(QByteArray bytes, QString fileName, CreativeMedia media,
                                                       QString appID, QString localizationID,
                                                       CreativePlacement placement, QList<CreativeAsset> existing)
{
    auto finding = assetLibraryID(appID);
    const auto library = co_await finding;
    if (!library)
        co_return library.error();
    auto uploading = uploadLibraryMedia(AssetFile(bytes), fileName, media, *library);
    const auto mediaID = co_await uploading;
    if (!mediaID)
        co_return mediaID.error();
    // The new placement is made before old ones are deleted, so a failure up to here leaves the
    // localization's present placements as they were.
    auto placing = createCreativePlacement(*mediaID, media, localizationID, placement);
    const auto placed = co_await placing;
    if (!placed)
        co_return placed.error();
    // The old placements of the place go; their media stay in the library.
    for (const CreativeAsset &old : existing) {
        // With A and B at this placement and C at another, only A and B are deleted. The id test
        // keeps the new placement from being removed if the list happens to hold it.
        if (old.placement != placement || old.id == *placed)
            continue;
        auto removing = deleteCreativePlacement(old.id);
        // A failed delete doesn't change the result, because the new placement already exists; the
        // old one then stays beside it.
        const auto removed = co_await removing;
        (void)removed;
    }
    co_return *placed;
}
