#pragma once

#include "Crypto.h"
#include "LoopbackServer.h"

class FakeAppStoreConnect;

#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <initializer_list>
#include <optional>

// An in-memory App Store Connect app model that answers the JSON:API reads of an import
// (GET /v1/…) the way App Store Connect does: sparse fieldsets, includes with per-relationship
// limits, filters on an attribute, an id or a relationship, paging through next links with the
// peer's opaque cursors, 404 error documents for unknown ids, and `{"data": null}` for an empty
// to-one relationship. The peer in front refuses whatever the API description does not allow.
// Resources keep the attributes the public API has, every one of them, as App Store Connect sends
// them: one a seed leaves out holds Apple's value where Apple always answers one (a version's
// states, release type and "downloadable", a build's audience) and null elsewhere; relationships
// are to-one or to-many as the description says.
//
// Writes change the model, so a later read sees them: POST creates (201, with a new id, related
// to the parent its body names), PATCH merges attributes and replaces to-one relationships, PATCH
// of "/relationships/…" reorders a to-many list (the same members only), DELETE removes (204).
// Creating an asset (a type with "uploadOperations") plans its parts on the loopback upload host
// under "/upload/…": those routes refuse a bearer token, check method, length and headers, and
// record the byte ranges; the commit checks that every byte came and the MD5; later reads walk
// the delivery state from UPLOAD_COMPLETE to COMPLETE or FAILED.
class FakeASCAppModel : public QObject
{
    Q_OBJECT
public:
    struct Key {
        QString type;
        QString id;
        bool operator==(const Key &) const = default;
    };

    explicit FakeASCAppModel(QObject *parent = nullptr);

    // Serves every request below "/v1/", "/v2/" and "/v3/" behind the peer's token and request checks.
    void install(FakeAppStoreConnect &peer);
    // Screenshots added from now on have their images on the installed peer, below "/images/",
    // in place of Apple's image host: a plain picture of the size and format the address asks for.
    void serveImages();

    // The generic graph.
    void put(const QString &type, const QString &id, const QJsonObject &attributes);
    void relate(const Key &from, const QString &relationship, const Key &to);     // appends, to-many
    void relateOne(const Key &from, const QString &relationship, const Key &to);  // replaces, to-one
    [[nodiscard]] bool contains(const Key &key) const;
    [[nodiscard]] QJsonObject attributes(const Key &key) const;

    // Builders in App Store Connect's own shapes; each returns the new resource's key.
    Key addApp(const QString &id, const QJsonObject &attributes);
    Key addVersion(const QString &appID, const QString &id, const QJsonObject &attributes);
    Key addVersionLocalization(const QString &versionID, const QString &id, const QJsonObject &attributes);
    Key addScreenshotSet(const QString &localizationID, const QString &id, const QString &displayType);
    Key addScreenshot(const QString &setID, const QString &id, const QString &fileName, int width, int height,
                      const QString &deliveryState = QStringLiteral("COMPLETE"));
    Key setBuild(const QString &versionID, const QString &id, const QJsonObject &attributes);
    Key setReviewDetail(const QString &versionID, const QString &id, const QJsonObject &attributes);
    Key addAppInfo(const QString &appID, const QString &id, const QJsonObject &attributes);
    Key addAppInfoLocalization(const QString &infoID, const QString &id, const QJsonObject &attributes);
    void setCategory(const QString &infoID, const QString &relationship, const QString &categoryID);
    Key setAgeRating(const QString &infoID, const QString &id, const QJsonObject &attributes);
    Key addInAppPurchase(const QString &appID, const QString &id, const QJsonObject &attributes);
    Key addSubscriptionGroup(const QString &appID, const QString &id, const QString &referenceName);
    Key addSubscription(const QString &groupID, const QString &id, const QJsonObject &attributes);
    Key setPriceSchedule(const QString &appID, const QString &id, const QString &territoryID, const QString &currency);
    Key addManualPrice(const QString &scheduleID, const QString &id, const QString &territoryID,
                       const QJsonObject &attributes, const QString &customerPrice);
    Key setAvailability(const QString &appID, const QString &id, const QList<std::pair<QString, bool>> &territories);
    Key addReviewSubmission(const QString &appID, const QString &id, const QJsonObject &attributes);

