#include "app/AccountAssistant.h"
#include "app/AccountStoreLink.h"
#include "app/AppModel.h"
#include "app/ConnectionModel.h"

#include "AccountStore.h"
#include "AppPaths.h"
#include "AppRoot.h"
#include "BackendClient.h"
#include "Clock.h"
#include "CloudConfig.h"
#include "FakeASCAppModel.h"
#include "FakeAppStoreConnect.h"
#include "FakeBackend.h"
#include "InMemorySecureStore.h"
#include "NetworkAccess.h"
#include "ProjectRecord.h"
#include "ProjectStore.h"
#include "ScreenRig.h"
#include "ScreenshotRecord.h"
#include "LocaleRecord.h"
#include "listing/ListingFieldKey.h"
#include "Settings.h"

#include <QDir>
#include <QFile>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QWheelEvent>
#include <QTest>

#include <algorithm>
#include <functional>

namespace {

// The first item of that name that is shown, depth first from the window's content.
QQuickItem *findIn(QQuickItem *item, const QString &name)
{
    if (!item || !item->isVisible() || item->opacity() == 0)
        return nullptr;
    if (item->objectName() == name)
        return item;
    for (QQuickItem *child : item->childItems()) {
        if (QQuickItem *found = findIn(child, name))
            return found;
    }
    return nullptr;
}

} // namespace

