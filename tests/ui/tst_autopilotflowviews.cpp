/*
 * Shows the QML of a launch flow in a ScreenRig and checks it in two ways: by looking up named
 * objects and their states, and by comparing the drawn picture with golden images. Before each
 * test, init() makes a new rig, opens a sample project and hands the app a launch model. Tests
 * that need other stored progress write it to the project before they show a view. showSheet()
 * gives the sheet, and flowOf() reaches the model behind it, so a test can set state directly as
 * well as click. The rows of sheet_data() serve both sheet() and card(), and their suffix picks
 * the golden file.
 */
#include "autopilot/AutopilotFlowModel.h"

#include "app/AccountService.h"
#include "app/AppModel.h"

#include "Devices.h"
#include "ProjectRecord.h"
#include "ProjectStore.h"
#include "ScreenRig.h"

#include <QPainter>
#include <QQuickItem>
#include <QQuickView>
#include <QTest>
#include <QWindow>

namespace {

QString goldenDir()
{
    // QStringLiteral needs a literal, so the macro has to expand to a quoted string, which the
    // compiler joins to the rest of the path.
    return QStringLiteral(VELMO_SOURCE_DIR "/tests/ui/golden/autopilot");
}

const QSize full{1100, 720};
const QSize compact{860, 600};

// A plain stand-in for an app screen: a bar and a few rows in the app's colour.
QImage screen(QColor tint)
{
    QImage image(QSize(393, 852), QImage::Format_RGB32);
    image.fill(QColor("#F6F4EE"));
    QPainter painter(&image);
    painter.fillRect(QRect(0, 0, 393, 90), tint);
    painter.setPen(Qt::NoPen);
    // Rows are 72 apart and 52 high, so 20 stay free between them; the last one spans 408 to 460.
    // Each circle sits 12 in from its row's left and top, and 12 + 28 + 12 = 52 centres it in the
    // height.
    for (int row = 0; row < 5; ++row) {
        painter.setBrush(Qt::white);
        painter.drawRoundedRect(QRectF(24, 120 + row * 72, 345, 52), 10, 10);
        painter.setBrush(tint.lighter(130));
        painter.drawEllipse(QRectF(36, 132 + row * 72, 28, 28));
    }
    return image;
}

// A dialog (no item) of that name that one of the items under `item` holds.
QObject *dialogIn(QQuickItem *item, const QString &name)
{
    // Two trees are walked here. A dialog is no visual item, so childItems() doesn't list it; it
    // is looked for among each item's direct QObject children, while the recursion follows the
    // visual children. The first match, depth first, wins.
    if (QObject *found = item->findChild<QObject *>(name, Qt::FindDirectChildrenOnly))
        return found;
    for (QQuickItem *child : item->childItems()) {
        if (QObject *found = dialogIn(child, name))
            return found;
    }
    return nullptr;
}

} // namespace

// The guided-launch sheet's intro and interview, and the launch card, as drawn: light and dark,
// full and compact width.
class TestAutopilotFlowViews : public QObject
{
    Q_OBJECT

    std::unique_ptr<ScreenRig> m_rig;
    // Not deleted here. init() sets it anew for each test, and it is meant for use only while that
    // test's rig lives.
    ProjectRecord *m_project = nullptr;

    std::unique_ptr<QQuickView> showSheet(QSize size, bool dark, bool plain)
    {
        // The sheet is told a window size larger than its own: 1100 x 720 goes with 1440 x 900,
        // and any other size, such as compact, with 900 x 640.
        const QSizeF window = size == full ? QSizeF(1440, 900) : QSizeF(900, 640);
        return m_rig->show(ScreenRig::modulePage(QStringLiteral("autopilot/AutopilotFlow.qml")), size,
                           dark ? ScreenRig::Scheme::dark : ScreenRig::Scheme::light,
                           {{"flowWindowSize", window}, {"flowPlainLayout", plain}});
    }

    static AutopilotFlowModel *flowOf(QQuickView &view)
    {
        // value() gives null when the property is missing or holds another type, so callers check
        // the result. The view must already have a root object.
        return view.rootObject()->property("flow").value<AutopilotFlowModel *>();
    }