    // TestFlight. A pre-release version (the version and platform builds are uploaded for) and a
    // build of the app under it (none when the id is empty); `useBuild` makes a version use a build.
    Key addPreReleaseVersion(const QString &appID, const QString &id, const QString &version, const QString &platform);
    Key addBuild(const QString &appID, const QString &id, const QJsonObject &attributes,
                 const QString &preReleaseVersionID = {});
    void useBuild(const QString &versionID, const QString &buildID);
    // Apple moves a version on: its "appVersionState" and the matching "appStoreState". A submitted
    // review submission moves its versions to WAITING_FOR_REVIEW, a release request to
    // READY_FOR_DISTRIBUTION; a test plays App Review (IN_REVIEW, PENDING_DEVELOPER_RELEASE) here.
    void setVersionState(const QString &versionID, const QString &appVersionState);
    // Beta groups and their testers, a build's What to Test notes, the app's test information.
    // Inviting to an internal group is refused (409) unless the e-mail is a team member's, and an
    // e-mail already in the group is refused (409) with another text.
    Key addBetaGroup(const QString &appID, const QString &id, const QJsonObject &attributes);
    Key addBetaTester(const QString &groupID, const QString &id, const QJsonObject &attributes);
    Key addBetaBuildLocalization(const QString &buildID, const QString &id, const QJsonObject &attributes);
    Key addBetaAppLocalization(const QString &appID, const QString &id, const QJsonObject &attributes);
    void addTeamMember(const QString &email) { m_teamEmails.append(email); }

    // Custom product pages: a page, its versions, their localizations and the localizations'
    // screenshot sets (screenshots go in with `addScreenshot`).
    Key addCustomProductPage(const QString &appID, const QString &id, const QJsonObject &attributes);
    Key addCustomProductPageVersion(const QString &pageID, const QString &id, const QJsonObject &attributes);
    Key addCustomProductPageLocalization(const QString &versionID, const QString &id, const QJsonObject &attributes);
    Key addPageScreenshotSet(const QString &localizationID, const QString &id, const QString &displayType);
    // A creative placement of a version localization ("PRODUCT_PAGE_HEADER_ASSET" or
    // "APP_STORE_SEARCH_RESULTS_ASSET") showing a library image or video ("IMAGE" or "VIDEO") of
    // that file name, 3840 × 1646. The description the fake carries predates these resources; their
    // list under the localization answers in the shape App Store Connect gives.
    Key addCreativePlacement(const QString &localizationID, const QString &id, const QString &placementType,
                             const QString &mediaType, const QString &fileName);
    // One of the app's search keywords; a keyword has no attributes, but filters by locale and platform.
    Key addAppKeyword(const QString &appID, const QString &id, const QString &locale, const QString &platform);

    // App Analytics: an app's report request, its reports, their instances and each instance's
    // segments. A segment's "url" is the value given (an address from `addReportFile`, or anything
    // else to play a broken one; null leaves it out).
    Key addAnalyticsReportRequest(const QString &appID, const QString &id, const QString &accessType,
                                  bool stoppedDueToInactivity = false);
    Key addAnalyticsReport(const QString &requestID, const QString &id, const QString &name,
                           const QString &category = QStringLiteral("APP_STORE_ENGAGEMENT"));
    Key addAnalyticsReportInstance(const QString &reportID, const QString &id, const QJsonValue &processingDate,
                                   const QString &granularity = QStringLiteral("DAILY"));
    Key addAnalyticsReportSegment(const QString &instanceID, const QString &id, const QJsonValue &url);
    // A file on the report host, which answers GET "/reports/<name>" without a token and only with
    // the signature of the address returned here; the first `failures` downloads are answered 500.
    QString addReportFile(const QString &name, const QByteArray &bytes, int failures = 0);

