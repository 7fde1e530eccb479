/*
 * Drives AutopilotModel through the app's own model, store and connection objects, with loopback
 * fakes standing in for the assistant backend and App Store Connect. A test sets the fakes'
 * answers and the project first, then makes the launch with forApp, hands it settings or an
 * interview, and waits for build or push. It then checks three places: the step rows, the requests
 * the fakes recorded, and the project's stored values. Step rows are read by position, so a change
 * in the order of the build or push steps moves these checks too. Each test makes its own rig, so
 * no state passes between tests.
 */
#include "autopilot/AutopilotModel.h"

#include "Clock.h"
#include "ImportMapping.h"
#include "preview/ApplyRun.h"
#include "ProductsFixture.h"
#include "ScreenshotRecord.h"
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
#include <QRegularExpression>
#include <QTest>

using Autopilot::Stage;
using Autopilot::Status;

namespace {

// The assistant's answers in a whole launch, by task.
QJsonObject assistantAnswer(const QString &task)
{
    // The checks below lean on details of these answers. The empty subtitle must leave the stored
    // one alone, the one claim with needs_confirmation true gives "1 claim to confirm",
    // keep_existing keeps Pro Monthly out of the plan's detail, and the recommended Bold style
    // wins although Plain comes first.
    static const QMap<QString, const char *> answers{
        {QStringLiteral("autopilot_start"), R"({"session_id": "ap-1"})"},
        {QStringLiteral("fill_with_nobi"), R"({
            "name_options": [{"text": "Loop Habits", "why": "short", "points": 3}],
            "subtitle": "", "keywords": "habit,streak", "description": "Build habits that last.",
            "promotionalText": "New: streaks.",
            "claims": [{"claim": "Works offline", "source": "code", "needs_confirmation": false},
                       {"claim": "Loved by 1M", "needs_confirmation": true}],
            "decision_notes": []})"},
        {QStringLiteral("plan_with_nobi"), R"({
            "summary": "s", "rationale": [], "tradeoffs": [],
            "products": [{"reference_name": "Pro Yearly", "product_id": "com.loop.app.pro.yearly", "type": "AUTO_RENEWABLE",
                          "display_name": "Pro Yearly", "description": "Everything", "duration": "ONE_YEAR",
                          "suggested_price": "$9.99 / year", "intro_offer": "2-week free trial", "keep_existing": false,
                          "localizations": [], "problems": []},
                         {"reference_name": "Pro Monthly", "product_id": "pro.monthly", "type": "AUTO_RENEWABLE",
                          "display_name": "Pro Monthly", "description": "d", "duration": "ONE_MONTH",
                          "suggested_price": "$4.99", "intro_offer": "", "keep_existing": true,
                          "localizations": [], "problems": []}]})"},
        {QStringLiteral("screenshot_previews"), R"({"directions": [
            {"name": "Plain", "background": "#FFFFFF", "accent": "#000000", "text_color": "#000000",
             "captions": [{"headline": "Plain"}]},
            {"name": "Bold", "background": "#1B1B3A", "accent": "#FFB400", "text_color": "#FFFFFF", "recommended": true,
             "captions": [{"headline": "Keep your streak"}]}]})"},
        {QStringLiteral("screenshot_final"), R"({"summary": "s", "checks": [
            {"index": 1, "real_ui_visible": true, "claims_supported": true, "matches_pricing": true, "readable": true,
             "platform_correct": true, "issues": []}]})"},
        {QStringLiteral("full_audit"), R"({"summary": "s", "findings": [],
            "screenshot_story": {"reviewed": 1, "first_three_clear": true, "notes": []}})"},
    };
    // A task missing from the map gives a null pointer, which parses to an empty object rather
    // than failing. A misspelt task name therefore shows up only later, as an assistant answer
    // without fields.
    return QJsonDocument::fromJson(answers.value(task)).object();
}

} // namespace

