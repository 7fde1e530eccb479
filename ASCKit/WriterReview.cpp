// Review submissions and release requests, App Review details and attachments, customer reviews.
#include "Writer.h"

#include "RequestBody.h"

namespace {

// Takes a version or other item through App Review and handles what surrounds it: submissions,
// release requests, review details with attachments, and customer reviews. submitForReview finds
// or creates a submission, adds the item and then marks the submission as submitted, in that
// order. inFlightReviewSubmission finds a submission that is waiting or in review, whose id
// cancelReviewSubmission takes. ensureReviewDetail and updateReviewDetail both look up a version's
// detail and create one if none is found; attachments hang on that detail's id. Calls that need
// the reply document use send, the others write.
const QString submissionType = QStringLiteral("reviewSubmissions");
const QString detailType = QStringLiteral("appStoreReviewDetails");

// Turns an empty reply into nullopt, so callers can treat "nothing found" and "not looked up"
// alike.
std::optional<QString> firstID(const Document &document)
{
    if (document.data.isEmpty())
        return std::nullopt;
    return document.data.first().id;
}

// Takes an optional document because a successful send may come back without one. No document, no
// data and no "state" attribute lead to the same nullopt.
std::optional<QString> firstState(const std::optional<Document> &document)
{
    if (!document || document->data.isEmpty())
        return std::nullopt;
    return document->data.first().string(QStringLiteral("state"));
}

QString submissionList(const QString &appID)
{
    return QStringLiteral("/v1/apps/") + appID + QStringLiteral("/reviewSubmissions");
}

// The singular path finds the detail through its version; writes go to the detailType collection
// instead.
QString versionDetail(const QString &versionID)
{
    return QStringLiteral("/v1/appStoreVersions/") + versionID + QStringLiteral("/appStoreReviewDetail");
}

} // namespace

// Review submissions ----------------------------------------------------------------------

QCoro::Task<ASCResult<Writer::SubmitResult>> Writer::submitForReview(QString appID, QString platform,
                                                                      QString itemRelationship, QString itemType,
                                                                      QString itemID)
{
    // An open submission still takes items; a failed look-up leads to a new one.
    const QString list = submissionList(appID);
    // Matches submissions that have not been handed in or that came back with issues.
    // inFlightReviewSubmission filters for the two states after handing in, so the two queries do
    // not overlap.
    const ASCClient::Query openQuery{{QStringLiteral("filter[platform]"), platform},
                                     {QStringLiteral("filter[state]"), QStringLiteral("READY_FOR_REVIEW,UNRESOLVED_ISSUES")},
                                     {QStringLiteral("fields[reviewSubmissions]"), QStringLiteral("state,platform")},
                                     {QStringLiteral("limit"), QStringLiteral("5")}};
    const auto open = co_await get(list, openQuery);
    // The first match is reused. An error and an empty list both give nullopt and take the
    // creating branch.
    std::optional<QString> submissionID = open ? firstID(open.value()) : std::nullopt;
    if (!submissionID) {
        const QString target = QStringLiteral("/v1/") + submissionType;
        std::optional<QJsonObject> body = RequestBody::document(
            submissionType, std::nullopt, QJsonObject{{QStringLiteral("platform"), platform}},
            QJsonObject{{QStringLiteral("app"), RequestBody::toOne(QStringLiteral("apps"), appID)}});
        QByteArray method("POST");
        const auto created = co_await send(std::move(method), target, std::move(body));
        if (!created)
            co_return created.error();
        // A success without a usable resource still ends here, because the item and the final
        // PATCH both need the submission's id.
        if (!created.value() || created.value()->data.isEmpty())
            co_return ASCError::decoding(QStringLiteral("no review submission"));
        submissionID = created.value()->data.first().id;
    }

    const QString itemTarget = QStringLiteral("/v1/reviewSubmissionItems");
    // The item has no attributes, just two links: one to the submission and one to the thing under
    // review. The caller names the second link and its type, so the same code serves different
    // kinds of item.
    std::optional<QJsonObject> itemBody = RequestBody::document(
        QStringLiteral("reviewSubmissionItems"), std::nullopt, std::nullopt,
        QJsonObject{{QStringLiteral("reviewSubmission"), RequestBody::toOne(submissionType, *submissionID)},
                    {itemRelationship, RequestBody::toOne(itemType, itemID)}});
    QByteArray itemMethod("POST");
    const auto added = co_await send(std::move(itemMethod), itemTarget, std::move(itemBody));
    // The item is already in the submission: go on and submit it.
    if (!added && added.error().code() != ASCError::Code::conflict)
        co_return added.error();

    const QString submissionPath = QStringLiteral("/v1/") + submissionType + QLatin1Char('/') + *submissionID;
    // Must come after the item was added: this flag hands in the submission with what it holds at
    // that moment.
    std::optional<QJsonObject> submitBody =
        RequestBody::document(submissionType, *submissionID, QJsonObject{{QStringLiteral("submitted"), true}});
    QByteArray submitMethod("PATCH");
    const auto submitted = co_await send(std::move(submitMethod), submissionPath, std::move(submitBody));
    if (!submitted)
        co_return submitted.error();
    // The PATCH reply usually settles the state, which saves the read below.
    if (const auto state = firstState(submitted.value()))
        co_return SubmitResult{*submissionID, *state};

    const ASCClient::Query stateQuery{{QStringLiteral("fields[reviewSubmissions]"), QStringLiteral("state")}};
    // The submission has gone through by now, so a failed read is not reported as an error; the
    // state becomes "UNKNOWN" and the caller still gets the id.
    const auto read = co_await get(submissionPath, stateQuery);
    const auto state = read ? firstState(read.value()) : std::nullopt;
    co_return SubmitResult{*submissionID, state.value_or(QStringLiteral("UNKNOWN"))};
}

