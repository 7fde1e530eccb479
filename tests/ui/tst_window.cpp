#include "ProductsFixture.h"

#include "app/AccountAssistant.h"
#include "app/AppModel.h"
#include "app/ConnectionModel.h"
#include "autopilot/AutopilotFlowModel.h"
#include "connect/AppStoreSetupSheetModel.h"
#include "connect/ConnectPanelModel.h"
#include "studio/CreateWithNobiFlowModel.h"

#include "FakeASCAppModel.h"
#include "FakeAppStoreConnect.h"
#include "FakeBackend.h"
#include "FillReply.h"
#include "LocaleRecord.h"
#include "ProjectRecord.h"
#include "ScreenRig.h"
#include "ShownFileDialog.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QScrollBar>
#include <QFile>
#include <QQuickItem>
#include <QQuickView>
#include <QTest>

namespace {

// The item wholly inside the window and inside every clipping item around it: seen without
// scrolling anything.
bool inView(QQuickView &view, QQuickItem *item)
{
    if (!item || !item->isVisible())
        return false;
    const QRectF rect(0, 0, item->width(), item->height());
    const QRectF window(QPointF(), QSizeF(view.size()));
    if (!window.adjusted(-0.5, -0.5, 0.5, 0.5).contains(item->mapRectToScene(rect)))
        return false;
    for (QQuickItem *holder = item->parentItem(); holder; holder = holder->parentItem()) {
        if (holder->clip()
            && !QRectF(0, 0, holder->width(), holder->height()).adjusted(-0.5, -0.5, 0.5, 0.5)
                    .contains(item->mapRectToItem(holder, rect)))
            return false;
    }
    return true;
}

QPointF centreOf(QQuickItem *item)
{
    return item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
}

// Four notches of the mouse wheel at a point of the window, sent to it as the platform does: a
// flickable takes its speed from the time between them, so they carry the time, 30 ms apart.
void wheel(QQuickView &view, QPointF centre, int notches)
{
    static ulong stamp = 10'000'000;
    for (int i = 0; i < 4; ++i) {
        QWheelEvent event(centre, view.mapToGlobal(centre), QPoint(), QPoint(0, notches * 120), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        stamp += 30;
        event.setTimestamp(stamp);
        QGuiApplication::sendEvent(&view, &event);
    }
}

qreal contentY(QQuickItem *flickable)
{
    return flickable->property("contentY").toReal();
}

// Whether the sheet shows the form it settles into: the new product sheet drops its new-group
// fields once the app's groups are read, and a wheel test must not scroll a form that shrinks
// under it.
bool settled(QQuickView &view, const QString &sheet)
{
    if (sheet != QLatin1String("new product"))
        return true;
    QQuickItem *groupField = ScreenRig::find(view, QStringLiteral("groupDisplay"));
    return groupField && QTest::qWaitFor([&] { return !groupField->isVisible(); });
}

} // namespace

// The desktop window around the pages: each section shows from its top, every sheet and flow keeps
// its actions in view at the window's default and smallest comfortable sizes, and the mouse wheel
// moves what lies under it, inside sheets and flows too.
class TestWindow : public QObject
{
    Q_OBJECT

    std::unique_ptr<ScreenRig> m_rig;
    std::unique_ptr<ProductsFixture> m_products;
    AppModel *m_app = nullptr;

    static std::unique_ptr<QQuickView> showRoot(ScreenRig &rig, QSize size, bool dark = false)
    {
        return rig.show(ScreenRig::modulePage(QStringLiteral("shell/RootView.qml")), size,
                        dark ? ScreenRig::Scheme::dark : ScreenRig::Scheme::light);
    }

    // A model with the sample project open and, for the assistant's flows, a signed-in backend.
    AppModel &makeApp(Screen start, bool withBackend = false)
    {
        m_rig = std::make_unique<ScreenRig>();
        AppModel::Services services = m_rig->services();
        if (withBackend && m_rig->signInToBackend())
            services.assistant = m_rig->assistant();
        AppModel &app = m_rig->makeApp(start, services);
        m_app = &app;
        app.setShowOnboarding(false);
        m_rig->openLinkedSample();
        return app;
    }

    template <typename Model>
    static Model *modelIn(QQuickView &view)
    {
        Model *model = nullptr;
        (void)QTest::qWaitFor([&] { return (model = view.rootObject()->findChild<Model *>()) != nullptr; });
        return model;
    }

