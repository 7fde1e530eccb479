// Screenshot sets and screenshots.
#include "Writer.h"

#include "RequestBody.h"

#include <QJsonArray>

namespace {

const QString screenshotSets = QStringLiteral("appScreenshotSets");
const QString screenshots = QStringLiteral("appScreenshots");

} // namespace

QCoro::Task<ASCResult<QString>> Writer::ensureScreenshotSet(QString parentID, QString displayType,
                                                            std::optional<QString> knownSetID, QString relationship,
                                                            QString parentType)
{
    // A known set is trusted as it is; finding an existing one is the caller's business.
    if (knownSetID)
        co_return *knownSetID;
    const QJsonObject relationships{{relationship, RequestBody::toOne(parentType, parentID)}};
    const QString target = QStringLiteral("/v1/") + screenshotSets;
    const QJsonObject body = RequestBody::document(
        screenshotSets, std::nullopt, QJsonObject{{QStringLiteral("screenshotDisplayType"), displayType}}, relationships);
    QString missing = QStringLiteral("no screenshot set id");
    co_return co_await createResource(target, body, std::move(missing));
}

QCoro::Task<ASCResult<QString>> Writer::uploadScreenshot(AssetFile file, QString fileName, QString setID,
                                                         StageReport report)
{
    const AssetUpload upload{.resourceType = screenshots,
                             .fileName = fileName,
                             .relationship = QStringLiteral("appScreenshotSet"),
                             .relatedType = screenshotSets,
                             .relatedID = setID,
                             .missingOperationsText = QStringLiteral("no upload operations"),
                             .verifyStateAttribute = QStringLiteral("assetDeliveryState")};
    co_return co_await runUpload(upload, std::move(file), std::move(report));
}

QCoro::Task<ASCResult<void>> Writer::reorderScreenshots(QString setID, QStringList screenshotIDs)
{
    // The list is App Store Connect's new order of the set, sent whole as given.
    QJsonArray linkages;
    for (const QString &id : std::as_const(screenshotIDs))
        linkages.append(RequestBody::linkage(screenshots, id));
    const QString target =
        QStringLiteral("/v1/") + screenshotSets + QLatin1Char('/') + setID + QStringLiteral("/relationships/") + screenshots;
    std::optional<QJsonObject> body = QJsonObject{{QStringLiteral("data"), linkages}};
    QByteArray method("PATCH");
    co_return co_await write(std::move(method), target, std::move(body));
}

QCoro::Task<ASCResult<void>> Writer::deleteScreenshot(QString screenshotID)
{
    const QString target = QStringLiteral("/v1/") + screenshots + QLatin1Char('/') + screenshotID;
    QByteArray method("DELETE");
    co_return co_await write(std::move(method), target);
}
