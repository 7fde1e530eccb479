/*
 * Runs the product pages models, and in some tests the QML screen itself, against a ScreenRig
 * whose backend and App Store Connect are fakes. A typical test seeds the fake through
 * linkedApp(), lets loadedModel() attach a ProductPagesModel and wait for its first load, then
 * acts on that model or on the sheet models it opens. Results are checked on three sides: the
 * texts and rows the models expose, the requests the fake recorded, and the draft bytes in the
 * project. The tests share the rig in m_rig, and cleanup() frees it after each one, so models and
 * views are kept in locals that are gone by then. Whatever should shape a load (seeded records,
 * queued answers, stored drafts) has to be in place before the model starts reading.
 */
#include "app/AccountService.h"
#include "app/AppModel.h"
#include "app/ConnectionModel.h"
#include "pages/ProductPageDetailModel.h"
#include "pages/ProductPageDraftSheetModel.h"
#include "pages/ProductPageDrafts.h"
#include "pages/ProductPagesModel.h"

#include "ASCClient.h"
#include "DisplayType.h"
#include "FakeASCAppModel.h"
#include "FakeAppStoreConnect.h"
#include "FakeBackend.h"
#include "ProjectRecord.h"
#include "ProjectStore.h"
#include "ScreenRig.h"
#include "Writer.h"

#include <QCoroTask>

#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QQuickItem>
#include <QQuickView>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>

namespace {

QString goldenDir()
{
    // VELMO_SOURCE_DIR must be defined by the build as a quoted string, since it is joined to the
    // path as adjacent literals. The path points into the source tree, so the test needs that tree
    // at run time.
    return QStringLiteral(VELMO_SOURCE_DIR "/tests/ui/golden/pages");
}

QUrl stage()
{
    return QUrl::fromLocalFile(QStringLiteral(VELMO_SOURCE_DIR "/tests/ui/ProductPagesStage.qml"));
}

// A fixed id in the form drafts are stored in, upper case without braces, so a stored draft and
// one built in code can carry the same identity.
const QString spring = QStringLiteral("3F2504E0-4F89-11D3-9A0C-0305E82C3301");

// Carries each key a stored draft needs. storedDrafts_data() takes one away to get an element that
// no longer reads as a draft.
QJsonObject draftObject(const QString &id, const QString &name)
{
    return QJsonObject{{"id", id}, {"name", name}, {"audience", ""}, {"promotionalText", ""}, {"deepLink", ""},
                       {"useLiveScreenshots", true}};
}

// The compact form matters to unreadableDraftsSurviveUntilStartingOver(), which cuts a fixed
// number of bytes off the end and relies on there being no trailing whitespace.
QByteArray json(const QJsonArray &array)
{
    return QJsonDocument(array).toJson(QJsonDocument::Compact);
}

// Keeps the order of the drafts, so comparing two name lists checks position as well as content.
QStringList names(const QList<CustomProductPageDraft> &drafts)
{
    QStringList list;
    for (const CustomProductPageDraft &draft : drafts)
        list.append(draft.name);
    return list;
}

} // namespace

// The product pages screen against the loopback App Store Connect: drafts kept in the project,
// pages created from them, the page actions, the detail sheet's keywords and screenshots.
class TestProductPages : public QObject
{
    Q_OBJECT

    std::unique_ptr<ScreenRig> m_rig;
    // Taken from the sample project's own link, so the records seeded in the fake belong to the
    // app that the project will ask for.
    QString m_appID;

    // The linked sample with a live version, two pages (one approved and hidden, one being prepared
    // with an en-US localization and an iPhone set) and three search keywords.
    AppModel *linkedApp(bool live = true)
    {
        // Starts from a fresh rig, so nothing seeded by an earlier test remains. The AppModel
        // returned below is not the caller's to delete and must not be used once the rig is
        // replaced or reset.
        m_rig = std::make_unique<ScreenRig>();
        ConnectionModel *connection = m_rig->connectAppStoreConnect();
        // QVERIFY contains a plain return and cannot be used in a function that returns a value,
        // so failures come back as null and each caller checks the pointer.
        if (!connection)
            return nullptr;
        m_rig->appStoreConnect()->setClock(&m_rig->clock());
        // The services are a copy with the connection swapped in. This has to happen before
        // makeApp() receives them.
        AppModel::Services services = m_rig->services();
        services.connection = connection;
        AppModel &app = m_rig->makeApp(Screen::productPages, services);
        ProjectRecord *project = m_rig->openLinkedSample();
        if (!project)
            return nullptr;
        FakeASCAppModel &apps = *m_rig->ascApps();
        // Reads the optional without a check, so the sample must come with an App Store Connect
        // id. Tests of an unlinked project clear that id themselves instead of calling this
        // helper.
        m_appID = *project->ascAppID();
        apps.addApp(m_appID, QJsonObject{{"name", project->name()}, {"bundleId", "com.loop.app"}});
        // The live version decides whether pages can be created. Without it the pages below are
        // still listed, but canCreatePage() is false.
        if (live)
            apps.addVersion(m_appID, "ver-live", {{"platform", "IOS"}, {"appVersionState", "READY_FOR_DISTRIBUTION"}});
        // Runners is added before Cyclists, yet the rows are expected the other way round, so a
        // test that reads rows by index must not go by the order here.
        apps.addCustomProductPage(m_appID, "p-runners", {{"name", "Runners"}, {"url", "https://apps.apple.com/app/id1?ppid=r"}});
        apps.addCustomProductPageVersion("p-runners", "rv-1", {{"version", "1"}, {"state", "PREPARE_FOR_SUBMISSION"}});
        // The German localization comes before the primary one, and the order counts: the page's
        // row is expected to show this text, while the detail sheet is expected to pick rl-en.
        apps.addCustomProductPageLocalization("rv-1", "rl-de", {{"locale", "de-DE"}, {"promotionalText", "Für Läufer"}});
        apps.addCustomProductPageLocalization("rv-1", "rl-en", {{"locale", project->primaryLocale()}, {"promotionalText", "Train for your first marathon."}});
        // The set starts without screenshots. The upload test relies on that when it expects a
        // count of 0 for this display type beside the iPad count.
        apps.addPageScreenshotSet("rl-en", "rs-67", "APP_IPHONE_67");
        // This page has no url, which makes it the case for copyLink() having nothing to copy. It
        // is also hidden and approved, so it is the one that can be switched to shown.
        apps.addCustomProductPage(m_appID, "p-cyclists", {{"name", "Cyclists"}, {"visible", false}});
        apps.addCustomProductPageVersion("p-cyclists", "cv-1", {{"version", "1"}, {"state", "APPROVED"}});
        // The model is expected to list the keywords in this same order.
        for (const QString id : {"k-marathon", "k-training", "k-pace"})
            apps.addAppKeyword(m_appID, id, project->primaryLocale(), "IOS");
        return &app;
    }