QCoro::Task<ASCResult<std::optional<Writer::InFlightSubmission>>> Writer::inFlightReviewSubmission(QString appID,
                                                                                                   QString platform)
{
    const QString list = submissionList(appID);
    // Limited to the platform as well as the app, since submissions are kept per platform.
    const ASCClient::Query query{{QStringLiteral("filter[platform]"), platform},
                                 {QStringLiteral("filter[state]"), QStringLiteral("WAITING_FOR_REVIEW,IN_REVIEW")},
                                 {QStringLiteral("fields[reviewSubmissions]"), QStringLiteral("state")},
                                 {QStringLiteral("limit"), QStringLiteral("5")}};
    const auto reply = co_await get(list, query);
    if (!reply)
        co_return reply.error();
    // Nothing in flight is a successful, empty answer, distinct from a failed read.
    if (reply->data.isEmpty())
        co_return std::optional<InFlightSubmission>();
    const Resource &first = reply->data.first();
    co_return std::optional<InFlightSubmission>(
        InFlightSubmission{first.id, first.string(QStringLiteral("state")).value_or(QString())});
}

QCoro::Task<ASCResult<void>> Writer::cancelReviewSubmission(QString submissionID)
{
    const QString target = QStringLiteral("/v1/") + submissionType + QLatin1Char('/') + submissionID;
    // Cancelling is an attribute change on the submission, not a DELETE, so the resource keeps its
    // id.
    std::optional<QJsonObject> body =
        RequestBody::document(submissionType, submissionID, QJsonObject{{QStringLiteral("canceled"), true}});
    QByteArray method("PATCH");
    co_return co_await write(std::move(method), target, std::move(body));
}

QCoro::Task<ASCResult<void>> Writer::releaseVersion(QString versionID)
{
    const QString target = QStringLiteral("/v1/appStoreVersionReleaseRequests");
    // The release is triggered by creating a request resource; it has no attributes, and the link
    // to the version says what to release.
    std::optional<QJsonObject> body =
        RequestBody::document(QStringLiteral("appStoreVersionReleaseRequests"), std::nullopt, std::nullopt,
                              QJsonObject{{QStringLiteral("appStoreVersion"), RequestBody::toOne(Writer::appStoreVersionType, versionID)}});
    QByteArray method("POST");
    co_return co_await write(std::move(method), target, std::move(body));
}

// App Review details ----------------------------------------------------------------------

