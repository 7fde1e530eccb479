#include "app/AccountStoreLink.h"
#include "app/AppModel.h"
#include "app/ConnectionModel.h"
#include "code/CodeModel.h"
#include "preview/PreviewModel.h"
#include "release/UpdatesModel.h"

#include "AccountStore.h"
#include "ASCCredentials.h"
#include "BackendClient.h"
#include "ChangeRecord.h"
#include "CodeScan.h"
#include "Clock.h"
#include "CloudConfig.h"
#include "FakeASCAppModel.h"
#include "FakeAppStoreConnect.h"
#include "FakeBackend.h"
#include "ModelContext.h"
#include "Notifier.h"
#include "PendingChangeList.h"
#include "ProjectRecord.h"
#include "ProjectStore.h"
#include "ScreenRig.h"
#include "Settings.h"
#include "SnapshotRecord.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTest>

namespace {

const QString appID = QStringLiteral("900");
const QString versionID = QStringLiteral("900-v");
const QString feedPath = QStringLiteral("/rest/v1/asc_events");

QJsonObject eventRow(qint64 id, const QString &type, const QString &newValue, const QString &app = appID,
                     const QString &appName = QStringLiteral("Tally"))
{
    return {{QStringLiteral("id"), id},
            {QStringLiteral("app_id"), app},
            {QStringLiteral("app_name"), appName},
            {QStringLiteral("event_type"), type},
            {QStringLiteral("old_value"), QJsonValue::Null},
            {QStringLiteral("new_value"), newValue.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(newValue)},
            {QStringLiteral("occurred_at"), QStringLiteral("2031-05-04T10:20:30Z")},
            {QStringLiteral("created_at"), QStringLiteral("2031-05-04T10:20:31Z")}};
}

// The feed table's answer to "id=gt.N&order=id.asc&limit=L".
RouteHandler eventTable(const QList<QJsonObject> *rows)
{
    return [rows](const RecordedRequest &request) {
        const qint64 after = request.queryValue(QStringLiteral("id")).mid(3).toLongLong();
        const int limit = request.queryValue(QStringLiteral("limit")).toInt();
        QJsonArray page;
        for (const QJsonObject &row : *rows) {
            if (row.value(QLatin1String("id")).toInteger() > after && page.size() < limit)
                page.append(row);
        }
        return ScriptedAnswer::json(200, QJsonDocument(page).toJson(QJsonDocument::Compact));
    };
}

CodeScan::StoreKitProduct storeKitProduct(const QString &id, const QString &type, const QString &displayName)
{
    CodeScan::StoreKitProduct product;
    product.id = id;
    product.type = type;
    product.displayName = displayName;
    return product;
}

QStringList notes(ProjectRecord *project)
{
    QStringList out;
    for (ChangeRecord *change : project->changes()) {
        if (change->actor() == QLatin1String("user"))
            out.append(change->field() + QLatin1Char('|') + change->before() + QLatin1Char('|') + change->after()
                       + QLatin1Char('|') + change->note().value_or(QString()));
    }
    return out;
}

} // namespace

class TestAppModelJobs : public QObject
{
    Q_OBJECT

    SystemClock m_clock;
    RecordingNotifier m_notifier;
    std::unique_ptr<ScreenRig> m_rig;
    FakeAppStoreConnect *m_fake = nullptr;
    FakeASCAppModel *m_apps = nullptr;
    ConnectionModel *m_connection = nullptr;
    std::unique_ptr<AppModel> m_model;
    // The screens' models over `m_model`.
    std::unique_ptr<PreviewModel> m_preview;
    std::unique_ptr<UpdatesModel> m_updates;
    std::unique_ptr<CodeModel> m_code;

    // A model over a connection with the fake's key saved, and the fake's app imported and open.
    void openImportedApp(AccountLink *account = nullptr)
    {
        m_apps->addGeneratedApp(appID, 1, 1, 0);
        m_connection = m_rig->connectAppStoreConnect();
        QVERIFY(m_connection);
        QVERIFY(m_connection->isConnected());
        makeModel(account);
        QCoro::waitFor(m_connection->loadApps());
        QCOMPARE(m_connection->apps().size(), 1);
        QCoro::waitFor(m_connection->importApp(m_connection->apps().first(), false));
        QVERIFY(m_model->project());
        QCOMPARE(m_model->project()->ascAppID(), std::optional(appID));
    }