    // The sheet at full width, on its interview, drawn whole.
    std::unique_ptr<QQuickView> showInterview(bool dark)
    {
        auto view = showSheet(full, dark, true);
        // QVERIFY can't be used in a function that returns a value, because it leaves with a bare
        // return. Null is handed back instead, for the caller's QVERIFY to catch.
        if (!view || !flowOf(*view))
            return nullptr;
        flowOf(*view)->startInterview();
        // Fitted after the interview has started, so that the size follows the interview's content
        // and not the intro's.
        ScreenRig::fitToContent(*view);
        (void)ScreenRig::settle(*view);
        return view;
    }

private Q_SLOTS:
    void init()
    {
        m_rig = std::make_unique<ScreenRig>();
        m_rig->makeApp(Screen::audit);
        m_project = m_rig->openLinkedSample();
        // When this fails, Qt Test doesn't run the test function, so the tests use m_project
        // without checking it again.
        QVERIFY(m_project);
        setDevices(m_rig->store(), {DeviceFamily::iPhone}, m_project);
        // The launch starts from nothing the project has: no prefilled captures or answers.
        AutopilotModel::Services services;
        services.store = &m_rig->store();
        AutopilotFlowModel::holdLaunch(*m_rig->app(), std::make_unique<AutopilotModel>(services, m_project));
    }
    // The views are locals of the test functions, so they are gone before the rig is destroyed
    // here.
    void cleanup() { m_rig.reset(); }

    void sheet_data()
    {
        // Names and types must match the QFETCH lines of the tests that use these rows. A plain
        // literal streamed into a row is stored as a QString, which fits the suffix column.
        QTest::addColumn<QSize>("size");
        QTest::addColumn<bool>("dark");
        QTest::addColumn<QString>("suffix");
        QTest::newRow("light full") << full << false << "light-full";
        QTest::newRow("dark full") << full << true << "dark-full";
        QTest::newRow("light compact") << compact << false << "light-compact";
        QTest::newRow("dark compact") << compact << true << "dark-compact";
    }

    // The intro, then the whole interview of a subscription app with two captures, a mascot and
    // the App Store settings open.
    void sheet()
    {
        QFETCH(QSize, size);
        QFETCH(bool, dark);
        QFETCH(QString, suffix);
        {
            // This view lives only in this block, so it is destroyed before the second sheet is
            // shown.
            auto view = showSheet(size, dark, false);
            QVERIFY(view);
            QVERIFY(ScreenRig::find(*view, QStringLiteral("introStage")));
            // This rig has no online service: the intro says so before the interview.
            QQuickItem *missing = ScreenRig::find(*view, QStringLiteral("serviceMissing"));
            QVERIFY(missing);
            QCOMPARE(missing->property("text").toString(), AccountService::missingSentence);
            VELMO_COMPARE_GOLDEN(ScreenRig::settle(*view), goldenDir(), "autopilot-intro-" + suffix + ".png");
            QVERIFY(ScreenRig::click(*view, QStringLiteral("startInterview")));
            (void)ScreenRig::settle(*view);
            QVERIFY(ScreenRig::find(*view, QStringLiteral("storyField")));
            // The launch starts with no story and no captures, so there is nothing to build from
            // yet.
            QVERIFY(!ScreenRig::find(*view, QStringLiteral("buildButton"))->isEnabled());
        }

        // No startInterview() here, unlike in showInterview(): the click in the block above has
        // already begun the interview.
        auto view = showSheet(size, dark, true);
        QVERIFY(view);
        AutopilotFlowModel *flow = flowOf(*view);
        QVERIFY(flow);
        AutopilotModel *pilot = flow->pilot();
        // A copy is changed and set back whole, so fields not touched here keep their values.
        AutopilotModel::Interview interview = pilot->interview();
        interview.story = QStringLiteral("Loop counts the habits you care about with one tap a day and shows your streaks.");
        interview.captures = {screen(QColor("#3B5BDB")), screen(QColor("#2B8A3E"))};
        // scaled() ignores the aspect ratio by default, so the tall 393 x 852 picture becomes a 60
        // x 60 square.
        interview.mascot = screen(QColor("#C2255C")).scaled(60, 60);
        pilot->setInterview(interview);
        flow->setMonetization(QStringLiteral("subscription"));
        flow->setPaidFeatures(QStringLiteral("Unlimited habits, reminders"));
        flow->setMoreSettings(true);
        flow->setAgeLevel(0, 1);
        QVERIFY(ScreenRig::find(*view, QStringLiteral("buildButton"))->isEnabled());
        QVERIFY(ScreenRig::find(*view, QStringLiteral("productsPanel")));
        QVERIFY(ScreenRig::find(*view, QStringLiteral("allCountries")));
        ScreenRig::fitToContent(*view);
        VELMO_COMPARE_GOLDEN(ScreenRig::settle(*view), goldenDir(), "autopilot-interview-" + suffix + ".png");

        // Questions in place of the story; the hint names what is missing.
        QVERIFY(ScreenRig::click(*view, QStringLiteral("questionMode")));
        QVERIFY(ScreenRig::find(*view, QStringLiteral("question_voice")));
        // The story set above stays in the model, but its field goes. With no question answered,
        // the build button is off again further down, even though screenshots are skipped.
        QVERIFY(!ScreenRig::find(*view, QStringLiteral("storyField")));
        flow->setMonetization(QStringLiteral("free"));
        flow->setSkipScreenshots(true);
        flow->setMoreSettings(false);
        QVERIFY(!ScreenRig::find(*view, QStringLiteral("productsPanel")));
        QVERIFY(!ScreenRig::find(*view, QStringLiteral("captureStrip")));
        QVERIFY(!ScreenRig::find(*view, QStringLiteral("buildButton"))->isEnabled());
        // The panels just removed change the height of the content, so the view is fitted again
        // before the picture is taken.
        ScreenRig::fitToContent(*view);
        VELMO_COMPARE_GOLDEN(ScreenRig::settle(*view), goldenDir(), "autopilot-questions-" + suffix + ".png");
    }