QCoro::Task<ASCResult<QString>> Writer::ensureReviewDetail(QString versionID)
{
    // Any failure of the look-up (none yet, a null "data") leads to creating one.
    const QString lookup = versionDetail(versionID);
    // An empty query: the lookup asks for no particular fields, as the id comes with the resource
    // anyway.
    const ASCClient::Query none;
    const auto found = co_await get(lookup, none);
    // An existing detail is returned unchanged, so repeated calls do not create another as long as
    // the lookup succeeds.
    if (found && !found->data.isEmpty())
        co_return found->data.first().id;

    const QString target = QStringLiteral("/v1/") + detailType;
    // Created without attributes, just linked to the version; updateReviewDetail can fill it in
    // later.
    const QJsonObject body = RequestBody::document(
        detailType, std::nullopt, std::nullopt,
        QJsonObject{{QStringLiteral("appStoreVersion"), RequestBody::toOne(Writer::appStoreVersionType, versionID)}});
    QString missing = QStringLiteral("no review detail");
    co_return co_await createResource(target, body, std::move(missing));
}

QCoro::Task<ASCResult<std::optional<QString>>> Writer::updateReviewDetail(QString versionID,
                                                                         std::optional<QString> detailID,
                                                                         QJsonObject attributes)
{
    // A known id saves the lookup. A failed lookup is not reported; it leaves detailID empty and
    // leads to the POST below.
    if (!detailID) {
        const QString lookup = versionDetail(versionID);
        const ASCClient::Query none;
        const auto found = co_await get(lookup, none);
        if (found)
            detailID = firstID(found.value());
    }
    // Tested again and not as an else branch, because the lookup above may just have filled it in.
    if (detailID) {
        const QString target = QStringLiteral("/v1/") + detailType + QLatin1Char('/') + *detailID;
        std::optional<QJsonObject> body = RequestBody::document(detailType, *detailID, attributes);
        QByteArray method("PATCH");
        const auto patched = co_await write(std::move(method), target, std::move(body));
        if (!patched)
            co_return patched.error();
        // The PATCH keeps the id, so the one used is returned, whether it was passed in or looked
        // up.
        co_return detailID;
    }
    // No detail is known, so the same attributes go into a new one, linked to the version.
    const QString target = QStringLiteral("/v1/") + detailType;
    std::optional<QJsonObject> body = RequestBody::document(
        detailType, std::nullopt, attributes,
        QJsonObject{{QStringLiteral("appStoreVersion"), RequestBody::toOne(Writer::appStoreVersionType, versionID)}});
    QByteArray method("POST");
    // Uses send where the PATCH uses write, because the new id has to be read from the reply.
    const auto created = co_await send(std::move(method), target, std::move(body));
    if (!created)
        co_return created.error();
    // A success without a document or without data gives nullopt, not an error: the write was
    // accepted, but its id is unknown.
    co_return created.value() ? firstID(*created.value()) : std::nullopt;
}

QCoro::Task<ASCResult<QList<ReviewAttachment>>> Writer::reviewAttachments(QString detailID)
{
    // One read of up to 50 attachments below the detail.
    const QString list = QStringLiteral("/v1/") + detailType + QLatin1Char('/') + detailID + QStringLiteral("/appStoreReviewAttachments");
    const ASCClient::Query query{{QStringLiteral("limit"), QStringLiteral("50")}};
    const auto reply = co_await get(list, query);
    if (!reply)
        co_return reply.error();
    QList<ReviewAttachment> attachments;
    for (const Resource &resource : reply->data) {
        // The upload state is nested: the attribute is an object with its own "state" member, so
        // it takes two steps to reach.
        const auto delivery = resource.attribute(QStringLiteral("assetDeliveryState"));
        attachments.append(ReviewAttachment{
            .id = resource.id,
            .fileName = resource.string(QStringLiteral("fileName")).value_or(QStringLiteral("file")),
            .fileSize = resource.integer(QStringLiteral("fileSize")).value_or(0),
            .state = delivery ? delivery->member(QStringLiteral("state")).value_or(JSONValue()).stringValue() : std::nullopt,
        });
    }
    co_return attachments;
}

