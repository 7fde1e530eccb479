#pragma once

#include "ASCClient.h"
#include "ASCError.h"
#include "AssetFile.h"
#include "JSONAPI.h"

#include <QCoroTask>
#include <QJsonObject>
#include <QMap>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class Sleeper;

// The one door through which the application changes an app in App Store Connect. Every request
// goes through the connection's client, one after another; an ASCError of the client reaches the
// caller unchanged unless an operation says otherwise. A reply that lacks what an operation needs
// fails as `decoding` with a short lower-case text naming what is missing.
class Writer
{
public:
    // The four steps of an asset upload, as reported to a caller.
    enum class UploadStage { reserve, upload, commit, verify };
    using StageReport = std::function<void(UploadStage)>;
    // App Store Connect attribute name → text; every value goes out as a JSON string.
    using Attributes = QMap<QString, QString>;

    // `sleeper` waits between the reads that check an upload's processing; the boot-time clock's
    // sleeper (suspend-aware) when none is given. Neither is owned.
    explicit Writer(ASCClient &client, Sleeper *sleeper = nullptr);

    [[nodiscard]] static QString rawValue(UploadStage stage);
    [[nodiscard]] static std::optional<UploadStage> stageFromRaw(const QString &text);

    // Verify reads: at most this many, waiting 1 s after each of the first few, then 3 s.
    static constexpr int maxVerifyReads = 30;
    static constexpr int shortVerifyWaits = 5;

    // Reserve, upload the parts and commit one file under a parent resource; the new resource's id.
    [[nodiscard]] QCoro::Task<ASCResult<QString>> uploadAsset(QString resourceType, QString fileName, AssetFile file,
                                                              QString relationship, QString relatedType,
                                                              QString relatedID);

    // Versions, localizations and app information.
    [[nodiscard]] QCoro::Task<ASCResult<void>> updateVersionLocalization(QString localizationID, Attributes attributes);
    [[nodiscard]] QCoro::Task<ASCResult<void>> updateInfoLocalization(QString localizationID, Attributes attributes);
    [[nodiscard]] QCoro::Task<ASCResult<std::optional<QString>>>
    createVersionLocalization(QString versionID, QString locale, Attributes attributes);
    [[nodiscard]] QCoro::Task<ASCResult<std::optional<QString>>> createInfoLocalization(QString appInfoID, QString locale,
                                                                                        Attributes attributes);
    // Lookups: any failure reads as "none".
    [[nodiscard]] QCoro::Task<std::optional<QString>> versionLocalizations(QString versionID, QString locale);
    [[nodiscard]] QCoro::Task<std::optional<QString>> infoLocalizations(QString appInfoID, QString locale);
    [[nodiscard]] QCoro::Task<std::optional<QString>> editableAppInfoID(QString appID);
    [[nodiscard]] QCoro::Task<ASCResult<void>> deleteVersionLocalization(QString localizationID);
    [[nodiscard]] QCoro::Task<ASCResult<void>> deleteInfoLocalization(QString localizationID);
    [[nodiscard]] QCoro::Task<ASCResult<void>> updateCopyright(QString versionID, QString copyright);
    // An absent category is left as App Store Connect has it.
    [[nodiscard]] QCoro::Task<ASCResult<void>> updateCategories(QString appInfoID, std::optional<QString> primaryID,
                                                                std::optional<QString> secondaryID);
    [[nodiscard]] QCoro::Task<ASCResult<void>> updateVersionString(QString versionID, QString versionString);
    [[nodiscard]] QCoro::Task<ASCResult<std::optional<QString>>> createVersion(QString appID, QString platform,
                                                                               QString versionString);
    // App info states in which an app info is never chosen for editing.
    [[nodiscard]] static const QStringList &liveAppInfoStates();

    // Screenshot sets and screenshots.
    [[nodiscard]] QCoro::Task<ASCResult<QString>> ensureScreenshotSet(QString parentID, QString displayType,
                                                                      std::optional<QString> knownSetID,
                                                                      QString relationship, QString parentType);
    // Uploads into the set and waits until App Store Connect has processed the image.
    [[nodiscard]] QCoro::Task<ASCResult<QString>> uploadScreenshot(AssetFile file, QString fileName, QString setID,
                                                                   StageReport report);
    [[nodiscard]] QCoro::Task<ASCResult<void>> reorderScreenshots(QString setID, QStringList screenshotIDs);
    [[nodiscard]] QCoro::Task<ASCResult<void>> deleteScreenshot(QString screenshotID);

    // App previews: one video into a preview set, committed without waiting for processing.
    [[nodiscard]] QCoro::Task<ASCResult<void>> uploadPreview(AssetFile file, QString fileName, QString mimeType,
                                                             QString previewSetID);

private:
    // What differs between the uploads that share the reserve, parts, commit and verify steps.
    struct AssetUpload {
        QString resourceType;
        QString fileName;
        QJsonObject extraAttributes{};
        QString relationship;
        QString relatedType;
        QString relatedID;
        QString missingOperationsText{}; // "no reservation" when empty
        bool withChecksum = true;
        std::optional<QString> verifyStateAttribute{};
    };

    [[nodiscard]] QCoro::Task<ASCResult<QString>> runUpload(AssetUpload upload, AssetFile file, StageReport report);
    [[nodiscard]] QCoro::Task<ASCResult<void>> verifyUpload(QString resourceType, QString id, QString stateAttribute,
                                                            QString fileName);
    [[nodiscard]] QCoro::Task<ASCResult<std::optional<Document>>> send(QByteArray method, QString path,
                                                                       std::optional<QJsonObject> body = std::nullopt);
    [[nodiscard]] QCoro::Task<ASCResult<void>> write(QByteArray method, QString path,
                                                     std::optional<QJsonObject> body = std::nullopt);
    [[nodiscard]] QCoro::Task<ASCResult<Document>> get(QString path, ASCClient::Query query);
    [[nodiscard]] QCoro::Task<std::optional<QString>> findLocalization(QString path, QString locale);

    QPointer<ASCClient> m_client;
    Sleeper *m_sleeper;
};
