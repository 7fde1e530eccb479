/*
 * Puts the connect panel, the key walkthrough and the App Store setup sheet on screen in Qt Quick
 * windows, with a fake App Store Connect behind them. The rendering tests bring the models into a
 * named state by direct calls and compare the settled window with a golden picture; the later ones
 * click and type their way through the same screens and check the models afterwards. Each test
 * gets its own ScreenRig from init(), calls makeApp() to get the connection and the app, and only
 * then opens a view on them. Two tests of DashedFrame need neither app nor server and compare its
 * pixels with a reference drawn in the test.
 */
#include "app/AppModel.h"
#include "app/ConnectionModel.h"
#include "connect/AppStoreSetupSheetModel.h"
#include "connect/ConnectPanelModel.h"
#include "connect/DashedFrame.h"
#include "connect/KeyWalkthroughModel.h"

#include "Crypto.h"
#include "FakeASCAppModel.h"
#include "FakeAppStoreConnect.h"
#include "ProjectRecord.h"
#include "ProjectStore.h"
#include "ScreenRig.h"

#include <QFile>
#include <QJsonObject>
#include <QPainter>
#include <QPainterPath>
#include <QQuickItem>
#include <QQuickView>
#include <QWindow>
#include <QTest>

#include <functional>
#include <memory>

namespace {

const QString goldenDir = QStringLiteral(VELMO_SOURCE_DIR "/tests/ui/golden");
const QUrl stage = QUrl::fromLocalFile(QStringLiteral(VELMO_SOURCE_DIR "/tests/ui/ConnectStage.qml"));

// A sheet's width on a wide window and on the narrowest one.
constexpr int fullWidth = 760 + 48;
// The sums are 808 and 608. Every view opened through show() gets one of them, so changing either
// changes the size of the golden pictures as well.
constexpr int compactWidth = 560 + 48;

// The key chooser, when one is open under the item.
QObject *chooserIn(QQuickItem *item)
{
    for (QObject *child : item->children()) {
        if (child->property("title").toString() == QStringLiteral("Choose your App Store Connect key"))
            return child;
    }
    for (QQuickItem *child : item->childItems()) {
        if (QObject *found = chooserIn(child))
            return found;
    }
    return nullptr;
}

} // namespace

// Qt Test pairs each slot with the _data slot of the same name and runs init() and cleanup()
// around every row, not just around every function, so no row sees what an earlier one left in the
// models or on the fake server.
class TestConnectViews : public QObject
{
    Q_OBJECT

private:
    // Owns what a test works with. Views are locals of the test functions, so they are gone before
    // cleanup() drops the rig they were shown from.
    std::unique_ptr<ScreenRig> m_rig;
    // Borrowed from the rig, never deleted here. It is null until makeApp() has run, so a test
    // must call that before it touches the connection.
    ConnectionModel *m_asc = nullptr;

    // The connection is always made first and, if asked for, taken down again. A disconnected test
    // therefore starts from a model that once had a key, which thePanelIsClickedThrough relies on
    // when it expects the Issuer ID to be filled in already. The same model goes into the app's
    // services, so what a test does to m_asc is what the app sees.
    AppModel &makeApp(bool disconnected)
    {
        m_asc = m_rig->connectAppStoreConnect();
        if (disconnected)
            m_asc->disconnect();
        AppModel::Services services = m_rig->services();
        services.connection = m_asc;
        return m_rig->makeApp(Screen::home, services);
    }

