/*
 * Runs the onboarding QML in a window and checks it three ways: by the page the flow model
 * reports, by which named items can be found, and by golden images. Each test makes the app on a
 * fresh rig, shows a QML page over it, and then either steers the OnboardingModel read from the
 * root object's "model" property or clicks items by object name. The steps share state only
 * through the rig, which is rebuilt for each test function and data row. Services a test wants to
 * swap must be in place before the app is made, because they are handed over in that call.
 */
#include "app/AppModel.h"
#include "app/ConnectionModel.h"
#include "onboarding/OnboardingModel.h"

#include "FakeAppStoreConnect.h"
#include "ProjectRecord.h"
#include "ScreenRig.h"
#include "Settings.h"

#include <QQuickItem>
#include <QQuickView>
#include <QTest>

namespace {

// VELMO_SOURCE_DIR must be a macro holding a string literal: it is joined to the rest of the path
// by adjacency at compile time.
const QString goldenDir = QStringLiteral(VELMO_SOURCE_DIR "/tests/ui/golden/onboarding");

} // namespace

// QTest runs the private slots as tests, except init, cleanup and the _data function, which it
// calls around them.
class TestOnboardingViews : public QObject
{
    Q_OBJECT

    std::unique_ptr<ScreenRig> m_rig;

private Q_SLOTS:
    void init()
    {
        // Fixes the default locale before the rig exists, so text formatted through it doesn't
        // vary with the machine's region and upset the goldens.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        m_rig = std::make_unique<ScreenRig>();
    }
    // Runs after a failed check too. The test's own view is a local, so it is already gone when
    // the rig is destroyed.
    void cleanup() { m_rig.reset(); }

    // Five pages in two schemes and two sizes give 20 rows. A row such as "draft-dark-compact" has
    // the same parts as its image, onboarding-draft-dark-compact.png, so a new page needs four new
    // images.
    void pageGoldens_data()
    {
        QTest::addColumn<QString>("page");
        QTest::addColumn<bool>("dark");
        QTest::addColumn<bool>("compact");
        for (const char *page : {"welcome", "path", "connect", "xcode", "draft"}) {
            for (const bool dark : {false, true}) {
                for (const bool compact : {false, true})
                    QTest::newRow(qPrintable(QStringLiteral("%1-%2-%3")
                                                 .arg(page, dark ? "dark" : "light", compact ? "compact" : "full")))
                        << QString::fromLatin1(page) << dark << compact;
            }
        }
    }

    // Each page in the whole view, at the window's full and smallest sizes.
    void pageGoldens()
    {
        QFETCH(QString, page);
        QFETCH(bool, dark);
        QFETCH(bool, compact);
        AppModel::Services services = m_rig->services();
        if (page == u"connect") {
            // A connection with no key yet: the panel starts at its first step.
            ConnectionModel *connection = m_rig->connectAppStoreConnect();
            QVERIFY(connection);
            connection->disconnect();
            services.connection = connection;
        }
        m_rig->makeApp(Screen::audit, services);
        auto view = m_rig->show(ScreenRig::modulePage(QStringLiteral("onboarding/OnboardingView.qml")),
                                compact ? QSize(860, 580) : QSize(1280, 800),
                                dark ? ScreenRig::Scheme::dark : ScreenRig::Scheme::light);
        QVERIFY(view);
        // The conversion gives null when the property is missing or holds another type, hence the
        // check that follows.
        auto *flow = view->rootObject()->property("model").value<OnboardingModel *>();
        QVERIFY(flow);
        // Path and page share a name except for the draft page, which is reached by choosing
        // "prePublish".
        const QString path = page == u"draft" ? QStringLiteral("prePublish") : page;
        if (page != u"welcome") {
            flow->advance();
            // The path page itself is captured with the "xcode" path chosen.
            flow->setPathName(page == u"path" ? QStringLiteral("xcode") : path);
        }
        // The second step must follow the choice of path, which decides the page it lands on. For
        // "draft": advance to the path page, choose "prePublish", advance again.
        if (page != u"welcome" && page != u"path")
            flow->advance();
        if (page == u"draft")
            flow->setNewName(QStringLiteral("Pocket Ledger"));
        // Checked before the image, so a wrong turn in the flow fails with the page's name and not
        // as a picture difference.
        QCOMPARE(flow->page(), page);
        VELMO_COMPARE_GOLDEN(ScreenRig::settle(*view), goldenDir,
                             QStringLiteral("onboarding-%1-%2-%3.png")
                                 .arg(page, dark ? "dark" : "light", compact ? "compact" : "full"));
    }