    // Hands the app to a new model and runs the event loop until the first load ends, for at most
    // 10 seconds. A timeout only logs a warning and still returns the model, so the test goes on
    // and fails at a later check. The model works on the app given here, so it has to be destroyed
    // before the rig.
    static std::unique_ptr<ProductPagesModel> loadedModel(AppModel &app)
    {
        auto model = std::make_unique<ProductPagesModel>();
        model->setApp(&app);
        if (!QTest::qWaitFor([&] { return model->loaded(); }, 10000))
            qWarning("the product pages screen did not load");
        return model;
    }

private Q_SLOTS:
    // Answers still on their way (some tests hold them back) arrive while the rig's network is
    // alive: a request cut off by the network's end leaves its wait to a timer that would fire in
    // a later test.
    void cleanup()
    {
        // The 400 ms outlast the 150 ms answer delay set in projectSwitchEmptiesTheScreen(). A
        // test with a longer delay needs a longer wait here or in its own body.
        QTest::qWait(400);
        m_rig.reset();
    }

    // What the project stores reads element by element; an element that is not a draft stays as it
    // was stored through every later save.
    void storedDrafts_data()
    {
        QTest::addColumn<std::optional<QByteArray>>("stored");
        QTest::addColumn<QStringList>("readable");
        // The number of stored elements that decode() refuses. They are missing from the readable
        // names but must still be written back.
        QTest::addColumn<int>("keptElements");
        // With nothing stored there are no drafts, but that is not the unreadable state: the save
        // in the test must take effect and give 0 + 0 + 1 = 1 element.
        QTest::newRow("absent") << std::optional<QByteArray>() << QStringList() << 0;
        QTest::newRow("empty") << std::optional<QByteArray>("") << QStringList() << 0;
        QTest::newRow("two drafts") << std::optional<QByteArray>(json({draftObject(spring, "Spring"), draftObject(QUuid::createUuid().toString(QUuid::WithoutBraces), "Runners")}))
                                    << QStringList{"Spring", "Runners"} << 0;
        // A missing flag is not filled in with a default. The whole element counts as unreadable
        // and is carried along untouched.
        QJsonObject noFlag = draftObject(QUuid::createUuid().toString(QUuid::WithoutBraces), "Broken");
        noFlag.remove("useLiveScreenshots");
        QTest::newRow("one element missing a key") << std::optional<QByteArray>(json({draftObject(spring, "Spring"), noFlag}))
                                                   << QStringList{"Spring"} << 1;
        // The stray element stands in front of the draft, so reading has to go on past it rather
        // than stop at the first thing it cannot decode.
        QTest::newRow("a number among drafts") << std::optional<QByteArray>(json({42, draftObject(spring, "Spring")}))
                                               << QStringList{"Spring"} << 1;
    }
    void storedDrafts()
    {
        QFETCH(std::optional<QByteArray>, stored);
        QFETCH(QStringList, readable);
        QFETCH(int, keptElements);
        ProductPageDrafts drafts = ProductPageDrafts::read(stored);
        QCOMPARE(names(drafts.drafts()), readable);

        // The new draft's id matches none of the stored ones, so save() appends it instead of
        // replacing an entry.
        CustomProductPageDraft added;
        added.name = QStringLiteral("Added");
        drafts.save(added);
        const QJsonArray written = QJsonDocument::fromJson(drafts.encoded()).array();
        // Readable, kept and added elements must add up. For the number among drafts that is 1 + 1
        // + 1 = 3.
        QCOMPARE(written.size(), readable.size() + keptElements + 1);
        // Checking stored as well guards the dereference below, since the absent row holds no
        // bytes.
        if (keptElements > 0 && stored) {
            const QJsonArray before = QJsonDocument::fromJson(*stored).array();
            for (const QJsonValue &value : before) {
                // Looks for each undecodable element by value, so it must come back unchanged,
                // though its position in the array is not checked.
                if (!ProductPageDrafts::decode(value))
                    QVERIFY(written.contains(value));
            }
        }
        // Reads the written bytes again to show that nothing is lost on the round trip. The last
        // draft is compared as a whole, not just by name.
        const ProductPageDrafts again = ProductPageDrafts::read(drafts.encoded());
        QCOMPARE(names(again.drafts()), readable + QStringList{"Added"});
        QCOMPARE(again.drafts().last(), added);
        // QUuid::toString() gives lower case, while the stored form is upper case, hence the
        // conversion before comparing.
        QVERIFY(written.last().toObject().value("id").toString() == added.id.toString(QUuid::WithoutBraces).toUpper());
    }