    // Sales and Trends: the day's summary sales report (tab-separated text), which GET
    // /v1/salesReports answers gzipped for that report date. A day without one is answered with
    // App Store Connect's 404 "no sales" document, or, after the last published day when one is
    // set, with its 404 "not available yet" document.
    void addSalesReport(const QString &reportDate, const QByteArray &tsv) { m_salesReports.insert(reportDate, tsv); }
    void setSalesPublishedThrough(const QString &reportDate) { m_salesPublishedThrough = reportDate; }

    // Commerce. App Store Connect's territories (175 of them, with their currencies); their ids.
    QStringList addTerritories();
    // The territory of that id, made with its currency (US dollars for an id Apple has not) when missing.
    Key territory(const QString &id);
    // A price point of a type ("appPricePoints", "inAppPurchasePricePoints", "subscriptionPricePoints")
    // in one territory, listed under the owner's relationship when an owner is given.
    Key addPricePoint(const std::optional<Key> &owner, const QString &relationship, const QString &type,
                      const QString &id, const QString &territoryID, const QString &customerPrice,
                      const std::optional<QString> &proceeds = std::nullopt);
    // The point's equivalents in the territories, as points of its type ("<id>-<territory>").
    void addEqualizations(const Key &point, const QStringList &territories);
    Key addInAppPurchaseLocalization(const QString &iapID, const QString &id, const QJsonObject &attributes);
    Key addSubscriptionLocalization(const QString &subscriptionID, const QString &id, const QJsonObject &attributes);
    // The App Review screenshot of an in-app purchase or subscription.
    Key setReviewScreenshot(const Key &product, const QString &id, const QString &fileName, int width, int height);
    Key setInAppPurchasePriceSchedule(const QString &iapID, const QString &id, const QString &baseTerritory);
    Key addInAppPurchaseManualPrice(const QString &scheduleID, const QString &id, const QString &territoryID,
                                    const QString &customerPrice, const QJsonValue &startDate = QJsonValue::Null);
    Key addSubscriptionPrice(const QString &subscriptionID, const QString &id, const QString &territoryID,
                             const QString &customerPrice, const QJsonValue &startDate);
    Key addIntroductoryOffer(const QString &subscriptionID, const QString &id, const QJsonObject &attributes);
    // Subscription offers: offer codes, their batches of single-use codes, win-back offers, and the
    // app's billing grace period (none until one is set: the app answers {"data": null}).
    Key addOfferCode(const QString &subscriptionID, const QString &id, const QJsonObject &attributes);
    Key addOneTimeUseCodeBatch(const QString &offerCodeID, const QString &id, const QJsonObject &attributes);
    Key addWinBackOffer(const QString &subscriptionID, const QString &id, const QJsonObject &attributes);
    Key setGracePeriod(const QString &appID, const QString &id, const QJsonObject &attributes);
    // Batches made from now on are still generating for this many reads of their values, answered
    // 404 (or 200 with no body when `emptyWhileGenerating`), before their CSV comes: one code a line.
    void setCodeGeneration(int pendingReads, bool emptyWhileGenerating = false)
    {
        m_generatingReads = pendingReads;
        m_emptyWhileGenerating = emptyWhileGenerating;
    }
    // The CSV of a batch once generated.
    [[nodiscard]] QByteArray codeValues(const QString &batchID) const;
    // Where an in-app purchase or subscription sells.
    Key setProductAvailability(const Key &product, const QString &id, const QStringList &territories,
                               bool availableInNewTerritories);

    // A realistic app: a released version and an editable draft, four locales, several display
    // types, in-app purchases, a subscription group, prices, availability and review facts.
    // Attributes are taken from real App Store Connect documents of the shared test data.
    // Returns the app id.
    QString addRealisticApp();
    // A generated app of locales × display types × screenshots per set; returns the app id.
    QString addGeneratedApp(const QString &appID, int locales, int displayTypes, int screenshotsPerSet);

