/*
 * Drives the settings page and the sign-in sheet in real Qt Quick windows, comparing what they
 * show with stored pictures and clicking through them. A test takes the rig's services, fills in
 * the ones it needs, makes the app from them and only then shows a page. The sign-in tests run
 * against a fake backend that records its requests, and play the browser's part themselves by
 * handing callback URLs to the account store. The store and the QML react over several turns of
 * the event loop, so results are awaited with the QTRY macros or QCoro::waitFor.
 */
#include "app/AppModel.h"
#include "app/ConnectionModel.h"
#include "settings/AccountModel.h"
#include "settings/SettingsModel.h"
#include "shell/PageWarmup.h"

#include "AccountStore.h"
#include "BundleInfo.h"
#include "FakeBackend.h"
#include "NobiCanvas.h"
#include "ScreenRig.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QQuickItem>
#include <QQuickView>
#include <QSslConfiguration>
#include <QSignalSpy>
#include <QTest>
#include <QUrlQuery>

namespace {

// VELMO_SOURCE_DIR is a string literal joined to the path at compile time, so the pictures are
// found in the source tree whatever directory the test runs in.
QString goldenDir()
{
    return QStringLiteral(VELMO_SOURCE_DIR "/tests/ui/golden");
}

// This stage is a QML file of the tests, loaded from disk, unlike the pages taken from the module.
// Its root carries the closes counter and the account property that the tests below read.
QUrl stage()
{
    return QUrl::fromLocalFile(QStringLiteral(VELMO_SOURCE_DIR "/tests/ui/SignInStage.qml"));
}

// The word goes into row names and picture file names alike, as in settings-about-dark.png, so a
// change here would leave the stored pictures unfound.
QString schemeName(ScreenRig::Scheme scheme)
{
    return scheme == ScreenRig::Scheme::dark ? QStringLiteral("dark") : QStringLiteral("light");
}

} // namespace

// QTest passes column values through the meta-type system, so the enum is registered with it; the
// macro has to stand outside any namespace.
Q_DECLARE_METATYPE(ScreenRig::Scheme)

// The settings screen and the sign-in sheet as pictures, and clicked through by object name.
class TestSettingsScreen : public QObject
{
    Q_OBJECT

    std::unique_ptr<ScreenRig> m_rig;
    // URLs the app asked to open, recorded by the openURL service of fullApp() in place of
    // starting a browser.
    QList<QUrl> m_opened;

    // The settings section over a connected key, a guest account and the sample project.
    AppModel &fullApp()
    {
        // A local copy: what is filled in here reaches the app only through makeApp(), so it has
        // to be complete before that call.
        AppModel::Services services = m_rig->services();
        services.connection = m_rig->connectAppStoreConnect();
        services.accountStore = m_rig->signInToBackend();
        // Returning true reports the URL as opened. The lambda writes to a member of the test
        // object, which outlives the rig of a single test.
        services.openURL = [this](const QUrl &url) {
            m_opened.append(url);
            return true;
        };
        AppModel &app = m_rig->makeApp(Screen::settings, services);
        // The sample is opened once the app exists; clickingThroughSettings() reads its name back
        // through app.project().
        m_rig->openLinkedSample();
        return app;
    }

    // The sign-in sheet over a guest account; none when the backend does not start.
    std::unique_ptr<QQuickView> guestSheet()
    {
        AppModel::Services services = m_rig->services();
        services.accountStore = m_rig->signInToBackend();
        // QVERIFY expands to a plain return and cannot be used in a function with a result, so the
        // failure goes back as null for the caller's QVERIFY(view).
        if (!services.accountStore)
            return nullptr;
        m_rig->makeApp(Screen::settings, services);
        return m_rig->show(stage(), {900, 640});
    }

private Q_SLOTS:
    // QTest calls this before each test function and again for each data row, so every row starts
    // with a new rig and an empty list of URLs.
    void init()
    {
        m_rig = std::make_unique<ScreenRig>();
        m_opened.clear();
    }
    // The view is a local of the test and already destroyed by now, so the rig goes after the
    // window that uses it.
    void cleanup() { m_rig.reset(); }