    // A launch whose stored progress can't be read says so in the interview and offers to start
    // over; starting over takes both away.
    void unreadableLaunchOffersStartOver()
    {
        // This is valid JSON, but "built" is a bool in AutopilotSettings and a string here, so the
        // reading fails on the type and not on the syntax.
        m_project->setAutopilotData(QByteArray(R"({"built":"yes"})"));
        AutopilotModel::Services services;
        services.store = &m_rig->store();
        // The model from init() was made before the bad data was stored, so a new one is made to
        // meet it.
        AutopilotFlowModel::holdLaunch(*m_rig->app(), std::make_unique<AutopilotModel>(services, m_project));
        auto view = showInterview(false);
        QVERIFY(view);
        AutopilotFlowModel *flow = flowOf(*view);
        QQuickItem *error = ScreenRig::find(*view, QStringLiteral("interviewError"));
        // Both items are looked up once and used again after the click, so this test relies on the
        // sheet hiding them and not destroying them.
        QQuickItem *startOver = ScreenRig::find(*view, QStringLiteral("startOverButton"));
        QVERIFY(error && startOver);
        QVERIFY(error->isVisible());
        QVERIFY(startOver->isVisible());
        QVERIFY(ScreenRig::click(*view, QStringLiteral("startOverButton")));
        QVERIFY(!flow->resumeFailed());
        QVERIFY(!error->isVisible());
        QVERIFY(!startOver->isVisible());
    }

    // "Add screenshots…" and "Add mascot" open Qt's own file chooser in the sheet's window (the rig
    // has no native one), in the folder last used, with several files for the captures.
    void importerOpensInTheWindow()
    {
        auto view = showInterview(true);
        QVERIFY(view);
        AutopilotFlowModel *flow = flowOf(*view);
        // Searches afresh at each call, because the chooser comes and goes during the test.
        const auto importer = [&view] { return dialogIn(view->contentItem(), QStringLiteral("launchImporter")); };

        QVERIFY(ScreenRig::click(*view, QStringLiteral("addCaptures")));
        // The chooser may appear some time after the click; QTRY_VERIFY keeps events running and
        // asks again until it is there or the time runs out.
        QTRY_VERIFY(importer());
        QObject *dialog = importer();
        QCOMPARE(dialog->property("parentWindow").value<QWindow *>(), view.get());
        QVERIFY(dialog->property("visible").toBool());
        QCOMPARE(dialog->property("fileMode").toInt(), 1); // FileDialog.OpenFiles
        QCOMPARE(dialog->property("currentFolder").toUrl(), m_rig->app()->fileFolder());
        QVERIFY(flow->importing());
        // Kept as a picture to look at, with no golden to compare. save() doesn't create folders,
        // so "ui-artifacts" must exist in the working directory or this check fails.
        QVERIFY(ScreenRig::settle(*view).save(QStringLiteral("ui-artifacts/launch-importer-dark.png")));
        QMetaObject::invokeMethod(dialog, "reject");
        QTRY_VERIFY(!flow->importing());
        // Waits until the first chooser is gone; otherwise the next search could find it in place
        // of the mascot's. `dialog` must not be used from here on.
        QTRY_VERIFY(!importer());

        QVERIFY(ScreenRig::click(*view, QStringLiteral("addMascot")));
        QTRY_VERIFY(importer());
        QCOMPARE(importer()->property("parentWindow").value<QWindow *>(), view.get());
        QVERIFY(importer()->property("visible").toBool());
        QCOMPARE(importer()->property("fileMode").toInt(), 0); // FileDialog.OpenFile
        QMetaObject::invokeMethod(importer(), "reject");
        QTRY_VERIFY(!flow->importing());
    }