    void saveReplacesInPlaceAndRemovingTheLastLeavesAnEmptyArray()
    {
        ProductPageDrafts drafts = ProductPageDrafts::read(json({draftObject(spring, "Spring"), draftObject(QUuid::createUuid().toString(QUuid::WithoutBraces), "Runners")}));
        // The edited copy keeps the id of the first draft. save() matches on that id, so the new
        // name appears in the same place and the count stays at two.
        CustomProductPageDraft edited = drafts.drafts().first();
        edited.name = QStringLiteral("Spring sale");
        drafts.save(edited);
        QCOMPARE(names(drafts.drafts()), (QStringList{"Spring sale", "Runners"}));
        for (const CustomProductPageDraft &draft : drafts.drafts())
            drafts.remove(draft.id);
        // Deleting every draft still leaves a valid array, which reads back as a list without
        // drafts.
        QCOMPARE(drafts.encoded(), QByteArray("[]"));
    }

    // Bytes that are not JSON at all (an array cut off) hold drafts nobody can see: they stay as
    // they are through every save until the developer starts over, and the screen says so.
    void unreadableDraftsSurviveUntilStartingOver()
    {
        // The compact text ends in "true}]", so dropping three bytes leaves "tru": the last value,
        // the object and the array are all cut off, and the whole text fails to parse.
        const QByteArray cutOff = json({draftObject(spring, "Spring")}).chopped(3);
        ProductPageDrafts drafts = ProductPageDrafts::read(cutOff);
        QVERIFY(drafts.unreadable());
        // Saving into unreadable data must change nothing. Writing a new array here would destroy
        // the drafts that the cut-off bytes still hold.
        drafts.save(CustomProductPageDraft{});
        QCOMPARE(drafts.encoded(), cutOff);

        m_rig = std::make_unique<ScreenRig>();
        AppModel &app = m_rig->makeApp(Screen::productPages);
        ProjectRecord *project = m_rig->openLinkedSample();
        QVERIFY(project);
        // Both changes come before the model is attached, so its first load already sees an
        // unlinked project with the damaged bytes.
        project->setAscAppID(std::nullopt);
        project->setProductPagesData(cutOff);
        auto model = loadedModel(app);
        QCOMPARE(model->unreadableNote(), ProductPagesModel::unreadableSentence);
        QVERIFY(!model->canAddPage());
        QVERIFY(!model->showEmpty());
        // The model has to refuse by itself. These calls go past canAddPage(), which the checks
        // above have already found to be false.
        model->newPage();
        QVERIFY(!model->draftSheet());
        CustomProductPageDraft typed;
        typed.name = QStringLiteral("Runners");
        model->saveDraft(typed);
        QCOMPARE(project->productPagesData(), std::optional<QByteArray>(cutOff));

        // Starting over is the step that gives up the old bytes. The draft refused a moment ago
        // can then be saved, and it is the sole entry, so nothing of the cut-off draft comes back.
        model->startOver();
        QCOMPARE(model->unreadableNote(), QString());
        QVERIFY(model->canAddPage());
        model->saveDraft(typed);
        QCOMPARE(names(ProductPagesModel::drafts(project)), QStringList({"Runners"}));
    }

    // A project not linked to App Store Connect: the first notice, drafts only, nothing to create.
    void unlinkedProjectPlansDraftsOnly()
    {
        m_rig = std::make_unique<ScreenRig>();
        AppModel &app = m_rig->makeApp(Screen::productPages);
        ProjectRecord *project = m_rig->openLinkedSample();
        QVERIFY(project);
        project->setAscAppID(std::nullopt);
        auto model = loadedModel(app);
        QVERIFY(model->notice().startsWith("You can plan pages here now."));
        QVERIFY(model->showEmpty());
        model->newPage();
        QVERIFY(model->draftSheet());
        // A name made of spaces counts as no name.
        model->draftSheet()->setName("   ");
        QVERIFY(!model->draftSheet()->canSave());
        model->draftSheet()->setName("Spring");
        QVERIFY(model->draftSheet()->canSave());
        // Saving and creating have separate conditions: the name is enough to save a draft, but
        // creating a page also needs the link that this project lacks.
        QVERIFY(!model->draftSheet()->canCreate());
        model->draftSheet()->saveDraft();
        QTRY_VERIFY(!model->draftSheet());
        QCOMPARE(model->draftRows().size(), 1);
        QCOMPARE(model->draftRows().first().subtitle, "Draft · this computer");
        QVERIFY(!model->draftRows().first().canCreate);
        // The draft has reached the project's own data, not just the rows of the model.
        QVERIFY(project->productPagesData().has_value());

        // Deleting asks first, naming the draft; cancelling keeps it.
        model->askDeleteDraft(model->draftRows().first().id);
        QVERIFY(model->confirming());
        QCOMPARE(model->confirmation().title, "Delete the draft “Spring”?");
        model->cancelConfirmation();
        QCOMPARE(model->draftRows().size(), 1);
        // Asks again because cancelling dropped the pending question. confirm() carries out
        // whatever was asked last.
        model->askDeleteDraft(model->draftRows().first().id);
        model->confirm();
        QVERIFY(model->draftRows().isEmpty());
        QCOMPARE(*project->productPagesData(), QByteArray("[]"));
    }