    // A palette's name shows below its swatch, where it covers neither the swatches' label nor
    // the swatch.
    void paletteNameStandsBelowItsSwatch()
    {
        m_rig->makeApp(Screen::audit);
        auto view = m_rig->show(ScreenRig::modulePage(QStringLiteral("onboarding/OnboardingView.qml")), {1280, 800});
        QVERIFY(view);
        ScreenRig::settle(*view);
        QQuickItem *swatch = ScreenRig::find(*view, QStringLiteral("paletteMint"));
        QVERIFY(swatch);
        QObject *tip = swatch->findChild<QObject *>(QStringLiteral("paletteTip"));
        QVERIFY(tip);
        // Parks the pointer in the corner first, so that the next move enters the swatch from
        // outside.
        QTest::mouseMove(view.get(), QPoint(1, 1));
        QTest::mouseMove(view.get(), swatch->mapToScene(QPointF(swatch->width() / 2, swatch->height() / 2)).toPoint());
        QTRY_VERIFY(tip->property("visible").toBool());
        // Compares the tip's y with the swatch's height: at or past the height, the tip starts no
        // higher than the swatch's bottom edge.
        QVERIFY(tip->property("y").toReal() >= swatch->height());
    }

    // The draft page's category list opens on the dark theme's colours, with the names as they
    // stand ("Food & Drink", not a shortcut marker).
    void draftCategoryListInTheDarkTheme()
    {
        m_rig->makeApp(Screen::audit);
        auto view = m_rig->show(ScreenRig::modulePage(QStringLiteral("onboarding/OnboardingView.qml")), {1280, 800},
                                ScreenRig::Scheme::dark);
        QVERIFY(view);
        auto *flow = view->rootObject()->property("model").value<OnboardingModel *>();
        QVERIFY(flow);
        flow->advance();
        flow->setPathName(QStringLiteral("prePublish"));
        flow->advance();
        QCOMPARE(flow->page(), QStringLiteral("draft"));
        QVERIFY(ScreenRig::click(*view, QStringLiteral("categoryPicker")));
        // Counts the visible texts containing " & ". A name whose ampersand was taken as a
        // shortcut marker would lose that sequence and not be counted.
        const auto ampersandNames = [&view] {
            int found = 0;
            // Starts from the window's content item rather than the page's root object, so items
            // laid over the page are counted too.
            QList<QQuickItem *> pending{view->contentItem()};
            while (!pending.isEmpty()) {
                QQuickItem *item = pending.takeLast();
                // Skipping before the children are queued drops the whole subtree. That matters
                // for opacity, since a child of a transparent item still reports its own value.
                if (!item->isVisible() || item->opacity() <= 0)
                    continue;
                if (item->inherits("QQuickText") && item->property("text").toString().contains(QStringLiteral(" & ")))
                    ++found;
                pending.append(item->childItems());
            }
            return found;
        };
        QTRY_VERIFY(ampersandNames() >= 2);
        VELMO_COMPARE_GOLDEN(ScreenRig::settle(*view), goldenDir, QStringLiteral("onboarding-draft-categories-dark.png"));
    }

    // The connect page shows one Back at a time: the footer's page Back on the panel's first
    // step, the panel's own Back once it has moved on, and the footer's again after stepping back.
    void connectPageShowsOneBack()
    {
        AppModel::Services services = m_rig->services();
        ConnectionModel *connection = m_rig->connectAppStoreConnect();
        QVERIFY(connection);
        connection->disconnect();
        services.connection = connection;
        m_rig->makeApp(Screen::audit, services);
        auto view = m_rig->show(ScreenRig::modulePage(QStringLiteral("onboarding/OnboardingView.qml")), {1280, 800});
        QVERIFY(view);
        auto *flow = view->rootObject()->property("model").value<OnboardingModel *>();
        QVERIFY(flow);
        flow->advance();
        flow->setPathName(QStringLiteral("connect"));
        flow->advance();
        QTRY_VERIFY(ScreenRig::find(*view, QStringLiteral("forwardButton")));
        QVERIFY(ScreenRig::find(*view, QStringLiteral("onboardingBack")));
        QVERIFY(!ScreenRig::find(*view, QStringLiteral("backButton")));
        QVERIFY(ScreenRig::click(*view, QStringLiteral("forwardButton"))); // I have my key
        QTRY_VERIFY(ScreenRig::find(*view, QStringLiteral("backButton")));
        // Not polled, on purpose: the two Backs must not overlap even at the moment the panel's
        // own appears.
        QVERIFY(!ScreenRig::find(*view, QStringLiteral("onboardingBack")));
        QVERIFY(ScreenRig::click(*view, QStringLiteral("backButton")));
        QTRY_VERIFY(ScreenRig::find(*view, QStringLiteral("onboardingBack")));
        QVERIFY(!ScreenRig::find(*view, QStringLiteral("backButton")));
        // The panel's Back moves within the panel only; the flow stays on its page.
        QCOMPARE(flow->page(), QStringLiteral("connect"));
    }