    // How the next reservations are cut into parts.
    struct UploadPlan {
        qint64 partSize = 5 * 1024 * 1024;
        QByteArray method = "PUT";                // "" leaves the operation's method out
        bool numbersWithFraction = false;         // offsets and lengths written as 0.0, 2048.0
        QList<std::pair<QString, QString>> headers{{QStringLiteral("Content-Type"), QStringLiteral("image/png")}};
    };
    void setUploadPlan(const UploadPlan &plan) { m_uploadPlan = plan; }
    // The next part with this index (0-based, of any asset) is answered 500 once.
    void failUploadPartOnce(int partIndex) { m_failingParts.append(partIndex); }
    // After a commit, the asset reads as UPLOAD_COMPLETE this many times, then COMPLETE, or FAILED
    // with these errors when some are given. Applies to the commits that follow.
    void setProcessing(int pendingReads, const QJsonArray &failureErrors = {})
    {
        m_pendingReads = pendingReads;
        m_failureErrors = failureErrors;
    }

    // One part that reached the upload host.
    struct ReceivedPart {
        QString assetID;
        QByteArray method;
        qint64 offset = 0;
        qint64 length = 0;
        bool operator==(const ReceivedPart &) const = default;
    };
    [[nodiscard]] const QList<ReceivedPart> &receivedParts() const { return m_receivedParts; }
    // The to-many linkages of a relationship, in order.
    [[nodiscard]] QStringList relatedIDs(const Key &from, const QString &relationship) const;

    // Every answer waits this long.
    void setAnswerDelay(int ms) { m_delayMs = ms; }
    // Pages hold at most this many resources whatever the limit asked (0: no cap).
    void setPageSizeCap(int cap) { m_pageSizeCap = cap; }
    // Asked first for every request; an answer given here replaces the model's.
    void setInterceptor(std::function<std::optional<ScriptedAnswer>(const RecordedRequest &)> interceptor)
    {
        m_interceptor = std::move(interceptor);
    }

    // The most requests whose path ends with the suffix that were in flight at once.
    [[nodiscard]] int maxInFlight(const QString &pathSuffix) const;
    // Paths of the requests in the order they arrived.
    [[nodiscard]] QStringList requestPaths() const;

    [[nodiscard]] ScriptedAnswer answer(const RecordedRequest &request);

    [[nodiscard]] static ScriptedAnswer errorAnswer(int status, const QString &code, const QString &title,
                                                    const QString &detail);

private:
    struct Relationship {
        bool toMany = true;
        QList<Key> items;
    };
    struct Resource {
        QString type;
        QString id;
        QJsonObject attributes;
        QMap<QString, Relationship> relationships;
        QStringList relationshipOrder;
    };
    struct Event {
        QString path;
        int change; // +1 arrived, -1 answered
    };
    // An asset between its reservation and the end of its processing.
    struct PendingAsset {
        QString type;
        qint64 fileSize = 0;
        QList<std::pair<qint64, qint64>> parts; // offset, length
        QByteArray method;
        QList<std::pair<QString, QString>> headers;
        qint64 received = 0;                   // bytes hashed in order so far
        QMap<qint64, QByteArray> early;        // parts that came before their predecessors
        std::shared_ptr<Crypto::MD5Stream> md5;
        int pendingReads = 0;
        QJsonArray failureErrors;
        bool committed = false;
    };