    // The new page sheet asks the assistant for takes aimed at the audience: signed out it opens the
    // sign-in sheet without a request; signed in, takes too long for the field are left out.
    void writingWithNobi_data()
    {
        QTest::addColumn<bool>("signedIn");
        QTest::newRow("signed out") << false;
        QTest::newRow("signed in") << true;
    }
    void writingWithNobi()
    {
        QFETCH(bool, signedIn);
        m_rig = std::make_unique<ScreenRig>();
        // Signing in comes before the app is built, so the app starts out with the account in its
        // final state.
        if (signedIn)
            QVERIFY(m_rig->signInToBackend());
        AppModel::Services services = m_rig->services();
        services.assistant = m_rig->assistant();
        AppModel &app = m_rig->makeApp(Screen::productPages, services);
        QVERIFY(m_rig->openLinkedSample());
        auto model = loadedModel(app);
        model->newPage();
        ProductPageDraftSheetModel *sheet = model->draftSheet();
        QVERIFY(sheet);
        sheet->setAudience(" \t ");
        QVERIFY(!sheet->canWrite());
        sheet->setAudience("runners");
        QVERIFY(sheet->canWrite());
        if (!signedIn) {
            sheet->startWriting();
            QTRY_COMPARE(sheet->error(), AccountService::missingSentence); // no assistant in this rig
            QVERIFY(app.showSignIn());
            QVERIFY(sheet->takes().isEmpty());
            return;
        }
        // Builds one suggestion in the backend's answer format from its length alone. over_limit
        // follows from the length: 170 gives false and 171 gives true.
        const auto suggestion = [](int length) {
            return QJsonObject{{"style", "balanced"}, {"text", QString(length, QLatin1Char('r'))}, {"points", 3},
                               {"reasons", QJsonArray()}, {"keywords_added", QJsonArray()}, {"keywords_removed", QJsonArray()},
                               {"unverified_claims", QJsonArray()}, {"length", length}, {"limit", 170},
                               {"over_limit", length > 170}, {"missing_locked", QJsonArray()}};
        };
        FakeBackend &backend = *m_rig->backend();
        // The three lengths sit around the limit of 170: 120 and 170 stay, 171 is dropped, and the
        // remaining two keep their order. The answer has to be set before startWriting() sends the
        // request.
        backend.setAIResult("field_suggestions", QJsonObject{{"suggestions", QJsonArray{suggestion(120), suggestion(171), suggestion(170)}}});
        sheet->startWriting();
        QTRY_VERIFY_WITH_TIMEOUT(!sheet->takes().isEmpty(), 10000);
        QCOMPARE(sheet->takes(), (QStringList{QString(120, QLatin1Char('r')), QString(170, QLatin1Char('r'))}));
        QVERIFY(sheet->error().isEmpty());
        QVERIFY(!sheet->writing());
        // Shows that the typed audience travels in the request itself. Otherwise the canned answer
        // would hide its absence.
        QVERIFY(QJsonDocument(backend.aiCalls().last()).toJson().contains("custom product page aimed at: runners."));
        // The index counts the takes that were kept, so 1 means the one of 170 characters and not
        // the dropped one of 171.
        sheet->chooseTake(1);
        QCOMPARE(sheet->promotionalText().size(), 170);
    }

    void loadReadsPagesKeywordsAndLiveVersion()
    {
        AppModel *app = linkedApp();
        QVERIFY(app);
        auto model = loadedModel(*app);
        // value_or() turns a missing version into a failed comparison instead of a read from an
        // empty optional.
        QCOMPARE(model->liveVersionID().value_or(QString()), "ver-live");
        QCOMPARE(model->keywords(), (QStringList{"k-marathon", "k-training", "k-pace"}));
        const QList<PageRow> rows = model->pageRows();
        QCOMPARE(rows.size(), 2);
        QCOMPARE(rows.at(0).name, "Cyclists");
        // Takes the expected label from CustomProductPage, so a change of wording there does not
        // break this test. What is checked is that the row uses the page's state.
        QCOMPARE(rows.at(0).stateLabel, CustomProductPage{.state = "APPROVED"}.stateLabel());
        // Showing and submitting exclude each other in these two rows: the approved page can be
        // toggled but not submitted, and the page in preparation the reverse.
        QVERIFY(rows.at(0).canToggle && !rows.at(0).shown && !rows.at(0).submittable);
        QCOMPARE(rows.at(1).name, "Runners");
        QCOMPARE(rows.at(1).promo, "Für Läufer");
        QVERIFY(!rows.at(1).canToggle && rows.at(1).submittable && rows.at(1).hasLink);
        QVERIFY(model->notice().isEmpty());
        QVERIFY(model->canCreatePage());
    }

    void noLiveVersionShowsTheSecondNotice()
    {
        AppModel *app = linkedApp(false);
        QVERIFY(app);
        auto model = loadedModel(*app);
        QVERIFY(model->notice().startsWith("Apple only allows product pages once a version"));
        QVERIFY(!model->canCreatePage());
        // A missing live version blocks creating pages, not reading the ones that exist.
        QCOMPARE(model->pageRows().size(), 2);
    }