    // Writes the fake server's private key under a name that carries the key ID, 2X9R4HXF34, the
    // same one the tests set or type by hand. The result is an empty URL if the file can't be
    // opened or nothing is written. The file is closed on return, so its buffered content is on
    // disk before a caller reads it.
    QUrl keyFile()
    {
        const QString path = m_rig->dir().filePath(QStringLiteral("AuthKey_2X9R4HXF34.p8"));
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(m_rig->appStoreConnect()->privateKeyPem()) <= 0)
            return {};
        return QUrl::fromLocalFile(path);
    }

    // A window as tall as the stage, or of the given height when the content will grow.
    std::unique_ptr<QQuickView> show(const QString &which, int width, bool dark, int height = 0)
    {
        // Without a height the window starts at 400 and is then fitted to its content. A given
        // height is kept, so a test that clicks through several steps has one steady window, for
        // example 1100 in the clicked-through tests.
        auto view = m_rig->show(stage, {width, height > 0 ? height : 400},
                                dark ? ScreenRig::Scheme::dark : ScreenRig::Scheme::light, {{"which", which}});
        // The view can be null here; it is handed on as it is, and the callers check it with
        // QVERIFY.
        if (view && height == 0)
            fit(*view);
        return view;
    }

    // The window as tall as the stage's content.
    static void fit(QQuickView &view)
    {
        ScreenRig::fitToContent(view);
    }

    // Gives null both when the item isn't there and when its model isn't a QObject. Since
    // qobject_cast passes null through, a single QVERIFY after the cast covers a missing item, a
    // missing model and one of the wrong type.
    static QObject *modelOf(QQuickView &view, const QString &objectName)
    {
        QQuickItem *item = ScreenRig::find(view, objectName);
        return item ? item->property("model").value<QObject *>() : nullptr;
    }

