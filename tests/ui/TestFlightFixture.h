#pragma once

#include "app/AppModel.h"
#include "app/ConnectionModel.h"

#include "FakeASCAppModel.h"
#include "FakeAppStoreConnect.h"
#include "ProjectRecord.h"
#include "ScreenRig.h"

#include <QJsonObject>

#include <memory>

// The sample project linked to an app on the loopback App Store Connect with an internal group QA
// (one tester, a team member), an external group Beta with its public link on, and three builds,
// newest first: one processing, one expired, one ready with What to Test notes. The app has test
// information in the project's primary locale.
struct TestFlightFixture {
    std::unique_ptr<ScreenRig> rig = std::make_unique<ScreenRig>();
    AppModel *app = nullptr;
    FakeAppStoreConnect *peer = nullptr;
    FakeASCAppModel *apps = nullptr;
    QString appID;
    QString locale;

    bool seed()
    {
        ConnectionModel *connection = rig->connectAppStoreConnect();
        if (!connection)
            return false;
        peer = rig->appStoreConnect();
        peer->setClock(&rig->clock());
        apps = rig->ascApps();
        AppModel::Services services = rig->services();
        services.connection = connection;
        app = &rig->makeApp(Screen::testflight, services);
        ProjectRecord *project = rig->openLinkedSample();
        if (!project)
            return false;
        appID = *project->ascAppID();
        locale = project->primaryLocale();
        apps->addApp(appID, QJsonObject{{"name", project->name()}, {"bundleId", "com.loop.app"}});
        apps->addBetaGroup(appID, "g-beta", {{"name", "Beta"}, {"isInternalGroup", false}, {"publicLinkEnabled", true},
                                             {"publicLink", "https://testflight.apple.com/join/Ab12Cd34"}});
        apps->addBetaGroup(appID, "g-qa", {{"name", "QA"}, {"isInternalGroup", true}});
        apps->addBetaTester("g-qa", "t-ann", {{"email", "ann@example.com"}, {"firstName", "Ann"}, {"lastName", "Lee"},
                                              {"state", "INSTALLED"}});
        apps->addTeamMember("ann@example.com");
        apps->addPreReleaseVersion(appID, "pre-2", "2.1", "IOS");
        addBuild("b-57", "57", "VALID", false, "2031-05-01T10:00:00Z");
        addBuild("b-58", "58", "VALID", true, "2031-05-02T10:00:00Z");
        addBuild("b-59", "59", "PROCESSING", false, "2031-05-03T10:00:00Z");
        apps->addBetaBuildLocalization("b-57", "bl-57", {{"locale", locale}, {"whatsNew", "Try the new squares."}});
        apps->addBetaAppLocalization(appID, "al-1", {{"locale", locale}, {"description", "A game of squares."},
                                                     {"feedbackEmail", "beta@example.com"}});
        return true;
    }

    void addBuild(const QString &id, const QString &number, const QString &state, bool expired, const QString &uploaded)
    {
        apps->addBuild(appID, id, {{"version", number}, {"processingState", state}, {"expired", expired},
                                   {"uploadedDate", uploaded}}, "pre-2");
    }
};