    // The warmup paints the palette picker's birds as the page shows them (first, before any page
    // here has painted one): the page's first showing paints none of its own.
    void paletteBirdsArePaintedAhead()
    {
        // The counter runs for the whole process, so only differences from this starting value
        // mean anything. QTest runs the slots in the order they are declared, which is why this
        // test has to stay the first.
        const int before = NobiCanvas::stillFramesPainted();
        PageWarmup warmup;
        QSignalSpy done(&warmup, &PageWarmup::done);
        warmup.start();
        QVERIFY(done.wait(20000));
        // One still frame for each palette: with 5 palettes, the counter would have to rise by
        // exactly 5.
        QCOMPARE(NobiCanvas::stillFramesPainted() - before, int(NobiPalette::all().size()));
        fullApp();
        auto view = m_rig->show(ScreenRig::modulePage(QStringLiteral("settings/SettingsScreen.qml")), {966, 800});
        QVERIFY(view);
        (void)ScreenRig::settle(*view);
        // The difference is taken from the same starting value, so a single bird painted again by
        // the page would make it one too many.
        QCOMPARE(NobiCanvas::stillFramesPainted() - before, int(NobiPalette::all().size()));
    }

    // Makes 16 rows: two schemes, four tabs and two sizes. The tab text is also the end of the tab
    // button's object name, and name is the picture's file, so a new row needs both to match
    // something that exists.
    void settingsPictures_data()
    {
        QTest::addColumn<QString>("tab");
        QTest::addColumn<ScreenRig::Scheme>("scheme");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QString>("name");
        for (const auto scheme : {ScreenRig::Scheme::light, ScreenRig::Scheme::dark}) {
            const QString s = schemeName(scheme);
            // qPrintable() points into a temporary string that lives until the end of the
            // statement, which is enough because newRow() copies the name.
            QTest::newRow(qPrintable("appearance full " + s))
                << "Appearance" << scheme << QSize(966, 780) << "settings-appearance-" + s + ".png";
            QTest::newRow(qPrintable("appearance compact " + s))
                << "Appearance" << scheme << QSize(750, 800) << "settings-appearance-compact-" + s + ".png";
            QTest::newRow(qPrintable("accounts full " + s))
                << "Accounts" << scheme << QSize(966, 800) << "settings-accounts-" + s + ".png";
            QTest::newRow(qPrintable("accounts compact " + s))
                << "Accounts" << scheme << QSize(750, 830) << "settings-accounts-compact-" + s + ".png";
            // The text has to be exact, ampersand and spaces included, because settingsPictures()
            // clicks the object named "tab:Data & privacy".
            QTest::newRow(qPrintable("data full " + s))
                << "Data & privacy" << scheme << QSize(966, 1140) << "settings-data-" + s + ".png";
            QTest::newRow(qPrintable("data compact " + s))
                << "Data & privacy" << scheme << QSize(750, 1240) << "settings-data-compact-" + s + ".png";
            QTest::newRow(qPrintable("about full " + s))
                << "About" << scheme << QSize(966, 520) << "settings-about-" + s + ".png";
            QTest::newRow(qPrintable("about compact " + s))
                << "About" << scheme << QSize(750, 540) << "settings-about-compact-" + s + ".png";
        }
    }

    void settingsPictures()
    {
        QFETCH(QString, tab);
        QFETCH(ScreenRig::Scheme, scheme);
        QFETCH(QSize, size);
        QFETCH(QString, name);
        fullApp();
        auto view = m_rig->show(ScreenRig::modulePage(QStringLiteral("settings/SettingsScreen.qml")), size, scheme);
        QVERIFY(view);
        // Appearance is taken to be the tab the page opens on, so it needs no click; the other
        // three are reached through their buttons.
        if (tab != QLatin1String("Appearance"))
            QVERIFY(ScreenRig::click(*view, QStringLiteral("tab:") + tab));
        VELMO_COMPARE_GOLDEN(ScreenRig::settle(*view), goldenDir(), name);
    }

    // Eight rows: two schemes, two states and two sizes. No file name is given here, as the test
    // puts it together from the row's values.
    void signInPictures_data()
    {
        QTest::addColumn<QString>("state");
        QTest::addColumn<ScreenRig::Scheme>("scheme");
        QTest::addColumn<QSize>("size");
        for (const auto scheme : {ScreenRig::Scheme::light, ScreenRig::Scheme::dark}) {
            for (const QString &state : {QStringLiteral("options"), QStringLiteral("link")}) {
                QTest::newRow(qPrintable(state + " full " + schemeName(scheme))) << state << scheme << QSize(1280, 800);
                QTest::newRow(qPrintable(state + " compact " + schemeName(scheme))) << state << scheme << QSize(900, 640);
            }
        }
    }