// A launch made for the application, over the loopback backend: the session opens once with the
// launch's key and scope, and a build tried again after a failed step asks for no second session.
class TestAutopilotLaunch : public QObject {
    Q_OBJECT

private slots:
    void buildOpensOneSessionAndResumes()
    {
        // The rig is signed in before the launch is made, because a build by a signed-out
        // developer opens the sign-in and makes no steps.
        ScreenRig rig;
        QVERIFY(rig.signInToBackend());
        // The session id is ap-9 here and ap-1 in assistantAnswer, so a check on the id also tells
        // which answer was used.
        rig.backend()->setAIResult(QStringLiteral("autopilot_start"), {{QStringLiteral("session_id"), QStringLiteral("ap-9")}});
        rig.backend()->setAIResponder(QStringLiteral("fill_with_nobi"), {});
        // The assistant is added to the rig's services by hand; the services must be complete
        // before makeApp receives them.
        AppModel::Services services = rig.services();
        services.assistant = rig.assistant();
        AppModel &app = rig.makeApp(Screen::audit, services);
        ProjectRecord *project = rig.openLinkedSample();
        QVERIFY(project);

        // forApp takes the project from the app, so the sample has to be open by now.
        std::unique_ptr<AutopilotModel> launch = AutopilotModel::forApp(app);
        // Settings are read as a copy and handed back whole, which keeps the fields a test does
        // not touch, such as the session key compared below.
        AutopilotSettings settings = launch->settings();
        settings.monetization = QStringLiteral("subscription");
        launch->setSettings(settings);
        QCoro::waitFor(launch->build());

        // Position 0 is the version step. It finds the sample's version already being prepared and
        // so has nothing to create.
        QCOMPARE(launch->buildSteps().at(0).detail, std::optional(project->version() + QStringLiteral(" is already being prepared.")));
        // The session step describes what the session covers. Subscription adds the product plan,
        // and screenshots are not skipped, so previews and finals are listed as well.
        QCOMPARE(launch->buildSteps().at(1).detail,
                 std::optional(QStringLiteral("Covers the listing, product plan, screenshot previews, 3 final screenshots, the audit for 48 hours.")));
        // The listing draft has no answer here: the build stops there.
        QCOMPARE(launch->buildSteps().at(2).status, Status::failed);
        // A failed step leaves the stage at building instead of moving on to review, which is
        // where a retry starts from.
        QCOMPARE(launch->stage(), Stage::building);
        // Reads the backend's record anew at each call, so the same lambda serves before and after
        // the second build.
        const auto tasks = [&rig] {
            QStringList names;
            for (const QJsonObject &call : rig.backend()->aiCalls())
                names.append(call.value(QStringLiteral("task")).toString());
            return names;
        };
        // The comparison covers the whole list, so it also proves that no plan, screenshot or
        // audit task was sent after the failed draft.
        QCOMPARE(tasks(), QStringList({"autopilot_start", "fill_with_nobi"}));
        const QJsonObject call = rig.backend()->aiCalls().at(0);
        QCOMPARE(call.value(QStringLiteral("input")).toObject().value(QStringLiteral("scope")).toString(), QStringLiteral("full"));
        // The request carries the key kept in the launch's settings. Sending a stored key lets a
        // repeated start be recognised as the same request.
        QCOMPARE(call.value(QStringLiteral("idempotency_key")).toString(), launch->settings().sessionKey);

        // A second model over the same project has only the stored settings to go by. Finding ap-9
        // there shows that the first model saved the session although its build failed.
        std::unique_ptr<AutopilotModel> reopened = AutopilotModel::forApp(app);
        QCOMPARE(reopened->settings().sessionID, std::optional(QStringLiteral("ap-9")));
        QCoro::waitFor(reopened->build());
        QCOMPARE(reopened->buildSteps().at(1).detail, std::optional(QStringLiteral("Done earlier.")));
        // The second run adds one more fill_with_nobi and no autopilot_start: the session step is
        // passed over and the listing step is asked again.
        QCOMPARE(tasks(), QStringList({"autopilot_start", "fill_with_nobi", "fill_with_nobi"}));
    }

