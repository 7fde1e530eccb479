#pragma once

#include "ASCClient.h"
#include "ASCError.h"
#include "Clock.h"
#include "ImportedListing.h"
#include "JSONAPI.h"

#include <QCoroTask>
#include <QHash>
#include <QMap>
#include <QPointer>

#include <functional>
#include <optional>

// Reads one app from App Store Connect, GET only, into an ImportedListing; also lists the apps a
// key can see. Every request goes through the connection's client; a client destroyed during an
// import ends it offline. An importer must outlive its runs.
class Importer
{
public:
    enum class Stage { app, version, locales, media, commerce, review, done };
    using Query = QMap<QString, QString>;
    using Progress = std::function<void(Stage)>;

    // `clock` gives the moment an import finishes; the system clock when none is given.
    explicit Importer(ASCClient &client, const Clock *clock = nullptr) : m_client(&client), m_clock(clock) {}

    // The progress text of a stage, and back; every stage in order.
    [[nodiscard]] static QString rawValue(Stage stage);
    [[nodiscard]] static std::optional<Stage> stageFromRaw(const QString &text);
    [[nodiscard]] static QList<Stage> allStages();

    [[nodiscard]] QCoro::Task<ASCResult<QList<ImportedListing::App>>> listApps();
    // The whole listing of one app, or the first main-path failure. Stages are reported in order.
    [[nodiscard]] QCoro::Task<ASCResult<ImportedListing>> run(QString appID, Progress progress);

    // Screenshot sets of every localization, at most six reads at once, in localization order;
    // the first failure stops the rest and is the result.
    [[nodiscard]] QCoro::Task<ASCResult<QList<QList<ImportedListing::ScreenshotSet>>>>
    readAllScreenshotSets(QList<Resource> localizations);
    [[nodiscard]] QCoro::Task<ASCResult<QList<ImportedListing::ScreenshotSet>>> readScreenshotSets(QString localizationID);

    // Side reads: nothing when any request (or any page) fails.
    [[nodiscard]] QCoro::Task<std::optional<Document>> readInAppPurchases(QString appID);
    [[nodiscard]] QCoro::Task<std::optional<Document>> readSubscriptionGroups(QString appID);
    [[nodiscard]] QCoro::Task<std::optional<Document>> readPriceSchedule(QString appID);
    // The manual prices of one territory (of every territory when none is given).
    [[nodiscard]] QCoro::Task<std::optional<Document>> readManualPrices(QString scheduleID, QString territoryID = {});
    // Every territory availability of the app.
    [[nodiscard]] QCoro::Task<std::optional<QList<Resource>>> readAvailability(QString appID);
    [[nodiscard]] QCoro::Task<std::optional<Document>> readReviewSubmissions(QString appID);

    static constexpr int maxConcurrentScreenshotReads = 6;
    static constexpr int pageLimit = 10;

private:
    // One page, or up to `pages` pages joined.
    [[nodiscard]] QCoro::Task<ASCResult<Document>> read(QString path, Query query, int pages = 1);
    // The same, with any failure read as nothing.
    [[nodiscard]] QCoro::Task<std::optional<Document>> readTolerated(QString path, Query query, int pages = 1);

    QPointer<ASCClient> m_client;
    const Clock *m_clock;
};