    // The connect panel without a key (at its first step or the next) or with one of many apps, and
    // the new-app setup with
    // one (at its first step, or at the form done by hand once the identifier is registered), for an
    // unlinked project and a fake App Store Connect.
    QStringList openConnect(const QString &sheet, std::unique_ptr<QQuickView> &view, QSize size, bool dark)
    {
        m_rig = std::make_unique<ScreenRig>();
        if (!m_rig->startAppStoreConnect())
            return {};
        m_rig->appStoreConnect()->setClock(&m_rig->clock());
        AppModel::Services services = m_rig->services();
        ConnectionModel *connection = m_rig->connectAppStoreConnect();
        const bool setupSheet = sheet.startsWith(QLatin1String("setup"));
        if (sheet == QLatin1String("connect apps")) {
            // A key with many apps: the checks and the list are taller than the window.
            for (int i = 0; i < 12; ++i)
                m_rig->ascApps()->addGeneratedApp(QString::number(700 + i), 1, 1, 0);
        } else if (!setupSheet) {
            connection->disconnect();
        }
        services.connection = connection;
        AppModel &app = m_rig->makeApp(Screen::home, services);
        m_app = &app;
        app.setShowOnboarding(false);
        app.createProject(QStringLiteral("FoodCal"), QStringLiteral("iOS"), QString(), QStringLiteral("en-US"));
        app.project()->setCopyright(QStringLiteral("© 2031 Acme Inc."));
        view = showRoot(*m_rig, size, dark);
        if (!view)
            return {};
        if (!setupSheet) {
            app.setShowConnect(true);
            if (sheet == QLatin1String("connect apps")) {
                connection->setStep(ConnectionModel::Step::test);
                QCoro::waitFor(connection->loadApps());
                if (!QTest::qWaitFor([&] { return ScreenRig::find(*view, QStringLiteral("appsCount")); }))
                    return {};
                return {QStringLiteral("backButton"), QStringLiteral("closeConnect")};
            }
            if (sheet == QLatin1String("connect ids")) {
                auto *panel = modelIn<ConnectPanelModel>(*view);
                if (!panel)
                    return {};
                panel->chooseStep(1);
                return {QStringLiteral("backButton"), QStringLiteral("closeConnect"), QStringLiteral("forwardButton")};
            }
            // The first step, the tallest: the walkthrough of making a key.
            return {QStringLiteral("openAppStoreConnect"), QStringLiteral("closeConnect"), QStringLiteral("forwardButton")};
        }
        app.setShowAppStoreSetup(true);
        auto *setup = modelIn<AppStoreSetupSheetModel>(*view);
        if (!setup)
            return {};
        if (sheet == QLatin1String("setup bundle"))
            return {QStringLiteral("checkWithApple")};
        QCoro::waitFor(setup->checkWithApple());
        QCoro::waitFor(setup->registerIdentifier());
        if (setup->step() != AppStoreSetupSheetModel::Step::create)
            return {};
        return {QStringLiteral("openAppsPage"), QStringLiteral("findCreatedApp")};
    }