    void signInPictures()
    {
        QFETCH(QString, state);
        QFETCH(ScreenRig::Scheme, scheme);
        QFETCH(QSize, size);
        AppModel::Services services = m_rig->services();
        services.accountStore = m_rig->signInToBackend();
        QVERIFY(services.accountStore);
        m_rig->makeApp(Screen::settings, services);
        // The store is brought to the link state before the sheet exists, so the picture shows the
        // sheet as it first appears, not a change in progress.
        if (state == QLatin1String("link")) {
            services.accountStore->signInWithEmail(QStringLiteral("ada@example.com"));
            // The request above is not awaited; this line runs the event loop until the store
            // holds the address.
            QTRY_VERIFY(services.accountStore->linkEmail().has_value());
        }
        auto view = m_rig->show(stage(), size, scheme);
        QVERIFY(view);
        // The link state at 900 by 640 in dark gives signin-link-compact-dark.png, and the options
        // at 1280 by 800 in light give signin-options-light.png.
        const QString name = QStringLiteral("signin-%1%2-%3.png")
                                 .arg(state, size.width() < 1000 ? QStringLiteral("-compact") : QString(),
                                      schemeName(scheme));
        VELMO_COMPARE_GOLDEN(ScreenRig::settle(*view), goldenDir(), name);
    }

    // One walk over the four tabs in a single window. The steps build on each other: the key is
    // disconnected halfway, and Data & privacy and About are visited in that state.
    void clickingThroughSettings()
    {
        AppModel &app = fullApp();
        auto view = m_rig->show(ScreenRig::modulePage(QStringLiteral("settings/SettingsScreen.qml")), {1000, 900});
        QVERIFY(view);
        QVERIFY(ScreenRig::click(*view, QStringLiteral("theme:dark")));
        QCOMPARE(app.themeName(), QStringLiteral("dark"));
        QVERIFY(ScreenRig::click(*view, QStringLiteral("palette:Mint")));
        QCOMPARE(app.paletteName(), QStringLiteral("Mint"));
        QVERIFY(ScreenRig::click(*view, QStringLiteral("motion:calm")));
        QCOMPARE(app.motionName(), QStringLiteral("calm"));

        QVERIFY(ScreenRig::click(*view, QStringLiteral("tab:Accounts")));
        QVERIFY(ScreenRig::click(*view, QStringLiteral("signInButton")));
        // The page is shown alone here, so only the app's flag can be checked;
        // signInSheetOpensOverTheWindow() covers the sheet that follows from it.
        QVERIFY(app.showSignIn());
        // The toggle is locked on.
        QQuickItem *toggle = ScreenRig::find(*view, QStringLiteral("alwaysAskToggle"));
        QVERIFY(toggle);
        QVERIFY(ScreenRig::click(*view, QStringLiteral("alwaysAskToggle")));
        QVERIFY(toggle->property("checked").toBool());

        // Disconnect asks first; confirming removes the key and offers to connect again.
        QVERIFY(ScreenRig::click(*view, QStringLiteral("disconnectButton")));
        QTRY_VERIFY(ScreenRig::find(*view, QStringLiteral("confirmButton")));
        // Still connected at this point: the first click may do no more than bring up the
        // question.
        QVERIFY(m_rig->connectionModel()->isConnected());
        QVERIFY(ScreenRig::click(*view, QStringLiteral("confirmButton")));
        QTRY_VERIFY(!m_rig->connectionModel()->isConnected());
        QTRY_VERIFY(ScreenRig::find(*view, QStringLiteral("connectButton")));

        QVERIFY(ScreenRig::click(*view, QStringLiteral("tab:Data & privacy")));
        QQuickItem *heading = ScreenRig::find(*view, QStringLiteral("exportHeading"));
        QVERIFY(heading);
        // The heading names the open project, so this line depends on the sample opened in
        // fullApp().
        QCOMPARE(heading->property("text").toString(), QStringLiteral("Export ") + app.project()->name());
        QVERIFY(ScreenRig::find(*view, QStringLiteral("export:JSON"))->isEnabled());
        // The save dialog opens in the proposed folder, its button saying what it does.
        auto *settings = view->rootObject()->findChild<SettingsModel *>();
        QVERIFY(settings);
        QVERIFY(ScreenRig::click(*view, QStringLiteral("export:JSON")));
        QObject *dialog = view->rootObject()->findChild<QObject *>(QStringLiteral("saveDialog"));
        QVERIFY(dialog);
        QCOMPARE(dialog->property("currentFolder").toUrl(), settings->exportChoices().first().proposedFolder);
        QCOMPARE(dialog->property("acceptLabel").toString(), QStringLiteral("Export"));
        // The dialog is held as a plain QObject, so it is closed by the name of its method, and
        // before the next tab is clicked so that it does not stay open over the page.
        QMetaObject::invokeMethod(dialog, "reject");

        QVERIFY(ScreenRig::click(*view, QStringLiteral("tab:About")));
        QVERIFY(ScreenRig::click(*view, QStringLiteral("featureLink")));
        // Exactly one URL also shows that none of the clicks before this one opened a page.
        QCOMPARE(m_opened.size(), 1);
        QVERIFY(m_opened.first().query().startsWith(QStringLiteral("type=feature&app=")));
        QVERIFY(ScreenRig::find(*view, QStringLiteral("aboutText"))->property("text").toString().startsWith(
            QStringLiteral("Velmo ")));
    }