    void makeModel(AccountLink *account = nullptr)
    {
        AppModel::Services services = m_rig->services();
        services.account = account;
        services.connection = m_connection;
        services.notifier = &m_notifier;
        m_model = std::make_unique<AppModel>(Screen::audit, std::move(services));
        m_preview = std::make_unique<PreviewModel>(m_model.get());
        m_updates = std::make_unique<UpdatesModel>(m_model.get());
        m_code = std::make_unique<CodeModel>(m_model.get());
    }

    [[nodiscard]] qsizetype appReads() const { return m_fake->requests("GET", "/v1/apps/" + appID).size(); }

    [[nodiscard]] std::optional<PendingChange> pending(ListingFieldKey key) const
    {
        for (const PendingChange &change : pendingChanges(m_model->project())) {
            if (change.kind == PendingChange::Kind::field(key))
                return change;
        }
        return std::nullopt;
    }

private Q_SLOTS:
    void init()
    {
        m_rig = std::make_unique<ScreenRig>(&m_clock);
        m_notifier = RecordingNotifier();
        m_connection = nullptr;
        m_fake = m_rig->startAppStoreConnect();
        QVERIFY(m_fake);
        m_apps = m_rig->ascApps();
    }

    void cleanup()
    {
        if (m_fake)
            QCOMPARE(m_fake->violations(), QStringList());
        m_preview.reset();
        m_updates.reset();
        m_code.reset();
        m_model.reset();
        m_rig.reset();
    }

    // --- review alerts -----------------------------------------------------------------------