    // Opens one sheet or flow in the window and leaves it at the state named; the buttons that must
    // then be in view.
    QStringList open(const QString &sheet, std::unique_ptr<QQuickView> &view, QSize size, bool dark)
    {
        if (sheet.startsWith(QLatin1String("setup")) || sheet.startsWith(QLatin1String("connect")))
            return openConnect(sheet, view, size, dark);
        if (sheet == QLatin1String("new product") || sheet == QLatin1String("plan flow")) {
            m_products = std::make_unique<ProductsFixture>();
            if (!m_products->seed())
                return {};
            m_app = m_products->app;
            m_app->setShowOnboarding(false);
            m_products->project->setBundleID(QStringLiteral("com.loop.app"));
            view = showRoot(*m_products->rig, size, dark);
            if (!view)
                return {};
            m_products->app->navigate(Screen::inAppPurchases);
            if (sheet == QLatin1String("plan flow")) {
                if (!ScreenRig::click(*view, QStringLiteral("planButton")))
                    return {};
                return {QStringLiteral("writeMyself"), QStringLiteral("draftWithNobi")};
            }
            if (!ScreenRig::click(*view, QStringLiteral("newSubscription")))
                return {};
            return {QStringLiteral("cancelNewProduct"), QStringLiteral("saveDraft"), QStringLiteral("createProduct")};
        }
        const bool fill = sheet.startsWith(QLatin1String("fill"));
        AppModel &app = makeApp(Screen::audit, fill);
        view = showRoot(*m_rig, size, dark);
        if (!view)
            return {};
        if (sheet == QLatin1String("new project")) {
            app.setShowNewProject(true);
            return {QStringLiteral("cancelButton"), QStringLiteral("createButton")};
        }
        if (sheet == QLatin1String("xcode import")) {
            app.requestCodeImport(QUrl::fromLocalFile(QStringLiteral(VELMO_TESTDATA_DIR "/xcode-projects/Dimillian__IceCubesApp")));
            if (!QTest::qWaitFor([&] { return ScreenRig::find(*view, QStringLiteral("storyEditor")); }))
                return {};
            return {QStringLiteral("closeButton"), QStringLiteral("createButton")};
        }
        if (sheet == QLatin1String("translate interview")) {
            app.navigate(Screen::languages);
            const QString primary = app.project()->primaryLocale();
            QString other;
            for (LocaleRecord *locale : app.project()->locales()) {
                if (locale->code() != primary)
                    other = locale->code();
            }
            if (other.isEmpty())
                return {};
            const QString translate = QStringLiteral("translate_") + other;
            if (!QTest::qWaitFor([&] { return ScreenRig::find(*view, translate); }) || !ScreenRig::click(*view, translate)
                || !QTest::qWaitFor([&] { return ScreenRig::find(*view, QStringLiteral("routeInterview")); })
                || !ScreenRig::click(*view, QStringLiteral("routeInterview")))
                return {};
            // Generating with no assistant service fails: its sentence stands under the questions
            // (once the sheet saying why is closed).
            if (!ScreenRig::type(*view, QStringLiteral("answerField"), QStringLiteral("Yuka, MyFitnessPal"))
                || !ScreenRig::click(*view, QStringLiteral("generate")))
                return {};
            QQuickItem *error = nullptr;
            if (!QTest::qWaitFor([&] {
                    error = ScreenRig::find(*view, QStringLiteral("translateError"));
                    return error && error->isVisible();
                }))
                return {};
            app.setShowSignIn(false);
            return {QStringLiteral("translateError"), QStringLiteral("generate")};
        }
        if (sheet == QLatin1String("product page draft")) {
            app.navigate(Screen::productPages);
            if (!QTest::qWaitFor([&] { return ScreenRig::find(*view, QStringLiteral("newPage")); })
                || !ScreenRig::click(*view, QStringLiteral("newPage")))
                return {};
            return {QStringLiteral("createPage"), QStringLiteral("saveDraft"), QStringLiteral("cancelDraft")};
        }
        if (sheet == QLatin1String("creative designer")) {
            // Opened as its button opens it, which shows only where the project has creatives.
            app.navigate(Screen::screenshots);
            QQuickItem *section = nullptr;
            if (!QTest::qWaitFor([&] { return (section = ScreenRig::find(*view, QStringLiteral("creativeAssetsSection"))); }))
                return {};
            section->setProperty("designing", true);
            return {QStringLiteral("designLooks")};
        }
        if (sheet == QLatin1String("sign in")) {
            app.setShowSignIn(true);
            return {QStringLiteral("notNowButton")};
        }
        if (fill) {
            app.project()->setAppStory(QStringLiteral("A habit counter: one tap a day, streaks and widgets."));
            app.setFlow(AssistantFlow::fill);
            if (sheet == QLatin1String("fill questions")) {
                if (!ScreenRig::click(*view, QStringLiteral("modeQuestions")))
                    return {};
                return {QStringLiteral("writeListing")};
            }
            if (sheet == QLatin1String("fill review")) {
                // A description long enough to push the buttons below the review.
                const QString description = QStringLiteral("Tally counts what you do every day with one tap. ").repeated(12);
                m_rig->backend()->failNext("POST", "/functions/v1/ai", ScriptedAnswer::json(200, fillReply(description)));
                if (!ScreenRig::click(*view, QStringLiteral("writeListing")))
                    return {};
                return {QStringLiteral("saveDraft"), QStringLiteral("saveUpload")};
            }
            return {QStringLiteral("writeListing")};
        }
        if (sheet.startsWith(QLatin1String("launch"))) {
            app.setFlow(AssistantFlow::autopilot);
            if (sheet == QLatin1String("launch interview")) {
                if (!ScreenRig::click(*view, QStringLiteral("startInterview")))
                    return {};
                return {QStringLiteral("backButton"), QStringLiteral("buildButton")};
            }
            if (sheet == QLatin1String("launch review")) {
                // The review as a finished build leaves it: set on the launch itself.
                auto *flow = modelIn<AutopilotFlowModel>(*view);
                if (!flow || !flow->pilot())
                    return {};
                flow->pilot()->setStage(Autopilot::Stage::review);
                return {QStringLiteral("keepDrafts"), QStringLiteral("pushEverything")};
            }
            return {QStringLiteral("startInterview")};
        }
        if (sheet.startsWith(QLatin1String("studio"))) {
            app.setFlow(AssistantFlow::create);
            if (sheet == QLatin1String("studio look")) {
                if (!QTest::qWaitFor([&] { return ScreenRig::find(*view, QStringLiteral("capturesStep")); }))
                    return {};
                auto *studio = view->rootObject()->findChild<CreateWithNobiFlowModel *>();
                if (!studio)
                    return {};
                studio->setStep(1);
                return {QStringLiteral("lookBack"), QStringLiteral("directionsButton")};
            }
            if (sheet == QLatin1String("studio finals")) {
                if (!QTest::qWaitFor([&] { return ScreenRig::find(*view, QStringLiteral("capturesStep")); }))
                    return {};
                auto *studio = modelIn<CreateWithNobiFlowModel>(*view);
                if (!studio)
                    return {};
                studio->setStep(3);
                return {QStringLiteral("backToDirections"), QStringLiteral("exportFinals"), QStringLiteral("saveDraft"),
                        QStringLiteral("saveUpload")};
            }
            return {QStringLiteral("chooseCaptures"), QStringLiteral("continueButton")};
        }
        return {};
    }

private Q_SLOTS:
    void initTestCase() { QDir().mkpath(QStringLiteral("ui-artifacts")); }

