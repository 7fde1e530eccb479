/*
 * Drives the audit page in a QQuickView and checks it against golden pictures, item lookups and
 * the application's own state. A test builds an app on a fresh rig, puts project, session or clock
 * into the wanted state, and then shows the page. Clicks go in by object name, and their effect is
 * read back from AppModel, from the project record or from the item tree. Between a change and the
 * next lookup the page usually has to settle, because QML layout and bindings catch up through the
 * event loop. The flow row tests at the end load a different stage and compare QML positions with
 * the C++ layout.
 */
#include "ScreenRig.h"

#include "app/AccountAssistant.h"
#include "app/AppModel.h"
#include "components/FlowRow.h"
#include "market/MarketModel.h"

#include "FakeBackend.h"
#include "FakePublicStore.h"
#include "Market.h"
#include "MarketState.h"
#include "ProjectRecord.h"
#include "ProjectStore.h"
#include "ScreenshotRecord.h"
#include "StoredAuditValues.h"
#include "MotionProvider.h"

#include <QCoroTask>
#include <QJsonDocument>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QSignalSpy>
#include <QTest>

using Sizes = QList<QSizeF>;

namespace {

QString goldenDir()
{
    // The macro has to expand to a string literal, since it is joined to the text beside it at
    // compile time. The pictures are thus read from the source tree, whatever directory the test
    // runs in.
    return QStringLiteral(VELMO_SOURCE_DIR "/tests/ui/golden");
}

QUrl stage(const char *name)
{
    // The name is a runtime pointer and cannot be joined to the literal, hence the second string.
    // The result is a file URL, so the stage is loaded from disk and not from compiled resources.
    return QUrl::fromLocalFile(QStringLiteral(VELMO_SOURCE_DIR "/tests/ui/") + QLatin1String(name));
}

// The reply the fake backend gives to a full audit. The key "hook" matters to the test: the page
// is later searched for "findingToggle-AI-hook". The text must stay valid JSON, because a parse
// error gives a null document and, from it, an empty object without any message.
QJsonObject auditResult()
{
    return QJsonDocument::fromJson(R"({
        "summary": "The name is clear and the subtitle promises the snap, but the first screenshot shows settings and the description opens on features instead of the problem it solves.",
        "findings": [{"key": "hook", "type": "opportunity", "category": "conversion", "area": "Description",
                      "field": "description", "title": "The description has no hook", "detail": "Open on the problem.",
                      "evidence": ["First line: Features"], "why": "Readers decide in a line.", "points": 3,
                      "confidence": "Medium", "fix_label": "", "would_accept": ""}],
        "screenshot_story": {"reviewed": 5, "first_three_clear": false,
                             "notes": ["Shot 1 shows settings", "Shot 2 repeats shot 1", "No caption on shot 3",
                                       "Shot 4 is strong", "Shot 5 is cut off"]}
    })").object();
}

} // namespace

// The rig lives for one test function or one data row. Views are locals of the tests, so they are
// gone before cleanup() destroys the rig they were shown from.
class TestAuditScreen : public QObject
{
    Q_OBJECT

    std::unique_ptr<ScreenRig> m_rig;

    // The audit screen alone, in a window as tall as the page.
    std::unique_ptr<QQuickView> showAudit(int width, ScreenRig::Scheme scheme = ScreenRig::Scheme::light)
    {
        // The height of 800 is provisional. How tall the page gets depends on how its content
        // wraps at this width, so it is laid out once before contentHeight is read.
        auto view = m_rig->show(stage("AuditStage.qml"), {width, 800}, scheme);
        if (!view)
            return nullptr;
        ScreenRig::settle(*view);
        // Rounded up, because a content height of 1234.2 needs a window of 1235 to hold the last
        // row of pixels. The resize needs another settle before a picture, which callers do in the
        // comparison itself.
        const int height = int(std::ceil(view->rootObject()->property("contentHeight").toDouble()));
        view->resize(width, height);
        return view;
    }

