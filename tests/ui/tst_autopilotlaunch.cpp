#include "autopilot/AutopilotModel.h"

#include "FakeASCAppModel.h"
#include "FakeAppStoreConnect.h"
#include "FakeBackend.h"
#include "ProjectRecord.h"
#include "ProjectStore.h"
#include "ScreenRig.h"
#include "app/AccountAssistant.h"
#include "app/AppModel.h"
#include "app/ConnectionModel.h"

#include <QCoroTask>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

using Autopilot::Stage;
using Autopilot::Status;

// A launch made for the application, over the loopback backend: the session opens once with the
// launch's key and scope, and a build tried again after a failed step asks for no second session.
class TestAutopilotLaunch : public QObject {
    Q_OBJECT

private slots:
    void buildOpensOneSessionAndResumes()
    {
        ScreenRig rig;
        QVERIFY(rig.signInToBackend());
        rig.backend()->setAIResult(QStringLiteral("autopilot_start"), {{QStringLiteral("session_id"), QStringLiteral("ap-9")}});
        AppModel::Services services = rig.services();
        services.assistant = rig.assistant();
        AppModel &app = rig.makeApp(Screen::audit, services);
        ProjectRecord *project = rig.openLinkedSample();
        QVERIFY(project);

        std::unique_ptr<AutopilotModel> launch = AutopilotModel::forApp(app);
        AutopilotSettings settings = launch->settings();
        settings.monetization = QStringLiteral("subscription");
        launch->setSettings(settings);
        QCoro::waitFor(launch->build());

        QCOMPARE(launch->buildSteps().at(0).detail, std::optional(project->version() + QStringLiteral(" is already being prepared.")));
        QCOMPARE(launch->buildSteps().at(1).detail,
                 std::optional(QStringLiteral("Covers the listing, product plan, screenshot previews, 3 final screenshots, the audit for 48 hours.")));
        QCOMPARE(launch->buildSteps().at(2).status, Status::failed);
        QCOMPARE(launch->stage(), Stage::building);
        QCOMPARE(rig.backend()->aiCalls().size(), 1);
        const QJsonObject call = rig.backend()->aiCalls().at(0);
        QCOMPARE(call.value(QStringLiteral("task")).toString(), QStringLiteral("autopilot_start"));
        QCOMPARE(call.value(QStringLiteral("input")).toObject().value(QStringLiteral("scope")).toString(), QStringLiteral("full"));
        QCOMPARE(call.value(QStringLiteral("idempotency_key")).toString(), launch->settings().sessionKey);

        std::unique_ptr<AutopilotModel> reopened = AutopilotModel::forApp(app);
        QCOMPARE(reopened->settings().sessionID, std::optional(QStringLiteral("ap-9")));
        QCoro::waitFor(reopened->build());
        QCOMPARE(reopened->buildSteps().at(1).detail, std::optional(QStringLiteral("Done earlier.")));
        QCOMPARE(rig.backend()->aiCalls().size(), 1);
    }

    // The age rating sends only the answers the launch set; the developer's others stay.
    void pushSendsOnlyTheLaunchsAgeAnswers()
    {
        ScreenRig rig;
        ConnectionModel *connection = rig.connectAppStoreConnect();
        QVERIFY(connection);
        rig.appStoreConnect()->setClock(&rig.clock());
        AppModel::Services services = rig.services();
        services.connection = connection;
        AppModel &app = rig.makeApp(Screen::audit, services);
        ProjectRecord *project = rig.openLinkedSample();
        QVERIFY(project);
        FakeASCAppModel &apps = *rig.ascApps();
        const QString appID = *project->ascAppID();
        apps.addApp(appID, QJsonObject{{"name", project->name()}, {"bundleId", "com.loop.app"}});
        apps.addAppInfo(appID, QStringLiteral("info-1"), QJsonObject{});
        apps.setAgeRating(QStringLiteral("info-1"), QStringLiteral("age-1"),
                          QJsonObject{{"violenceRealistic", "FREQUENT_OR_INTENSE"}, {"gambling", true}});
        project->setAscAppInfoID(QStringLiteral("info-1"));
        rig.store().save();

        std::unique_ptr<AutopilotModel> launch = AutopilotModel::forApp(app);
        AutopilotSettings settings = launch->settings();
        settings.ageLevels.insert(QStringLiteral("violenceCartoonOrFantasy"), QStringLiteral("INFREQUENT_OR_MILD"));
        settings.allCountries = false;
        launch->setSettings(settings);
        QCoro::waitFor(launch->push());

        QCOMPARE(launch->pushSteps().at(3).detail, std::optional(QStringLiteral("Saved. Review it any time in Availability & rating.")));
        QByteArray patch;
        for (const RecordedRequest &request : rig.appStoreConnect()->requests()) {
            if (request.method == "PATCH" && request.path.contains(QStringLiteral("ageRatingDeclarations")))
                patch = request.body;
        }
        const QJsonObject attributes =
            QJsonDocument::fromJson(patch).object().value("data").toObject().value("attributes").toObject();
        QCOMPARE(attributes, (QJsonObject{{"violenceCartoonOrFantasy", "INFREQUENT_OR_MILD"}}));
        QCOMPARE(launch->stage(), Stage::pushing);
        QVERIFY(!launch->settings().pushed);
    }
};

QTEST_MAIN(TestAutopilotLaunch)
#include "tst_autopilotlaunch.moc"