    // A build told in the developer's own words: the story is kept trimmed, the draft fills only
    // the fields it answers, the confirmed claims join the facts once, and screenshots need a capture.
    void draftsFromTheStoryAndNeedsACapture()
    {
        ScreenRig rig;
        QVERIFY(rig.signInToBackend());
        rig.backend()->setAIResult(QStringLiteral("autopilot_start"), {{QStringLiteral("session_id"), QStringLiteral("ap-9")}});
        rig.backend()->setAIResult(QStringLiteral("fill_with_nobi"), assistantAnswer(QStringLiteral("fill_with_nobi")));
        AppModel::Services services = rig.services();
        services.assistant = rig.assistant();
        AppModel &app = rig.makeApp(Screen::audit, services);
        ProjectRecord *project = rig.openLinkedSample();
        QVERIFY(project);
        // The facts are out of order and already hold "Works offline", which the draft also
        // confirms. The check below expects "Works offline", "Zeta": one copy, sorted.
        project->setFacts({QStringLiteral("Zeta"), QStringLiteral("Works offline")});
        // Remembers the subtitle from before the build, since the draft answers with an empty one
        // and must not clear it.
        const QString subtitle = rig.store().value(project, ListingFieldKey::subtitle, project->primaryLocale());

        std::unique_ptr<AutopilotModel> launch = AutopilotModel::forApp(app);
        AutopilotModel::Interview interview;
        // byQuestions stays at its default, so the story is what gets sent. The blank lines and
        // spaces around it test the trimming, both in the project and in the request.
        interview.story = QStringLiteral("\n\n  I built Loop to keep my running streak.  \n");
        launch->setInterview(interview);
        QCoro::waitFor(launch->build());

        QCOMPARE(launch->buildSteps().at(2).detail, std::optional(QStringLiteral("“Loop Habits” · 1 claim to confirm in review")));
        // Position 4 is the plan step. The monetization is left at its default, which the request
        // below describes as "Free, no purchases", so there is nothing to plan.
        QCOMPARE(launch->buildSteps().at(4).status, Status::skipped);
        // The screenshot step needs an image to work from and fails before it asks the assistant;
        // the call count of 2 below confirms it.
        QCOMPARE(launch->buildSteps().at(5).failure, QStringLiteral("Add at least one simulator screenshot in the interview."));
        QCOMPARE(launch->stage(), Stage::building);
        QCOMPARE(project->appStory(), std::optional(QStringLiteral("I built Loop to keep my running streak.")));
        QCOMPARE(project->facts(), QStringList({"Works offline", "Zeta"}));
        QCOMPARE(rig.store().value(project, ListingFieldKey::subtitle, project->primaryLocale()), subtitle);
        // The promotional text is answered, so it replaces the stored value, unlike the subtitle.
        QCOMPARE(rig.store().value(project, ListingFieldKey::promotionalText, project->primaryLocale()),
                 QStringLiteral("New: streaks."));
        QCOMPARE(launch->fill()->nameOptions.first().text, QStringLiteral("Loop Habits"));

        const QList<QJsonObject> calls = rig.backend()->aiCalls();
        // One call opens the session and one drafts the listing. The keywords step in between the
        // draft and the plan made no assistant call of its own.
        QCOMPARE(calls.size(), 2);
        // The id from the first answer travels with the later call, which ties the draft to the
        // session.
        QCOMPARE(calls.at(1).value(QStringLiteral("autopilot_session")).toString(), QStringLiteral("ap-9"));
        // The whole answers object is compared, so a stray key from the question form would fail
        // here as well.
        QCOMPARE(calls.at(1).value(QStringLiteral("input")).toObject().value(QStringLiteral("answers")).toObject(),
                 (QJsonObject{{"story", "I built Loop to keep my running streak."}, {"business", "Free, no purchases"}}));
    }

