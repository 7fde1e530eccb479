#include "app/AccountStoreLink.h"
#include "app/AppModel.h"
#include "app/ConnectionModel.h"

#include "AccountStore.h"
#include "AppPaths.h"
#include "ASCCredentials.h"
#include "BackendClient.h"
#include "ChangeRecord.h"
#include "Clock.h"
#include "CloudConfig.h"
#include "FakeASCAppModel.h"
#include "FakeAppStoreConnect.h"
#include "FakeBackend.h"
#include "InMemorySecureStore.h"
#include "ModelContext.h"
#include "Notifier.h"
#include "PendingChangeList.h"
#include "ProjectRecord.h"
#include "ProjectStore.h"
#include "Settings.h"
#include "SnapshotRecord.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSignalSpy>
#include <QTemporaryDir>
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
    RecordingSleeper m_sleeper;
    QNetworkAccessManager m_network;
    InMemorySecureStore m_keychain;
    RecordingNotifier m_notifier;
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<Settings> m_settings;
    std::unique_ptr<AppPaths> m_paths;
    std::unique_ptr<ProjectStore> m_store;
    std::unique_ptr<FakeAppStoreConnect> m_fake;
    std::unique_ptr<FakeASCAppModel> m_apps;
    std::unique_ptr<ConnectionModel> m_connection;
    std::unique_ptr<AppModel> m_model;

    // A model over a connection with the fake's key saved, and the fake's app imported and open.
    void openImportedApp(AccountLink *account = nullptr)
    {
        m_apps->addGeneratedApp(appID, 1, 1, 0);
        const auto credentials = ASCCredentials::validated(m_fake->issuerID(), m_fake->keyID(),
                                                           QString::fromLatin1(m_fake->privateKeyPem()));
        QVERIFY(credentials);
        QVERIFY(ASCKeychain::save(m_keychain, credentials.value()));
        ConnectionModel::Services services;
        services.store = m_store.get();
        services.keychain = &m_keychain;
        services.network = &m_network;
        services.apiBase = m_fake->baseURL();
        services.downloadsFolder = m_dir->filePath(QStringLiteral("Downloads"));
        services.clock = &m_clock;
        services.sleeper = &m_sleeper;
        m_connection = std::make_unique<ConnectionModel>(services, true);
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
        m_model = std::make_unique<AppModel>(Screen::audit, AppModel::Services{
                                                                .store = m_store.get(),
                                                                .account = account,
                                                                .connection = m_connection.get(),
                                                                .market = nullptr,
                                                                .paths = m_paths.get(),
                                                                .settings = m_settings.get(),
                                                                .secrets = &m_keychain,
                                                                .clock = &m_clock,
                                                                .sleeper = &m_sleeper,
                                                                .riskLevels = {},
                                                                .notifier = &m_notifier,
                                                            });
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
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
        m_settings = std::make_unique<Settings>(m_dir->filePath(QStringLiteral("settings.ini")));
        m_paths = std::make_unique<AppPaths>(m_dir->filePath(QStringLiteral("data")));
        auto opened = ProjectStore::openInMemory(m_clock);
        QVERIFY(opened);
        m_store = std::move(opened).value();
        QVERIFY(ASCKeychain::remove(m_keychain));
        m_notifier = RecordingNotifier();
        m_fake = std::make_unique<FakeAppStoreConnect>();
        QVERIFY(m_fake->start());
        m_apps = std::make_unique<FakeASCAppModel>();
        m_apps->install(*m_fake);
    }

    void cleanup()
    {
        if (m_fake)
            QCOMPARE(m_fake->violations(), QStringList());
        m_model.reset();
        m_connection.reset();
        QTRY_VERIFY_WITH_TIMEOUT(m_network.findChildren<QNetworkReply *>().isEmpty(), 10000);
        m_apps.reset();
        m_fake.reset();
        m_store.reset();
        m_settings.reset();
        m_dir.reset();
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
        FakeBackend backend;
        QVERIFY(backend.start());
        QList<QJsonObject> rows;
        for (qint64 id = 1; id <= 120; ++id)
            rows.append(eventRow(id, QStringLiteral("appStoreVersionAppVersionStateUpdated"), QStringLiteral("IN_REVIEW")));
        backend.handle("GET", feedPath, eventTable(&rows));
        AccountStore account(CloudConfig(backend.baseURL(), FakeBackend::publishableKey), QStringLiteral("direct"),
                             QStringLiteral("1.4"), m_keychain, *m_settings, m_network);
        account.client().setTrustedCertificates(backend.caCertificates());
        account.start();
        QTRY_COMPARE(account.phase(), AccountStore::Phase::signedIn);
        AccountStoreLink link(account);
        openImportedApp(&link);
        const qsizetype readsAfterImport = appReads();

        // The first pass on this computer: the whole backlog is read, nothing is announced.
        QCoro::waitFor(m_model->pollReviewAlerts());
        QCOMPARE(backend.requests("GET", feedPath).size(), 3);
        QCOMPARE(m_settings->value(Settings::lastEventIDKey).toLongLong(), 120);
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
        QCOMPARE(m_settings->value(Settings::lastEventIDKey).toLongLong(), 124);
        QCOMPARE(m_model->reviewEvents().size(), 50);
        QCOMPARE(m_model->reviewEvents().last().id, 124);

        // A refused notification still counts the event as read.
        m_notifier.refusing = true;
        rows.append(eventRow(125, QStringLiteral("buildUploadStateUpdated"), QStringLiteral("COMPLETE"),
                             QStringLiteral("777")));
        QCoro::waitFor(m_model->pollReviewAlerts());
        QCOMPARE(m_settings->value(Settings::lastEventIDKey).toLongLong(), 125);
        QCOMPARE(m_notifier.posted.size(), 3);
    }
};

QTEST_GUILESS_MAIN(TestAppModelJobs)
#include "tst_appmodeljobs.moc"