    // Asking for a sign-in anywhere shows the window's sign-in sheet over the whole window, and
    // "Not now" takes it away again.
    void signInSheetOpensOverTheWindow()
    {
        AppModel &app = fullApp();
        // Set before the window is made, so that the window starts without the onboarding.
        app.setShowOnboarding(false);
        auto view = m_rig->show(ScreenRig::modulePage(QStringLiteral("shell/RootView.qml")), {1280, 800});
        QVERIFY(view);
        // Checked first, as the wait below would otherwise also pass with a sheet that had been
        // there from the start.
        QVERIFY(!ScreenRig::find(*view, QStringLiteral("signInHeading")));
        app.setShowSignIn(true);
        QTRY_VERIFY(ScreenRig::find(*view, QStringLiteral("signInHeading")));
        QVERIFY(ScreenRig::click(*view, QStringLiteral("notNowButton")));
        QTRY_VERIFY(!app.showSignIn());
        QTRY_VERIFY(!ScreenRig::find(*view, QStringLiteral("signInHeading")));
    }

    // Follows the stage's closes counter: 0 after the link is sent, 1 after the callback, 2 after
    // the button and 3 after Escape. The sheet stays usable after each count, so the steps can
    // follow one another in one view.
    void theSheetClosesOnlyOnSigningIn()
    {
        AppModel::Services services = m_rig->services();
        AccountStore *store = m_rig->signInToBackend();
        QVERIFY(store);
        services.accountStore = store;
        m_rig->makeApp(Screen::settings, services);
        auto view = m_rig->show(stage(), {900, 640});
        QVERIFY(view);
        QObject *root = view->rootObject();
        // Showing the sheet sends one track_event call, which reaches the backend some turns of
        // the event loop later.
        QTRY_COMPARE(m_rig->backend()->procedureCalls(QStringLiteral("track_event")).size(), 1);

        QVERIFY(ScreenRig::type(*view, QStringLiteral("emailField"), QStringLiteral("ada@example.com")));
        QVERIFY(ScreenRig::click(*view, QStringLiteral("emailButton")));
        QTRY_VERIFY(ScreenRig::find(*view, QStringLiteral("linkCard")));
        // Sending the link is not yet a sign-in, so the sheet may not have asked to close.
        QCOMPARE(root->property("closes").toInt(), 0);

        // Plays the user opening the link from the mail: the callback URL for the same address
        // goes straight into the store.
        QCoro::waitFor(store->handleOpenURL(m_rig->backend()->callbackFor(QStringLiteral("ada@example.com"))));
        QTRY_COMPARE(root->property("closes").toInt(), 1);
        QTRY_VERIFY(ScreenRig::find(*view, QStringLiteral("signedInLine")));
        QVERIFY(ScreenRig::click(*view, QStringLiteral("notNowButton")));
        QCOMPARE(root->property("closes").toInt(), 2);
        // Escape is the same way out.
        QTest::keyClick(view.get(), Qt::Key_Escape);
        QCOMPARE(root->property("closes").toInt(), 3);
    }

