// App preview sets, their listing and posters, and preview uploads.
#include "Writer.h"

#include "RequestBody.h"

namespace {

// The one path behind `ensurePreviewSet`, `previewSets` and `previewPosters`; these differ only in
// the query they add to it.
QString previewSetList(const QString &localizationID)
{
    return QStringLiteral("/v1/appStoreVersionLocalizations/") + localizationID + QStringLiteral("/appPreviewSets");
}

// The fallback is the caller's choice: `previewSets` shows "?" to the reader, while
// `previewPosters` keeps an empty type.
QString previewType(const Resource &set, const QString &fallback)
{
    return set.string(QStringLiteral("previewType")).value_or(fallback);
}

} // namespace

// Looks first and creates second, so calling it again for the same type returns the existing set's
// ID as long as the look-up works. Inside this method the `previewType` parameter hides the helper
// function of that name.
QCoro::Task<ASCResult<QString>> Writer::ensurePreviewSet(QString localizationID, QString previewType)
{
    const QString list = previewSetList(localizationID);
    const ASCClient::Query query{{QStringLiteral("filter[previewType]"), previewType},
                                 {QStringLiteral("fields[appPreviewSets]"), QStringLiteral("previewType")}};
    // A failed look-up is an empty one: the set is created.
    const auto found = co_await get(list, query);
    // Should the filter match several sets, the first one is used and the others are ignored.
    if (found && !found->data.isEmpty())
        co_return found->data.first().id;

    const QString target = QStringLiteral("/v1/appPreviewSets");
    const QJsonObject relationships{
        {QStringLiteral("appStoreVersionLocalization"),
         RequestBody::toOne(QStringLiteral("appStoreVersionLocalizations"), localizationID)}};
    const QJsonObject body = RequestBody::document(QStringLiteral("appPreviewSets"), std::nullopt,
                                                   QJsonObject{{QStringLiteral("previewType"), previewType}}, relationships);
    QString missing = QStringLiteral("no preview set");
    co_return co_await createResource(target, body, std::move(missing));
}

// Maps each preview type to display lines, one per preview. Sets and previews arrive in a single
// answer through "include", so there is no further request per set.
QCoro::Task<ASCResult<QMap<QString, QStringList>>> Writer::previewSets(QString localizationID)
{
    const QString list = previewSetList(localizationID);
    // "appPreviews" has to be among the set's fields as well as in "include": without that
    // relationship in the answer, the included previews could not be matched to their set.
    const ASCClient::Query query{{QStringLiteral("include"), QStringLiteral("appPreviews")},
                                 {QStringLiteral("fields[appPreviewSets]"), QStringLiteral("previewType,appPreviews")},
                                 {QStringLiteral("fields[appPreviews]"), QStringLiteral("fileName,assetDeliveryState")},
                                 {QStringLiteral("limit[appPreviews]"), QStringLiteral("3")}};
    const auto reply = co_await get(list, query);
    if (!reply)
        co_return reply.error();
    QMap<QString, QStringList> listing;
    for (const Resource &set : reply->data) {
        QStringList lines;
        for (const Resource &preview : reply->related(set, QStringLiteral("appPreviews"))) {
            const QString name = preview.string(QStringLiteral("fileName")).value_or(QStringLiteral("preview"));
            const auto delivery = preview.attribute(QStringLiteral("assetDeliveryState"));
            // A missing attribute, a missing "state" and a state that is not a string all end as
            // an empty string, which the next step treats like a finished preview.
            const QString state = delivery ? delivery->member(QStringLiteral("state")).value_or(JSONValue()).stringValue().value_or(QString())
                                           : QString();
            // The state is shown only while it says something: "intro.mp4" in state "FAILED"
            // becomes "intro.mp4 · failed", but with "COMPLETE" or no state it stays "intro.mp4".
            lines.append(state.isEmpty() || state == QStringLiteral("COMPLETE") ? name
                                                                                 : name + QStringLiteral(" · ") + state.toLower());
        }
        // A set without previews still gets its key, with an empty list. `insert` replaces an
        // existing key, so of two sets with the same type, or two without one, the later wins.
        listing.insert(previewType(set, QStringLiteral("?")), lines);
    }
    co_return listing;
}