    // The app is made first and the sample opened in it afterwards. The rig keeps the app, so the
    // reference holds until cleanup().
    AppModel &appWithSample()
    {
        AppModel &app = m_rig->makeApp();
        m_rig->openLinkedSample();
        return app;
    }

private Q_SLOTS:
    void initTestCase()
    {
        // Runs once, before the first rig exists. tzset() makes the C library read the changed
        // variable, so local times in the pictures do not depend on the machine's zone.
        qputenv("TZ", "UTC");
        tzset();
    }

    void init()
    {
        m_rig = std::make_unique<ScreenRig>();
    }

    void cleanup()
    {
        // cleanup() also runs after a failed check, which returns early from the test function, so
        // the next row does not inherit this app or its project.
        m_rig.reset();
    }

    // --- pictures --------------------------------------------------------------------------------

    void screenMatchesGolden_data()
    {
        // Column names and types must match the QFETCH lines of the test exactly, since both are
        // looked up at run time.
        QTest::addColumn<bool>("dark");
        QTest::addColumn<int>("width");
        QTest::addColumn<QString>("name");
        QTest::newRow("light full") << false << 1100 << "audit-light-1100.png";
        QTest::newRow("dark full") << true << 1100 << "audit-dark-1100.png";
        QTest::newRow("light compact") << false << 560 << "audit-light-560.png";
        QTest::newRow("dark compact") << true << 560 << "audit-dark-560.png";
    }

    void screenMatchesGolden()
    {
        QFETCH(bool, dark);
        QFETCH(int, width);
        QFETCH(QString, name);

        appWithSample();
        auto view = showAudit(width, dark ? ScreenRig::Scheme::dark : ScreenRig::Scheme::light);
        QVERIFY(view);
        // The picture compared is what settle() returns, taken after the resize in showAudit() has
        // been laid out.
        VELMO_COMPARE_GOLDEN(ScreenRig::settle(*view), goldenDir(), name);
    }