    // A guest's Sign in with Apple opens the backend's Apple page, which links Apple to the guest.
    void appleButtonOpensTheApplePage()
    {
        AppModel::Services services = m_rig->services();
        services.accountStore = m_rig->signInToBackend();
        QVERIFY(services.accountStore);
        // Linking a further identity to an existing account is a switch of the backend, turned on
        // before the button is used.
        m_rig->backend()->setManualLinkingEnabled(true);
        m_rig->makeApp(Screen::settings, services);
        auto view = m_rig->show(stage(), {900, 640});
        QVERIFY(view);
        QVERIFY(ScreenRig::click(*view, QStringLiteral("appleButton")));
        QTRY_COMPARE(m_rig->browserPages().size(), 1);
        QCOMPARE(m_rig->browserPages().first().path(), QStringLiteral("/apple/authorize"));
        // This endpoint adds an identity to the current user, so one request to it shows that
        // Apple is linked to the guest and no separate account is begun.
        QCOMPARE(m_rig->backend()->requests("GET", QStringLiteral("/auth/v1/user/identities/authorize")).size(), 1);

        // Apple's page sends the browser back to Velmo, and the sheet shows the account.
        QNetworkAccessManager browser;
        QNetworkRequest request(m_rig->browserPages().first());
        // The redirect leads to a velmo: URL, which the network manager cannot fetch, so it is not
        // followed and the Location header is read instead.
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
        QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
        // The fake backend's certificate authority is added for this one request, so that the TLS
        // handshake can succeed. The default configuration is copied, not changed.
        tls.setCaCertificates(m_rig->backend()->caCertificates());
        request.setSslConfiguration(tls);
        std::unique_ptr<QNetworkReply> reply(browser.get(request));
        QTRY_VERIFY(reply->isFinished());
        // Strict mode gives an invalid, empty URL for a malformed header, which the scheme check
        // on the next line then catches.
        const QUrl callback = QUrl::fromEncoded(reply->rawHeader("Location"), QUrl::StrictMode);
        QCOMPARE(callback.scheme(), QStringLiteral("velmo"));
        QCoro::waitFor(services.accountStore->handleOpenURL(callback));
        QTRY_VERIFY(ScreenRig::find(*view, QStringLiteral("signedInLine")));
        QCOMPARE(view->rootObject()->property("closes").toInt(), 1);
    }

    // The direct-download build ("web") offers e-mail alone; any other channel, or none, offers
    // Sign in with Apple above the "or" divider.
    void appleOptionFollowsTheChannel_data()
    {
        QTest::addColumn<QString>("channel");
        QTest::addColumn<bool>("apple");
        QTest::newRow("web") << "web" << false;
        QTest::newRow("appstore") << "appstore" << true;
        // The comparison with "web" is case-sensitive, so "Web" counts as any other channel and
        // keeps the Apple button.
        QTest::newRow("other case") << "Web" << true;
        QTest::newRow("none") << QString() << true;
    }

    void appleOptionFollowsTheChannel()
    {
        QFETCH(QString, channel);
        QFETCH(bool, apple);
        auto view = guestSheet();
        QVERIFY(view);
        auto *account = view->rootObject()->property("account").value<AccountModel *>();
        QVERIFY(account);
        BundleInfo bundle;
        bundle.setValue(BundleInfo::storeKey, channel);
        // The bundle changes while the sheet is already on screen, so the panel has to rearrange
        // itself; hence the wait for the layout before items are looked up.
        account->setBundle(bundle);
        ScreenRig::waitForLayout(*view);
        QVERIFY(ScreenRig::find(*view, QStringLiteral("emailField")));
        QVERIFY(ScreenRig::find(*view, QStringLiteral("emailButton")));
        // The button and the divider have to come and go together: a divider without a button
        // above it would separate nothing.
        QCOMPARE(ScreenRig::find(*view, QStringLiteral("appleButton")) != nullptr, apple);
        QCOMPARE(ScreenRig::find(*view, QStringLiteral("orDivider")) != nullptr, apple);
        QCOMPARE(account->appleSignInAvailable(), apple);
        if (!apple) {
            // Nor does the model start one behind the panel's back.
            account->signInWithApple();
            // No signal tells of a request that was not made, so a short fixed wait gives an
            // unwanted one time to arrive before the counts are read.
            QTest::qWait(50);
            QCOMPARE(m_rig->backend()->requests("GET", QStringLiteral("/auth/v1/user/identities/authorize")).size(), 0);
            QCOMPARE(m_rig->browserPages().size(), 0);
            VELMO_COMPARE_GOLDEN(ScreenRig::settle(*view), goldenDir(), QStringLiteral("signin-web-light.png"));
        }
    }