    // First run in the window: the onboarding in place of the shell, clicked through the idea
    // path, then the shell on the new project's audit.
    void firstRunInTheWindow()
    {
        AppModel &app = m_rig->makeApp(Screen::audit);
        QVERIFY(app.showOnboarding());
        auto view = m_rig->show(ScreenRig::modulePage(QStringLiteral("shell/RootView.qml")), {1280, 800});
        QVERIFY(view);
        // With motion on, so that the page, bubble and window transitions run too.
        app.setMotionName(QStringLiteral("full"));
        QTRY_VERIFY(ScreenRig::find(*view, QStringLiteral("onboardingPrimary")));
        QVERIFY(!ScreenRig::find(*view, QStringLiteral("screenArea")));
        QVERIFY(!ScreenRig::find(*view, QStringLiteral("onboardingBack")));

        // "See exactly what leaves it" opens the full privacy promise; Escape closes it.
        QVERIFY(!ScreenRig::find(*view, QStringLiteral("privacyPromise")));
        QVERIFY(ScreenRig::click(*view, QStringLiteral("privacyLink")));
        QTRY_VERIFY(ScreenRig::find(*view, QStringLiteral("privacyPromise")));
        QTest::keyClick(view.get(), Qt::Key_Escape);
        QTRY_VERIFY(!ScreenRig::find(*view, QStringLiteral("privacyPromise")));

        QVERIFY(ScreenRig::click(*view, QStringLiteral("onboardingPrimary"))); // Let's go
        // Polled, as are the later page changes, because the next page's items may not be there
        // right after the click.
        QTRY_VERIFY(ScreenRig::find(*view, QStringLiteral("pathCard-prePublish")));
        QVERIFY(ScreenRig::click(*view, QStringLiteral("pathCard-prePublish")));
        QVERIFY(ScreenRig::click(*view, QStringLiteral("onboardingPrimary"))); // Continue
        QTRY_VERIFY(ScreenRig::find(*view, QStringLiteral("workingNameField")));
        QVERIFY(!ScreenRig::find(*view, QStringLiteral("onboardingPrimary"))->isEnabled());
        // The spaces around the name are deliberate: the project is expected below as "Pocket",
        // trimmed.
        QVERIFY(ScreenRig::type(*view, QStringLiteral("workingNameField"), QStringLiteral(" Pocket ")));
        QTRY_VERIFY(ScreenRig::find(*view, QStringLiteral("onboardingPrimary"))->isEnabled());
        QVERIFY(ScreenRig::click(*view, QStringLiteral("onboardingPrimary"))); // Create & audit

        // Waits for the onboarding to give way before the project is read.
        QTRY_VERIFY(!app.showOnboarding());
        QCOMPARE(app.project()->name(), QStringLiteral("Pocket"));
        QCOMPARE(app.screen(), Screen::audit);
        QTRY_VERIFY(ScreenRig::find(*view, QStringLiteral("screenArea")));
        // Polled, since the outgoing page can linger while the window transition runs.
        QTRY_VERIFY(!ScreenRig::find(*view, QStringLiteral("onboardingPrimary")));
        QCOMPARE(m_rig->settings().value(Settings::onboardedKey).toBool(), true);
    }
};

// The moc include must come after the class, because a Q_OBJECT class declared in a .cpp file has
// its meta-object code compiled in here.
QTEST_MAIN(TestOnboardingViews)
#include "tst_onboardingviews.moc"