    void cleanup()
    {
        m_products.reset();
        m_rig.reset();
    }

    // Scrolled down by the wheel, a section leaves the shared scrolling area where it was: the next
    // one still opens at its top, and so does the first shown again. A page that moves the view
    // itself (the listing to its field in focus) still does.
    void aSectionOpensAtItsTop()
    {
        AppModel &app = makeApp(Screen::audit);
        auto view = showRoot(*m_rig, {1280, 800});
        QVERIFY(view);
        QQuickItem *area = ScreenRig::find(*view, QStringLiteral("screenArea"));
        QVERIFY(area);
        QTRY_VERIFY(area->property("contentHeight").toReal() > area->height() + 400);
        const auto scrollDown = [&] {
            wheel(*view, centreOf(area), -3);
            QTRY_VERIFY(contentY(area) > 200);
        };
        // Each of these is longer than the window, so that nothing but the reset brings it back.
        for (const Screen screen : {Screen::listing, Screen::audit, Screen::screenshots}) {
            scrollDown();
            app.navigate(screen);
            QTRY_VERIFY(ScreenRig::find(*view, QStringLiteral("page ") + Sections::rawValue(screen)));
            (void)ScreenRig::settle(*view);
            QVERIFY(area->property("contentHeight").toReal() > area->height() + 200);
            QCOMPARE(contentY(area), 0.0);
        }

        scrollDown();
        app.setListingFocus(QStringLiteral("description"));
        app.navigate(Screen::listing);
        QTRY_VERIFY(ScreenRig::find(*view, QStringLiteral("listingScreen")));
        QTRY_VERIFY(contentY(area) > 0);
    }

    void actionsStayInView_data()
    {
        QTest::addColumn<QString>("sheet");
        QTest::addColumn<QSize>("size");
        for (const char *sheet : {"new product", "new project", "xcode import", "sign in", "connect key", "connect ids", "connect apps",
                                  "setup bundle", "setup create", "translate interview", "fill input", "fill questions",
                                  "fill review", "launch intro", "launch interview", "launch review", "studio captures",
                                  "studio look", "studio finals", "plan flow", "creative designer", "product page draft"}) {
            for (const QSize size : {QSize(1280, 800), QSize(1000, 800)}) {
                QTest::addRow("%s %dx%d", sheet, size.width(), size.height()) << QString::fromLatin1(sheet) << size;
            }
        }
    }