    void reviewEventTitles_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("newValue");
        QTest::addColumn<QString>("title");
        const QString build = QStringLiteral("buildUploadStateUpdated");
        const QString version = QStringLiteral("appStoreVersionAppVersionStateUpdated");
        QTest::newRow("build without value") << build << "" << "Build updated";
        QTest::newRow("build complete") << build << "COMPLETE" << "New build ready";
        QTest::newRow("build failed") << build << "FAILED" << "Build processing failed";
        QTest::newRow("build other state") << build << "PROCESSING" << "Build processing";
        QTest::newRow("version without value") << version << "" << "Updated";
        QTest::newRow("pending developer release") << version << "PENDING_DEVELOPER_RELEASE"
                                                   << "Approved \u00b7 ready to release";
        QTest::newRow("metadata rejected") << version << "METADATA_REJECTED" << "Listing rejected";
        QTest::newRow("unknown state in words") << version << "PREPARE_FOR_SUBMISSION" << "Prepare For Submission";
        QTest::newRow("letter case counts") << version << "in_review" << "In Review";
        QTest::newRow("other type, known state") << "somethingElse" << "IN_REVIEW" << "In review";
    }

    void reviewEventTitles()
    {
        QFETCH(QString, type);
        QFETCH(QString, newValue);
        QFETCH(QString, title);
        ReviewEvent event;
        event.event_type = type;
        if (!newValue.isEmpty())
            event.new_value = newValue;
        QCOMPARE(event.displayTitle(), title);
    }

    void firstPollTakesTheBacklogAsReadThenAnnouncesNewEvents()
    {
        AccountStore *account = m_rig->signInToBackend();
        QVERIFY(account);
        FakeBackend &backend = *m_rig->backend();
        QList<QJsonObject> rows;
        for (qint64 id = 1; id <= 120; ++id)
            rows.append(eventRow(id, QStringLiteral("appStoreVersionAppVersionStateUpdated"), QStringLiteral("IN_REVIEW")));
        backend.handle("GET", feedPath, eventTable(&rows));
        AccountStoreLink link(*account);
        openImportedApp(&link);
        const qsizetype readsAfterImport = appReads();

        // The first pass on this computer: the whole backlog is read, nothing is announced.
        QCoro::waitFor(m_model->pollReviewAlerts());
        QCOMPARE(backend.requests("GET", feedPath).size(), 3);
        QCOMPARE(m_rig->settings().value(Settings::lastEventIDKey).toLongLong(), 120);
        QVERIFY(m_notifier.posted.isEmpty());
        QCOMPARE(appReads(), readsAfterImport);
        QCOMPARE(m_model->reviewEvents().size(), 50);
        QCOMPARE(m_model->reviewEvents().first().id, 71);

        rows.append(eventRow(121, QStringLiteral("appStoreVersionAppVersionStateUpdated"), QStringLiteral("REJECTED")));
        rows.append(eventRow(122, QStringLiteral("buildUploadStateUpdated"), QStringLiteral("COMPLETE"),
                             QStringLiteral("777"), QStringLiteral("Other")));
        rows.append(eventRow(123, QStringLiteral("betaFeedbackScreenshotSubmissionCreated"), QStringLiteral("NEW")));
        rows.append(eventRow(124, QStringLiteral("buildUploadStateUpdated"), QStringLiteral("FAILED"),
                             QStringLiteral("777"), QString()));
        QCoro::waitFor(m_model->pollReviewAlerts());
        QCOMPARE(backend.requests("GET", feedPath).last().queryValue(QStringLiteral("id")), QStringLiteral("gt.120"));
        QStringList shown;
        for (const Notification &notification : m_notifier.posted) {
            QCOMPARE(notification.body, QStringLiteral("Open Velmo \u2192 Updates for details."));
            shown.append(notification.identifier + QLatin1Char(' ') + notification.title);
        }
        QCOMPARE(shown, QStringList({QStringLiteral("asc-121 Tally: Rejected"),
                                     QStringLiteral("asc-122 Other: New build ready"),
                                     QStringLiteral("asc-124 Your app: Build processing failed")}));
        QCOMPARE(appReads(), readsAfterImport + 1); // event 121 is about the open app
        QCOMPARE(m_rig->settings().value(Settings::lastEventIDKey).toLongLong(), 124);
        QCOMPARE(m_model->reviewEvents().size(), 50);
        QCOMPARE(m_model->reviewEvents().last().id, 124);

        // A refused notification still counts the event as read.
        m_notifier.refusing = true;
        rows.append(eventRow(125, QStringLiteral("buildUploadStateUpdated"), QStringLiteral("COMPLETE"),
                             QStringLiteral("777")));
        QCoro::waitFor(m_model->pollReviewAlerts());
        QCOMPARE(m_rig->settings().value(Settings::lastEventIDKey).toLongLong(), 125);
        QCOMPARE(m_notifier.posted.size(), 3);
    }

    // --- apply -------------------------------------------------------------------------------

    void applyWithoutAKeyFailsAtOnce()
    {
        openImportedApp();
        QVERIFY(QCoro::waitFor(ASCKeychain::remove(m_rig->secrets)));
        m_model.reset();
        m_connection->disconnect();
        QVERIFY(!m_connection->isConnected());
        makeModel();
        const qsizetype requests = m_fake->requests().size();
        QCoro::waitFor(m_preview->apply({}));
        QCOMPARE(m_preview->applyState(), ApplyState::failed(QStringLiteral("Connect App Store Connect first.")));
        QCOMPARE(m_fake->requests().size(), requests);
    }

    void applyKeepsEachFailedStepAndScoresOnlyItsOwnSnapshot()
    {
        openImportedApp();
        ProjectRecord *project = m_model->project();
        m_rig->store().edit(QStringLiteral("Count every thing"), ListingFieldKey::subtitle, project, QStringLiteral("en-US"),
                      QStringLiteral("user"));
        m_rig->store().edit(QStringLiteral("Now with widgets"), ListingFieldKey::promotionalText, project,
                      QStringLiteral("en-US"), QStringLiteral("user"));
        const std::optional<PendingChange> subtitle = pending(ListingFieldKey::subtitle);
        const std::optional<PendingChange> promo = pending(ListingFieldKey::promotionalText);
        QVERIFY(subtitle && promo);
        const QString infoLocalization = QStringLiteral("/v1/appInfoLocalizations/900-loc-0-info");
        const QString versionLocalization = QStringLiteral("/v1/appStoreVersionLocalizations/900-loc-0");
        m_fake->enqueue("PATCH", infoLocalization,
                        FakeAppStoreConnect::errorDocument(409, "ENTITY_ERROR", "Conflict", "Subtitle refused."));

        QStringList pendingOrder;
        for (const PendingChange &change : pendingChanges(project)) {
            if (change.id == subtitle->id || change.id == promo->id)
                pendingOrder.append(change.id);
        }
        QList<ApplyState> states;
        connect(m_preview.get(), &PreviewModel::applyStateChanged, this, [&] { states.append(m_preview->applyState()); });
        // The selection follows the pending list's order; an id no longer pending is ignored.
        auto running = m_preview->apply({promo->id, subtitle->id, QStringLiteral("gone")});
        QCOMPARE(m_preview->applyState().kind, ApplyState::Kind::running);
        // A second run meanwhile is refused: nothing goes out twice.
        QCoro::waitFor(m_preview->apply({promo->id, subtitle->id}));
        QCoro::waitFor(std::move(running));

        QCOMPARE(states.first(), ApplyState::running({}));
        const ApplyState finished = m_preview->applyState();
        QCOMPARE(finished.kind, ApplyState::Kind::finished);
        QStringList stepIDs;
        for (const Applier::Step &step : finished.report.steps)
            stepIDs.append(step.id);
        QCOMPARE(stepIDs, pendingOrder);
        QCOMPARE(stepIDs.size(), 2);
        QCOMPARE(m_fake->requests("PATCH", versionLocalization).size(), 1);
        QCOMPARE(m_fake->requests("PATCH", infoLocalization).size(), 1);
        const std::optional<QString> failure = m_preview->applyFailure(*subtitle);
        QVERIFY(failure);
        QVERIFY2(failure->contains(QStringLiteral("Subtitle refused.")), qPrintable(*failure));
        QVERIFY(!m_preview->applyFailure(*promo));
        SnapshotRecord *applied = project->snapshots().last();
        QCOMPARE(applied->kind(), QStringLiteral("applied"));
        QCOMPARE(applied->score(), std::optional<qint64>(m_model->scorecard(project).score()));
        QVERIFY(!m_rig->store().context()->hasChanges());

        const std::optional<PendingChange> retried = pending(ListingFieldKey::subtitle);
        QVERIFY(retried);
        QCOMPARE(retried->id, subtitle->id);

        // The retry goes through but App Store Connect can't be read back: no new "applied"
        // snapshot, and the last run's keeps its score.
        applied->setScore(1);
        m_rig->store().save();
        const qsizetype snapshots = project->snapshots().size();
        m_fake->enqueue("GET", "/v1/apps/" + appID,
                        FakeAppStoreConnect::errorDocument(403, "FORBIDDEN_ERROR", "Forbidden", "No access."));
        QCoro::waitFor(m_preview->apply({retried->id}));
        QCOMPARE(m_preview->applyState().kind, ApplyState::Kind::finished);
        QCOMPARE(project->snapshots().size(), snapshots);
        QCOMPARE(project->snapshots().last()->score(), std::optional<qint64>(1));
        QVERIFY(!m_preview->applyFailure(*retried));
        QCOMPARE(m_fake->requests("PATCH", infoLocalization).size(), 2);
    }

    // --- versions ----------------------------------------------------------------------------

    void startingAndDiscardingAVersionOnThisComputer()
    {
        openImportedApp();
        ProjectRecord *project = m_model->project();
        QCOMPARE(project->version(), QStringLiteral("1.0"));
        const qsizetype snapshots = project->snapshots().size();
        QVERIFY(m_updates->startVersion(QStringLiteral("0.9")));
        QCOMPARE(project->snapshots().size(), snapshots);
        QVERIFY(notes(project).isEmpty());
        QVERIFY(!m_updates->liveVersion());

        QCOMPARE(m_updates->startVersion(QStringLiteral("1.1")), std::nullopt);
        QCOMPARE(project->snapshots().last()->kind(), QStringLiteral("live"));
        QCOMPARE(project->snapshots().last()->label(), QStringLiteral("Live 1.0, before 1.1"));
        QCOMPARE(project->plannedVersion(), std::optional<QString>(QStringLiteral("1.1")));
        QCOMPARE(m_updates->liveVersion(), std::optional<QString>(QStringLiteral("1.0")));
        QCOMPARE(notes(project), QStringList{QStringLiteral("version|1.0|1.1|Started version 1.1 on this computer")});
        QVERIFY(!m_rig->store().context()->hasChanges());

        m_rig->store().edit(QStringLiteral("Count every thing"), ListingFieldKey::subtitle, project, QStringLiteral("en-US"),
                      QStringLiteral("user"));
        m_updates->discardPlannedVersion(true);
        QVERIFY(pending(ListingFieldKey::subtitle));
        QVERIFY(!project->plannedVersion());
        QCOMPARE(notes(project).last(), QStringLiteral("version|1.1||Discarded version 1.1 (it was only on this computer)"));

        QCOMPARE(m_updates->startVersion(QStringLiteral("1.1")), std::nullopt);
        m_updates->discardPlannedVersion(false);
        QVERIFY(!pending(ListingFieldKey::subtitle));
        QVERIFY(!m_rig->store().context()->hasChanges());
    }

    void pushingThePlannedVersion()
    {
        openImportedApp();
        ProjectRecord *project = m_model->project();
        QCOMPARE(QCoro::waitFor(m_updates->pushPlannedVersion()),
                 std::optional<QString>(QStringLiteral("Connect App Store Connect first.")));
        QVERIFY(m_fake->requests("POST", "/v1/appStoreVersions").isEmpty());

        QCOMPARE(m_updates->startVersion(QStringLiteral("1.1")), std::nullopt);
        const qsizetype reads = appReads();
        QCOMPARE(QCoro::waitFor(m_updates->pushPlannedVersion()), std::nullopt);
        const QList<RecordedRequest> posts = m_fake->requests("POST", "/v1/appStoreVersions");
        QCOMPARE(posts.size(), 1);
        const QJsonObject data = QJsonDocument::fromJson(posts.first().body).object().value("data").toObject();
        QCOMPARE(data.value("attributes").toObject().value("versionString").toString(), QStringLiteral("1.1"));
        QCOMPARE(data.value("attributes").toObject().value("platform").toString(), QStringLiteral("IOS"));
        QCOMPARE(data.value("relationships").toObject().value("app").toObject().value("data").toObject().value("id").toString(),
                 appID);
        QVERIFY(!project->plannedVersion());
        QCOMPARE(notes(project).last(), QStringLiteral("version||1.1|Pushed version 1.1 to App Store Connect"));
        QCOMPARE(appReads(), reads + 1);
    }

    void versionStepsInAppStoreConnect_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("note");
        QTest::newRow("renumber") << "renumber" << QByteArray("PATCH") << "/v1/appStoreVersions/900-v"
                                  << "version|1.0|1.0.1|Renumbered 1.0 to 1.0.1 in App Store Connect";
        QTest::newRow("cancel review") << "cancel" << QByteArray("PATCH") << "/v1/reviewSubmissions/sub-1"
                                       << "submission|PREPARE_FOR_SUBMISSION|canceled|Removed 1.0 from App Review";
        QTest::newRow("release") << "release" << QByteArray("POST") << "/v1/appStoreVersionReleaseRequests"
                                 << "release||1.0|Released 1.0";
    }

    // Each step is written once; its history entry is saved even when the re-import after it fails.
    void versionStepsInAppStoreConnect()
    {
        QFETCH(QString, operation);
        QFETCH(QByteArray, method);
        QFETCH(QString, path);
        QFETCH(QString, note);
        openImportedApp();
        m_apps->addReviewSubmission(appID, QStringLiteral("sub-1"),
                                    QJsonObject{{QStringLiteral("state"), QStringLiteral("WAITING_FOR_REVIEW")},
                                                {QStringLiteral("platform"), QStringLiteral("IOS")}});
        // Only a version App Review passed can be released.
        if (operation == QLatin1String("release"))
            m_apps->setVersionState(versionID, QStringLiteral("PENDING_DEVELOPER_RELEASE"));
        ProjectRecord *project = m_model->project();
        project->setUserMarkedSubmittedAt(m_clock.now());
        m_rig->store().save();
        const auto run = [&] {
            if (operation == QLatin1String("renumber"))
                return m_updates->renumberVersion(QStringLiteral("1.0.1"));
            if (operation == QLatin1String("cancel"))
                return m_updates->cancelReview();
            return m_updates->releaseVersion();
        };
        const qsizetype reads = appReads();
        m_fake->enqueue("GET", "/v1/apps/" + appID,
                        FakeAppStoreConnect::errorDocument(403, "FORBIDDEN_ERROR", "Forbidden", "No access."));
        auto first = run();
        QCOMPARE(QCoro::waitFor(run()), std::optional<QString>(QStringLiteral("That's already in progress.")));
        QCOMPARE(QCoro::waitFor(std::move(first)), std::nullopt);

        QCOMPARE(m_fake->requests(method, path).size(), 1);
        QCOMPARE(notes(project), QStringList{note});
        QCOMPARE(appReads(), reads + 1);
        QCOMPARE(m_connection->importState().kind, ConnectionModel::ImportState::Kind::failed);
        QVERIFY(!m_rig->store().context()->hasChanges());
        QCOMPARE(project->userMarkedSubmittedAt().has_value(), operation != QLatin1String("cancel"));
    }

    void versionStepsThatAreRefused()
    {
        openImportedApp();
        ProjectRecord *project = m_model->project();
        QCOMPARE(QCoro::waitFor(m_updates->cancelReview()),
                 std::optional<QString>(QStringLiteral("Nothing is waiting for or in review right now.")));
        m_fake->enqueue("POST", QStringLiteral("/v1/appStoreVersionReleaseRequests"),
                        FakeAppStoreConnect::errorDocument(409, "ENTITY_ERROR", "Conflict", "Not approved yet."));
        const std::optional<QString> refused = QCoro::waitFor(m_updates->releaseVersion());
        QVERIFY(refused);
        QVERIFY2(refused->startsWith(QStringLiteral("App Store Connect refused this: ")), qPrintable(*refused));
        project->setAscVersionEditable(false);
        QCOMPARE(QCoro::waitFor(m_updates->renumberVersion(QStringLiteral("1.0.1"))),
                 std::optional<QString>(QStringLiteral("Only a version that's still being prepared can be renumbered.")));
        QVERIFY(m_fake->requests("PATCH", "/v1/appStoreVersions/" + versionID).isEmpty());
        QVERIFY(notes(project).isEmpty());
    }

    void buildListsAndAttachingABuild()
    {
        openImportedApp();
        m_apps->addPreReleaseVersion(appID, QStringLiteral("pre-10-ios"), QStringLiteral("1.0"), QStringLiteral("IOS"));
        m_apps->addPreReleaseVersion(appID, QStringLiteral("pre-10-mac"), QStringLiteral("1.0"), QStringLiteral("MAC_OS"));
        m_apps->addPreReleaseVersion(appID, QStringLiteral("pre-11-ios"), QStringLiteral("1.1"), QStringLiteral("IOS"));
        const QStringList preReleases{"pre-10-ios", "pre-10-mac", "pre-11-ios", "pre-10-ios"};
        for (int n = 1; n <= 4; ++n) {
            m_apps->addBuild(appID, QStringLiteral("b-%1").arg(n),
                             QJsonObject{{"version", QString::number(n)},
                                         {"uploadedDate", QStringLiteral("2031-05-0%1T09:00:00Z").arg(n)},
                                         {"processingState", "VALID"},
                                         {"expired", false}},
                             preReleases.at(n - 1));
        }
        // The version App Store Connect holds counts, not the one planned here.
        QCOMPARE(m_updates->startVersion(QStringLiteral("1.1")), std::nullopt);
        const auto builds = QCoro::waitFor(m_updates->buildsForVersion());
        QVERIFY(builds);
        QStringList numbers;
        for (const Writer::Build &build : builds.value())
            numbers.append(build.number);
        QCOMPARE(numbers, QStringList({"4", "1"}));

        const auto recent = QCoro::waitFor(m_updates->recentBuilds());
        QVERIFY(recent);
        QCOMPARE(recent->size(), 4);
        const qsizetype reads = appReads();
        const qsizetype entries = notes(m_model->project()).size();
        QCOMPARE(QCoro::waitFor(m_updates->attachBuild(recent->first())), std::nullopt);
        const QList<RecordedRequest> patches =
            m_fake->requests("PATCH", "/v1/appStoreVersions/" + versionID + "/relationships/build");
        QCOMPARE(patches.size(), 1);
        QCOMPARE(QJsonDocument::fromJson(patches.first().body).object().value("data").toObject().value("id").toString(),
                 recent->first().id);
        QCOMPARE(notes(m_model->project()).size(), entries);
        QCOMPARE(appReads(), reads + 1);

        m_model->project()->setAscAppID(std::nullopt);
        QCOMPARE(QCoro::waitFor(m_updates->recentBuilds()).error(),
                 UpdatesModel::VersionError{QStringLiteral("Connect App Store Connect first.")});
    }

    // --- StoreKit products from the code folder ----------------------------------------------

    void storeKitProducts_data()
    {
        QTest::addColumn<QStringList>("chosen");    // ids from the catalogue in the test
        QTest::addColumn<int>("refusedPost");       // 1-based; 0 refuses none
        QTest::addColumn<QStringList>("posted");    // name|productId|type
        QTest::addColumn<QString>("result");        // empty: none
        QTest::addColumn<bool>("reread");
        const QStringList all{"coins.small", "pro.monthly", "unlock.all", "season.pass"};
        const QStringList created{"Small coins|coins.small|CONSUMABLE", "unlock.all|unlock.all|NON_CONSUMABLE",
                                  "Season pass|season.pass|NON_RENEWING_SUBSCRIPTION"};
        QTest::newRow("subscriptions skipped, the rest in order") << all << 0 << created << QString() << true;
        QTest::newRow("stops at the first refusal")
            << all << 2 << created.mid(0, 2)
            << "Created 1. unlock.all: App Store Connect refused this: This value is already used. Change it and try again."
            << true; // read again, so that the next run creates only the rest
        QTest::newRow("nothing to create still re-reads") << QStringList{"pro.monthly"} << 0 << QStringList()
                                                          << QString() << true;
    }

    void storeKitProducts()
    {
        QFETCH(QStringList, chosen);
        QFETCH(int, refusedPost);
        QFETCH(QStringList, posted);
        QFETCH(QString, result);
        QFETCH(bool, reread);
        const QMap<QString, CodeScan::StoreKitProduct> catalogue{
            {"coins.small", storeKitProduct("coins.small", "Consumable", "Small coins")},
            {"pro.monthly", storeKitProduct("pro.monthly", "AutoRenewable", "Pro")},
            {"unlock.all", storeKitProduct("unlock.all", "NonConsumable", "")},
            {"season.pass", storeKitProduct("season.pass", "NonRenewing", "Season pass")},
        };
        QList<CodeScan::StoreKitProduct> products;
        for (const QString &id : chosen)
            products.append(catalogue.value(id));
        openImportedApp();
        ProjectRecord *project = m_model->project();
        int posts = 0;
        m_apps->setInterceptor([&](const RecordedRequest &request) -> std::optional<ScriptedAnswer> {
            if (request.method != "POST" || request.path != QLatin1String("/v2/inAppPurchases") || ++posts != refusedPost)
                return std::nullopt;
            return FakeASCAppModel::errorAnswer(409, "ENTITY_ERROR.ATTRIBUTE.INVALID.DUPLICATE",
                                                "The provided entity includes an attribute with a value that has already been used",
                                                "The product ID has already been used.");
        });
        const qsizetype reads = appReads();

        const std::optional<QString> answer = QCoro::waitFor(m_code->createStoreKitProducts(products));
        QCOMPARE(answer.value_or(QString()), result);
        QCOMPARE(m_connection->isImporting(project), reread);
        QTRY_VERIFY(!m_connection->isImporting(project));
        QCOMPARE(appReads(), reads + (reread ? 1 : 0));

        QStringList sent;
        for (const RecordedRequest &request : m_fake->requests("POST", "/v2/inAppPurchases")) {
            const QJsonObject data = QJsonDocument::fromJson(request.body).object().value("data").toObject();
            const QJsonObject attributes = data.value("attributes").toObject();
            QVERIFY(!attributes.contains("reviewNote"));
            QCOMPARE(data.value("relationships").toObject().value("app").toObject().value("data").toObject().value("id").toString(),
                     appID);
            sent.append(attributes.value("name").toString() + '|' + attributes.value("productId").toString() + '|'
                        + attributes.value("inAppPurchaseType").toString());
        }
        QCOMPARE(sent, posted);
    }

    void storeKitProductsNeedALinkedAppAndAKey()
    {
        openImportedApp();
        const QList<CodeScan::StoreKitProduct> products{storeKitProduct("coins.small", "Consumable", "")};
        m_model->project()->setAscAppID(std::nullopt);
        QCOMPARE(QCoro::waitFor(m_code->createStoreKitProducts(products)),
                 std::optional<QString>(QStringLiteral("Connect App Store Connect first.")));
        m_model->project()->setAscAppID(appID);
        m_connection->disconnect();
        QCOMPARE(QCoro::waitFor(m_code->createStoreKitProducts(products)),
                 std::optional<QString>(QStringLiteral("Connect App Store Connect first.")));
        QVERIFY(m_fake->requests("POST", "/v2/inAppPurchases").isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestAppModelJobs)
#include "tst_appmodeljobs.moc"