// The application as a user meets it: the window main() shows, over temporary folders, secrets in
// memory and the loopback App Store Connect, driven by clicks and keys on named items. Each stage
// leaves its picture in ui-artifacts/; the stages run in order and each stands on the one before.
class TestMainRoad : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    SystemClock m_clock;
    TimerSleeper m_sleeper;
    InMemorySecureStore m_secrets;
    QNetworkAccessManager m_network;
    std::unique_ptr<Settings> m_settings;
    std::unique_ptr<AppPaths> m_paths;
    std::unique_ptr<FakeAppStoreConnect> m_asc;
    FakeASCAppModel m_ascApps;
    FakeBackend m_backend;
    // The account lives beside the application, as in main(); it stays over the restart.
    std::unique_ptr<AccountStore> m_account;
    std::unique_ptr<AccountStoreLink> m_accountLink;
    std::unique_ptr<AccountAssistant> m_assistant;
    std::unique_ptr<AppRoot> m_root;
    QString m_appID;

    QString downloads() const { return m_dir.filePath(QStringLiteral("Downloads")); }

    // The application started as main() starts it, over the test's folders and peers.
    bool start()
    {
        AppRoot::Services services;
        services.paths = m_paths.get();
        services.settings = m_settings.get();
        services.secrets = &m_secrets;
        services.network = &m_network;
        services.clock = &m_clock;
        services.sleeper = &m_sleeper;
        services.apiBase = m_asc->baseURL();
        services.downloadsFolder = downloads();
        services.account = m_accountLink.get();
        services.accountStore = m_account.get();
        services.assistant = m_assistant.get();
        m_root = std::make_unique<AppRoot>(Screen::audit, std::move(services));
        // Motion off, as in every screen test, so that pictures and clicks land on still pages.
        m_root->model().setMotionName(QStringLiteral("reduced"));
        // As main() loads it: the window is built only after what its start waits for is in.
        int waited = 0;
        bool windowBeforeWait = false;
        bool refreshBeforeWindow = false;
        if (!m_root->load([&] {
                ++waited;
                windowBeforeWait = m_root->window() != nullptr;
                refreshBeforeWindow = m_root->model().autoRefreshApps();
            }))
            return false;
        // A stale project's refresh from App Store Connect waits for the first frame.
        if (waited != 1 || windowBeforeWait || refreshBeforeWindow || app().autoRefreshApps())
            return false;
        window()->resize(1280, 800);
        return QTest::qWaitForWindowExposed(window()) && QTest::qWaitFor([this] { return app().autoRefreshApps(); });
    }

    QQuickWindow *window() const { return m_root->window(); }
    AppModel &app() const { return m_root->model(); }
    QQuickItem *find(const QString &name) const { return findIn(window()->contentItem(), name); }

    // Scrolls with the wheel, as a user would, until the item's centre is well inside the window:
    // the window's edges are its resize handles.
    QPointF reveal(QQuickItem *item)
    {
        const qreal margin = 40;
        for (int turn = 0; turn < 40; ++turn) {
            // Typing or a click just before may have moved the item on the next polish.
            ScreenRig::waitForLayout(*window());
            const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
            const int delta = centre.y() > window()->height() - margin ? -120 : centre.y() < margin ? 120 : 0;
            if (delta == 0)
                return centre;
            const QPointF at(centre.x(), window()->height() / 2.0);
            QWheelEvent wheel(at, window()->mapToGlobal(at), {}, QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                              Qt::NoScrollPhase, false);
            QCoreApplication::sendEvent(window(), &wheel);
            QTest::qWait(20);
        }
        ScreenRig::waitForLayout(*window());
        return item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
    }

    void clickItem(QQuickItem *item)
    {
        QTest::mouseClick(window(), Qt::LeftButton, {}, reveal(item).toPoint());
    }

    bool click(const QString &name)
    {
        QQuickItem *item = find(name);
        if (!item)
            return false;
        clickItem(item);
        return true;
    }

    // The text as key presses to the window's focus.
    void keys(const QString &text)
    {
        for (const QChar c : text) {
            if (c.unicode() >= 0x20 && c.unicode() < 0x7f) {
                QTest::keyClick(window(), char(c.unicode()));
            } else {
                QTest::sendKeyEvent(QTest::Press, window(), Qt::Key_unknown, QString(c), Qt::NoModifier);
                QTest::sendKeyEvent(QTest::Release, window(), Qt::Key_unknown, QString(c), Qt::NoModifier);
            }
        }
    }

    bool type(const QString &name, const QString &text)
    {
        if (!click(name))
            return false;
        find(name)->forceActiveFocus();
        keys(text);
        return true;
    }

    int m_scoreBefore = 0;
    QString m_readinessBefore;

    // The open project's locales, the primary first.
    QStringList localeCodes() const
    {
        QStringList codes;
        for (LocaleRecord *locale : app().project()->locales())
            codes.append(locale->code());
        std::stable_partition(codes.begin(), codes.end(),
                              [&](const QString &code) { return code == app().project()->primaryLocale(); });
        return codes;
    }

    // Whether some shown item, the popups included, has exactly this text.
    bool shows(const QString &wanted) const
    {
        const std::function<bool(QQuickItem *)> walk = [&](QQuickItem *item) {
            if (!item->isVisible() || item->opacity() == 0)
                return false;
            if (item->property("text").toString() == wanted)
                return true;
            const QList<QQuickItem *> children = item->childItems();
            return std::any_of(children.begin(), children.end(), walk);
        };
        return walk(window()->contentItem());
    }

    QString text(const QString &name) const
    {
        QQuickItem *item = find(name);
        return item ? item->property("text").toString() : QString();
    }

    // Opens the row's editor, replaces its text and saves it.
    bool editRow(const QString &row, const QString &value)
    {
        if (!click(QStringLiteral("row-") + row))
            return false;
        if (!QTest::qWaitFor([&] { return find(QStringLiteral("editor-") + row) != nullptr; }))
            return false;
        QQuickItem *editor = find(QStringLiteral("editor-") + row);
        QQuickItem *input = findIn(editor, QStringLiteral("fieldInput"));
        if (!input)
            return false;
        input->forceActiveFocus();
        QTest::keySequence(window(), QKeySequence::SelectAll);
        keys(value);
        QQuickItem *save = findIn(editor, QStringLiteral("saveButton"));
        if (!save || !save->isEnabled())
            return false;
        clickItem(save);
        // Saved: the button has nothing left to save.
        return QTest::qWaitFor([&] { return !save->isEnabled(); });
    }

    // The window's picture after a few frames, kept as this stage's artifact.
    bool snap(const QString &stage)
    {
        for (int i = 0; i < 3; ++i) {
            window()->update();
            QTest::qWait(30);
        }
        return window()->grabWindow().save(QStringLiteral("ui-artifacts/mainroad-%1.png").arg(stage));
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        QVERIFY(QDir().mkpath(QStringLiteral("ui-artifacts")));
        QVERIFY(QDir().mkpath(downloads()));
        m_settings = std::make_unique<Settings>(m_dir.filePath(QStringLiteral("settings.ini")));
        m_paths = std::make_unique<AppPaths>(m_dir.filePath(QStringLiteral("data")));
        m_asc = std::make_unique<FakeAppStoreConnect>();
        QVERIFY(m_asc->start());
        m_ascApps.install(*m_asc);
        m_ascApps.serveImages();
        // Two locales, one display type, two screenshots in each set.
        m_appID = m_ascApps.addGeneratedApp(QStringLiteral("730"), 2, 1, 2);
        // Signed in as a guest on the loopback backend before the window shows.
        QVERIFY(m_backend.start());
        m_account = std::make_unique<AccountStore>(CloudConfig(m_backend.baseURL(), FakeBackend::publishableKey),
                                                   QStringLiteral("direct"), QStringLiteral("1.4"), m_secrets,
                                                   *m_settings, m_network);
        m_account->client().setTrustedCertificates(m_backend.caCertificates());
        m_account->start();
        QTRY_VERIFY(m_account->phase() == AccountStore::Phase::signedIn);
        m_accountLink = std::make_unique<AccountStoreLink>(*m_account);
        m_assistant = std::make_unique<AccountAssistant>(*m_account);
        QVERIFY(start());
        // The window's own downloads go through a manager of the application's kind.
        QVERIFY(dynamic_cast<NetworkAccess *>(m_root->engine().networkAccessManager()));
    }

    void cleanupTestCase()
    {
        m_root.reset();
        m_assistant.reset();
        m_accountLink.reset();
        m_account.reset();
    }

    // The first run shows the onboarding in place of the shell; the user picks the connect path.
    void firstRunAndOnboarding()
    {
        QVERIFY(app().showOnboarding());
        QTRY_VERIFY(find(QStringLiteral("onboardingPrimary")));
        QVERIFY(!find(QStringLiteral("screenArea")));
        QVERIFY(snap(QStringLiteral("1-welcome")));
        QVERIFY(click(QStringLiteral("onboardingPrimary"))); // Let's go
        QTRY_VERIFY(find(QStringLiteral("pathCard-connect")));
        QVERIFY(click(QStringLiteral("pathCard-connect")));
        QVERIFY(snap(QStringLiteral("1-path")));
        QVERIFY(click(QStringLiteral("onboardingPrimary"))); // Continue
        QTRY_VERIFY(find(QStringLiteral("forwardButton")));
        QVERIFY(snap(QStringLiteral("1-connect")));
    }

    // The IDs typed, the key file downloaded into the watched folder: the panel picks it up, fills
    // the key ID from its name and connects.
    void connectWithAKeyFromDownloads()
    {
        QVERIFY(click(QStringLiteral("forwardButton")));
        QTRY_VERIFY(find(QStringLiteral("issuerField")));
        QVERIFY(type(QStringLiteral("issuerField"), m_asc->issuerID()));
        QFile key(downloads() + QStringLiteral("/AuthKey_2X9R4HXF34.p8"));
        QVERIFY(key.open(QIODevice::WriteOnly));
        QVERIFY(key.write(m_asc->privateKeyPem()) > 0);
        key.close();
        ConnectionModel *connection = m_root->connection();
        QVERIFY(connection);
        QTRY_COMPARE_WITH_TIMEOUT(connection->keyID(), QStringLiteral("2X9R4HXF34"), 10000);
        QTRY_VERIFY(find(QStringLiteral("keyNotice")));
        QVERIFY(snap(QStringLiteral("2-key-found")));
        QTRY_VERIFY(find(QStringLiteral("forwardButton"))->isEnabled());
        QVERIFY(click(QStringLiteral("forwardButton")));
        QTRY_VERIFY_WITH_TIMEOUT(connection->isConnected(), 10000);
        QVERIFY(snap(QStringLiteral("2-connected")));
    }

    // The app chosen from the account's list is imported with its screenshots; the onboarding
    // ends on the new project's audit.
    void chooseAndImportTheApp()
    {
        const QString row = QStringLiteral("importApp") + m_appID;
        QTRY_VERIFY_WITH_TIMEOUT(find(row), 10000);
        QVERIFY(snap(QStringLiteral("3-apps")));
        QVERIFY(click(row));
        QTRY_VERIFY_WITH_TIMEOUT(app().project(), 20000);
        QCOMPARE(app().project()->ascAppID(), std::optional<QString>(m_appID));
        QTRY_VERIFY_WITH_TIMEOUT(!m_root->connection()->isImporting(app().project()), 20000);
        // Every screenshot downloaded into the media folder, after the import's reads.
        QTRY_VERIFY_WITH_TIMEOUT(!m_root->connection()->isDownloading(app().project()), 20000);
        const QList<ScreenshotRecord *> shots = app().project()->screenshots();
        QCOMPARE(shots.size(), 4);
        for (ScreenshotRecord *shot : shots)
            QVERIFY(shot->originalPath().has_value());
        QVERIFY(snap(QStringLiteral("4-imported")));
        QTRY_VERIFY(find(QStringLiteral("onboardingPrimary")));
        QVERIFY(click(QStringLiteral("onboardingPrimary"))); // Run first audit
        QTRY_VERIFY(!app().showOnboarding());
        QCOMPARE(app().screen(), Screen::audit);
        QTRY_VERIFY(find(QStringLiteral("screenArea")));
        // The account's usage events reached the backend, the onboarding's end among them.
        QTRY_VERIFY(std::ranges::any_of(m_backend.procedureCalls(QStringLiteral("track_event")), [](const QJsonObject &call) {
            return call.value(QStringLiteral("p_name")).toString() == u"onboarding_complete";
        }));
        QVERIFY(snap(QStringLiteral("4-audit")));
    }

    // The subtitle and the keywords of both locales, written in the listing editor's rows.
    void editTwoLocales()
    {
        QVERIFY(click(QStringLiteral("navRow Listing")));
        QTRY_COMPARE(app().screen(), Screen::listing);
        QTRY_VERIFY(find(QStringLiteral("row-subtitle")));
        m_scoreBefore = app().currentScore();
        QVERIFY(snap(QStringLiteral("5-listing")));
        const QStringList locales = localeCodes();
        QCOMPARE(locales.size(), 2);
        for (const QString &locale : locales) {
            if (locale != app().project()->primaryLocale()) {
                QVERIFY(click(QStringLiteral("localePill")));
                QTRY_VERIFY(find(QStringLiteral("localeItem-") + locale));
                QVERIFY(click(QStringLiteral("localeItem-") + locale));
                QTRY_VERIFY(text(QStringLiteral("eyebrow")).contains(locale));
                m_readinessBefore = text(QStringLiteral("readinessPercent"));
            }
            QVERIFY(editRow(QStringLiteral("subtitle"), QStringLiteral("Count every thing ") + locale.left(2)));
            QVERIFY(editRow(QStringLiteral("keywords"), QStringLiteral("tally,counter,habit,") + locale.left(2)));
            QVERIFY(snap(QStringLiteral("5-edited-") + locale));
        }
        for (const QString &locale : locales) {
            QCOMPARE(m_root->store()->value(app().project(), ListingFieldKey::subtitle, locale),
                     QStringLiteral("Count every thing ") + locale.left(2));
            QCOMPARE(m_root->store()->value(app().project(), ListingFieldKey::keywords, locale),
                     QStringLiteral("tally,counter,habit,") + locale.left(2));
        }
    }

    // Undo takes the last edit back, and only it.
    void undoOneEdit()
    {
        const QString locale = localeCodes().constLast();
        const QString keywords = m_root->store()->value(app().project(), ListingFieldKey::keywords, locale);
        QTest::keySequence(window(), QKeySequence::Undo);
        QTRY_VERIFY(m_root->store()->value(app().project(), ListingFieldKey::keywords, locale) != keywords);
        QCOMPARE(m_root->store()->value(app().project(), ListingFieldKey::subtitle, locale),
                 QStringLiteral("Count every thing ") + locale.left(2));
        QVERIFY(snap(QStringLiteral("6-undone")));
    }

    // The subtitles raised the score; the field's notes follow its new text.
    void scoreAndNotesChange()
    {
        QTRY_VERIFY2(app().currentScore() > m_scoreBefore, qPrintable(QString::number(app().currentScore())));
        QVERIFY(text(QStringLiteral("readinessPercent")) != m_readinessBefore);
        // The second locale's keywords are back to Apple's two words, and so is their note.
        QTRY_VERIFY(shows(QStringLiteral("93 bytes unused. That's room for 2–3 more terms.")));
        QVERIFY(snap(QStringLiteral("7-score")));
    }

    // Preview & apply sends the ticked changes; App Store Connect refuses the primary locale's
    // subtitle. The sheet lists every step with its outcome, the refused one with Apple's sentence.
    void previewAndApplyWithOneRefusal()
    {
        QVERIFY(click(QStringLiteral("navRow Preview & apply")));
        QTRY_COMPARE(app().screen(), Screen::preview);
        QTRY_VERIFY(find(QStringLiteral("applyButton")));
        QVERIFY(shows(QStringLiteral("Fixed: No subtitle")));
        QVERIFY(shows(QStringLiteral("Fixed: ") + localeCodes().constLast() + QStringLiteral(" is missing subtitle")));
        QVERIFY(snap(QStringLiteral("8-preview")));
        m_asc->enqueue("PATCH", QStringLiteral("/v1/appInfoLocalizations/%1-loc-0-info").arg(m_appID),
                       FakeAppStoreConnect::errorDocument(409, "ENTITY_ERROR", "Conflict", "Subtitle refused."));
        QTRY_VERIFY(find(QStringLiteral("applyButton"))->isEnabled());
        QVERIFY(click(QStringLiteral("applyButton")));
        // The confirmation, when the screen asks for one.
        if (QTest::qWaitFor([&] { return find(QStringLiteral("confirmButton")) != nullptr; }, 1000))
            QVERIFY(click(QStringLiteral("confirmButton")));
        QTRY_VERIFY_WITH_TIMEOUT(find(QStringLiteral("applySheetClosing")), 20000);
        QCOMPARE(text(QStringLiteral("applySheetTitle")), QStringLiteral("Applied with issues."));
        QVERIFY2(text(QStringLiteral("applySheetTally")).contains(QStringLiteral("1 failed")),
                 qPrintable(text(QStringLiteral("applySheetTally"))));
        // One row per change, in the order sent; the undone keywords of the second locale are back
        // at Apple's value and not among them.
        const QString primary = localeCodes().constFirst();
        const QString second = localeCodes().constLast();
        QVERIFY(shows(primary + QStringLiteral(" · Subtitle")));
        QVERIFY(shows(QStringLiteral("App Store Connect refused this: Conflict: Subtitle refused.")));
        QVERIFY(shows(second + QStringLiteral(" · Subtitle")));
        QVERIFY(shows(primary + QStringLiteral(" · Keyword field")));
        QVERIFY(!shows(second + QStringLiteral(" · Keyword field")));
        QVERIFY(snap(QStringLiteral("9-apply-sheet")));
        QVERIFY(click(QStringLiteral("applySheetClose")));
        QTRY_VERIFY(!find(QStringLiteral("applySheetClose")));
        // The refused change stays, with Apple's sentence on its row.
        QVERIFY(shows(QStringLiteral("Last try didn't land: App Store Connect refused this: Conflict: Subtitle refused.")));
        QVERIFY(snap(QStringLiteral("9-after-apply")));
    }

    // History shows the applied version on top.
    void historyShowsTheApply()
    {
        QVERIFY(click(QStringLiteral("navRow History")));
        QTRY_COMPARE(app().screen(), Screen::history);
        QTRY_VERIFY(find(QStringLiteral("snapshot0")));
        QVERIFY(shows(QStringLiteral("Applied to App Store Connect")));
        QVERIFY(shows(QStringLiteral("Imported from App Store Connect")));
        QVERIFY(snap(QStringLiteral("10-history")));
    }

    // Quit and start again over the same folders: the project opens with its history and the
    // refused change still waiting and ticked. The sentence of its refusal is kept for this run
    // of the application only.
    void quitAndStartAgain()
    {
        const QUuid project = app().project()->id();
        m_root.reset();
        QVERIFY(start());
        QVERIFY(!app().showOnboarding());
        QTRY_VERIFY(app().project());
        QCOMPARE(app().project()->id(), project);
        QVERIFY(click(QStringLiteral("navRow History")));
        QTRY_VERIFY(find(QStringLiteral("snapshot0")));
        QVERIFY(shows(QStringLiteral("Applied to App Store Connect")));
        QVERIFY(snap(QStringLiteral("11-restart-history")));
        QVERIFY(click(QStringLiteral("navRow Preview & apply")));
        QTRY_VERIFY(find(QStringLiteral("changeCheck")));
        QVERIFY(shows(localeCodes().constFirst() + QStringLiteral(" · Subtitle")));
        QVERIFY(find(QStringLiteral("applyButton"))->isEnabled());
        QVERIFY(snap(QStringLiteral("11-restart-preview")));
    }
};

QTEST_MAIN(TestMainRoad)
#include "tst_mainroad.moc"