    void card_data() { sheet_data(); }

    // The card of a drafted launch, and its button opening the sheet.
    void card()
    {
        QFETCH(QSize, size);
        QFETCH(bool, dark);
        QFETCH(QString, suffix);
        AutopilotSettings drafted;
        drafted.sessionID = QStringLiteral("ap-1");
        drafted.built = true;
        // Stored before the card is shown, so that the card is first drawn with the drafted
        // launch.
        m_project->setAutopilotData(drafted.toJson());
        m_rig->store().save();
        auto view = m_rig->show(ScreenRig::modulePage(QStringLiteral("autopilot/LaunchWithNobiCard.qml")),
                                {size.width() - 52, 100}, dark ? ScreenRig::Scheme::dark : ScreenRig::Scheme::light);
        QVERIFY(view);
        ScreenRig::fitToContent(*view);
        VELMO_COMPARE_GOLDEN(ScreenRig::settle(*view), goldenDir(), "launch-card-" + suffix + ".png");
        QVERIFY(ScreenRig::click(*view, QStringLiteral("launchCardButton")));
        // Only the card is loaded in this view, so the app's flow name is what shows that the
        // sheet was asked for.
        QCOMPARE(m_rig->app()->flowName(), QStringLiteral("autopilot"));
    }

    // In the window: the card above the audit opens the sheet over it, and "Close" ends the sheet.
    void cardOpensTheSheetInTheWindow()
    {
        AutopilotSettings begun;
        // Only the session is set; `built` keeps its default, unlike in card().
        begun.sessionID = QStringLiteral("ap-1");
        m_project->setAutopilotData(begun.toJson());
        m_rig->store().save();
        m_rig->app()->setShowOnboarding(false);
        m_rig->app()->navigate(Screen::audit);
        auto view = m_rig->show(ScreenRig::modulePage(QStringLiteral("shell/RootView.qml")), {1280, 800});
        QVERIFY(view);
        view->requestActivate();
        // Activation is asynchronous, so the clicks wait until the window system has made this
        // window active.
        QVERIFY(QTest::qWaitForWindowActive(view.get()));
        QTRY_VERIFY(ScreenRig::find(*view, QStringLiteral("launchCardButton")));
        QVERIFY(ScreenRig::click(*view, QStringLiteral("launchCardButton")));
        QCOMPARE(m_rig->app()->flowName(), QStringLiteral("autopilot"));
        QTRY_VERIFY(ScreenRig::find(*view, QStringLiteral("introStage")));
        QVERIFY(ScreenRig::settle(*view).save(QStringLiteral("ui-artifacts/shell-autopilot-1280x800.png")));
        QVERIFY(ScreenRig::click(*view, QStringLiteral("flowClose")));
        // The flow name has to be empty as soon as the click returns, while the sheet's items are
        // given time to go.
        QCOMPARE(m_rig->app()->flowName(), QString());
        QTRY_VERIFY(!ScreenRig::find(*view, QStringLiteral("introStage")));
    }
};

// Supplies main() for this test. The class is declared in a .cpp file, so its moc output is
// included below, after the full class definition.
QTEST_MAIN(TestAutopilotFlowViews)
#include "tst_autopilotflowviews.moc"