    // The interview starts from what the project already says; answers given are never replaced.
    void prefillsTheInterviewFromTheProject()
    {
        ScreenRig rig;
        AppModel &app = rig.makeApp(Screen::audit, rig.services());
        ProjectRecord *project = rig.openLinkedSample();
        QVERIFY(project);
        // The story and the description must be in the project before forApp, which fills the
        // interview when it makes the launch.
        project->setAppStory(QStringLiteral("Loop began on a run."));
        rig.store().edit(QString(450, QLatin1Char('d')), ListingFieldKey::description, project, project->primaryLocale(),
                         QStringLiteral("user"));
        std::unique_ptr<AutopilotModel> launch = AutopilotModel::forApp(app);
        QCOMPARE(launch->interview().story, QStringLiteral("Loop began on a run."));
        // The 450 characters of the description are cut to 400 for the "what" answer.
        QCOMPARE(launch->interview().answers.value(QStringLiteral("what")), QString(400, QLatin1Char('d')));
        // Nothing in the project sets a voice here, so this is the default answer.
        QCOMPARE(launch->interview().answers.value(QStringLiteral("voice")), QStringLiteral("Friendly and clear"));

        AutopilotModel::Interview given;
        // The key is present with an empty value. That counts as an answer: prefilling goes by
        // whether the key exists, not by whether it has text.
        given.answers = {{QStringLiteral("voice"), QString()}};
        launch->setInterview(given);
        // Calls the prefill by hand, as setInterview has just replaced what forApp filled in. The
        // voice would read "Friendly and clear" again if the empty answer were taken as missing.
        launch->prefillInterview(app);
        QCOMPARE(launch->interview().answers.value(QStringLiteral("voice")), QString());
    }

    // The age rating sends only the answers the launch set; the developer's others stay.
    void pushSendsOnlyTheLaunchsAgeAnswers()
    {
        ScreenRig rig;
        ConnectionModel *connection = rig.connectAppStoreConnect();
        QVERIFY(connection);
        // Puts the fake on the rig's clock, so both sides agree on the time.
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
        // These two answers already stand in App Store Connect. The launch sets neither, so
        // neither may turn up in the request.
        apps.setAgeRating(QStringLiteral("info-1"), QStringLiteral("age-1"),
                          QJsonObject{{"violenceRealistic", "FREQUENT_OR_INTENSE"}, {"gambling", true}});
        // The app info id is what leads from the project to its age rating, so it is stored before
        // the push.
        project->setAscAppInfoID(QStringLiteral("info-1"));
        rig.store().save();

        std::unique_ptr<AutopilotModel> launch = AutopilotModel::forApp(app);
        AutopilotSettings settings = launch->settings();
        settings.ageLevels.insert(QStringLiteral("violenceCartoonOrFantasy"), QStringLiteral("INFREQUENT_OR_MILD"));
        // Countries are left unchanged, which keeps that step out of what this test is about.
        settings.allCountries = false;
        launch->setSettings(settings);
        // Push runs without a build before it; it does not need the built flag.
        QCoro::waitFor(launch->push());

        QCOMPARE(launch->pushSteps().at(3).detail, std::optional(QStringLiteral("Saved. Review it any time in Availability & rating.")));
        QByteArray patch;
        // Keeps the body of the last matching request. If none was sent, the body stays empty and
        // the comparison below fails.
        for (const RecordedRequest &request : rig.appStoreConnect()->requests()) {
            if (request.method == "PATCH" && request.path.contains(QStringLiteral("ageRatingDeclarations")))
                patch = request.body;
        }
        const QJsonObject attributes =
            QJsonDocument::fromJson(patch).object().value("data").toObject().value("attributes").toObject();
        // An exact match on the attributes: sending violenceRealistic or gambling back, even with
        // unchanged values, would fail.
        QCOMPARE(attributes, (QJsonObject{{"violenceCartoonOrFantasy", "INFREQUENT_OR_MILD"}}));
        // The age step succeeded, but the run as a whole did not finish, so the launch is neither
        // done nor marked as pushed.
        QCOMPARE(launch->stage(), Stage::pushing);
        QVERIFY(!launch->settings().pushed);
    }