// Gives at most one poster per set, in the order of the answer, taken from the set's first
// preview. The query therefore asks for a single preview each.
QCoro::Task<ASCResult<QList<Writer::PreviewPoster>>> Writer::previewPosters(QString localizationID)
{
    const QString list = previewSetList(localizationID);
    const ASCClient::Query query{{QStringLiteral("include"), QStringLiteral("appPreviews")},
                                 {QStringLiteral("fields[appPreviewSets]"), QStringLiteral("previewType,appPreviews")},
                                 {QStringLiteral("fields[appPreviews]"), QStringLiteral("previewImage")},
                                 {QStringLiteral("limit[appPreviews]"), QStringLiteral("1")}};
    const auto reply = co_await get(list, query);
    if (!reply)
        co_return reply.error();
    QList<PreviewPoster> posters;
    for (const Resource &set : reply->data) {
        const QList<Resource> previews = reply->related(set, QStringLiteral("appPreviews"));
        // Unlike in `previewSets`, a set without previews is left out here, so the list can be
        // shorter than the number of sets.
        if (previews.isEmpty())
            continue;
        PreviewPoster poster{.previewType = previewType(set, QString())};
        const JSONValue image = previews.first().attribute(QStringLiteral("previewImage")).value_or(JSONValue());
        // Reads one side of the image. A missing member, a value that is not a number and a number
        // without an integer value all give the fallback.
        const auto dimension = [&image](const char *name, qint64 fallback) {
            const JSONValue value = image.member(QLatin1String(name)).value_or(JSONValue());
            return value.kind() == JSONValue::Kind::number ? value.intValue().value_or(fallback) : fallback;
        };
        // Both sides are set even when there is no image at all, so a poster without a picture
        // still has a shape, 886 by 1920 by default.
        poster.width = dimension("width", 886);
        poster.height = dimension("height", 1920);
        if (const auto pattern = image.member(QStringLiteral("templateUrl")).value_or(JSONValue()).stringValue()) {
            // At most 600 pixels wide, the height scaled alike and cut toward zero.
            const qint64 w = std::min<qint64>(poster.width, 600);
            // For 886 by 1920, w is 600 and h is 1920 * 600 / 886 = 1300.2, cut to 1300. A 400 by
            // 300 image keeps its size, as w is then 400. The divisor is at least 1, so a width of
            // 0 gives 0 by 0 instead of a division by zero.
            const qint64 h = qint64(double(poster.height) * double(w) / double(std::max<qint64>(poster.width, 1)));
            QString text = *pattern;
            text.replace(QStringLiteral("{w}"), QString::number(w))
                .replace(QStringLiteral("{h}"), QString::number(h))
                .replace(QStringLiteral("{f}"), QStringLiteral("jpg"));
            const QUrl url(text, QUrl::StrictMode);
            // Text that does not parse strictly leaves `imageURL` unset; the poster is still
            // appended with its type and size.
            if (url.isValid())
                poster.imageURL = url;
        }
        posters.append(poster);
    }
    co_return posters;
}

// Describes the preview and its parent set to `runUpload`, which does the work. `previewSetID`
// must name an existing set, such as the one `ensurePreviewSet` returns.
QCoro::Task<ASCResult<void>> Writer::uploadPreview(AssetFile file, QString fileName, QString mimeType,
                                                   QString previewSetID)
{
    const AssetUpload upload{.resourceType = QStringLiteral("appPreviews"),
                             .fileName = fileName,
                             .extraAttributes = {{QStringLiteral("mimeType"), mimeType}},
                             .relationship = QStringLiteral("appPreviewSet"),
                             .relatedType = QStringLiteral("appPreviewSets"),
                             .relatedID = previewSetID};
    // No stages are passed on to the caller, who gets only the final outcome.
    StageReport noReport;
    const auto uploaded = co_await runUpload(upload, std::move(file), std::move(noReport));
    if (!uploaded)
        co_return uploaded.error();
    co_return {};
}