    void sampleWithoutAListing_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::addColumn<int>("width");
        QTest::addColumn<QString>("name");
        // Two rows are enough to meet both widths and both schemes once; the four combinations are
        // covered by the test with a listing.
        QTest::newRow("light full") << false << 1100 << "audit-sample-light-1100.png";
        QTest::newRow("dark compact") << true << 560 << "audit-sample-dark-560.png";
    }

    // No listing open: the sample app's audit, nothing to run.
    void sampleWithoutAListing()
    {
        QFETCH(bool, dark);
        QFETCH(int, width);
        QFETCH(QString, name);

        // openLinkedSample() is left out on purpose here: without it no project is open.
        m_rig->makeApp(Screen::home);
        auto view = showAudit(width, dark ? ScreenRig::Scheme::dark : ScreenRig::Scheme::light);
        QVERIFY(view);
        // A missing item also passes on an empty page, so the two absences count only together
        // with the category check found below them.
        QVERIFY(!ScreenRig::find(*view, "runButton"));
        QVERIFY(!ScreenRig::find(*view, "readCard"));
        QVERIFY(ScreenRig::find(*view, "categoryCheck"));
        VELMO_COMPARE_GOLDEN(ScreenRig::settle(*view), goldenDir(), name);
    }

    // A stored audit with a failed re-run, then the re-run under way.
    void readCardStates()
    {
        AppModel &app = appWithSample();
        // The date comes from the rig's manual clock, 2 * 3600 = 7200 seconds back, so the audit
        // is two hours old in every run. With no findings, the card has just its summary and notes
        // to show.
        app.project()->setAiAudit(StoredAIAudit{
            .date = m_rig->manualClock.now().addSecs(-2 * 3600),
            .summary = "Clear name, thin screenshots. The subtitle says what the app does; the first screenshot does not.",
            .findings = {},
            .screenshotNotes = {"Shot 1 shows settings", "Shot 2 repeats shot 1", "No caption on shot 3",
                                "Shot 4 is strong", "Shot 5 is cut off", "Shot 6"},
            .firstThreeClear = false,
            .screenshotsReviewed = 6});
        m_rig->store().save();
        // The error belongs to the assistant session and the summary to the project record. Both
        // are set, so the card must show the failure without hiding the older result.
        app.assistantSession().setFullAuditError(QStringLiteral("Nobi couldn't finish the audit. Try again."));
        auto view = showAudit(1100, ScreenRig::Scheme::dark);
        QVERIFY(view);
        QVERIFY(ScreenRig::find(*view, "readSummary"));
        QVERIFY(ScreenRig::find(*view, "runError"));
        VELMO_COMPARE_GOLDEN(ScreenRig::settle(*view), goldenDir(), "audit-read-dark-1100.png");

        // The view stays open from here on: the page has to follow the session by itself. The
        // error is cleared first so that the running state is seen alone.
        app.assistantSession().setFullAuditError(std::nullopt);
        app.assistantSession().setFullAuditRunning(true);
        ScreenRig::settle(*view);
        // While a run is under way the stored summary gives way to the reading text, and the run
        // button stays in place but disabled.
        QVERIFY(!ScreenRig::find(*view, "readSummary"));
        QVERIFY(ScreenRig::find(*view, "readingText"));
        QVERIFY(!ScreenRig::find(*view, "runButton")->isEnabled());
        // The width changes first with a provisional height. Narrower text wraps onto more lines,
        // so the content height is read again only after a layout at 560.
        view->resize(560, 800);
        ScreenRig::settle(*view);
        view->resize(560, int(std::ceil(view->rootObject()->property("contentHeight").toDouble())));
        VELMO_COMPARE_GOLDEN(ScreenRig::settle(*view), goldenDir(), "audit-running-dark-560.png");
    }

    // Nothing blocking, three score changes, the keyword group open and a skipped finding shown.
    void allClearWithChangesAndSkips()
    {
        AppModel &app = appWithSample();
        ProjectRecord *project = app.project();
        // Three screenshots, in order 0 to 2, match the three that the stored audit below claims
        // to have reviewed.
        for (int order = 0; order < 3; ++order) {
            project->appendScreenshot(new ScreenshotRecord(std::nullopt, project->primaryLocale(), "APP_IPHONE_67",
                                                           order, 1320, 2868, std::nullopt, std::nullopt));
        }
        QList<Finding> argued;
        // Builds AI-1 to AI-3, worth 3 points each. The concessions further down refer to them by
        // these IDs, so both loops must form the ID in the same way.
        for (int i = 1; i <= 3; ++i) {
            argued.append(Finding{.id = QStringLiteral("AI-%1").arg(i), .type = FindingType::opportunity,
                                  .category = ScoreCategory::conversion, .area = QStringLiteral("Screenshot %1").arg(i),
                                  .title = QStringLiteral("Screenshot %1 has no caption").arg(i), .points = 3,
                                  .detail = "d", .why = "w"});
        }
        project->setAiAudit(StoredAIAudit{.date = m_rig->manualClock.now(), .summary = "s", .findings = argued,
                                          .screenshotNotes = {}, .firstThreeClear = true, .screenshotsReviewed = 3});
        for (int i = 1; i <= 3; ++i) {
            // The remaining points are i - 1, so the findings keep 0, 1 and 2 of their 3 points
            // and the three changes differ in size. The ampersand in the reason checks that the
            // page shows it as plain text.
            m_rig->store().saveConcession(
                StoredConcession{.findingID = QStringLiteral("AI-%1").arg(i), .remainingPoints = i - 1,
                                 .reason = QStringLiteral("The caption is in the picture & it reads well at small sizes."),
                                 .date = m_rig->manualClock.now()},
                project);
        }
        // Read after the concessions are saved, so the finding picked for skipping comes from the
        // scorecard as it now stands.
        const QList<Finding> opportunities = app.currentScorecard().opportunities();
        app.setFindingSkipped(opportunities.last(), true);
        // A precondition of the picture: with a single blocker left, the all-clear item looked up
        // below would not be expected.
        QVERIFY(app.currentScorecard().blockers().isEmpty());

        auto view = showAudit(1100);
        QVERIFY(view);
        QVERIFY(ScreenRig::find(*view, "allClear"));
        // The object name contains the group's visible title, spaces and ampersand included, so
        // rewording the title breaks this lookup.
        QVERIFY(ScreenRig::click(*view, "groupToggle-group-Keywords & search"));
        ScreenRig::settle(*view);
        // The opened group makes the page taller. The window grows to match and settles before the
        // next click, so that items pushed further down lie inside it.
        view->resize(1100, int(std::ceil(view->rootObject()->property("contentHeight").toDouble())));
        ScreenRig::settle(*view);
        QVERIFY(ScreenRig::click(*view, "skippedToggle"));
        ScreenRig::settle(*view);
        view->resize(1100, int(std::ceil(view->rootObject()->property("contentHeight").toDouble())));
        VELMO_COMPARE_GOLDEN(ScreenRig::settle(*view), goldenDir(), "audit-clear-light-1100.png");
    }

    // Nobi's keyword finding after the keywords changed: out of date, opened to say why, and no
    // longer among the blockers.
    void outOfDateFinding()
    {
        AppModel &app = appWithSample();
        ProjectRecord *project = app.project();
        // The target names the keywords field. That link is what lets a later edit of the field
        // put this finding out of date.
        const Finding keywords{.id = QStringLiteral("AI-keywords"), .type = FindingType::blocking,
                               .category = ScoreCategory::discoverability, .area = QStringLiteral("Keywords"),
                               .title = QStringLiteral("Keywords repeat the name and use filler"), .points = 4,
                               .detail = QStringLiteral("Three of the words are the app's name or say nothing."),
                               .evidence = {QStringLiteral("foodcal, app, best")}, .why = "w",
                               .target = EditTarget::field(ListingFieldKey::keywords)};
        project->setAiAudit(StoredAIAudit{.date = m_rig->manualClock.now(), .summary = "s", .findings = {keywords},
                                          .screenshotNotes = {}, .firstThreeClear = true, .screenshotsReviewed = 0});
        m_rig->store().save();
        // This view is a temporary and closes with the statement. Seeing the finding among the
        // blockers now gives its absence after the edit a meaning.
        QVERIFY(ScreenRig::find(*showAudit(1100), "blockingFix-AI-keywords"));
        // Moves the time a minute past the audit's date before editing. At an unchanged time the
        // edit would not come later than the audit that judged the old keywords.
        m_rig->manualClock.advance(60);
        m_rig->store().edit(QStringLiteral("calorie,macro,diet,meal,protein"), ListingFieldKey::keywords, project,
                            project->primaryLocale(), QStringLiteral("nobi"));

        auto view = showAudit(1100);
        QVERIFY(view);
        QVERIFY(!ScreenRig::find(*view, "blockingFix-AI-keywords"));
        // The finding was made as blocking, yet once out of date it is listed under the
        // opportunity filter, where its toggle is looked for.
        QVERIFY(ScreenRig::click(*view, "filter-opportunity"));
        ScreenRig::settle(*view);
        QVERIFY(ScreenRig::click(*view, "findingToggle-AI-keywords"));
        ScreenRig::settle(*view);
        view->resize(1100, int(std::ceil(view->rootObject()->property("contentHeight").toDouble())));
        VELMO_COMPARE_GOLDEN(ScreenRig::settle(*view), goldenDir(), "audit-outofdate-light-1100.png");
    }

    // --- clicks ----------------------------------------------------------------------------------

    void filterOpenAndAsk()
    {
        AppModel &app = appWithSample();
        auto view = showAudit(1100);
        QVERIFY(view);

        QVERIFY(ScreenRig::click(*view, "filter-opportunity"));
        ScreenRig::settle(*view);
        // One copy of the scorecard serves the whole test, so the IDs used in the lookups stay the
        // same whatever the clicks change.
        const Scorecard card = app.currentScorecard();
        const Finding first = card.opportunities().first();
        QVERIFY(!ScreenRig::find(*view, "findingToggle-" + card.blockers().first().id));
        // The finding is opened and settled first, because its ask button is part of the unfolded
        // body.
        QVERIFY(ScreenRig::click(*view, "findingToggle-" + first.id));
        ScreenRig::settle(*view);
        QVERIFY(ScreenRig::click(*view, "findingAsk-" + first.id));
        QCOMPARE(app.assistantSession().thread()->subject, NobiThread::Subject::finding(first.id));

        // Asking about a category moves the conversation from the finding to that category, so the
        // subject is compared again.
        QVERIFY(ScreenRig::click(*view, "askWhy-readiness"));
        QCOMPARE(app.assistantSession().thread()->subject, NobiThread::Subject::forCategory(ScoreCategory::readiness));

        // The filter hid this blocker's toggle in the findings list, but its entry among the
        // blocking fixes is still there. This click comes last because it leaves the audit screen.
        QVERIFY(ScreenRig::click(*view, "blockingFix-" + card.blockers().first().id));
        QVERIFY(app.screen() != Screen::audit);
    }

    void skipAndRestore()
    {
        AppModel &app = appWithSample();
        auto view = showAudit(1100);
        QVERIFY(view);
        // The finding is copied before it is skipped. Afterwards it is no longer among the
        // opportunities, and first() would name another one.
        const Finding first = app.currentScorecard().opportunities().first();
        QVERIFY(ScreenRig::click(*view, "findingToggle-" + first.id));
        ScreenRig::settle(*view);
        QVERIFY(ScreenRig::click(*view, "findingSkip-" + first.id));
        ScreenRig::settle(*view);
        QCOMPARE(app.currentScorecard().skipped.size(), 1);
        // The extra 200 leaves room for the section that the next click unfolds, so the restore
        // button is within the window without a second resize.
        view->resize(1100, int(std::ceil(view->rootObject()->property("contentHeight").toDouble())) + 200);
        ScreenRig::settle(*view);
        QVERIFY(ScreenRig::click(*view, "skippedToggle"));
        ScreenRig::settle(*view);
        QVERIFY(ScreenRig::click(*view, "restore-" + first.id));
        ScreenRig::settle(*view);
        QVERIFY(app.currentScorecard().skipped.isEmpty());
        // With its last finding restored the skipped section disappears altogether, toggle
        // included.
        QVERIFY(!ScreenRig::find(*view, "skippedToggle"));
    }

    // Showing the page starts the market research of the open project once: on a second visit it
    // is current and nothing starts. The store answers nothing, and the page says nothing of it.
    void showingThePageStartsTheResearchOnce()
    {
        FakePublicStore publicStore;
        QVERIFY(publicStore.start());
        // The four routes are told to answer 503 before the market client exists, so not even the
        // first request gets a result.
        for (FakePublicStore::Route route : {FakePublicStore::Route::search, FakePublicStore::Route::lookup,
                                             FakePublicStore::Route::chart, FakePublicStore::Route::hints})
            publicStore.setStatus(route, 503);
        Market market(&m_rig->network, publicStore.baseURL(), publicStore.baseURL(), &m_rig->clock());
        AppModel::Services services = m_rig->services();
        services.publicStore = &market;
        AppModel &app = m_rig->makeApp(Screen::audit, services);
        ProjectRecord *project = m_rig->openLinkedSample();
        QVERIFY(project);
        MarketModel &research = *app.market();
        MarketState state = project->market();
        // The state is a copy, so it has to be written back with setMarket(). Key and version are
        // those the model uses now, which makes the stored similarity result count as current.
        state.similarKey = research.similarityKey();
        state.similarVersion = MarketState::currentSimilarVersion;
        project->setMarket(state);
        m_rig->store().save();

        {
            // The inner block closes the first view before the second visit. Waiting for the task
            // inside it lets the research finish, so its requests have arrived when they are
            // counted.
            auto view = showAudit(1100);
            QVERIFY(view);
            std::optional<QCoro::Task<>> task = research.takeAutoLoadTask();
            QVERIFY(task);
            QCoro::waitFor(std::move(*task));
        }
        QVERIFY(!publicStore.requests(FakePublicStore::Route::search).isEmpty());
        auto again = showAudit(1100);
        QVERIFY(again);
        // The answers were all 503, and still the second visit starts nothing: a finished attempt
        // counts, not just a successful one.
        QVERIFY(!research.takeAutoLoadTask());
    }

    // The skipped section unfolds with a short ease-out, and at once under reduced motion.
    void skippedSectionUnfolds_data()
    {
        QTest::addColumn<QString>("motion");
        // These values go unchanged into setChosen(). The score log test uses the same rows.
        QTest::newRow("full") << QStringLiteral("full");
        QTest::newRow("reduced") << QStringLiteral("reduced");
    }

    void skippedSectionUnfolds()
    {
        QFETCH(QString, motion);
        AppModel &app = appWithSample();
        app.setFindingSkipped(app.currentScorecard().opportunities().first(), true);
        auto view = showAudit(1100);
        QVERIFY(view);
        view->resize(1100, int(std::ceil(view->rootObject()->property("contentHeight").toDouble())) + 200);
        ScreenRig::settle(*view);
        // The Motion singleton belongs to the view's QML engine, so it can be fetched only once
        // the view exists. The level is set before the click, or the unfolding would start under
        // the previous one.
        auto *level = view->engine()->singletonInstance<MotionProvider *>(qmlTypeId("Velmo.Design", 1, 0, "Motion"));
        QVERIFY(level);
        level->setChosen(motion);
        QVERIFY(ScreenRig::click(*view, "skippedToggle"));
        // Found while still folded, when it is not yet shown.
        auto *fold = view->rootObject()->findChild<QQuickItem *>(QStringLiteral("skippedFold"));
        QVERIFY(fold);
        // The content's implicit height is its full height, whatever the fold shows at the moment,
        // so it gives the end value before the animation is over.
        const qreal unfolded = fold->childItems().first()->implicitHeight();
        QVERIFY(unfolded > 0);
        if (motion == u"reduced") {
            QCOMPARE(fold->height(), unfolded);
        } else {
            // Checked right after the click, while the fold must still be partly closed; the next
            // line then polls until it is fully open. Under reduced motion the full height is
            // expected with no waiting.
            QVERIFY(fold->height() < unfolded);
            QTRY_COMPARE(fold->height(), unfolded);
        }
    }

    // A new score change comes into the log with its fade and scale, and at once under reduced motion.
    void scoreLogRowsComeIn_data() { skippedSectionUnfolds_data(); }

    void scoreLogRowsComeIn()
    {
        QFETCH(QString, motion);
        AppModel &app = appWithSample();
        auto view = showAudit(1100);
        QVERIFY(view);
        auto *level = view->engine()->singletonInstance<MotionProvider *>(qmlTypeId("Velmo.Design", 1, 0, "Motion"));
        QVERIFY(level);
        level->setChosen(motion);
        // A list's rows are its items' children, not its QObject children.
        const auto rows = [&view] {
            // Walks the visual tree with a list used as a stack. The order of the rows found does
            // not matter, because callers use just their number and their state.
            QList<QQuickItem *> found;
            QList<QQuickItem *> pending{view->contentItem()};
            while (!pending.isEmpty()) {
                QQuickItem *item = pending.takeLast();
                if (item->objectName().startsWith(QStringLiteral("logRow-")))
                    found.append(item);
                pending.append(item->childItems());
            }
            return found;
        };
        // Counted before the change, since the log may already hold rows; the test then expects
        // exactly one more.
        const qsizetype before = rows().size();
        m_rig->store().saveConcession(StoredConcession{.findingID = app.currentScorecard().opportunities().first().id,
                                                       .remainingPoints = 0, .reason = QStringLiteral("Fine as it is."),
                                                       .date = m_rig->manualClock.now()},
                                      app.project());
        QTRY_COMPARE(rows().size(), before + 1);
        // Collects the rows anew on each call, so polling sees current items. A row counts as
        // entering while its opacity or its scale is below 1.
        const auto entering = [&rows] {
            const QList<QQuickItem *> shown = rows();
            return std::count_if(shown.begin(), shown.end(),
                                 [](const QQuickItem *row) { return row->opacity() < 1 || row->scale() < 1; });
        };
        if (motion == u"reduced") {
            QCOMPARE(entering(), 0);
        } else {
            // At least one row must still be on its way in when the new row is first seen; polling
            // then waits until none is.
            QVERIFY(entering() > 0);
            QTRY_COMPARE(entering(), 0);
        }
    }

    void previewButtonOpensPreview()
    {
        AppModel &app = appWithSample();
        auto view = showAudit(1100);
        QVERIFY(view);
        QVERIFY(ScreenRig::click(*view, "previewButton"));
        QCOMPARE(app.screen(), Screen::preview);
    }

    // The run button against the loopback backend: the stored audit shows in the read card.
    void fullAuditFromTheRunButton()
    {
        QVERIFY(m_rig->signInToBackend());
        // The reply and the signed-in assistant are both in place before makeApp() receives the
        // services, so the app starts out able to run an audit.
        m_rig->backend()->setAIResult(QStringLiteral("full_audit"), auditResult());
        AppModel::Services services = m_rig->services();
        services.assistant = m_rig->assistant();
        AppModel &app = m_rig->makeApp(Screen::audit, services);
        m_rig->openLinkedSample();
        auto view = showAudit(1100);
        QVERIFY(view);
        QVERIFY(!ScreenRig::find(*view, "readCard"));

        QVERIFY(ScreenRig::click(*view, "runButton"));
        // Checked without waiting: the click itself must set the running flag. The run then needs
        // the event loop for its network traffic and gets 10 seconds, more than the usual limit of
        // QTRY checks.
        QVERIFY(app.assistantSession().fullAuditRunning());
        QTRY_VERIFY_WITH_TIMEOUT(!app.assistantSession().fullAuditRunning(), 10000);
        QVERIFY(app.project()->aiAudit());
        ScreenRig::settle(*view);
        QVERIFY(ScreenRig::find(*view, "readSummary"));
        QVERIFY(ScreenRig::find(*view, "findingToggle-AI-hook"));
        auto *run = ScreenRig::find(*view, "runButton");
        // The button keeps its object name and changes its label once an audit is stored.
        QCOMPARE(run->property("text").toString(), QStringLiteral("\u2726 Re-run"));
    }

    // --- the flow row ----------------------------------------------------------------------------

    void flowRowViewPlacesAsTheLayout_data()
    {
        QTest::addColumn<Sizes>("children");
        QTest::addColumn<double>("width");
        // With a gap of 5, 40 + 5 + 50 = 95 fits into 100, and the third child would need 130. The
        // next row reaches exactly 45 + 5 + 50 = 100, which must still count as fitting.
        QTest::newRow("third wraps") << Sizes{{40, 20}, {50, 20}, {30, 20}} << 100.0;
        QTest::newRow("exactly on the limit") << Sizes{{45, 20}, {50, 28}, {10, 10}} << 100.0;
        // The child of 150 is wider than the row itself and must still be placed. After it, 30 + 5
        // + 20 = 55 fits on one line again.
        QTest::newRow("wider than the limit") << Sizes{{30, 10}, {150, 10}, {30, 12}, {20, 10}} << 100.0;
        QTest::newRow("many chips") << Sizes{{22, 18}, {64, 18}, {31, 18}, {80, 18}, {12, 18}, {45, 18}, {70, 18}} << 160.0;
    }

    void flowRowViewPlacesAsTheLayout()
    {
        QFETCH(Sizes, children);
        QFETCH(double, width);

        QVariantList sizes;
        for (const QSizeF &size : children)
            sizes.append(size);
        auto view = m_rig->show(stage("FlowStage.qml"), {400, 300}, ScreenRig::Scheme::light,
                                {{"sizes", sizes}, {"rowWidth", width}});
        QVERIFY(view);
        ScreenRig::settle(*view);
        auto *row = view->rootObject()->property("row").value<QQuickItem *>();
        QVERIFY(row);
        QList<QPointF> placed;
        for (QQuickItem *child : row->childItems()) {
            // A Repeater is itself a child item of the row and would add a position that belongs
            // to none of the sizes.
            if (!child->inherits("QQuickRepeater"))
                placed.append(child->position());
        }
        // The 5 is the spacing and must agree with that of the stage's row. The height of 1000
        // just gives the layout ample room; the height really needed is compared separately.
        QCOMPARE(placed, FlowRow::place(children, QRectF(0, 0, width, 1000), 5));
        QCOMPARE(row->height(), FlowRow::size(children, width, 5).height());
    }
};

// The class is declared in a .cpp file, so the generated .moc has to be included after it for its
// meta-object code to be built.
QTEST_MAIN(TestAuditScreen)
#include "tst_auditscreen.moc"