    // Each sheet or flow opened at the window's default size and at its smallest comfortable one
    // shows its action buttons whole, inside the window, without scrolling.
    void actionsStayInView()
    {
        QFETCH(QString, sheet);
        QFETCH(QSize, size);
        std::unique_ptr<QQuickView> view;
        const QStringList buttons = open(sheet, view, size, false);
        QVERIFY(view);
        QVERIFY(!buttons.isEmpty());
        // In both themes: the dark one is looked at too.
        for (const char *theme : {"light", "dark"}) {
            m_app->setThemeName(QString::fromLatin1(theme));
            for (const QString &name : buttons) {
                QQuickItem *button = nullptr;
                QTRY_VERIFY2((button = ScreenRig::find(*view, name)), qPrintable(name));
                ScreenRig::waitForLayout(*view);
                QTRY_VERIFY2(inView(*view, button), qPrintable(name));
            }
            QVERIFY(ScreenRig::settle(*view).save(QStringLiteral("ui-artifacts/window-%1-%2x%3-%4.png")
                                                      .arg(QString(sheet).replace(' ', '-'))
                                                      .arg(size.width())
                                                      .arg(size.height())
                                                      .arg(theme)));
        }
    }

    void aWheelOverAFieldMovesWhatHoldsIt_data()
    {
        QTest::addColumn<QString>("sheet");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("scroller");
        QTest::newRow("fill interview") << "fill questions" << "answerField" << "flowScroller";
        QTest::newRow("studio look") << "studio look" << "answerField" << "flowScroller";
        QTest::newRow("new product") << "new product" << "displayName" << "sheetBody";
    }

    // A wheel over a text field that has nothing to scroll moves the sheet or flow holding it, down
    // and back up.
    void aWheelOverAFieldMovesWhatHoldsIt()
    {
        QFETCH(QString, sheet);
        QFETCH(QString, field);
        QFETCH(QString, scroller);
        std::unique_ptr<QQuickView> view;
        QVERIFY(!open(sheet, view, {1000, 800}, false).isEmpty());
        QQuickItem *area = nullptr;
        QTRY_VERIFY((area = ScreenRig::find(*view, scroller)));
        QQuickItem *under = nullptr;
        QTRY_VERIFY((under = ScreenRig::find(*view, field)));
        QVERIFY(settled(*view, sheet));
        ScreenRig::waitForLayout(*view);
        QVERIFY2(area->property("contentHeight").toReal() > area->height(), "nothing to scroll");
        QVERIFY(inView(*view, under));
        const QPointF pointer = centreOf(under);
        wheel(*view, pointer, -1);
        QTRY_VERIFY(contentY(area) > 0);
        const qreal down = contentY(area);
        QTRY_COMPARE(area->property("moving").toBool(), false);
        // Whatever lies under the pointer now, the wheel up brings the content back.
        wheel(*view, pointer, 1);
        QTRY_VERIFY(contentY(area) < down);
    }

    void theWheelMovesASheetFromAnyPartOfIt_data()
    {
        QTest::addColumn<QString>("sheet");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QString>("under");
        // "bar": the sheet's scroll bar; "body": the middle of the scrolling body; "edge": beside
        // the bar, in the sheet's margin.
        QTest::newRow("new product, its scroll bar") << "new product" << QSize(1000, 800) << "bar";
        QTest::newRow("connect at 1280x560, its scroll bar") << "connect key" << QSize(1280, 560) << "bar";
        QTest::newRow("connect at 1280x560, the body") << "connect key" << QSize(1280, 560) << "body";
        QTest::newRow("connect at 1280x560, the picture") << "connect key" << QSize(1280, 560) << "walkthroughBrowser";
        QTest::newRow("connect at 1280x560, beside the bar") << "connect key" << QSize(1280, 560) << "edge";
    }