    // A draft created in App Store Connect leaves this computer; a refused one stays with the reason.
    void createFromDraft_data()
    {
        QTest::addColumn<bool>("refused");
        QTest::addColumn<bool>("useLive");
        QTest::newRow("created with the live screenshots") << false << true;
        QTest::newRow("created without a template") << false << false;
        QTest::newRow("refused") << true << true;
    }
    void createFromDraft()
    {
        QFETCH(bool, refused);
        QFETCH(bool, useLive);
        AppModel *app = linkedApp();
        QVERIFY(app);
        auto model = loadedModel(*app);
        // The queued answer replaces the fake's own reply to the POST, so it has to be queued
        // before create() is called.
        if (refused)
            m_rig->appStoreConnect()->enqueue("POST", "/v1/appCustomProductPages",
                                              FakeAppStoreConnect::errorDocument(409, "ENTITY_ERROR", "Taken", "A page with this name exists."));
        model->newPage();
        model->draftSheet()->setName("Spring");
        model->draftSheet()->setPromotionalText("Fresh plans for spring.");
        model->draftSheet()->setUseLiveScreenshots(useLive);
        QVERIFY(model->draftSheet()->canCreate());
        model->draftSheet()->create();
        // This wait works only because the model is already busy when create() returns. If busy
        // were set later, the condition would hold at once and the checks below would run too
        // early.
        QTRY_VERIFY_WITH_TIMEOUT(!model->busy(), 10000);
        const QList<RecordedRequest> posts = m_rig->appStoreConnect()->requests("POST", "/v1/appCustomProductPages");
        // Exactly one request in each case, so the 409 must not be sent again.
        QCOMPARE(posts.size(), 1);
        // The live version's id is in the body when the page takes over the live screenshots, and
        // absent when it starts without a template.
        QCOMPARE(posts.first().body.contains("ver-live"), useLive);
        if (refused) {
            QVERIFY(!model->error().isEmpty());
            QVERIFY(model->message().isEmpty());
            // The draft was typed into the sheet and never saved by hand, so this row shows that
            // create() keeps it as a draft when the request is refused.
            QCOMPARE(model->draftRows().size(), 1);
            return;
        }
        QCOMPARE(model->message(), "Created “Spring” in App Store Connect. Add keywords or screenshots, then submit it for review.");
        QVERIFY(model->draftRows().isEmpty());
        QStringList pageNames;
        for (const PageRow &row : model->pageRows())
            pageNames.append(row.name);
        QVERIFY(pageNames.contains("Spring"));
    }

    // Submitting and deleting a page ask first, naming it; showing an approved page says so.
    void pageActions()
    {
        AppModel *app = linkedApp();
        QVERIFY(app);
        auto model = loadedModel(*app);
        model->askDeletePage("p-runners");
        QCOMPARE(model->confirmation().title, "Delete “Runners” from App Store Connect?");
        QVERIFY(model->confirmation().destructive);
        // Asking must not send anything. The DELETE may go out only after confirm().
        QVERIFY(m_rig->appStoreConnect()->requests("DELETE", "/v1/appCustomProductPages/p-runners").isEmpty());
        model->confirm();
        QTRY_COMPARE_WITH_TIMEOUT(model->message(), "Deleted “Runners”.", 10000);
        // Waits separately from the message, because the row may still be there when the message
        // appears.
        QTRY_COMPARE_WITH_TIMEOUT(model->pageRows().size(), 1, 10000);

        model->startSetShown("p-cyclists", true);
        QTRY_COMPARE_WITH_TIMEOUT(model->message(), "“Cyclists” is now shown on the App Store.", 10000);
        // Cyclists is the one page left after the deletion, so first() is the right row.
        QTRY_VERIFY_WITH_TIMEOUT(model->pageRows().first().shown, 10000);

        model->copyLink("p-cyclists"); // no URL: nothing happens
        // The message left by the previous action is still there, which shows that copyLink() did
        // not announce a copy.
        QCOMPARE(model->message(), "“Cyclists” is now shown on the App Store.");
    }

    // Another project empties what was read for the old one and closes its sheets; a load still
    // under way for the old project writes nothing into the new one's state.
    void projectSwitchEmptiesTheScreen()
    {
        AppModel *app = linkedApp();
        QVERIFY(app);
        auto model = loadedModel(*app);
        model->openPage("p-runners");
        QVERIFY(model->detail());
        // The delay is set after the first load, so that one runs at full speed while the next is
        // still waiting for its answers when the project changes.
        m_rig->ascApps()->setAnswerDelay(150);
        model->load();
        // Creating a project also makes it the current one, which is the switch under test. It has
        // no App Store Connect link, hence the notice expected at the end.
        app->createProject("Plain", "iOS", "Utilities", "en-US");
        QVERIFY(app->project() && app->project()->name() == QLatin1String("Plain"));
        QTRY_VERIFY(!model->detail());
        QVERIFY(model->pageRows().isEmpty());
        QVERIFY(model->keywords().isEmpty());
        QVERIFY(!model->liveVersionID());
        // Leaves room for eight answers in a row at 150 ms each (8 × 150 = 1200). The lists are
        // then checked again, because a late answer for the old project would show up only now.
        QTest::qWait(1200);
        QVERIFY(model->pageRows().isEmpty());
        QVERIFY(model->keywords().isEmpty());
        QVERIFY(model->notice().startsWith("You can plan pages here now."));
    }

