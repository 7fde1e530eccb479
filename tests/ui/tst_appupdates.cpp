/*
 * Runs the application's update check from a served manifest to an opened address. AppModel
 * fetches through a function that makeModel() points at the loopback server, keeps the result, and
 * UpdateAlertModel turns it into a title, a message and buttons. Choosing a button ends in
 * m_opened, which records addresses where a browser would open them. init() gives each run a new
 * rig and server, and a route has to be scripted before the check that fetches it. Time is moved
 * by hand on the rig's clock, so the six-hour window is tested without waiting.
 */
#include "app/AppModel.h"
#include "shell/ShellModel.h"
#include "shell/UpdateAlertModel.h"

#include "BundleInfo.h"
#include "Clock.h"
#include "LoopbackServer.h"
#include "ScreenRig.h"
#include "Settings.h"
#include "UpdateCheck.h"

#include <QSignalSpy>
#include <QTest>

#include <QCoroTask>

namespace {

// Build 9 is lower than the running build 12 set in makeModel(), yet the tests expect this
// manifest to be offered: version 2.0 against 1.4 decides.
const QByteArray newerManifest =
    "{\"version\":\"2.0\",\"build\":9,\"url\":\"https://downloads.example.com/Velmo-2.0.tar.gz\"}";

} // namespace

// The cached update check, "Check for Updates…" and its alert, against a loopback manifest server.
class TestAppUpdates : public QObject
{
    Q_OBJECT

    std::unique_ptr<ScreenRig> m_rig;
    // Replaced in init(), so manifestRequests() starts from zero for each test and each data row.
    std::unique_ptr<LoopbackServer> m_server;
    // Filled by the openURL service in makeModel(); an empty list means nothing was opened.
    QList<QUrl> m_opened;

    [[nodiscard]] QUrl manifestURL() const { return m_server->baseURL().resolved(QUrl(QStringLiteral("/latest.json"))); }

    // A running total since init(), not since the last call, so the tests compare it with 1, 2 and
    // 3 in turn.
    [[nodiscard]] int manifestRequests() const
    {
        return int(m_server->requests("GET", QStringLiteral("/latest.json")).size());
    }

    // `direct`: the direct-download build, which is handed the update check.
    std::unique_ptr<AppModel> makeModel(bool direct = true)
    {
        // The running version is given twice, here for the fetch and below as runningVersion. Keep
        // both at 1.4: the alert texts quote it, and 1.4.1 has to count as newer.
        BundleInfo bundle;
        bundle.setValue(BundleInfo::storeKey, QStringLiteral("web"));
        bundle.setValue(BundleInfo::shortVersionKey, QStringLiteral("1.4"));
        bundle.setValue(BundleInfo::bundleVersionKey, QStringLiteral("12"));
        AppModel::Services services = m_rig->services();
        services.store = nullptr;
        services.connection = nullptr;
        services.openURL = [this](const QUrl &url) {
            m_opened.append(url);
            return true;
        };
        services.runningVersion = QStringLiteral("1.4");
        // Without this function the model has no check to offer, which is the state
        // storeBuildOffersNoCheck() looks at.
        if (direct) {
            // The bundle is captured by value because it is a local that is gone when the check
            // runs. The address is worked out at each call from the server's current base URL.
            services.fetchUpdate = [this, bundle] {
                return UpdateCheck::fetch(bundle, m_rig->network, manifestURL());
            };
        }
        return std::make_unique<AppModel>(Screen::audit, std::move(services));
    }

private Q_SLOTS:
    void init()
    {
        m_rig = std::make_unique<ScreenRig>();
        m_server = std::make_unique<LoopbackServer>();
        QVERIFY(m_server->start());
        m_opened.clear();
    }

