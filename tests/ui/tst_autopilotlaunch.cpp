#include "autopilot/AutopilotModel.h"

#include "FakeBackend.h"
#include "ProjectRecord.h"
#include "ScreenRig.h"
#include "app/AccountAssistant.h"
#include "app/AppModel.h"

#include <QCoroTask>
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
};

QTEST_MAIN(TestAutopilotLaunch)
#include "tst_autopilotlaunch.moc"