    [[nodiscard]] static QString keyText(const Key &key) { return key.type + QLatin1Char('/') + key.id; }
    // A new resource related from `owner` (as its only one where the relationship holds one), with
    // its own relationships present and empty.
    Key addRelated(const Key &owner, const QString &relationshipName, const QString &type, const QString &id,
                   const QJsonObject &attributes, std::initializer_list<const char *> ownRelationships = {});
    Resource *find(const Key &key);
    [[nodiscard]] const Resource *find(const Key &key) const;
    Relationship &relationship(const Key &from, const QString &name);
    [[nodiscard]] ScriptedAnswer document(const RecordedRequest &request);
    [[nodiscard]] QJsonObject serialise(const Resource &resource, const RecordedRequest &request,
                                        const QStringList &includes) const;
    [[nodiscard]] QString resourceURL(const Resource &resource) const;
    [[nodiscard]] ScriptedAnswer write(const RecordedRequest &request);
    [[nodiscard]] ScriptedAnswer create(const RecordedRequest &request, const QString &type, const QJsonObject &data,
                                        const QJsonArray &included);
    [[nodiscard]] ScriptedAnswer update(const RecordedRequest &request, const Key &key, const QJsonObject &data);
    [[nodiscard]] ScriptedAnswer reorder(const Key &key, const QString &relationship, const QJsonValue &data);
    // POST or DELETE of "/relationships/…": adds or removes members of a to-many list.
    [[nodiscard]] ScriptedAnswer link(const Key &key, const QString &relationship, const QJsonValue &data, bool add);
    [[nodiscard]] ScriptedAnswer remove(const Key &key);
    [[nodiscard]] ScriptedAnswer uploadPart(const RecordedRequest &request);
    [[nodiscard]] ScriptedAnswer reportFile(const RecordedRequest &request);
    [[nodiscard]] ScriptedAnswer oneTimeUseCodeValues(const RecordedRequest &request);
    [[nodiscard]] ScriptedAnswer salesReport(const RecordedRequest &request) const;
    // Apple's 400 for a report date that is not a date of the report's frequency, if it is one.
    [[nodiscard]] static std::optional<ScriptedAnswer> reportDateRefusal(const RecordedRequest &request);
    // App Store Connect's refusal of a new offer that its API description cannot express, if any.
    [[nodiscard]] std::optional<ScriptedAnswer> offerRefusal(const QString &type, const QJsonObject &attributes,
                                                             const QJsonArray &included) const;
    [[nodiscard]] ScriptedAnswer resourceDocument(const Resource &resource, const RecordedRequest &request, int status);
    void planUpload(Resource &resource);
    // Routes the localization's placements list, which only the newer operations carry, to the model.
    void servePlacements(const QString &localizationID);
    void advanceDelivery(const Key &key);
    // Apple offers every product a ladder of price points in each territory: a list the test
    // never seeded answers a short one in Apple's shape for the territories asked about.
    void seedPricePoints(const Key &owner, const QString &relationshipName,
                         const QList<std::pair<QString, QString>> &query);
    // One tier of that ladder in a territory, priced in its currency; the same point whichever read
    // asks for it first.
    Key ladderPoint(const Key &owner, const QString &type, const QString &territory, qsizetype tier);
    // Apple equalizes a point into every other territory: a point of the fake's own ladder whose
    // equalizations the test never set answers its tier in each of them.
    void seedEqualizations(const Key &point);

    QHash<QString, Resource> m_resources;
    QHash<QString, QList<Key>> m_byType;
    QSet<QString> m_seededPoints; // "type/id" of owners whose points the fake made, and "…/territory"
    struct LadderPoint {
        Key owner;
        qsizetype tier = 0;
    };
    QHash<QString, LadderPoint> m_ladderPoints; // the points of the fake's own ladder, by "type/id"
    QString m_base;
    bool m_servesImages = false;
    FakeAppStoreConnect *m_peer = nullptr;
    int m_delayMs = 0;
    QHash<QString, QByteArray> m_images; // served pictures by size
    int m_pageSizeCap = 0;
    std::function<std::optional<ScriptedAnswer>(const RecordedRequest &)> m_interceptor;
    QList<Event> m_events;
    UploadPlan m_uploadPlan;
    QList<int> m_failingParts;
    int m_pendingReads = 0;
    QJsonArray m_failureErrors;
    QHash<QString, PendingAsset> m_assets; // by asset id
    QList<ReceivedPart> m_receivedParts;
    int m_created = 0;
    QStringList m_teamEmails;
    struct HostedReport {
        QByteArray bytes;
        int failures = 0;
    };
    QHash<QString, HostedReport> m_reportFiles; // by name
    struct CodeBatch {
        int pendingReads = 0;
        bool emptyWhileGenerating = false;
    };
    QHash<QString, CodeBatch> m_codeBatches; // by batch id
    int m_generatingReads = 0;
    bool m_emptyWhileGenerating = false;
    QHash<QString, QByteArray> m_salesReports; // by report date
    std::optional<QString> m_salesPublishedThrough;
    QHash<QString, QJsonObject> m_filterFacts; // by key text: values filters see beside the attributes
};