    // A sign-out the server does not confirm still ends the session, and the card says so.
    void accountsCardShowsTheSignOutSentence()
    {
        AppModel &app = fullApp();
        AccountStore *store = app.services().accountStore;
        QCoro::waitFor(store->signInWithEmail(QStringLiteral("ada@example.com")));
        QCoro::waitFor(store->handleOpenURL(m_rig->backend()->callbackFor(QStringLiteral("ada@example.com"))));
        QTRY_VERIFY(store->isSignedIn());
        auto view = m_rig->show(ScreenRig::modulePage(QStringLiteral("settings/SettingsScreen.qml")), {966, 800});
        QVERIFY(view);
        QVERIFY(ScreenRig::click(*view, QStringLiteral("tab:Accounts")));

        // The error 500 is lined up for the next logout request before the button is clicked. Its
        // description contains markup, yet the card is expected to show the store's own sentence
        // and not the server's words.
        m_rig->backend()->failNext("POST", QStringLiteral("/auth/v1/logout"),
                                   FakeBackend::authError(500, QStringLiteral("unexpected_failure"), QStringLiteral("<b>Database error</b>")));
        // Announced before the click: the message is then kept out of the log, and the test fails
        // if it does not come.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("sign-out not confirmed")));
        QVERIFY(ScreenRig::click(*view, QStringLiteral("signOutButton")));
        QTRY_VERIFY(ScreenRig::find(*view, QStringLiteral("signInButton")));
        QTRY_VERIFY(ScreenRig::find(*view, QStringLiteral("accountError")));
        QCOMPARE(ScreenRig::find(*view, QStringLiteral("accountError"))->property("text").toString(),
                 AccountStore::unconfirmedSignOutSentence);
    }

    // Outside text, as a callback's description, is shown as it stands, never as markup.
    void sheetShowsOutsideTextAsText()
    {
        auto view = guestSheet();
        QVERIFY(view);
        QVERIFY(ScreenRig::click(*view, QStringLiteral("appleButton")));
        QTRY_COMPARE(m_rig->browserPages().size(), 1);
        // The redirect_to parameter of the opened page is the callback URL the app itself asked
        // for. Taking it from there keeps the query the app put into it.
        QUrl callback(QUrlQuery(m_rig->browserPages().first()).queryItemValue(QStringLiteral("redirect_to"), QUrl::FullyDecoded));
        // The query stays encoded and the error is appended in encoded form, so that nothing is
        // encoded twice. The description has to come out with its bold tags as characters and the
        // plus sign read as a space.
        callback.setQuery(callback.query(QUrl::FullyEncoded)
                          + QStringLiteral("&error=server_error&error_description=%3Cb%3ENo+luck%3C%2Fb%3E"));
        QCoro::waitFor(m_rig->accountStore()->handleOpenURL(callback));

        QTRY_VERIFY(ScreenRig::find(*view, QStringLiteral("accountError")));
        const QQuickItem *error = ScreenRig::find(*view, QStringLiteral("accountError"));
        QCOMPARE(error->property("text").toString(), QStringLiteral("<b>No luck</b>"));
        // The text property would be the same in a label that renders markup, so the format has to
        // be checked as well.
        QCOMPARE(error->property("textFormat").toInt(), int(Qt::PlainText));
    }
};

// The class with Q_OBJECT is declared in this source file and not in a header, so its moc output
// has to be included here, after the class.
QTEST_MAIN(TestSettingsScreen)
#include "tst_settingsscreen.moc"