    // The wheel anywhere over a sheet that scrolls, its scroll bar included, moves its body down,
    // and back up.
    void theWheelMovesASheetFromAnyPartOfIt()
    {
        QFETCH(QString, sheet);
        QFETCH(QSize, size);
        QFETCH(QString, under);
        std::unique_ptr<QQuickView> view;
        QVERIFY(!open(sheet, view, size, false).isEmpty());
        QQuickItem *body = nullptr;
        QTRY_VERIFY((body = ScreenRig::find(*view, QStringLiteral("sheetBody"))));
        QVERIFY(settled(*view, sheet));
        ScreenRig::waitForLayout(*view);
        QTRY_VERIFY2(body->property("contentHeight").toReal() > body->height() + 20, "nothing to scroll");
        QQuickItem *bar = nullptr;
        for (QQuickItem *sibling : body->parentItem()->childItems()) {
            if (sibling->inherits("QQuickScrollBar") && sibling->isVisible())
                bar = sibling;
        }
        QVERIFY(bar);
        QPointF pointer;
        if (under == QLatin1String("bar")) {
            pointer = centreOf(bar);
        } else if (under == QLatin1String("body")) {
            pointer = centreOf(body);
        } else if (under == QLatin1String("edge")) {
            pointer = bar->mapToScene(QPointF(bar->width() + 6, bar->height() / 2));
        } else {
            QQuickItem *item = nullptr;
            QTRY_VERIFY((item = ScreenRig::find(*view, under)));
            const QRectF seen = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()))
                                    .intersected(body->mapRectToScene(QRectF(0, 0, body->width(), body->height())));
            QVERIFY(!seen.isEmpty());
            pointer = seen.center();
        }
        QCOMPARE(contentY(body), 0.0);
        wheel(*view, pointer, -1);
        QTRY_VERIFY(contentY(body) > 0);
        const qreal down = contentY(body);
        QTRY_COMPARE(body->property("moving").toBool(), false);
        wheel(*view, pointer, 1);
        QTRY_VERIFY(contentY(body) < down);
    }

    // Beside a modal sheet, over the dimmed window, the wheel moves neither the sheet nor the page
    // under it.
    void theWheelBesideASheetMovesNothing()
    {
        std::unique_ptr<QQuickView> view;
        QVERIFY(!open(QStringLiteral("connect key"), view, QSize(1280, 560), false).isEmpty());
        QQuickItem *body = nullptr;
        QTRY_VERIFY((body = ScreenRig::find(*view, QStringLiteral("sheetBody"))));
        QVERIFY(settled(*view, QStringLiteral("connect key")));
        ScreenRig::waitForLayout(*view);
        QTRY_VERIFY2(body->property("contentHeight").toReal() > body->height() + 20, "nothing to scroll");
        const QPointF beside(20, 280);
        QVERIFY(body->mapToScene(QPointF()).x() > beside.x());
        wheel(*view, beside, -1);
        QTest::qWait(200);
        QCOMPARE(contentY(body), 0.0);
        QCOMPARE(body->property("moving").toBool(), false);
    }

    // "Choose captures…" from the studio, a modal flow: the chooser is a window of its own over the
    // flow, whose file list scrolls with the wheel sent to that window.
    void theFileDialogOfAFlowScrollsWithTheWheel()
    {
        AppModel &app = makeApp(Screen::audit);
        QDir folder(m_rig->dir().filePath(QStringLiteral("captures")));
        QVERIFY(folder.mkpath(QStringLiteral(".")));
        for (int i = 0; i < 40; ++i) {
            QFile file(folder.filePath(QStringLiteral("capture-%1.png").arg(i, 2, 10, QLatin1Char('0'))));
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        app.rememberFileFolder({QUrl::fromLocalFile(folder.filePath(QStringLiteral("capture-00.png")))});
        auto view = showRoot(*m_rig, {1280, 800});
        QVERIFY(view);
        app.setFlow(AssistantFlow::create);
        QVERIFY(ScreenRig::click(*view, QStringLiteral("chooseCaptures")));
        const auto chooser = shownFileDialog;
        QTRY_VERIFY(chooser());
        QFileDialog *dialog = chooser();
        QCOMPARE(dialog->windowHandle()->transientParent(), view.get());
        QAbstractItemView *list = nullptr;
        QTRY_VERIFY((list = shownFileList(dialog)));
        QTRY_VERIFY(list->model()->rowCount(list->rootIndex()) >= 40);
        QTRY_VERIFY(list->verticalScrollBar()->maximum() > 0);
        const int top = list->verticalScrollBar()->value();
        const QPointF centre = list->viewport()->mapTo(dialog, list->viewport()->rect().center());
        for (int i = 0; i < 4; ++i) {
            QWheelEvent event(centre, dialog->mapToGlobal(centre), QPoint(), QPoint(0, -120), Qt::NoButton,
                              Qt::NoModifier, Qt::NoScrollPhase, false);
            QGuiApplication::sendEvent(dialog->windowHandle(), &event);
        }
        QTRY_VERIFY(list->verticalScrollBar()->value() > top);
        dialog->reject();
        QTRY_VERIFY(!chooser());
    }
};

QTEST_MAIN(TestWindow)
#include "tst_window.moc"