    void sixHourWindow()
    {
        m_server->route("GET", QStringLiteral("/latest.json"), ScriptedAnswer::json(200, newerManifest));
        const auto model = makeModel();
        QVERIFY(!model->lastUpdateCheck().isValid());

        // The first check after launch always asks; the next unforced one within six hours does not.
        const auto first = QCoro::waitFor(model->checkForUpdate(false));
        QVERIFY(first);
        QCOMPARE(first->version, QStringLiteral("2.0"));
        QCOMPARE(manifestRequests(), 1);
        // Exactly the interval is still inside the window. One step more, as further down, is
        // outside it.
        m_rig->manualClock.advance(AppModel::updateCheckInterval);
        QCOMPARE(QCoro::waitFor(model->checkForUpdate(false)), first);
        QCOMPARE(manifestRequests(), 1);
        // Answering from the cache leaves it as it was.
        QCOMPARE(model->update(), first);

        // A forced check asks at once and starts the window again.
        const QDateTime forcedAt = m_rig->manualClock.now();
        QVERIFY(QCoro::waitFor(model->checkForUpdate(true)));
        QCOMPARE(manifestRequests(), 2);
        // The clock stands still during the request, so the stored time can be compared exactly
        // with the one read before it.
        QCOMPARE(model->lastUpdateCheck(), forcedAt);
        m_rig->manualClock.advance(AppModel::updateCheckInterval);
        (void)QCoro::waitFor(model->checkForUpdate(false));
        // Two intervals have passed since the first check but only one since the forced one. A
        // third request here would mean that the forced check had not restarted the window.
        QCOMPARE(manifestRequests(), 2);

        // Past the window the check asks again, and a failed answer replaces the kept update.
        m_rig->manualClock.advance(1);
        // The queued 500 answers this one request ahead of the 200 route set at the start.
        m_server->enqueue("GET", QStringLiteral("/latest.json"), ScriptedAnswer::json(500, "{}"));
        QCOMPARE(QCoro::waitFor(model->checkForUpdate(false)), std::nullopt);
        QCOMPARE(manifestRequests(), 3);
        QCOMPARE(model->update(), std::nullopt);
    }

    void unforcedCheckDuringRequestAnswersFromCache()
    {
        ScriptedAnswer slow = ScriptedAnswer::json(200, newerManifest);
        // Keeps the forced request open while the second check runs; an instant answer could fill
        // the cache first.
        slow.delayMs = 200;
        m_server->route("GET", QStringLiteral("/latest.json"), slow);
        const auto model = makeModel();

        // Started but not awaited. A QCoro task runs up to its first suspension as soon as it is
        // called, so the check is under way when this line returns.
        auto forced = model->checkForUpdate(true);
        // The time is already taken: this one returns the old (empty) result without a request.
        QCOMPARE(QCoro::waitFor(model->checkForUpdate(false)), std::nullopt);
        // Waiting here lets the slow request finish while the model still exists, and makes the
        // count below final.
        QVERIFY(QCoro::waitFor(std::move(forced)));
        QCOMPARE(manifestRequests(), 1);
    }

    void alertFollowsTheManifest_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("manifest");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QStringList>("buttons");
        // Button index → the address it opens (none: nothing opens).
        QTest::addColumn<QList<QUrl>>("opens");