    // The detail sheet edits the primary locale's localization; its keywords can be saved only after
    // they were read, since a save replaces the page's whole keyword list.
    void detailKeywords_data()
    {
        QTest::addColumn<bool>("readFails");
        QTest::newRow("read") << false;
        QTest::newRow("read failed") << true;
    }
    void detailKeywords()
    {
        QFETCH(bool, readFails);
        AppModel *app = linkedApp();
        QVERIFY(app);
        FakeASCAppModel &apps = *m_rig->ascApps();
        // Links one of the three keywords to the page on the server side. This is the starting
        // choice that the sheet has to read.
        apps.relate({"appCustomProductPageLocalizations", "rl-en"}, "searchKeywords", {"appKeywords", "k-pace"});
        auto model = loadedModel(*app);
        const QString path = "/v1/appCustomProductPageLocalizations/rl-en/relationships/searchKeywords";
        // A refusal the client does not retry: a server error would be asked again after a wait
        // and answered, so the read would not stay failed.
        if (readFails)
            m_rig->appStoreConnect()->enqueue("GET", path, FakeAppStoreConnect::errorDocument(403, "FORBIDDEN_ERROR", "Forbidden", "Not allowed."));
        // Opening the page starts the keyword read, so the refusal must already be queued by now.
        model->openPage("p-runners");
        ProductPageDetailModel *detail = model->detail();
        QVERIFY(detail);
        QCOMPARE(detail->localization()->id, "rl-en");
        QCOMPARE(detail->text(), "Train for your first marathon.");
        // The text is still the one that was read, so there is nothing to save yet.
        QVERIFY(!detail->canSaveText());
        // keywordsRead() is false before the answer as well as after a failure, so the failing
        // case must first see that the request went out. The short pause after it lets the answer
        // be handled.
        QTRY_VERIFY_WITH_TIMEOUT(!m_rig->appStoreConnect()->requests("GET", path).isEmpty(), 10000);
        QTest::qWait(50);
        if (readFails) {
            QTRY_VERIFY(!detail->keywordsRead());
            QCOMPARE(detail->saveKeywordsTitle(), "Save keywords (0)");
            QVERIFY(!detail->canSaveKeywords());
            // Called directly although canSaveKeywords() is false. saveKeywords() must refuse on
            // its own, because replacing the list with an empty choice would remove k-pace from
            // the page.
            detail->saveKeywords();
            QTest::qWait(300);
            QVERIFY(m_rig->appStoreConnect()->requests("DELETE", path).isEmpty());
            return;
        }
        QTRY_VERIFY_WITH_TIMEOUT(detail->keywordsRead(), 10000);
        QCOMPARE(detail->chosen(), QSet<QString>{"k-pace"});
        detail->toggleKeyword("k-marathon");
        // One keyword read plus one toggled on gives 2. Toggling adds to what was read and does
        // not start a new choice.
        QCOMPARE(detail->saveKeywordsTitle(), "Save keywords (2)");
        detail->saveKeywords();
        QTRY_COMPARE_WITH_TIMEOUT(detail->message(), "Keywords saved.", 10000);
        // Reads the result back from the fake through a separate Writer, so the sheet's own state
        // cannot hide a failed save. The client and the Writer may be temporaries because
        // waitFor() finishes the request within the same statement; splitting it up means keeping
        // both alive.
        const QStringList linked = QCoro::waitFor(Writer(*app->connection()->client(), app->services().sleeper).pageSearchKeywords("rl-en")).value();
        // Compares as sets, since the order of the linked keywords is of no concern here.
        QCOMPARE(QSet<QString>(linked.cbegin(), linked.cend()), (QSet<QString>{"k-pace", "k-marathon"}));
    }

    void detailPromotionalText()
    {
        AppModel *app = linkedApp();
        QVERIFY(app);
        auto model = loadedModel(*app);
        model->openPage("p-runners");
        ProductPageDetailModel *detail = model->detail();
        // The keyword read ends before the rig (and its network) goes.
        QTRY_VERIFY_WITH_TIMEOUT(detail->keywordsRead(), 10000);
        // One character over the limit of 170. The text is kept in the field and flagged, and
        // saving it is blocked; exactly 170 can be saved.
        detail->setText(QString(171, QLatin1Char('a')));
        QVERIFY(detail->overLimit());
        QVERIFY(!detail->canSaveText());
        detail->setText(QString(170, QLatin1Char('a')));
        QVERIFY(detail->canSaveText());
        detail->saveText();
        QTRY_COMPARE_WITH_TIMEOUT(detail->message(), "Promotional text saved.", 10000);
        // Checks the text stored in the fake, not just the sheet's message.
        QCOMPARE(m_rig->ascApps()->attributes({"appCustomProductPageLocalizations", "rl-en"}).value("promotionalText").toString(),
                 QString(170, QLatin1Char('a')));
    }

    // Picked files in name order, digits as numbers; only exact sizes without alpha are taken.
    void vettingPickedFiles()
    {
        QTemporaryDir dir;
        // A failed QVERIFY in this lambda leaves only the lambda. The failure is recorded, but the
        // test goes on with the file missing.
        const auto write = [&](const QString &name, int width, int height, QImage::Format format) {
            QImage image(width, height, format);
            image.fill(Qt::white);
            QVERIFY(image.save(dir.filePath(name)));
        };
        write("shot10.png", 1290, 2796, QImage::Format_RGB32);
        write("shot2.png", 1290, 2796, QImage::Format_RGB32);
        write("shot1.jpg", 2048, 2732, QImage::Format_RGB32);
        // The accepted iPhone size with its sides swapped, which must be skipped here: vet() does
        // not turn a picture to make it fit.
        write("wide.png", 2796, 1290, QImage::Format_RGB32);
        // Filled with opaque white like the others, so what rules it out is the alpha channel
        // itself and not any transparent pixel.
        write("alpha.png", 1290, 2796, QImage::Format_ARGB32);
        // The paths are passed out of order, so the expected order must come from vet(). A plain
        // text sort would put shot10.png before shot2.png.
        const ProductPageDetailModel::Vetted vetted = ProductPageDetailModel::vet(
            {dir.filePath("shot10.png"), dir.filePath("wide.png"), dir.filePath("shot2.png"), dir.filePath("alpha.png"),
             dir.filePath("shot1.jpg"), dir.filePath("missing.png")},
            "iOS");
        QStringList order;
        for (const PageShot &shot : vetted.shots)
            order.append(shot.fileName + "=" + shot.displayType);
        QCOMPARE(order, (QStringList{"shot1.jpg=APP_IPAD_PRO_3GEN_129", "shot2.png=APP_IPHONE_67", "shot10.png=APP_IPHONE_67"}));
        // The three skipped files are wide.png, alpha.png and missing.png. A file that cannot be
        // opened is counted with those of the wrong size.
        QCOMPARE(vetted.report, "Added 3 screenshots. Skipped 3 not at an exact App Store size (fit them in Screenshots first).");
        QCOMPARE(ProductPageDetailModel::vet({dir.filePath("shot2.png")}, "iOS").report, "Added 1 screenshot.");
    }

