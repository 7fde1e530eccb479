// One product's localizations, App Review screenshot, submission and deletion.
#include "Writer.h"

#include "RequestBody.h"

namespace {

// The resource names of one kind of product.
struct ProductNames {
    // The type written into a linkage. It is not always the relationship's name: in-app purchases
    // have the type "inAppPurchases" but the relationship "inAppPurchaseV2".
    QString productType;
    // Holds the API version and ends in a slash, so a product ID can be appended directly. The
    // other names are bare and are placed after "/v1/".
    QString productPath;
    QString productRelationship;
    QString localizationType;
    QString screenshotType;
    QString submissionType;
};

// The values are matched to the fields by position. As each field is a `QString`, two swapped
// entries would still compile, so their order must follow the struct.
ProductNames namesOf(Writer::CommerceKind kind)
{
    switch (kind) {
    case Writer::CommerceKind::inAppPurchase:
        return {QStringLiteral("inAppPurchases"), QStringLiteral("/v2/inAppPurchases/"), QStringLiteral("inAppPurchaseV2"),
                QStringLiteral("inAppPurchaseLocalizations"), QStringLiteral("inAppPurchaseAppStoreReviewScreenshots"),
                QStringLiteral("inAppPurchaseSubmissions")};
    case Writer::CommerceKind::subscription:
        return {QStringLiteral("subscriptions"), QStringLiteral("/v1/subscriptions/"), QStringLiteral("subscription"),
                QStringLiteral("subscriptionLocalizations"), QStringLiteral("subscriptionAppStoreReviewScreenshots"),
                QStringLiteral("subscriptionSubmissions")};
    }
    // Reached only by a value outside the enumerators; the names are then empty strings.
    return {};
}

// Links a new resource to its product. For an in-app purchase the key is "inAppPurchaseV2" and the
// linkage inside has the type "inAppPurchases".
QJsonObject productRelationship(const ProductNames &names, const QString &productID)
{
    return QJsonObject{{names.productRelationship, RequestBody::toOne(names.productType, productID)}};
}

} // namespace

// The locale is set here and not again: `updateProductLocalization` sends only name and
// description.
QCoro::Task<ASCResult<void>> Writer::createProductLocalization(QString productID, CommerceKind kind, QString locale,
                                                               QString name, QString description)
{
    const ProductNames names = namesOf(kind);
    std::optional<QJsonObject> body = RequestBody::document(
        names.localizationType, std::nullopt,
        QJsonObject{{QStringLiteral("locale"), locale}, {QStringLiteral("name"), name}, {QStringLiteral("description"), description}},
        productRelationship(names, productID));
    const QString target = QStringLiteral("/v1/") + names.localizationType;
    QByteArray method("POST");
    co_return co_await write(std::move(method), target, std::move(body));
}

// Needs the localization's own ID, not the product's. Both texts are sent each time, so an empty
// `description` is sent as empty and does not mean "leave unchanged".
QCoro::Task<ASCResult<void>> Writer::updateProductLocalization(QString localizationID, CommerceKind kind, QString name,
                                                               QString description)
{
    const ProductNames names = namesOf(kind);
    std::optional<QJsonObject> body = RequestBody::document(
        names.localizationType, localizationID,
        QJsonObject{{QStringLiteral("name"), name}, {QStringLiteral("description"), description}});
    // The ID stands in the path and in the body, as JSON:API asks for when a resource is updated.
    const QString target = QStringLiteral("/v1/") + names.localizationType + QLatin1Char('/') + localizationID;
    QByteArray method("PATCH");
    co_return co_await write(std::move(method), target, std::move(body));
}

// Runs in a fixed order: check the bytes, delete the old screenshot, upload the new one. The flag
// in a failure tells whether the old screenshot was already deleted, so the caller knows if the
// product is now without one.
QCoro::Task<Expected<void, Writer::ReviewScreenshotFailure>>
Writer::uploadReviewScreenshot(QString productID, CommerceKind kind, QByteArray bytes, QString fileName,
                               std::optional<QString> replacing)
{
    const ProductNames names = namesOf(kind);
    // Refused before the old screenshot is deleted: App Store Connect would refuse it after.
    if (bytes.isEmpty())
        co_return ReviewScreenshotFailure{ASCError::decoding(QStringLiteral("the image file is empty")), false};
    // Without `replacing` nothing is deleted and the upload follows at once.
    if (replacing) {
        const QString target = QStringLiteral("/v1/") + names.screenshotType + QLatin1Char('/') + *replacing;
        QByteArray method("DELETE");
        const auto deleted = co_await write(std::move(method), target);
        // A failed deletion ends the method before the upload, with the flag false because the
        // deletion was not confirmed.
        if (!deleted)
            co_return ReviewScreenshotFailure{deleted.error(), false};
    }
    const AssetUpload upload{.resourceType = names.screenshotType,
                             .fileName = fileName,
                             .relationship = names.productRelationship,
                             .relatedType = names.productType,
                             .relatedID = productID};
    const AssetFile file(bytes);
    const StageReport noReport;
    const auto uploaded = co_await runUpload(upload, file, noReport);
    // Getting this far with `replacing` set means the deletion succeeded, so `has_value()` is
    // enough to tell that the old screenshot is gone.
    if (!uploaded)
        co_return ReviewScreenshotFailure{uploaded.error(), replacing.has_value()};
    co_return {};
}

QCoro::Task<ASCResult<void>> Writer::submitProduct(QString productID, CommerceKind kind)
{
    const ProductNames names = namesOf(kind);
    // The first `nullopt` is the ID and the second the attributes: a submission consists only of
    // its link to the product.
    std::optional<QJsonObject> body =
        RequestBody::document(names.submissionType, std::nullopt, std::nullopt, productRelationship(names, productID));
    const QString target = QStringLiteral("/v1/") + names.submissionType;
    QByteArray method("POST");
    co_return co_await write(std::move(method), target, std::move(body));
}

// Uses `productPath` because the version differs by kind: an in-app purchase is deleted under /v2,
// a subscription under /v1. No body is sent.
QCoro::Task<ASCResult<void>> Writer::deleteProduct(QString productID, CommerceKind kind)
{
    const QString target = namesOf(kind).productPath + productID;
    QByteArray method("DELETE");
    co_return co_await write(std::move(method), target);
}