QCoro::Task<ASCResult<QString>> Writer::uploadReviewAttachment(QString detailID, QString fileName, AssetFile file)
{
    const QString type = QStringLiteral("appStoreReviewAttachments");
    const QString relationship = QStringLiteral("appStoreReviewDetail");
    // Hands the work to the general asset upload, naming the attachment type and the detail it
    // belongs to. The file is moved, so it must not be used here afterwards.
    co_return co_await uploadAsset(type, fileName, std::move(file), relationship, detailType, detailID);
}

QCoro::Task<ASCResult<void>> Writer::deleteReviewAttachment(QString attachmentID)
{
    // Takes the attachment's own id, as returned by reviewAttachments, not the detail's.
    const QString target = QStringLiteral("/v1/appStoreReviewAttachments/") + attachmentID;
    QByteArray method("DELETE");
    co_return co_await write(std::move(method), target);
}

// Customer reviews ------------------------------------------------------------------------

QCoro::Task<ASCResult<QList<CustomerReview>>> Writer::customerReviews(QString appID, int limit)
{
    // Reads one reply page, newest reviews first; limit goes into the query as given, and further
    // pages are not followed.
    const QString list = QStringLiteral("/v1/apps/") + appID + QStringLiteral("/customerReviews");
    // "response" appears twice for a reason: "include" brings the reply resource along, and
    // listing it among the review's fields keeps the relationship that related() needs to match
    // reply and review.
    const ASCClient::Query query{
        {QStringLiteral("sort"), QStringLiteral("-createdDate")},
        {QStringLiteral("limit"), QString::number(limit)},
        {QStringLiteral("include"), QStringLiteral("response")},
        {QStringLiteral("fields[customerReviews]"),
         QStringLiteral("rating,title,body,reviewerNickname,createdDate,territory,response")},
        {QStringLiteral("fields[customerReviewResponses]"), QStringLiteral("responseBody,state")}};
    const auto reply = co_await get(list, query);
    if (!reply)
        co_return reply.error();
    QList<CustomerReview> reviews;
    for (const Resource &resource : reply->data) {
        // Absent attributes become 0 or an empty string, so a rating of 0 means that none was
        // delivered.
        CustomerReview review{
            .id = resource.id,
            .rating = resource.integer(QStringLiteral("rating")).value_or(0),
            .title = resource.string(QStringLiteral("title")).value_or(QString()),
            .body = resource.string(QStringLiteral("body")).value_or(QString()),
            .nickname = resource.string(QStringLiteral("reviewerNickname")).value_or(QString()),
            .date = resource.string(QStringLiteral("createdDate")).value_or(QString()),
            .territory = resource.string(QStringLiteral("territory")).value_or(QString()),
        };
        const QList<Resource> responses = reply->related(resource, QStringLiteral("response"));
        // A review has at most one reply taken over, the first. Without one the three response
        // fields stay unset, which tells an unanswered review from one whose reply is empty.
        if (!responses.isEmpty()) {
            review.responseID = responses.first().id;
            review.response = responses.first().string(QStringLiteral("responseBody"));
            review.responseState = responses.first().string(QStringLiteral("state"));
        }
        reviews.append(review);
    }
    co_return reviews;
}

QCoro::Task<ASCResult<void>> Writer::replyToReview(QString reviewID, QString text)
{
    const QString target = QStringLiteral("/v1/customerReviewResponses");
    // The reply is a resource of its own, linked to the review; the review itself is not changed.
    std::optional<QJsonObject> body = RequestBody::document(
        QStringLiteral("customerReviewResponses"), std::nullopt, QJsonObject{{QStringLiteral("responseBody"), text}},
        QJsonObject{{QStringLiteral("review"), RequestBody::toOne(QStringLiteral("customerReviews"), reviewID)}});
    QByteArray method("POST");
    co_return co_await write(std::move(method), target, std::move(body));
}

QCoro::Task<ASCResult<void>> Writer::deleteReviewResponse(QString responseID)
{
    // Expects the id of the response, as customerReviews puts it in responseID, and not the id of
    // the review.
    const QString target = QStringLiteral("/v1/customerReviewResponses/") + responseID;
    QByteArray method("DELETE");
    co_return co_await write(std::move(method), target);
}