    // Two runs in one sheet put iPad images into one new set: the second run reuses the set the
    // first one made.
    void uploadRunsReuseTheSetTheyMade()
    {
        AppModel *app = linkedApp();
        QVERIFY(app);
        auto model = loadedModel(*app);
        model->openPage("p-runners");
        ProductPageDetailModel *detail = model->detail();
        QTRY_VERIFY_WITH_TIMEOUT(detail->keywordsRead(), 10000);
        QTemporaryDir dir;
        QImage image(2048, 2732, QImage::Format_RGB32);
        image.fill(Qt::darkGreen);
        QVERIFY(image.save(dir.filePath("ipad.png")));
        for (int run = 0; run < 2; ++run) {
            // The same file is added twice, and the second run must upload it again rather than
            // treat it as a duplicate.
            detail->addScreenshots({dir.filePath("ipad.png")});
            QTRY_VERIFY_WITH_TIMEOUT(!detail->busy(), 20000);
            // Checked before the message, so that a failed upload shows its reason in the test
            // output.
            QCOMPARE(detail->error(), QString());
            QCOMPARE(detail->message(), "Added 1 screenshot.");
            // The summary beside the message counts what was just added.
            QCOMPARE(detail->shotsSummary(), DisplayType::title("APP_IPHONE_67") + ": 0 · "
                                                 + DisplayType::title("APP_IPAD_PRO_3GEN_129") + ": "
                                                 + QString::number(run + 1));
        }
        // One request for the set and two for screenshots: the second run has to remember the set
        // made by the first, as the page had none for iPad when it was loaded.
        QCOMPARE(m_rig->appStoreConnect()->requests("POST", "/v1/appScreenshotSets").size(), 1);
        QCOMPARE(m_rig->appStoreConnect()->requests("POST", "/v1/appScreenshots").size(), 2);
    }

    // "Save as draft" closes the sheet, and the closing sheet reads nothing of its model on the
    // way out (the rig fails the test on any warning the page logs).
    void savingADraftClosesTheSheet()
    {
        AppModel *app = linkedApp();
        QVERIFY(app);
        auto view = m_rig->show(stage(), {1100, 900});
        QVERIFY(view);
        // This model belongs to the screen and not to the test, so the pointer is good only while
        // the view is open.
        auto *model = ScreenRig::find(*view, "productPagesScreen")->property("model").value<ProductPagesModel *>();
        QVERIFY(model);
        QTRY_VERIFY_WITH_TIMEOUT(model->loaded(), 10000);
        model->newPage();
        QVERIFY(model->draftSheet());
        QVERIFY(ScreenRig::type(*view, "draftName", "Spring"));
        QVERIFY(ScreenRig::click(*view, "saveDraft"));
        // Waits for the field to leave the scene, which can be later than the model dropping its
        // sheet. The warnings that matter here would come in between.
        QTRY_VERIFY(!ScreenRig::find(*view, "draftName"));
        QVERIFY(!model->draftSheet());
        QCOMPARE(names(ProductPagesModel::drafts(app->project())), QStringList{"Spring"});
        // Lets the remaining events run while the view still exists, so a late warning falls
        // within this test.
        ScreenRig::settle(*view);
    }

    // The realistic fake app answers a page's keywords and the app's as Apple lists them.
    void theRealisticAppHasPageKeywords()
    {
        m_rig = std::make_unique<ScreenRig>();
        ConnectionModel *connection = m_rig->connectAppStoreConnect();
        QVERIFY(connection);
        m_rig->appStoreConnect()->setClock(&m_rig->clock());
        const QString appID = m_rig->ascApps()->addRealisticApp();
        const std::unique_ptr<ASCClient> client = connection->client();
        QVERIFY(client);
        // The Writer is given a reference to the client, so the client is held in a local that
        // outlives both requests.
        Writer writer(*client, &m_rig->sleeper);
        const ASCResult<QStringList> onPage = QCoro::waitFor(writer.pageSearchKeywords("REALISTIC_PAGE_LOCALE_1"));
        QVERIFY(onPage);
        // The order is part of the check. The page holds two keywords, and the app's own list
        // below has a third that the page does not use.
        QCOMPARE(*onPage, (QStringList{"squares", "red"}));
        const ASCResult<QStringList> ofApp = QCoro::waitFor(writer.appSearchKeywords(appID, "en-US", "IOS"));
        QVERIFY(ofApp);
        QCOMPARE(*ofApp, (QStringList{"squares", "red", "puzzle"}));
    }