private Q_SLOTS:
    void init()
    {
        m_rig = std::make_unique<ScreenRig>();
        QVERIFY(m_rig->startAppStoreConnect());
        // The server takes the rig's clock by pointer, so both tell the same time. This comes
        // after the start has been verified and before any test makes a connection.
        m_rig->appStoreConnect()->setClock(&m_rig->clock());
    }

    // Runs after a failed test too. The pointer is cleared along with the rig, so the next test
    // can't reach the previous connection before its own makeApp().
    void cleanup()
    {
        m_rig.reset();
        m_asc = nullptr;
    }

    void panelRenders_data()
    {
        QTest::addColumn<QString>("state");
        QTest::addColumn<bool>("dark");
        QTest::addColumn<bool>("compact");
        // Seven states, two schemes and two widths make 28 rows. A row is named like its picture:
        // "nofile", dark and compact give connect-nofile-dark-compact, so a failing row tells
        // which golden file to open.
        for (const char *state : {"create", "ids", "nofile", "file", "failed", "apps", "refused"}) {
            for (bool dark : {false, true}) {
                for (bool compact : {false, true}) {
                    const QByteArray name = QByteArray("connect-") + state + (dark ? "-dark" : "-light")
                        + (compact ? "-compact" : "-full");
                    QTest::newRow(name.constData()) << QString::fromLatin1(state) << dark << compact;
                }
            }
        }
    }

    void panelRenders()
    {
        QFETCH(QString, state);
        QFETCH(bool, dark);
        QFETCH(bool, compact);
        FakeASCAppModel &apps = *m_rig->ascApps();
        // The server needs its apps before the model asks for the list. App 700 stays as
        // generated, while 701 gets a fixed name, bundle ID, SKU and locale.
        if (state == "apps" || state == "refused") {
            apps.addGeneratedApp(QStringLiteral("700"), 1, 1, 0);
            apps.addGeneratedApp(QStringLiteral("701"), 1, 1, 0);
            apps.put(QStringLiteral("apps"), QStringLiteral("701"),
                     QJsonObject{{"name", "Tally Counter"}, {"bundleId", "com.example.tally"}, {"sku", "T1"},
                                 {"primaryLocale", "de-DE"}});
        }
        // Only these two states stay connected, because they load and import apps below. "create"
        // has no branch of its own: it shows the panel just as a disconnected model starts out.
        makeApp(state != "apps" && state != "refused");
        if (state == "ids") {
            m_asc->setStep(ConnectionModel::Step::copyIDs);
            m_asc->setIssuerID(m_rig->appStoreConnect()->issuerID());
        } else if (state == "nofile") {
            // No key file yet: the disabled "Test access →" says why.
            m_asc->setStep(ConnectionModel::Step::selectKey);
            m_asc->setIssuerID(m_rig->appStoreConnect()->issuerID());
            m_asc->setKeyID(QStringLiteral("2X9R4HXF34"));
        } else if (state == "file") {
            // No key ID is set by hand here, unlike in "nofile"; the ID is only in the name of the
            // loaded file.
            m_asc->setStep(ConnectionModel::Step::selectKey);
            m_asc->setIssuerID(m_rig->appStoreConnect()->issuerID());
            m_asc->loadKeyFile(keyFile());
        } else if (state == "failed") {
            // The 403 is queued, and the issuer and key are in place, before the step turns to the
            // test. The checks then find all of it whenever they send their request.
            m_rig->appStoreConnect()->enqueue(
                "GET", "/v1/apps",
                FakeAppStoreConnect::errorDocument(403, "FORBIDDEN_ERROR", "Forbidden", "This key can't read apps."));
            m_asc->setIssuerID(m_rig->appStoreConnect()->issuerID());
            m_asc->loadKeyFile(keyFile());
            m_asc->setStep(ConnectionModel::Step::test);
        } else if (state == "apps") {
            m_asc->setStep(ConnectionModel::Step::test);
            // Each waitFor runs the event loop until the call is done. The list has to be there
            // before its first entry can be imported; that entry is app 700, whose "open" button
            // is looked for further down.
            QCoro::waitFor(m_asc->loadApps());
            QCoro::waitFor(m_asc->importApp(m_asc->apps().at(0), true));
            // The clock moves on after the import, so the panel is pictured at a later time than
            // the import itself.
            m_rig->manualClock.advance(300);
        } else if (state == "refused") {
            // An imported app's key to be replaced by one App Store Connect does not know.
            QCoro::waitFor(m_asc->loadApps());
            QCoro::waitFor(m_asc->importApp(m_asc->apps().at(0), true));
            // The key change begins only after an app has been imported with the working key,
            // since this state is about replacing a key already in use.
            m_asc->beginKeyChange();
            m_asc->setIssuerID(m_rig->appStoreConnect()->issuerID());
            const QString path = m_rig->dir().filePath(QStringLiteral("AuthKey_ZZ9R4HXF34.p8"));
            QFile unknown(path);
            QVERIFY(unknown.open(QIODevice::WriteOnly) && unknown.write(Crypto::generateP256PrivateKeyPem()) > 0);
            // The file object is still in scope here, unlike in keyFile(), so it has to be closed
            // by hand. Otherwise the key might still sit in the write buffer when loadKeyFile()
            // reads the path.
            unknown.close();
            m_asc->loadKeyFile(QUrl::fromLocalFile(path));
            m_asc->setStep(ConnectionModel::Step::test);
        }
        auto view = show(QStringLiteral("panel"), compact ? compactWidth : fullWidth, dark);
        QVERIFY(view);
        if (state == "failed" || state == "refused") {
            // In both states it is the third check that fails. The answer arrives through the
            // event loop, so the test waits for it; a picture taken at once could catch the checks
            // still running.
            QTRY_COMPARE(m_asc->checks().at(2).state, ConnectionModel::Check::State::failed);
            QVERIFY(ScreenRig::find(*view, QStringLiteral("connectError")));
        }
        if (state == "apps")
            QVERIFY(ScreenRig::find(*view, QStringLiteral("openApp700")));
        // The content may have grown or shrunk since show() fitted the window, for instance by the
        // error that has just appeared, so it is fitted once more before the picture.
        fit(*view);
        const QString name = QStringLiteral("connect-%1-%2-%3.png")
                                 .arg(state, dark ? "dark" : "light", compact ? "compact" : "full");
        VELMO_COMPARE_GOLDEN(ScreenRig::settle(*view), goldenDir, name);
    }

    void walkthroughPagesRender_data()
    {
        QTest::addColumn<int>("page");
        QTest::addColumn<bool>("dark");
        // The page is an index from zero, while names count from one: index 1 in dark is the row
        // "page 2 dark" and the picture walkthrough-2-dark.png. Four pages in two schemes give
        // eight rows; index 0 has none.
        for (int page = 1; page < 5; ++page) {
            for (bool dark : {false, true})
                QTest::newRow(qPrintable(QStringLiteral("page %1 %2").arg(page + 1).arg(dark ? "dark" : "light")))
                    << page << dark;
        }
    }

    void walkthroughPagesRender()
    {
        QFETCH(int, page);
        QFETCH(bool, dark);
        makeApp(true);
        auto view = show(QStringLiteral("walkthrough"), compactWidth, dark);
        QVERIFY(view);
        // The walkthrough opens at index 0, so as many clicks as the index lead to the page. The
        // comparison with the model's index below would catch a click that did nothing or a page
        // that moved by itself.
        for (int i = 0; i < page; ++i)
            QVERIFY(ScreenRig::click(*view, QStringLiteral("walkthroughNext")));
        // Reduced motion: a manual slide show without a pause button.
        QVERIFY(!ScreenRig::find(*view, QStringLiteral("walkthroughPause")));
        QQuickItem *walkthrough = ScreenRig::find(*view, QStringLiteral("keyWalkthrough"));
        QVERIFY(walkthrough);
        auto *walk = walkthrough->property("walk").value<QObject *>();
        QVERIFY(walk);
        QCOMPARE(walk->property("index").toInt(), page);
        const QString name = QStringLiteral("walkthrough-%1-%2.png").arg(page + 1).arg(dark ? "dark" : "light");
        VELMO_COMPARE_GOLDEN(ScreenRig::settle(*view), goldenDir, name);
    }

    void setupRenders_data()
    {
        QTest::addColumn<QString>("state");
        QTest::addColumn<bool>("dark");
        QTest::addColumn<bool>("compact");
        for (const char *state : {"bundle", "register", "create", "done"}) {
            for (bool dark : {false, true}) {
                for (bool compact : {false, true}) {
                    const QByteArray name = QByteArray("setup-") + state + (dark ? "-dark" : "-light")
                        + (compact ? "-compact" : "-full");
                    QTest::newRow(name.constData()) << QString::fromLatin1(state) << dark << compact;
                }
            }
        }
        // A single row, light and full, beside the 16 from the loops. It is the only state in
        // which setupRenders() makes a disconnected app.
        QTest::newRow("setup-unconnected-light-full") << "unconnected" << false << false;
    }

    void setupRenders()
    {
        QFETCH(QString, state);
        QFETCH(bool, dark);
        QFETCH(bool, compact);
        AppModel &app = makeApp(state == "unconnected");
        app.createProject(QStringLiteral("FoodCal"), QStringLiteral("iOS"), QString(), QStringLiteral("en-US"));
        app.project()->setCopyright(QStringLiteral("© 2031 Acme Inc."));
        if (state == "done")
            m_rig->ascApps()->addGeneratedApp(QStringLiteral("800"), 1, 1, 0);
        auto view = show(QStringLiteral("setup"), compact ? compactWidth : fullWidth, dark);
        QVERIFY(view);
        auto *setup = qobject_cast<AppStoreSetupSheetModel *>(modelOf(*view, QStringLiteral("setupSheet")));
        QVERIFY(setup);
        // The states build on each other: "register" stops after the check with Apple, "create"
        // goes on to register the identifier, and "done" goes through both and then links the app.
        // Each step is compared on the way, so a model that stuck early fails here and not as a
        // puzzling picture.
        if (state != "bundle" && state != "unconnected") {
            QCoro::waitFor(setup->checkWithApple());
            QCOMPARE(setup->step(), AppStoreSetupSheetModel::Step::registerID);
        }
        if (state == "create" || state == "done") {
            QCoro::waitFor(setup->registerIdentifier());
            QCOMPARE(setup->step(), AppStoreSetupSheetModel::Step::create);
            // Index 5 is the sixth instruction. theSetupIsClickedThrough does the same with the
            // button copy6 and finds the bundle ID copied.
            setup->copyToPasteboard(setup->instructions().at(5).copyValue);
        }
        if (state == "done") {
            // The app gets its final name and bundle ID before findCreatedApp() searches for it,
            // and it has to be found before linkFoundApp() has something to link.
            m_rig->ascApps()->put(QStringLiteral("apps"), QStringLiteral("800"),
                                  QJsonObject{{"name", "FoodCal"}, {"bundleId", "com.acme.foodcal"}, {"sku", "FOODCAL-2031"},
                                              {"primaryLocale", "en-US"}});
            QCoro::waitFor(setup->findCreatedApp());
            QCoro::waitFor(setup->linkFoundApp());
            QCOMPARE(setup->step(), AppStoreSetupSheetModel::Step::done);
        }
        fit(*view);
        const QString name = QStringLiteral("setup-%1-%2-%3.png")
                                 .arg(state, dark ? "dark" : "light", compact ? "compact" : "full");
        VELMO_COMPARE_GOLDEN(ScreenRig::settle(*view), goldenDir, name);
    }

    // --- the window ------------------------------------------------------------------------

    void dashedFramesAlikeShareTheirPixels_data()
    {
        QTest::addColumn<QSizeF>("size");
        QTest::addColumn<QColor>("fill");
        QTest::addColumn<qreal>("lineWidth");
        QTest::addColumn<qreal>("radius");
        // The rows cover widths and heights that end between pixels (398.5 and 190.25), frames
        // with and without a fill, and two line widths.
        QTest::newRow("card") << QSizeF(398.5, 84) << QColor(Qt::transparent) << 1.5 << 20.0;
        QTest::newRow("filled zone") << QSizeF(712, 190.25) << QColor(0xF2, 0xEE, 0xE6) << 2.0 << 18.0;
        QTest::newRow("small tag") << QSizeF(97, 21) << QColor(Qt::transparent) << 1.5 << 4.0;
    }

    // A frame painted like an earlier one is copied from it: the copy has the pixels of the outline
    // as it is drawn, and a frame of another colour is not taken for it.
    void dashedFramesAlikeShareTheirPixels()
    {
        QFETCH(QSizeF, size);
        QFETCH(QColor, fill);
        QFETCH(qreal, lineWidth);
        QFETCH(qreal, radius);
        // Every call makes a new item, alike in all but the colour it is given. Two calls with the
        // same colour are thus separate frames that share nothing but their looks.
        const auto frame = [&](const QColor &color) {
            auto made = std::make_unique<DashedFrame>();
            made->setSize(size);
            made->setColor(color);
            made->setFill(fill);
            made->setLineWidth(lineWidth);
            made->setRadius(radius);
            made->setDash(6);
            made->setGap(5);
            return made;
        };
        const auto blank = [&] {
            // toSize() rounds, and the extra pixel makes room for what rounding drops: 712 by
            // 190.25 becomes 712 by 190 and then 713 by 191. Without it the last quarter of a
            // point would be cut off.
            QImage image(size.toSize() + QSize(1, 1), QImage::Format_ARGB32_Premultiplied);
            image.fill(Qt::transparent);
            return image;
        };
        const auto painted = [&](DashedFrame &item) {
            QImage image = blank();
            QPainter painter(&image);
            item.paint(&painter);
            return image;
        };
        // The outline drawn straight: inside the bounds, dash and gap in points.
        const QColor ink(40, 30, 60, 140);
        QImage drawn = blank();
        {
            // The painter lives in a block of its own, so it has finished with the image before
            // the comparisons read it.
            QPainter painter(&drawn);
            painter.setRenderHint(QPainter::Antialiasing);
            QPainterPath face;
            face.addRoundedRect(QRectF(QPointF(0, 0), size), radius, radius);
            // The fill covers the whole bounds with the full radius and goes under the outline.
            // With an alpha of 0 there is nothing to paint.
            if (fill.alpha() > 0)
                painter.fillPath(face, fill);
            QPen pen(ink, lineWidth);
            pen.setCapStyle(Qt::FlatCap);
            // QPen counts dashes in pen widths, not in points, hence the division: at a width of
            // 1.5 the dash of 6 becomes 4, and 4 times 1.5 is 6 points again.
            pen.setDashPattern({6 / lineWidth, 5 / lineWidth});
            painter.setPen(pen);
            // A stroke lies half on each side of its path, so the path moves inwards by half the
            // width to stay within the bounds, and the radius shrinks with it: a width of 2 and a
            // radius of 18 give an inset of 1 and a radius of 17.
            const qreal half = lineWidth / 2;
            painter.drawRoundedRect(QRectF(QPointF(0, 0), size).adjusted(half, half, -half, -half), radius - half,
                                    radius - half);
        }
        // The first frame and the second one like it are both held against the plain drawing, not
        // against each other, so a mistake common to both would show. The last frame differs in
        // red, green and blue alone and has the same alpha, which catches a match made without
        // looking at the colour.
        const auto first = frame(ink);
        QCOMPARE(painted(*first), drawn);
        QCOMPARE(painted(*frame(ink)), drawn);
        QVERIFY(painted(*frame(QColor(200, 40, 40, 140))) != drawn);
    }

    // A frame changed while hidden shows as it is once shown again, not as it was painted before.
    void aDashedFrameChangedWhileHiddenShowsItsChange()
    {
        QQuickWindow window;
        window.setColor(Qt::white);
        window.resize(320, 120);
        // The parent is hidden, not the frame itself, so the frame changes size while it is
        // invisible only through its ancestor. The window's content item owns both.
        auto *holder = new QQuickItem(window.contentItem());
        auto *frame = new DashedFrame(holder);
        frame->setPosition({10, 10});
        frame->setSize({200, 80});
        frame->setColor(Qt::black);
        window.show();
        // The grab that follows is made for its effect: it has the frame painted at 200 by 80, so
        // there is an earlier picture that could wrongly come back.
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        (void)window.grabWindow();
        // The size changes while hidden, and another grab renders the window in that state before
        // the frame returns. At 300 by 100 from (10, 10) it ends at (310, 110), still inside the
        // window of 320 by 120.
        holder->setVisible(false);
        frame->setSize({300, 100});
        (void)window.grabWindow();
        holder->setVisible(true);
        const QImage shown = window.grabWindow();

        // The reference is a second window whose frame had the final size from the start, so it
        // can't hold a picture of the old one.
        QQuickWindow fresh;
        fresh.setColor(Qt::white);
        fresh.resize(320, 120);
        auto *alike = new DashedFrame(fresh.contentItem());
        alike->setPosition({10, 10});
        alike->setSize({300, 100});
        alike->setColor(Qt::black);
        fresh.show();
        QVERIFY(QTest::qWaitForWindowExposed(&fresh));
        QCOMPARE(shown, fresh.grabWindow());
    }

    void theWindowShowsThePanelAndTheSetupAsSheets()
    {
        AppModel &app = makeApp(false);
        app.createProject(QStringLiteral("FoodCal"), QStringLiteral("iOS"), QString(), QStringLiteral("en-US"));
        // Onboarding is switched off before the root view loads, so the test starts on the plain
        // window with neither sheet open.
        app.setShowOnboarding(false);
        auto view = m_rig->show(ScreenRig::modulePage(QStringLiteral("shell/RootView.qml")), {1280, 800});
        QVERIFY(view);
        QVERIFY(!ScreenRig::find(*view, QStringLiteral("connectTitle")));
        app.setShowAppStoreSetup(true);
        QTRY_VERIFY(ScreenRig::find(*view, QStringLiteral("setupTitle")));
        // Not connected any more: the setup leads to the connect panel, over it.
        m_asc->disconnect();
        QTRY_VERIFY(ScreenRig::find(*view, QStringLiteral("connectFirst")));
        // Opens the panel from the setup sheet. The watch for downloads runs while the panel is
        // open, and each way out is checked to end it.
        const auto connectFirst = [&] {
            QVERIFY(ScreenRig::click(*view, QStringLiteral("connectFirst")));
            QTRY_VERIFY(ScreenRig::find(*view, QStringLiteral("connectTitle")));
            QVERIFY(app.showConnect());
            QVERIFY(m_asc->watchingDownloads());
        };
        // "Close" beside the way on, Escape, or a click on the dimmed window beside both sheets
        // closes the panel alone: the setup is there again, with its way to connect.
        const QList<std::function<void()>> waysOut{
            [&] { QVERIFY(ScreenRig::click(*view, QStringLiteral("closeConnect"))); },
            [&] { QTest::keyClick(view.get(), Qt::Key_Escape); },
            [&] { QTest::mouseClick(view.get(), Qt::LeftButton, {}, QPoint(20, 400)); },
        };
        // The setup stays open after every round, so the next one can start from its connect
        // button again. Looping by index lets the failure message say which way didn't close the
        // panel.
        for (qsizetype way = 0; way < waysOut.size(); ++way) {
            connectFirst();
            // A failed QVERIFY inside the lambda returns from the lambda alone. Without this check
            // the test would go on with a panel that never opened.
            if (QTest::currentTestFailed())
                return;
            waysOut.at(way)();
            QTRY_VERIFY2(!app.showConnect(), qPrintable(QString::number(way)));
            QTRY_VERIFY(!ScreenRig::find(*view, QStringLiteral("connectTitle")));
            QTRY_VERIFY(!m_asc->watchingDownloads());
            QVERIFY(app.showAppStoreSetup());
            QVERIFY(ScreenRig::find(*view, QStringLiteral("setupTitle")));
            QVERIFY(ScreenRig::find(*view, QStringLiteral("connectFirst")));
        }
    }

    // --- the main paths, clicked through -----------------------------------------------------

    void thePanelIsClickedThrough()
    {
        m_rig->ascApps()->addGeneratedApp(QStringLiteral("700"), 1, 1, 0);
        AppModel &app = makeApp(true);
        auto view = show(QStringLiteral("panel"), fullWidth, false, 1100);
        QVERIFY(view);
        QVERIFY(ScreenRig::find(*view, QStringLiteral("walkthroughBrowser")));
        QVERIFY(ScreenRig::click(*view, QStringLiteral("forwardButton")));
        QCOMPARE(m_asc->step(), ConnectionModel::Step::copyIDs);
        // The saved key's Issuer ID, read at start, stays after the disconnect: the team's next key is of it too.
        QCOMPARE(m_asc->issuerID(), m_rig->appStoreConnect()->issuerID());
        QVERIFY(ScreenRig::type(*view, QStringLiteral("keyIDField"), QStringLiteral("2X9R4HXF34")));
        QCOMPARE(m_asc->keyID(), QStringLiteral("2X9R4HXF34"));
        QVERIFY(ScreenRig::click(*view, QStringLiteral("forwardButton")));
        QCOMPARE(m_asc->step(), ConnectionModel::Step::selectKey);
        // The key chooser opens in the window (the rig has no native one), where downloaded keys land.
        auto *panel = qobject_cast<ConnectPanelModel *>(modelOf(*view, QStringLiteral("connectPanel")));
        QVERIFY(panel);
        QVERIFY(ScreenRig::click(*view, QStringLiteral("chooseKeyFile")));
        QObject *chooser = nullptr;
        // The assignment sits inside the retried condition, so the search is repeated until the
        // dialog exists, and the pointer is kept for the checks below.
        QTRY_VERIFY((chooser = chooserIn(view->contentItem())));
        QCOMPARE(chooser->property("parentWindow").value<QWindow *>(), view.get());
        QVERIFY(chooser->property("visible").toBool());
        QCOMPARE(chooser->property("currentFolder").toUrl(), panel->chooserFolder());
        // The dialog is known only as a QObject, so it is dismissed by the name of its method. It
        // must then leave the item tree, or a later search would still find it.
        QMetaObject::invokeMethod(chooser, "reject");
        QTRY_VERIFY(!chooserIn(view->contentItem()));
        // A choice made in it arrives like this.
        panel->chooseFile(keyFile());
        QTRY_VERIFY(ScreenRig::find(*view, QStringLiteral("keyFileLine")));
        QVERIFY(ScreenRig::click(*view, QStringLiteral("forwardButton")));
        // Going forward from the key file starts the test of access; once connected, the panel
        // moves on to the list of apps by itself and the card with the checks is gone.
        QTRY_VERIFY(m_asc->isConnected());
        QTRY_VERIFY(ScreenRig::find(*view, QStringLiteral("importApp700")));
        QVERIFY(!ScreenRig::find(*view, QStringLiteral("checksCard")));
        QVERIFY(ScreenRig::click(*view, QStringLiteral("importApp700")));
        // This test creates no project of its own, so the one that appears here comes from the
        // import.
        QTRY_VERIFY(app.project());
        QCOMPARE(app.project()->ascAppID(), std::optional<QString>("700"));
        QTRY_VERIFY(ScreenRig::find(*view, QStringLiteral("importFinished")));
    }

    void theSetupIsClickedThrough()
    {
        AppModel &app = makeApp(false);
        app.createProject(QStringLiteral("FoodCal"), QStringLiteral("iOS"), QString(), QStringLiteral("en-US"));
        auto view = show(QStringLiteral("setup"), fullWidth, false, 1100);
        QVERIFY(view);
        QVERIFY(ScreenRig::type(*view, QStringLiteral("companyField"), QStringLiteral("acme.com")));
        auto *setup = qobject_cast<AppStoreSetupSheetModel *>(modelOf(*view, QStringLiteral("setupSheet")));
        QVERIFY(setup);
        // The domain is turned round and the project's name added in lower case: acme.com and
        // FoodCal give com.acme.foodcal.
        QCOMPARE(setup->bundleID(), QStringLiteral("com.acme.foodcal"));
        QVERIFY(ScreenRig::click(*view, QStringLiteral("checkWithApple")));
        QTRY_VERIFY(ScreenRig::find(*view, QStringLiteral("registerIdentifier")));
        QVERIFY(ScreenRig::click(*view, QStringLiteral("registerIdentifier")));
        // Registering asks for confirmation first; the next step shows up only after that second
        // click, and by then the project has its bundle ID.
        QTRY_VERIFY(ScreenRig::find(*view, QStringLiteral("confirmButton")));
        QVERIFY(ScreenRig::click(*view, QStringLiteral("confirmButton")));
        QTRY_VERIFY(ScreenRig::find(*view, QStringLiteral("findCreatedApp")));
        QCOMPARE(app.project()->bundleID(), std::optional<QString>("com.acme.foodcal"));
        QVERIFY(ScreenRig::click(*view, QStringLiteral("copy6")));
        QCOMPARE(setup->copied(), std::optional<QString>("com.acme.foodcal"));

        // The app appears on the server only now, as if the user had just followed the
        // instructions and created it, so the search that follows finds it with the registered
        // bundle ID.
        m_rig->ascApps()->addGeneratedApp(QStringLiteral("800"), 1, 1, 0);
        m_rig->ascApps()->put(QStringLiteral("apps"), QStringLiteral("800"),
                              QJsonObject{{"name", "FoodCal"}, {"bundleId", "com.acme.foodcal"}, {"sku", "FOODCAL-2031"},
                                          {"primaryLocale", "en-US"}});
        QVERIFY(ScreenRig::click(*view, QStringLiteral("findCreatedApp")));
        QTRY_VERIFY(ScreenRig::find(*view, QStringLiteral("linkFoundApp")));
        QVERIFY(ScreenRig::click(*view, QStringLiteral("linkFoundApp")));
        QTRY_VERIFY(ScreenRig::find(*view, QStringLiteral("reviewFirstVersion")));
        QCOMPARE(app.project()->ascAppID(), std::optional<QString>("800"));
        // The sheet came from the test stage and not through this flag. It is set first so that
        // the check below proves the button cleared it; otherwise the check would hold without the
        // button doing anything.
        app.setShowAppStoreSetup(true);
        QVERIFY(ScreenRig::click(*view, QStringLiteral("reviewFirstVersion")));
        QVERIFY(!app.showAppStoreSetup());
        QCOMPARE(app.screen(), Screen::preview);
    }
};

// The test class is declared in this source file, so the moc output has to be included after it
// for its slots and meta-object to be compiled in.
QTEST_MAIN(TestConnectViews)
#include "tst_connectviews.moc"