        const QString upToDate = QStringLiteral("Velmo is up to date");
        const QStringList ok{QStringLiteral("OK")};
        QTest::newRow("newer, no notes: two buttons")
            << 200 << newerManifest << QStringLiteral("Velmo 2.0 is available")
            << QStringList{QStringLiteral("Download"), QStringLiteral("Later")}
            << QList<QUrl>{QUrl(QStringLiteral("https://downloads.example.com/Velmo-2.0.tar.gz")), QUrl()};
        // The notes address adds a third button after the other two, so Download stays at index 0
        // and Later at 1.
        QTest::newRow("newer, with notes")
            << 200
            << QByteArray("{\"version\":\"1.4.1\",\"build\":1,\"url\":\"https://downloads.example.com/v.tar.gz\","
                          "\"notes\":\"https://velmo.example.com/changelog\"}")
            << QStringLiteral("Velmo 1.4.1 is available")
            << QStringList{QStringLiteral("Download"), QStringLiteral("Later"), QStringLiteral("What's New")}
            << QList<QUrl>{QUrl(QStringLiteral("https://downloads.example.com/v.tar.gz")), QUrl(),
                           QUrl(QStringLiteral("https://velmo.example.com/changelog"))};
        // A plain-http download is never offered, so it cannot be opened.
        QTest::newRow("http download address")
            << 200 << QByteArray("{\"version\":\"9.0\",\"build\":1,\"url\":\"http://downloads.example.com/Velmo.tar.gz\"}")
            << upToDate << ok << QList<QUrl>{QUrl()};
        // A failed check reads as finding nothing.
        QTest::newRow("server error") << 500 << newerManifest << upToDate << ok << QList<QUrl>{QUrl()};
    }

    void alertFollowsTheManifest()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, manifest);
        QFETCH(QString, title);
        QFETCH(QStringList, buttons);
        QFETCH(QList<QUrl>, opens);
        m_server->route("GET", QStringLiteral("/latest.json"), ScriptedAnswer::json(status, manifest));

        // Choosing a button closes the alert, so each button gets its own model, check and cleared
        // list. The route stays in place for all passes.
        for (qsizetype button = 0; button < opens.size(); ++button) {
            m_opened.clear();
            const auto model = makeModel();
            UpdateAlertModel alert(model.get());
            // Connected before the check so that both changes are counted: the alert appearing and
            // the alert closing.
            QSignalSpy changed(&alert, &UpdateAlertModel::alertChanged);
            QCoro::waitFor(alert.checkForUpdates());
            QVERIFY(alert.shown());
            QCOMPARE(alert.title(), title);
            QCOMPARE(alert.buttons(), buttons);
            QVERIFY(alert.message().startsWith(title == QStringLiteral("Velmo is up to date")
                                                               ? QStringLiteral("You have Velmo 1.4, the latest version.")
                                                               : QStringLiteral("You have 1.4. Download the new version")));

            alert.choose(int(button));
            QVERIFY(!alert.shown());
            QCOMPARE(changed.size(), 2);
            // An empty address becomes an empty list, not a list holding an empty URL, so the
            // comparison also fails if a blank address was passed on.
            const QList<QUrl> expected = opens.at(button).isEmpty() ? QList<QUrl>() : QList<QUrl>{opens.at(button)};
            QCOMPARE(m_opened, expected);
        }
    }

    // "Check for Updates…" asks the application, and the shell's alert answers with a forced check.
    void menuItemRunsTheForcedCheck()
    {
        m_server->route("GET", QStringLiteral("/latest.json"), ScriptedAnswer::json(200, newerManifest));
        const auto model = makeModel();
        // The alert has to exist before startCheckForUpdates(), since it is the one that answers
        // the request.
        UpdateAlertModel alert(model.get());
        // Uses up the window first. The second request counted below can then only come from a
        // forced check.
        QVERIFY(QCoro::waitFor(model->checkForUpdate(false)));
        QCOMPARE(manifestRequests(), 1);
        model->startCheckForUpdates();
        QTRY_VERIFY(alert.shown());
        QCOMPARE(manifestRequests(), 2);
        // Closed any other way it counts as "Later": nothing opens.
        alert.dismiss();
        QVERIFY(!alert.shown());
        QVERIFY(m_opened.isEmpty());
    }

    void openingRefusesPlainHttp()
    {
        const auto model = makeModel();
        // The openURL service in makeModel() returns true, so a false result shows that the model
        // refused before reaching it.
        QVERIFY(!model->openExternalURL(QUrl(QStringLiteral("http://downloads.example.com/Velmo.tar.gz"))));
        QVERIFY(!model->openExternalURL(QUrl(QStringLiteral("file:///tmp/Velmo.tar.gz"))));
        QVERIFY(m_opened.isEmpty());
    }

    void storeBuildOffersNoCheck()
    {
        const auto store = makeModel(false);
        ShellModel shell(store.get(), {});
        QVERIFY(!store->updateCheckOffered());
        QVERIFY(!shell.checkForUpdatesShown());
        // The menu item is absent, and the check itself asks nothing.
        QCOMPARE(QCoro::waitFor(store->checkForUpdate(true)), std::nullopt);
        QCOMPARE(manifestRequests(), 0);

        // The same shell is given another model, so the menu item has to follow setApp() and not
        // just the model it was built with.
        const auto direct = makeModel(true);
        shell.setApp(direct.get());
        QVERIFY(shell.checkForUpdatesShown());
    }
};

// The class with Q_OBJECT is defined in a .cpp, so its generated moc code has to be included below
// the class.
QTEST_MAIN(TestAppUpdates)
#include "tst_appupdates.moc"