    void pageMatchesGolden_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::addColumn<int>("width");
        QTest::addColumn<QString>("name");
        // The file name repeats the scheme and width of its row. A new combination needs its own
        // golden image under that name.
        QTest::newRow("light full") << false << 1100 << "pages-light-1100.png";
        QTest::newRow("dark full") << true << 1100 << "pages-dark-1100.png";
        QTest::newRow("light compact") << false << 620 << "pages-light-620.png";
        QTest::newRow("dark compact") << true << 620 << "pages-dark-620.png";
    }
    void pageMatchesGolden()
    {
        QFETCH(bool, dark);
        QFETCH(int, width);
        QFETCH(QString, name);
        AppModel *app = linkedApp();
        QVERIFY(app);
        ProductPageDrafts drafts;
        CustomProductPageDraft draft;
        draft.id = QUuid::fromString(spring);
        draft.name = QStringLiteral("Spring campaign");
        draft.audience = QStringLiteral("people training for a marathon");
        drafts.save(draft);
        // The draft is stored before the screen is shown, so it is already there on the first load
        // and the picture includes its card.
        app->project()->setProductPagesData(drafts.encoded());
        auto view = m_rig->show(stage(), {width, 800}, dark ? ScreenRig::Scheme::dark : ScreenRig::Scheme::light);
        QVERIFY(view);
        QQuickItem *screen = ScreenRig::find(*view, "productPagesScreen");
        QVERIFY(screen);
        auto *model = screen->property("model").value<ProductPagesModel *>();
        QVERIFY(model);
        QTRY_VERIFY_WITH_TIMEOUT(model->loaded(), 10000);
        ScreenRig::settle(*view);
        // Makes the window as tall as the content, so the image holds the whole page and not just
        // the first 800 pixels. Rounding up keeps the last partial row: 1203.2 would become 1204.
        view->resize(width, int(std::ceil(view->rootObject()->property("contentHeight").toDouble())));
        // Settles once more because the resize changes the layout. The picture has to be taken
        // after that.
        const QImage image = ScreenRig::settle(*view);
        // A narrow card puts its buttons below the texts rather than squeezing the page's name away.
        for (const QString card : {"page-Runners", "page-Cyclists"}) {
            QQuickItem *cardItem = ScreenRig::find(*view, card);
            QVERIFY(cardItem);
            auto *pageName = cardItem->findChild<QQuickItem *>("pageName");
            QVERIFY(pageName);
            // An item narrower than its implicit width would have to cut or wrap the name, so this
            // catches the fault at both widths even if the golden image were replaced.
            QVERIFY2(pageName->width() >= pageName->implicitWidth(), qPrintable(card));
        }
        VELMO_COMPARE_GOLDEN(image, goldenDir(), name);
    }

    // The new page sheet over the screen with a filled-in draft, and the detail sheet on a page
    // with its keywords read.
    void sheetMatchesGolden_data()
    {
        QTest::addColumn<bool>("detail");
        QTest::addColumn<bool>("dark");
        QTest::addColumn<int>("width");
        QTest::addColumn<QString>("name");
        QTest::newRow("draft light full") << false << false << 1100 << "draftsheet-light-1100.png";
        QTest::newRow("draft dark compact") << false << true << 620 << "draftsheet-dark-620.png";
        QTest::newRow("detail light full") << true << false << 1100 << "detailsheet-light-1100.png";
        QTest::newRow("detail dark compact") << true << true << 620 << "detailsheet-dark-620.png";
    }
    void sheetMatchesGolden()
    {
        QFETCH(bool, detail);
        QFETCH(bool, dark);
        QFETCH(int, width);
        QFETCH(QString, name);
        // A sheet the screen cannot create says so only in this warning and stays shut.
        QTest::failOnWarning(QRegularExpression("bound component"));
        AppModel *app = linkedApp();
        QVERIFY(app);
        // Gives the page one chosen keyword before the load, so the detail pictures show a
        // selection.
        m_rig->ascApps()->relate({"appCustomProductPageLocalizations", "rl-en"}, "searchKeywords", {"appKeywords", "k-pace"});
        auto view = m_rig->show(stage(), {width, 900}, dark ? ScreenRig::Scheme::dark : ScreenRig::Scheme::light);
        QVERIFY(view);
        QQuickItem *screen = ScreenRig::find(*view, "productPagesScreen");
        QVERIFY(screen);
        auto *model = screen->property("model").value<ProductPagesModel *>();
        QVERIFY(model);
        QTRY_VERIFY_WITH_TIMEOUT(model->loaded(), 10000);
        ScreenRig::settle(*view);
        if (detail) {
            model->openPage("p-runners");
            QVERIFY(model->detail());
            // The sheet looks different until its keywords have arrived, so the picture must wait
            // for them.
            QTRY_VERIFY_WITH_TIMEOUT(model->detail()->keywordsRead(), 10000);
        } else {
            model->newPage();
            ProductPageDraftSheetModel *sheet = model->draftSheet();
            QVERIFY(sheet);
            sheet->setName("Spring campaign");
            sheet->setAudience("people training for a marathon");
            sheet->setPromotionalText("Plans that fit your week, from the first run to race day.");
            // The screenshot box is the theme's field, not the stock white, in either scheme.
            QQuickItem *box = ScreenRig::find(*view, "useLiveScreenshots");
            QVERIFY(box);
            auto *indicator = box->property("indicator").value<QQuickItem *>();
            QVERIFY(indicator);
            // Tested by value besides the image comparison, which may not make clear what is wrong
            // when the stock box shows up in the dark scheme.
            QCOMPARE(indicator->property("color").value<QColor>(), QColor(dark ? "#1A1932" : "#FFFFFF"));
        }
        VELMO_COMPARE_GOLDEN(ScreenRig::settle(*view), goldenDir(), name);
    }
};

// The class with Q_OBJECT is defined in this source file, so its moc output has to be included
// here, after the class definition.
QTEST_MAIN(TestProductPages)
#include "tst_productpages.moc"