    // A whole launch: the build drafts the listing, a product plan and a screenshot through the
    // assistant, and the push applies them and creates the planned subscription in App Store Connect.
    void launchesEndToEnd()
    {
        // On the rig's clock, years from now: the apply signs its requests with the app's clock too.
        ProductsFixture fixture;
        QVERIFY(fixture.seed(true));
        FakeBackend &backend = *fixture.rig->backend();
        // Each task gets its answer before the build starts, because the build runs through all of
        // its steps in one go.
        for (const char *task : {"autopilot_start", "fill_with_nobi", "plan_with_nobi", "screenshot_previews",
                                 "screenshot_final", "full_audit"})
            backend.setAIResult(QLatin1String(task), assistantAnswer(task));
        // The new subscription has the price points of the app's existing one.
        FakeASCAppModel *apps = fixture.apps;
        // An empty optional leaves a request to the fake's usual handling; only the price points
        // of newly made subscriptions are answered here.
        apps->setInterceptor([apps](const RecordedRequest &request) -> std::optional<ScriptedAnswer> {
            // An id such as x-new-1 matches and sub-1 does not, so the rewritten request below
            // cannot be caught and rewritten a second time.
            static const QRegularExpression newProduct(QStringLiteral("^/v1/subscriptions/[^/]+-new-\\d+/pricePoints$"));
            if (request.method != "GET" || !newProduct.match(request.path).hasMatch())
                return std::nullopt;
            // Works on a copy, so the recorded request keeps the path that was really asked for.
            RecordedRequest seeded = request;
            seeded.path = QStringLiteral("/v1/subscriptions/sub-1/pricePoints");
            return apps->answer(seeded);
        });
        ProjectRecord *project = fixture.project;
        ProjectStore &store = fixture.rig->store();
        // The fixture may bring screenshots of its own, so the check after the build compares
        // against this count.
        const int shotsBefore = int(project->screenshots().size());

        std::unique_ptr<AutopilotModel> launch = AutopilotModel::forApp(*fixture.app);
        AutopilotSettings settings = launch->settings();
        settings.monetization = QStringLiteral("subscription");
        settings.allCountries = false;
        launch->setSettings(settings);
        AutopilotModel::Interview interview;
        // Selects the answers rather than the story as the source of the draft.
        interview.byQuestions = true;
        interview.answers = {{QStringLiteral("what"), QStringLiteral("A habit tracker")}};
        QImage screen(390, 844, QImage::Format_RGB32);
        screen.fill(QColor(40, 120, 200));
        // One capture makes one final screenshot, hence "1 added" and "1/1" below.
        interview.captures = {screen};
        // The image of the purchase screen is for the product's review screenshot, which the push
        // sends to App Store Connect.
        interview.purchaseCapture = screen;
        launch->setInterview(interview);
        QCoro::waitFor(launch->build());

        // Takes the failure text where a step has no detail, so a failed step shows its reason in
        // the comparison instead of an empty string.
        QStringList details;
        for (const Autopilot::Step &step : launch->buildSteps())
            details.append(step.detail.value_or(step.failure));
        QCOMPARE(launch->stage(), Stage::review);
        QCOMPARE(details.at(2), QStringLiteral("“Loop Habits” · 1 claim to confirm in review"));
        // Pro Monthly is marked keep_existing, so only the product still to be created is named.
        QCOMPARE(details.at(4), QStringLiteral("Pro Yearly $9.99 / year"));
        QCOMPARE(details.at(5), QStringLiteral("“Bold” style · 1 added · 1/1 pass the visual check"));
        QCOMPARE(store.value(project, ListingFieldKey::name, project->primaryLocale()), QStringLiteral("Loop Habits"));
        // Only the claim that needs no confirmation becomes a fact. The other waits for the
        // developer in review.
        QVERIFY(project->facts().contains(QStringLiteral("Works offline")));
        QVERIFY(!project->facts().contains(QStringLiteral("Loved by 1M")));
        QCOMPARE(int(project->screenshots().size()), shotsBefore + 1);
        // The plan is stored in the project, where the push finds the products to create.
        QVERIFY(project->commercePlanData());
        QCOMPARE(backend.aiCalls().at(1).value(QStringLiteral("autopilot_session")).toString(), QStringLiteral("ap-1"));

        QCoro::waitFor(launch->push());
        // Reads the push rows at the time of the call, so it serves for the retry too.
        const auto pushed = [&launch] {
            QStringList list;
            for (const Autopilot::Step &step : launch->pushSteps())
                list.append(step.detail.value_or(step.failure));
            return list;
        };
        // The loopback apply sends the drafted texts but cannot send screenshots (no media here):
        // the listing row says how many changes failed, and every later step still runs.
        details = pushed();
        // Takes a copy of the report, so the checks do not depend on the apply run's later state.
        const Applier::Report report = fixture.app->applyRun().state().report;
        QStringList sentTexts;
        QStringList uploads;
        // Upload rows are collected whatever their state, other rows only when done.
        for (const Applier::Step &row : report.steps) {
            if (row.label.contains(QStringLiteral("Upload")))
                uploads.append(row.label);
            else if (row.state.stateCase() == Applier::Step::State::Case::done)
                sentTexts.append(row.label);
        }
        QVERIFY(sentTexts.contains(QStringLiteral("en-US · Name")));
        QVERIFY(sentTexts.contains(QStringLiteral("en-US · Description")));
        QVERIFY(uploads.contains(QStringLiteral("en-US · Upload iPhone 6.9″ #1"))); // the drafted screenshot
        // The number of upload rows equals the number of failed changes only if every upload
        // failed and nothing else did, so this checks both at once.
        QCOMPARE(details.at(1), QString::number(uploads.size()) + QStringLiteral(" changes failed. See Preview & apply for details."));
        QCOMPARE(details.at(2), QStringLiteral("Pro Yearly ✓"));
        QCOMPARE(details.at(6), QStringLiteral("Saved."));
        // One request, though the plan has two products: the kept Pro Monthly is not created
        // again.
        const QList<RecordedRequest> made = fixture.peer->requests("POST", "/v1/subscriptions");
        QCOMPARE(made.size(), 1);
        const QJsonObject attributes = QJsonDocument::fromJson(made.first().body)["data"]["attributes"].toObject();
        QCOMPARE(attributes.value("productId").toString(), QStringLiteral("com.loop.app.pro.yearly"));
        QCOMPARE(attributes.value("subscriptionPeriod").toString(), QStringLiteral("ONE_YEAR"));
        QCOMPARE(fixture.peer->requests("POST", "/v1/subscriptionAppStoreReviewScreenshots").size(), 1);
        // The plan's "2-week free trial" is words, and the offer needs a duration code: it becomes
        // TWO_WEEKS.
        QCOMPARE(QJsonDocument::fromJson(fixture.peer->requests("POST", "/v1/subscriptionIntroductoryOffers").first().body)
                     ["data"]["attributes"]["duration"].toString(),
                 QStringLiteral("TWO_WEEKS"));
        // The created product is also written back into the project's imported items, so the
        // project knows it without a new import.
        const QList<ImportedListing::CommerceItem> imported = importedCommerceItems(*project);
        QVERIFY(std::any_of(imported.cbegin(), imported.cend(), [](const ImportedListing::CommerceItem &item) {
            return item.productID == QLatin1String("com.loop.app.pro.yearly");
        }));

        // A push with a failed step is not finished: it stays to be tried again.
        QCOMPARE(launch->stage(), Stage::pushing);
        QVERIFY(!launch->settings().pushed);
        // The launch shows the text of the failed listing step as its error.
        QCOMPARE(launch->error(), std::optional(details.at(1)));

        // Trying again sends only the failed step: the product is not created twice.
        const qsizetype contentRights = fixture.peer->requests("PATCH", "/v1/apps/" + *project->ascAppID()).size();
        // The uploads still have no media, so the listing step runs and fails again. That is what
        // keeps the stage at pushing after the retry.
        QCoro::waitFor(launch->push());
        QCOMPARE(pushed().at(2), QStringLiteral("Pro Yearly ✓"));
        QCOMPARE(launch->pushSteps().at(1).status, Status::failed);
        QCOMPARE(fixture.peer->requests("POST", "/v1/subscriptions").size(), 1);
        // The count was taken just before the retry. Staying equal shows that the finished content
        // rights step was not sent again.
        QCOMPARE(fixture.peer->requests("PATCH", "/v1/apps/" + *project->ascAppID()).size(), contentRights);
        QCOMPARE(launch->stage(), Stage::pushing);
    }
};

// QTEST_MAIN creates the application object before the tests run. The class is declared in a .cpp,
// so its moc output has to be included at the end.
QTEST_MAIN(TestAutopilotLaunch)
#include "tst_autopilotlaunch.moc"
