/*
 * Runs the account store against an in-process fake backend over real network requests, with an
 * in-memory keychain, a settings file in a temporary directory and a list of addresses in place of
 * a browser. A typical test starts a store, waits for its phase to settle, drives it through a
 * call or a callback address, then checks three things: what the store shows, what the keychain
 * holds and which requests the backend recorded. The keychain, settings and backend outlive a
 * store within a test, so dropping the store and making another plays a restart. Time is moved by
 * a manual clock that the backend, the store or both follow, which makes expiry and back-off exact
 * without waiting. Many checks are counts of requests, so a helper that sends one more request
 * shifts the numbers in the tests that use it.
 */
#include "AccountStore.h"
#include "BackendSession.h"
#include "BundleInfo.h"
#include "CallbackQuery.h"
#include "Clock.h"
#include "FakeBackend.h"
#include "InMemorySecureStore.h"
#include "NobiClient.h"
#include "SecretServiceStore.h"
#include "Settings.h"
#include "SignInLinkRelay.h"
#include "SystemBrowser.h"

#include <QCoroTask>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QSslConfiguration>
#include <QTemporaryDir>
#include <QUrlQuery>
#include <QTest>

#include <limits>

using Phase = AccountStore::Phase;

namespace {

// Keeps every logged message while it lives, so a test can wait for a line written after a reply.
class MessageLog
{
public:
    // Use one log at a time, because the saved handler is shared by the class. A second log made
    // while the first lives would save handle() itself as the previous handler, and the next
    // message would then call handle() without end.
    MessageLog() { s_previous = qInstallMessageHandler(&MessageLog::handle); }
    ~MessageLog() { qInstallMessageHandler(s_previous); s_messages.clear(); }
    // Matches by substring, so a test can name the part of a line that matters and leave out the
    // error text that follows it.
    [[nodiscard]] bool contains(const QString &part) const
    {
        return std::any_of(s_messages.begin(), s_messages.end(), [&](const QString &m) { return m.contains(part); });
    }

private:
    // Static because Qt takes a plain function pointer as its message handler, with no object to
    // go with it; that is also why the two fields below belong to the class.
    static void handle(QtMsgType type, const QMessageLogContext &context, const QString &message)
    {
        s_messages.append(message);
        // Passing the message on is what keeps QTest::ignoreMessage() working: Qt Test matches
        // expected warnings in its own handler, which is the one saved here. Without this call, an
        // expected warning would be reported as not received.
        s_previous(type, context, message);
    }
    static inline QtMessageHandler s_previous = nullptr;
    static inline QStringList s_messages;
};

// An assistant task with no input whose answer is taken whatever it holds.
struct Probe {
    // One type stands for both sides of a task: run<Probe>() sends this empty object as the input
    // and decodes the answer into the same type.
    [[nodiscard]] QJsonObject toJson() const { return {}; }
    // Decoding can't fail here, so an error from run<Probe>() comes from the session, the
    // transport or the answer's envelope and not from the content.
    [[nodiscard]] static NobiJSON::Decoded<Probe> fromJson(const QJsonValue &) { return Probe{}; }
};

// Two calls (of one store or of two), both started before either is answered; true when both go through.
bool bothGoThrough(AccountStore &one, AccountStore &other)
{
    // QCoro tasks begin to run when they are called, so both requests are under way before the
    // first waitFor() below turns the event loop. Waiting on the first before making the second
    // would put them one after the other and lose what the callers test.
    auto first = one.client().rpc(QStringLiteral("track_event"), {});
    auto second = other.client().rpc(QStringLiteral("track_event"), {});
    const bool firstWent = bool(QCoro::waitFor(std::move(first)));
    // The second wait stands left of the && on purpose. Were `firstWent` tested first, a failed
    // first call would cut the expression short and leave the second task without anyone waiting
    // for its end.
    return bool(QCoro::waitFor(std::move(second))) && firstWent;
}

} // namespace

// Qt Test calls init() and cleanup() around each test function and each of its data rows, so no
// row sees the keychain, settings or recorded requests of the row before. A function whose name
// ends in _data fills the rows for the test of the same name without that ending.
class TestAccount : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

    void cloudFeaturesOffWithoutConfiguration();
    void firstStartGivesGuestAndRegistersDevice();
    void restartRestoresStoredSession();
    void expiringStoredSessionWaitsForRefresh();
    void keptSessionStaysSignedInThroughAnOutageAtStart_data();
    void keptSessionStaysSignedInThroughAnOutageAtStart();
    void guestSignsInByLinkEndToEnd();
    void guestWithExistingAddressGetsSignInLink();
    void signedOutUserSignsInByLink();
    void forgedCallbackIgnored_data();
    void forgedCallbackIgnored();
    void signOutEndsSessionEverywhere();
    void signOutEndsLocalSessionWhateverTheAnswer_data();
    void signOutEndsLocalSessionWhateverTheAnswer();
    void refreshCrossingSignOutIsDropped();
    void failedRefreshKeepsOrEndsSession_data();
    void failedRefreshKeepsOrEndsSession();
    void refreshOutageCostsOneRefreshPerRetry();
    void aRefreshNeverWaitsBehindCalls();
    void callsWaitingOnOneRefreshKeepTheSession();
    void twoStartsOnOneKeychainKeepTheAccount_data();
    void twoStartsOnOneKeychainKeepTheAccount();
    void clockAheadByAnHourRefreshesNoLoop();
    void callRefusedAfterGoodRefreshKeepsSession_data();
    void callRefusedAfterGoodRefreshKeepsSession();
    void callNearExpiryRefreshesFirst_data();
    void callNearExpiryRefreshesFirst();
    void turnedDownTokenIsRefreshedAndSentAgain();
    void idTokenLinkRefreshesFirst();
    void refusedGuestGetsNewGuestAndSignsIn_data();
    void refusedGuestGetsNewGuestAndSignsIn();
    void refusedAccountSignsOutToGuestWithSentence_data();
    void refusedAccountSignsOutToGuestWithSentence();
    void usedOrSupersededLinkSaysSo_data();
    void usedOrSupersededLinkSaysSo();
    void expiredEmailChangeLinkSaysSo();
    void olderOfTwoLinksSaysANewerOneWasSent();
    void eventsQueueAndPayloads();
    void keychainUnavailable();
    void addressChecks_data();
    void addressChecks();
    void errorSentences_data();
    void errorSentences();
    void sessionExpiry_data();
    void sessionExpiry();
    void appleSignInUnavailable();
    void appleSignInRoundTrip();
    void guestLinksApple();
    void guestWhoseAppleHasAnAccountSignsInToIt();
    void guestAppleSignInGoesPlainWhenLinkingIsRefused_data();
    void guestAppleSignInGoesPlainWhenLinkingIsRefused();
    void cancelledAppleSignInKeepsGuest();
    void callbackErrorTextReadsWithSpaces();
    void callbackQueryReadsAForm_data();
    void callbackQueryReadsAForm();
    void pendingAppleSignInLapses();
    void appleCallbackNotOursChangesNothing_data();
    void appleCallbackNotOursChangesNothing();
    void offlineRequestShowsConnectionSentence();
    void reviewEventFeedPagesAndSkipsBadRows();
    void reviewEventRowsDecode();
    void reviewAlertsNeedSession();
    void reviewAlertActions();
    void reviewAlertsRoundTripAgainstTheBackend();
    void handedOverLinksOverTheSecretService();

private:
    AccountStore &makeStore(const CloudConfig &config);
    AccountStore &makeStore();
    AccountStore &startedGuest();
    // Started with anonymous sign-ins off, so it stays signed out, with a browser to open pages in.
    AccountStore &signedOutWithBrowser(const Clock *clock = nullptr);
    // What the store wrote to the keychain, read back from there and not from its memory; empty
    // when there is no session item.
    [[nodiscard]] std::optional<QJsonObject> storedSession() const;
    [[nodiscard]] QByteArray settingsText() const;
    // The user's browser: the store opens pages into `m_browser`; `follow` walks the backend's
    // redirects from one to the velmo:// address it ends on, as the desktop would hand it over.
    void useBrowser(AccountStore &store);
    [[nodiscard]] QUrl follow(const QUrl &page);
    [[nodiscard]] QString userID() const;
    // One clock for the application and the backend, at the real time so tokens line up.
    ManualClock &sharedClock();
    // A guest started and registered with the application on the shared clock.
    AccountStore &startedGuestOnSharedClock();
    // A guest's link opened: the account is a full one.
    void signInByLink(AccountStore &store, const QString &email);

    QList<QUrl> m_browser;
    // The fields stand in order of dependence: the backend and the stores are given a plain
    // pointer to the clock, and the account store refers to the keychain, the settings and the
    // network. Members are destroyed from last to first, so each user goes before what it uses.
    // Keep that order when adding one.
    std::unique_ptr<ManualClock> m_clock;

    std::unique_ptr<FakeBackend> m_backend;
    std::unique_ptr<InMemorySecureStore> m_keychain;
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<Settings> m_settings;
    std::unique_ptr<QNetworkAccessManager> m_network;
    std::unique_ptr<AccountStore> m_store;
};

// The backend comes first because the stores take their address and certificates from it. If it
// can't start, QVERIFY returns here and the pointers below stay null, which is why cleanup() looks
// at m_network before using it.
void TestAccount::init()
{
    m_backend = std::make_unique<FakeBackend>();
    QVERIFY(m_backend->start());
    m_keychain = std::make_unique<InMemorySecureStore>();
    m_dir = std::make_unique<QTemporaryDir>();
    m_settings = std::make_unique<Settings>(m_dir->filePath(QStringLiteral("settings.ini")));
    m_network = std::make_unique<QNetworkAccessManager>();
}

void TestAccount::cleanup()
{
    // Let every request still on its way finish: a reply torn down with its manager never resumes
    // the coroutine that waits for it.
    if (m_network)
        QTRY_VERIFY_WITH_TIMEOUT(m_network->findChildren<QNetworkReply *>().isEmpty(), 10000);
    // From here on the order is the reverse of init(): the store before the keychain, settings and
    // network it refers to, the settings before the directory that holds their file, and the clock
    // last because the backend still points at it.
    m_store.reset();
    m_network.reset();
    m_settings.reset();
    m_dir.reset();
    m_keychain.reset();
    m_backend.reset();
    m_clock.reset();
}

// Gives the clock to the backend alone. A test that wants the store on the same time must call
// setClock() on it too, and one that wants the two to disagree leaves that out. A second call in
// one test would destroy the clock that earlier users point at.
ManualClock &TestAccount::sharedClock()
{
    m_clock = std::make_unique<ManualClock>(QDateTime::currentDateTimeUtc());
    m_backend->setClock(m_clock.get());
    return *m_clock;
}

// The store gets the clock before start(), so the expiry of its very first session is already
// counted on manual time. With both sides on one clock, a single advance() ages the token for the
// store and the backend alike.
AccountStore &TestAccount::startedGuestOnSharedClock()
{
    ManualClock &clock = sharedClock();
    AccountStore &store = makeStore();
    store.setClock(&clock);
    store.start();
    // The QTRY macros leave the enclosing function with a bare `return`, which a function
    // returning a reference can't have, so each stands in a lambda of its own. A failure is
    // recorded, but only the lambda ends: the helper goes on and returns the store.
    [&] { QTRY_COMPARE(store.phase(), Phase::signedIn); }();
    // Registration follows the sign-in by itself, so the phase alone doesn't tell that it has been
    // sent. Waiting for it lets tests count from one registration. The backend has the request at
    // this point, but its answer may still be on the way; tests that need silence wait for the
    // list of replies to empty as well.
    [&] { QTRY_COMPARE(m_backend->procedureCalls(QStringLiteral("register_device")).size(), 1); }();
    return store;
}

// Turns the guest into a full account: asking sends the link, callbackFor() gives the address that
// link ends on, and opening it finishes the sign-in. The wait stays outside a lambda because this
// helper returns nothing.
void TestAccount::signInByLink(AccountStore &store, const QString &email)
{
    QCoro::waitFor(store.signInWithEmail(email));
    QCoro::waitFor(store.handleOpenURL(m_backend->callbackFor(email)));
    QTRY_VERIFY(store.isSignedIn());
}

// Puts a new store on the fixture's keychain, settings and network. The new store is built before
// the assignment destroys the old one, so a test that plays a restart resets m_store first;
// otherwise two stores would share the keychain for a moment. A reference from an earlier call is
// dead after this one.
AccountStore &TestAccount::makeStore(const CloudConfig &config)
{
    m_store = std::make_unique<AccountStore>(config, QStringLiteral("direct"), QStringLiteral("1.4"), *m_keychain,
                                             *m_settings, *m_network);
    // The backend's certificate is not one the system knows, so requests would fail in the TLS
    // handshake without its authority.
    m_store->client().setTrustedCertificates(m_backend->caCertificates());
    // A set name keeps the registration the same on every machine;
    // firstStartGivesGuestAndRegistersDevice() compares the whole object, with this name, the
    // channel and the version above.
    m_store->setHostNameSource([] { return QStringLiteral("studio-desk"); });
    return *m_store;
}

AccountStore &TestAccount::makeStore()
{
    return makeStore(CloudConfig(m_backend->baseURL(), FakeBackend::publishableKey));
}

AccountStore &TestAccount::startedGuest()
{
    AccountStore &store = makeStore();
    store.start();
    [&] { QTRY_COMPARE(store.phase(), Phase::signedIn); }();
    [&] { QTRY_COMPARE(m_backend->procedureCalls(QStringLiteral("register_device")).size(), 1); }();
    return store;
}

// Anonymous sign-ins must be off before start(), since that is when the store asks for a guest
// session. The refusal takes the phase from restoring to signedOut, which is the state this waits
// for.
AccountStore &TestAccount::signedOutWithBrowser(const Clock *clock)
{
    m_backend->setAnonymousSignInsEnabled(false);
    AccountStore &store = makeStore();
    store.setClock(clock);
    useBrowser(store);
    store.start();
    [&] { QTRY_COMPARE(store.phase(), Phase::signedOut); }();
    return store;
}

// An item that isn't JSON comes back as an empty object and not as nothing, so has_value() tells
// that something is stored, not that it can be read.
std::optional<QJsonObject> TestAccount::storedSession() const
{
    const auto item = m_keychain->item(QStringLiteral("app.velmo.session"), BackendAuth::storageKey);
    if (!item)
        return std::nullopt;
    return QJsonDocument::fromJson(item->data).object();
}

// Emptying the list first makes m_browser.first() the first page of the store at hand. The lambda
// answers true, which tells the store that the page was opened; appleSignInUnavailable() shows
// what follows on false.
void TestAccount::useBrowser(AccountStore &store)
{
    m_browser.clear();
    store.setBrowser([this](const QUrl &page) {
        m_browser.append(page);
        return true;
    });
}

QUrl TestAccount::follow(const QUrl &page)
{
    QUrl at = page;
    for (int hop = 0; hop < 5 && at.scheme() == QLatin1String("https"); ++hop) {
        QNetworkRequest request(at);
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
        QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
        tls.setCaCertificates(m_backend->caCertificates());
        request.setSslConfiguration(tls);
        QNetworkReply *reply = m_network->get(request);
        if (!QTest::qWaitFor([reply] { return reply->isFinished(); }, 10000))
            return {};
        at = QUrl::fromEncoded(reply->rawHeader("Location"), QUrl::StrictMode);
        reply->deleteLater();
    }
    return at;
}

// The ID from the keychain, or an empty string when nothing is stored. Tests compare two readings
// of it to tell whether an account was kept or replaced, so one that expects a new user also
// checks that the ID isn't empty or that the store has a guest.
QString TestAccount::userID() const
{
    const auto session = storedSession();
    return session ? session->value(QLatin1String("user")).toObject().value(QLatin1String("id")).toString() : QString();
}

// sync() first, because settings are held in memory for a while and the file could lack what was
// just set. Tests search this text to see that no token was written beside the keychain.
QByteArray TestAccount::settingsText() const
{
    m_settings->sync();
    QFile file(m_dir->filePath(QStringLiteral("settings.ini")));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

// A store is made only for a configuration it accepts. The first bundle has the key but a plain
// http address and yields none; with the backend's own address in its place the same bundle yields
// one. Making a store sends nothing and leaves it in the restoring phase until start().
void TestAccount::cloudFeaturesOffWithoutConfiguration()
{
    BundleInfo bundle;
    bundle.setValue(BundleInfo::supabaseURLKey, QStringLiteral("http://127.0.0.1:9"));
    bundle.setValue(BundleInfo::supabasePublishableKeyKey, FakeBackend::publishableKey);
    QVERIFY(!AccountStore::create(bundle, *m_keychain, *m_settings, *m_network));

    bundle.setValue(BundleInfo::supabaseURLKey, m_backend->baseURL().toString());
    bundle.setValue(BundleInfo::storeKey, QStringLiteral("appstore"));
    bundle.setValue(BundleInfo::shortVersionKey, QStringLiteral("2.1"));
    const auto store = AccountStore::create(bundle, *m_keychain, *m_settings, *m_network);
    QVERIFY(store);
    // The bundle's word for the store is translated for the backend: "appstore" is sent as "mas".
    QCOMPARE(store->channel(), QStringLiteral("mas"));
    QCOMPARE(store->appVersion(), QStringLiteral("2.1"));
    QCOMPARE(store->phase(), Phase::restoring);
    QVERIFY(m_backend->requests().isEmpty());
}

// Nothing in the keychain and nothing in the settings: the store asks for an anonymous session,
// makes an ID for the installation, keeps it in the settings and registers the device under it.
void TestAccount::firstStartGivesGuestAndRegistersDevice()
{
    AccountStore &store = makeStore();
    store.start();
    // The second start() must do nothing while the first is at work, or the backend would gain two
    // guests; the count of one sign-up below is the check.
    store.start();
    QTRY_COMPARE(store.phase(), Phase::signedIn);
    QVERIFY(store.isGuest());
    QVERIFY(!store.isSignedIn());
    QCOMPARE(store.email(), std::nullopt);
    QCOMPARE(m_backend->requests("POST", QStringLiteral("/auth/v1/signup")).size(), 1);

    QTRY_COMPARE(m_backend->procedureCalls(QStringLiteral("register_device")).size(), 1);
    const QJsonObject registration = m_backend->procedureCalls(QStringLiteral("register_device")).first();
    const QString installID = m_settings->value(Settings::installIDKey).toString();
    // The ID the store made: 32 lowercase hexadecimal digits without dashes. One that is already
    // in the settings is taken as it stands, as eventsQueueAndPayloads() shows.
    QVERIFY(QRegularExpression(QStringLiteral("^[0-9a-f]{32}$")).match(installID).hasMatch());
    // Comparing whole objects means that a field added to or dropped from the registration fails
    // here.
    QCOMPARE(registration, (QJsonObject{{QStringLiteral("p_install_id"), installID},
                                        {QStringLiteral("p_name"), QStringLiteral("studio-desk")},
                                        {QStringLiteral("p_channel"), QStringLiteral("direct")},
                                        {QStringLiteral("p_app_version"), QStringLiteral("1.4")}}));
    // The procedure call carries the guest's access token and the key.
    const RecordedRequest call = m_backend->requests("POST", QStringLiteral("/rest/v1/rpc/register_device")).first();
    const QJsonObject session = storedSession().value();
    QCOMPARE(call.header("Authorization"), "Bearer " + session.value(QLatin1String("access_token")).toString().toLatin1());
    QCOMPARE(call.header("apikey"), FakeBackend::publishableKey.toLatin1());
    QVERIFY(session.value(QLatin1String("user")).toObject().value(QLatin1String("is_anonymous")).toBool());
    // The refresh token belongs in the keychain alone, so the settings file must not hold it in
    // plain text.
    QVERIFY(!settingsText().contains(session.value(QLatin1String("refresh_token")).toString().toLatin1()));
}

// Dropping the store and making another on the same keychain plays quitting and starting again.
// The sign-up count stays at one and the user ID is unchanged, so the second start used the stored
// session and didn't ask for a new guest.
void TestAccount::restartRestoresStoredSession()
{
    startedGuest();
    const QString userID = storedSession()->value(QLatin1String("user")).toObject().value(QLatin1String("id")).toString();
    m_store.reset();

    AccountStore &restarted = makeStore();
    restarted.start();
    QTRY_COMPARE(restarted.phase(), Phase::signedIn);
    QVERIFY(restarted.isGuest());
    QCOMPARE(m_backend->requests("POST", QStringLiteral("/auth/v1/signup")).size(), 1);
    QCOMPARE(storedSession()->value(QLatin1String("user")).toObject().value(QLatin1String("id")).toString(), userID);
    // Every start registers the installation again, with the same identity.
    QTRY_COMPARE(m_backend->procedureCalls(QStringLiteral("register_device")).size(), 2);
    const auto calls = m_backend->procedureCalls(QStringLiteral("register_device"));
    QCOMPARE(calls[0].value(QLatin1String("p_install_id")), calls[1].value(QLatin1String("p_install_id")));
}

// A session of 20 seconds is stored, then read by a second start. The store shows it as signed in
// straight away, renews it once and registers with the new token: one sign-up, one token request
// and two registrations in all.
void TestAccount::expiringStoredSessionWaitsForRefresh()
{
    m_backend->setSessionLifetime(20);
    startedGuest();
    const QString oldAccess = storedSession()->value(QLatin1String("access_token")).toString();
    m_store.reset();
    // Back to an hour before the restart, so the renewed token isn't itself about to expire and in
    // need of yet another refresh.
    m_backend->setSessionLifetime(3600);

    AccountStore &restarted = makeStore();
    // The spy is set before start(), so a detour through signedOut while the refresh runs would be
    // counted as well.
    QSignalSpy phases(&restarted, &AccountStore::phaseChanged);
    restarted.start();
    // Less than 30 seconds left: shown signed in at once, and refreshed before it registers.
    QTRY_COMPARE(restarted.phase(), Phase::signedIn);
    QCOMPARE(phases.size(), 1); // restoring → signedIn
    QTRY_COMPARE(m_backend->procedureCalls(QStringLiteral("register_device")).size(), 2);
    QCOMPARE(m_backend->requests("POST", QStringLiteral("/auth/v1/signup")).size(), 1);
    QCOMPARE(m_backend->requests("POST", QStringLiteral("/auth/v1/token")).size(), 1);
    const QString newAccess = storedSession()->value(QLatin1String("access_token")).toString();
    QVERIFY(newAccess != oldAccess);
    QCOMPARE(m_backend->requests("POST", QStringLiteral("/rest/v1/rpc/register_device")).last().header("Authorization"),
             "Bearer " + newAccess.toLatin1());
}

void TestAccount::keptSessionStaysSignedInThroughAnOutageAtStart_data()
{
    QTest::addColumn<bool>("guest");
    QTest::newRow("signed-in account") << false;
    QTest::newRow("guest") << true;
}

// Signed in, quit, and started the next morning while the sign-in service is down: the account is
// the user's still, every call says the sign-in could not be renewed, and once the service is back
// the next call the user makes past the floor renews it.
void TestAccount::keptSessionStaysSignedInThroughAnOutageAtStart()
{
    // The guest row and the account row walk the same path and differ in the number of
    // registrations, which is one higher for the account throughout: it registered as a guest and
    // again when it became full.
    QFETCH(bool, guest);
    AccountStore &first = startedGuestOnSharedClock();
    if (!guest)
        signInByLink(first, QStringLiteral("nell@example.com"));
    const QString account = userID();
    const auto registered = [&] { return m_backend->procedureCalls(QStringLiteral("register_device")).size(); };
    QTRY_COMPARE(registered(), guest ? 1 : 2);
    QTRY_VERIFY(m_network->findChildren<QNetworkReply *>().isEmpty());
    m_store.reset();
    // Gives the task an answer to return, so that from here on ask() fails or succeeds by the
    // state of the session alone.
    m_backend->setAIResult(QStringLiteral("probe"), {});

    // Twelve hours are far beyond the hour a token lives, so the stored one can't be used when the
    // second store starts, and the outage set next keeps it from being renewed.
    m_clock->advance(12 * 3600);
    m_backend->setRefreshOutage(ScriptedAnswer::json(503, "upstream connect error"));
    const auto refreshes = [&] { return m_backend->requests("POST", QStringLiteral("/auth/v1/token")).size(); };
    const qsizetype before = refreshes();
    AccountStore &store = makeStore();
    store.setClock(m_clock.get());
    QSignalSpy phases(&store, &AccountStore::phaseChanged);
    store.start();
    // Waits for the first refresh of the new start to fail. That failure is the moment from which
    // the waits below are counted.
    QTRY_VERIFY(store.client().auth().refreshFailing());
    QCOMPARE(refreshes(), before + 1);
    QCOMPARE(phases.size(), 1);
    QCOMPARE(store.phase(), Phase::signedIn);
    QCOMPARE(store.isGuest(), guest);
    QCOMPARE(store.isSignedIn(), !guest);
    QCOMPARE(store.email(), guest ? std::nullopt : std::optional(QStringLiteral("nell@example.com")));
    QCOMPARE(store.lastError(), std::nullopt);

    // Two kinds of call with two waits. ask() goes through nobi(), as something the user does, and
    // may try a refresh again once the floor has passed since the last failure. tick() is a plain
    // procedure call, as background work makes it, and waits for the longer back-off.
    const auto ask = [&] {
        return QCoro::waitFor(store.nobi().run<Probe>(QStringLiteral("probe"), Probe{}, NobiClient::newIdempotencyKey()));
    };
    const auto tick = [&] { return bool(QCoro::waitFor(store.client().rpc(QStringLiteral("track_event"), {}))); };
    QCOMPARE(ask().error().sentence(), NobiError::renewalFailingSentence);
    QCOMPARE(refreshes(), before + 1); // the last failure is younger than the floor
    // What runs by itself keeps the back-off: 15 s, then 30 s, then 60 s.
    m_clock->advance(15);
    // With the first failure at 0 s, this call at 15 s is the second try and the one at 45 s the
    // third, which makes three more than before the start. The next step of the back-off would
    // come at 105 s.
    QVERIFY(!tick());
    m_clock->advance(30);
    QVERIFY(!tick());
    QCOMPARE(refreshes(), before + 3);
    QCOMPARE(registered(), guest ? 1 : 2); // registration waits for a renewed token

    m_backend->setRefreshOutage(std::nullopt);
    // Five seconds short of the floor, counted from the failure at 45 s. The service is up again,
    // yet ask() still gives the sentence without sending a refresh, since nothing has told the
    // store so.
    m_clock->advance(BackendAuth::userRefreshFloorMs / 1000 - 5);
    QCOMPARE(ask().error().sentence(), NobiError::renewalFailingSentence);
    m_clock->advance(5);
    QVERIFY(!tick()); // the next step is a minute after the last failure
    QCOMPARE(refreshes(), before + 3);
    // The floor has now passed, so the user's call renews the session while tick(), a line earlier
    // in the same second, still held back. It is the fourth token request since the restart.
    QVERIFY(ask());
    QCOMPARE(refreshes(), before + 4);
    QCOMPARE(userID(), account);
    QVERIFY(!store.client().auth().refreshFailing());
    // The registration put off at the start goes out by itself once the token is renewed.
    QTRY_COMPARE(registered(), guest ? 2 : 3);
    QVERIFY(tick());
    // One sign-up over the whole test: the outage didn't make the store give up the account for a
    // new guest.
    QCOMPARE(m_backend->requests("POST", QStringLiteral("/auth/v1/signup")).size(), 1);
}

// A guest who asks for a link keeps the account: the address is added to the guest's own user, so
// the ID stays the same and the anonymous mark goes. The test follows the whole path, from the
// request and the keychain to the events and a later refresh.
void TestAccount::guestSignsInByLinkEndToEnd()
{
    AccountStore &store = startedGuest();
    const QString guestID = storedSession()->value(QLatin1String("user")).toObject().value(QLatin1String("id")).toString();

    QCoro::waitFor(store.signInWithEmail(QStringLiteral("  Ada@Example.COM\n")));
    QCOMPARE(store.lastError(), std::nullopt);
    QVERIFY(!store.busy());
    // The guest can go on working while the link is out, so the phase stays signedIn and the
    // pending address is shown beside it. Without a session the same call moves to linkSent, as
    // signedOutUserSignsInByLink() shows.
    QCOMPARE(store.phase(), Phase::signedIn);
    QCOMPARE(store.guestLinkEmail(), QStringLiteral("ada@example.com"));
    QCOMPARE(store.linkEmail(), QStringLiteral("ada@example.com"));
    // The request is a PUT on the user and not a new sign-in, which is what keeps the ID.
    const RecordedRequest update = m_backend->requests("PUT", QStringLiteral("/auth/v1/user")).first();
    QCOMPARE(QJsonDocument::fromJson(update.body).object().value(QLatin1String("email")).toString(),
             QStringLiteral("ada@example.com"));
    QCOMPARE(update.queryValue(QStringLiteral("redirect_to")), QStringLiteral("velmo://auth-callback"));
    QTRY_COMPARE(m_backend->procedureCalls(QStringLiteral("track_event")).size(), 1);
    QCOMPARE(m_backend->procedureCalls(QStringLiteral("track_event")).first().value(QLatin1String("p_props")).toObject(),
             (QJsonObject{{QStringLiteral("method"), QStringLiteral("email")}}));

    const QUrl callback = m_backend->callbackFor(QStringLiteral("ada@example.com"));
    QVERIFY(callback.isValid());
    QCoro::waitFor(store.handleOpenURL(callback));
    QCOMPARE(store.lastError(), std::nullopt);
    QTRY_VERIFY(store.isSignedIn());
    QCOMPARE(store.email(), QStringLiteral("ada@example.com"));
    QCOMPARE(store.guestLinkEmail(), std::nullopt);
    const QJsonObject user = storedSession()->value(QLatin1String("user")).toObject();
    QCOMPARE(user.value(QLatin1String("id")).toString(), guestID);
    QVERIFY(!user.value(QLatin1String("is_anonymous")).toBool());
    // The verifier is spent with its link.
    QVERIFY(!m_keychain->item(QStringLiteral("app.velmo.session"), BackendAuth::codeVerifierKey));

    // Becoming a full account counts as a new state for the device, so it registers a second time,
    // and the completed sign-in is tracked after the event for asking.
    QTRY_COMPARE(m_backend->procedureCalls(QStringLiteral("register_device")).size(), 2);
    QTRY_COMPARE(m_backend->procedureCalls(QStringLiteral("track_event")).size(), 2);
    QCOMPARE(m_backend->procedureCalls(QStringLiteral("track_event")).last().value(QLatin1String("p_name")).toString(),
             QStringLiteral("signin_complete"));

    // A refresh of the same user replaces the stored tokens and registers nothing again.
    const QString oldRefresh = storedSession()->value(QLatin1String("refresh_token")).toString();
    // Refresh tokens change with each refresh here, so the keychain must take the new one at once;
    // a restart with the old one could be refused.
    const auto refreshed = QCoro::waitFor(store.client().auth().refreshSession());
    QVERIFY(refreshed);
    QCOMPARE(storedSession()->value(QLatin1String("refresh_token")).toString(), refreshed->refreshToken);
    QVERIFY(refreshed->refreshToken != oldRefresh);
    // Gives a registration that shouldn't happen the time to arrive. Checking the count straight
    // away would pass even if one were about to be sent.
    QTest::qWait(50);
    QCOMPARE(m_backend->procedureCalls(QStringLiteral("register_device")).size(), 2);
    QVERIFY(store.isSignedIn());
}

// The address already belongs to another account, so it can't be added to the guest's user. The
// store then asks for a plain sign-in link in the same call, without showing an error, and opening
// that link leads into the owner's account instead of the guest's.
void TestAccount::guestWithExistingAddressGetsSignInLink()
{
    const QString owner = m_backend->issueSessionFor(QStringLiteral("bea@example.com"))
                              .value(QLatin1String("user")).toObject().value(QLatin1String("id")).toString();
    AccountStore &store = startedGuest();

    QCoro::waitFor(store.signInWithEmail(QStringLiteral("bea@example.com")));
    QCOMPARE(store.lastError(), std::nullopt);
    QCOMPARE(store.guestLinkEmail(), QStringLiteral("bea@example.com"));
    QCOMPARE(store.phase(), Phase::signedIn);
    QVERIFY(store.isGuest());
    // The sign-in link went out once, after the change of address had been turned down.
    QCOMPARE(m_backend->requests("POST", QStringLiteral("/auth/v1/otp")).size(), 1);

    QCoro::waitFor(store.handleOpenURL(m_backend->callbackFor(QStringLiteral("bea@example.com"))));
    QTRY_VERIFY(store.isSignedIn());
    QCOMPARE(storedSession()->value(QLatin1String("user")).toObject().value(QLatin1String("id")).toString(), owner);
}

// With guest sessions switched off the store ends up signed out. A link is then a plain sign-in,
// which creates the user if there is none, and the phase says that it was sent.
void TestAccount::signedOutUserSignsInByLink()
{
    m_backend->setAnonymousSignInsEnabled(false);
    AccountStore &store = makeStore();
    // Listens before start(), so the warning can't be missed. The test waits for that line because
    // it is written after the reply, when the attempt is over.
    const MessageLog log;
    QTest::ignoreMessage(QtWarningMsg, "[Account] guest session unavailable: Anonymous sign-ins are disabled");
    store.start();
    QTRY_VERIFY(log.contains(QStringLiteral("guest session unavailable")));
    QCOMPARE(store.phase(), Phase::signedOut);
    QCOMPARE(m_backend->requests("POST", QStringLiteral("/auth/v1/signup")).size(), 1);

    QCoro::waitFor(store.signInWithEmail(QStringLiteral("cy@example.com")));
    QCOMPARE(store.phase(), Phase::linkSent);
    QCOMPARE(store.linkEmail(), QStringLiteral("cy@example.com"));
    const RecordedRequest otp = m_backend->requests("POST", QStringLiteral("/auth/v1/otp")).first();
    const QJsonObject body = QJsonDocument::fromJson(otp.body).object();
    // Asks the backend to make an account for an unknown address. Without it a first-time user
    // couldn't sign in by link.
    QCOMPARE(body.value(QLatin1String("create_user")), QJsonValue(true));
    QCOMPARE(body.value(QLatin1String("code_challenge_method")).toString(), QStringLiteral("s256"));
    QCOMPARE(otp.queryValue(QStringLiteral("redirect_to")), QStringLiteral("velmo://auth-callback"));

    QCoro::waitFor(store.handleOpenURL(m_backend->callbackFor(QStringLiteral("cy@example.com"))));
    QTRY_VERIFY(store.isSignedIn());
    QCOMPARE(store.email(), QStringLiteral("cy@example.com"));
    QTRY_COMPARE(m_backend->procedureCalls(QStringLiteral("register_device")).size(), 1);
    // No guest was ever signed in, so nothing turned full.
    QTest::qWait(50);
    QVERIFY(m_backend->procedureCalls(QStringLiteral("track_event")).isEmpty());

    // The link is spent: opening it again says so without touching the session.
    QCoro::waitFor(store.handleOpenURL(m_backend->callbackFor(QStringLiteral("cy@example.com"))));
    QCOMPARE(store.lastError(), AccountStore::usedLinkSentence);
    QVERIFY(store.isSignedIn());
}

void TestAccount::forgedCallbackIgnored_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("linkPending");
    QTest::addColumn<QString>("sentence"); // empty: ignored without a word

    const QString noCode = QStringLiteral("This link carries no sign-in code.");
    const QString notHere = QStringLiteral("This sign-in link was not asked for on this computer. Ask for a new one here.");
    QTest::newRow("another host") << QStringLiteral("otherHost") << true << QString();
    QTest::newRow("https address") << QStringLiteral("https") << true << QString();
    QTest::newRow("tokens in the fragment") << QStringLiteral("fragmentTokens") << false << noCode;
    QTest::newRow("tokens in the fragment while a link is pending") << QStringLiteral("fragmentTokens") << true << noCode;
    QTest::newRow("code of a sign-in not started here") << QStringLiteral("foreignCode") << false << notHere;
    QTest::newRow("foreign code while a link is pending")
        << QStringLiteral("foreignCode") << true << AccountStore::supersededLinkSentence;
}

// Opens addresses that the store must not act on and checks that the guest, its stored tokens and
// its phase are as before. Those the store doesn't take for its callback are passed over without a
// word; those that look like one get a sentence.
void TestAccount::forgedCallbackIgnored()
{
    QFETCH(QString, kind);
    QFETCH(bool, linkPending);
    QFETCH(QString, sentence);

    AccountStore &store = startedGuest();
    const QJsonObject guestSession = storedSession().value();
    if (linkPending)
        QCoro::waitFor(store.signInWithEmail(QStringLiteral("me@example.com")));

    // Both are real to the backend: a code it issued for a sign-in begun elsewhere, and a live
    // session of another user. Taking either would work if the store allowed it, so a pass shows
    // the store's own check and not a backend that knew nothing of them.
    const QString foreign = m_backend->foreignCode(QStringLiteral("attacker@example.com"));
    const QJsonObject attacker = m_backend->issueSessionFor(QStringLiteral("attacker@example.com"));
    QUrl url;
    // The right scheme with another host; the next case is the right host under https. Scheme and
    // host must both match before an address is read as a callback.
    if (kind == QLatin1String("otherHost"))
        url = QUrl(QStringLiteral("velmo://evil?code=") + foreign);
    else if (kind == QLatin1String("https"))
        url = QUrl(QStringLiteral("https://auth-callback?code=") + foreign);
    else if (kind == QLatin1String("fragmentTokens"))
        url = QUrl(QStringLiteral("velmo://auth-callback#access_token=%1&refresh_token=%2&expires_in=3600&token_type=bearer")
                       .arg(attacker.value(QLatin1String("access_token")).toString(),
                            attacker.value(QLatin1String("refresh_token")).toString()));
    else
        url = QUrl(QStringLiteral("velmo://auth-callback?code=") + foreign);

    QSignalSpy busy(&store, &AccountStore::busyChanged);
    const qsizetype tokenRequests = m_backend->requests("POST", QStringLiteral("/auth/v1/token")).size();
    QCoro::waitFor(store.handleOpenURL(url));
    QTest::qWait(20);

    QCOMPARE(store.lastError().value_or(QString()), sentence);
    // Busy changes exactly when there is something to say: an address passed over must not even
    // make the window flicker.
    QCOMPARE(busy.isEmpty(), sentence.isEmpty());
    QCOMPARE(store.phase(), Phase::signedIn);
    QVERIFY(store.isGuest());
    // Comparing the whole stored object also catches a refresh or a swapped token that would leave
    // the user the same.
    QCOMPARE(storedSession().value(), guestSession);
    // Only a foreign code with a pending link of our own reaches the backend, which refuses it.
    const qsizetype expectedRequests = kind == QLatin1String("foreignCode") && linkPending ? 1 : 0;
    QCOMPARE(m_backend->requests("POST", QStringLiteral("/auth/v1/token")).size() - tokenRequests, expectedRequests);
}

// A sign-out asks the backend for the global scope, which ends the account's sessions on other
// computers too, then clears the local one and goes on to a fresh guest.
void TestAccount::signOutEndsSessionEverywhere()
{
    AccountStore &store = startedGuest();
    QCoro::waitFor(store.signInWithEmail(QStringLiteral("dee@example.com")));
    QCoro::waitFor(store.handleOpenURL(m_backend->callbackFor(QStringLiteral("dee@example.com"))));
    QTRY_VERIFY(store.isSignedIn());
    const QString userID = storedSession()->value(QLatin1String("user")).toObject().value(QLatin1String("id")).toString();

    // What the account looked like when it fell to signed out, before the new guest came.
    bool sessionKeptWhenSignedOut = true;
    std::optional<QString> emailWhenSignedOut;
    connect(&store, &AccountStore::phaseChanged, this, [&] {
        if (store.phase() == Phase::signedOut) {
            // Read inside the signal, because a moment later the new guest's session takes the
            // place of the old one. The item must be gone by the time the phase is announced.
            sessionKeptWhenSignedOut = storedSession().has_value();
            emailWhenSignedOut = store.email();
        }
    });
    QCoro::waitFor(store.signOut());
    QCOMPARE(store.lastError(), std::nullopt);
    QCOMPARE(m_backend->requests("POST", QStringLiteral("/auth/v1/logout")).first().queryValue(QStringLiteral("scope")),
             QStringLiteral("global"));
    QCOMPARE(m_backend->liveRefreshTokens(userID), 0);
    QTRY_VERIFY(!sessionKeptWhenSignedOut);
    QCOMPARE(emailWhenSignedOut, std::nullopt);

    // A fresh guest session follows at once.
    QTRY_COMPARE(m_backend->requests("POST", QStringLiteral("/auth/v1/signup")).size(), 2);
    QTRY_COMPARE(store.phase(), Phase::signedIn);
    QVERIFY(store.isGuest());
    QCOMPARE(store.email(), std::nullopt);
    // A new user and not the old one again: the guest doesn't inherit the account that signed out.
    QVERIFY(storedSession()->value(QLatin1String("user")).toObject().value(QLatin1String("id")).toString() != userID);
}

void TestAccount::signOutEndsLocalSessionWhateverTheAnswer_data()
{
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QString>("sentence"); // empty: none

    QTest::addColumn<int>("logouts");

    // Only an answer that the session or its user is gone means the backend ended it already; a
    // token it turned down is refreshed and the sign-out asked once more.
    const QString unconfirmed = AccountStore::unconfirmedSignOutSentence;
    QTest::newRow("403, ended by a sign-out elsewhere") << QStringLiteral("endedElsewhere") << QString() << 1;
    QTest::newRow("403, user deleted") << QStringLiteral("userGone") << QString() << 1;
    QTest::newRow("403 bad_jwt, then with a fresh token") << QStringLiteral("403") << QString() << 2;
    QTest::newRow("403 bad_jwt while refreshes fail") << QStringLiteral("outage") << unconfirmed << 1;
    QTest::newRow("401, then with a fresh token") << QStringLiteral("401") << QString() << 2;
    QTest::newRow("404 without a code") << QStringLiteral("404") << unconfirmed << 1;
    QTest::newRow("500") << QStringLiteral("500") << unconfirmed << 1;
    QTest::newRow("429") << QStringLiteral("429") << unconfirmed << 1;
}

// Whatever the backend answers, the user is signed out here and a guest follows. The sentence only
// tells whether the backend is known to have ended the session. The logout count shows whether the
// store asked a second time with a renewed token.
void TestAccount::signOutEndsLocalSessionWhateverTheAnswer()
{
    QFETCH(QString, answer);
    QFETCH(QString, sentence);
    QFETCH(int, logouts);

    AccountStore &store = startedGuestOnSharedClock();
    signInByLink(store, QStringLiteral("ann@example.com"));
    const QString account = userID();
    const QString logout = QStringLiteral("/auth/v1/logout");
    // Ended or forgotten beforehand, so the logout is refused for a reason that means its aim is
    // already reached: no sentence and no second try.
    if (answer == QLatin1String("endedElsewhere")) {
        m_backend->endSessionsOf(account);
    } else if (answer == QLatin1String("userGone")) {
        m_backend->forgetUser(account);
    } else if (answer == QLatin1String("outage")) {
        // The token has expired and the sign-in service is down: the backend ends nothing.
        m_clock->advance(2 * 3600);
        m_backend->setRefreshOutage(ScriptedAnswer::json(503, "upstream connect error"));
    } else if (answer == QLatin1String("403"))
        m_backend->failNext("POST", logout, FakeBackend::authError(403, QStringLiteral("bad_jwt"), QStringLiteral("invalid JWT")));
    else if (answer == QLatin1String("429"))
        m_backend->failNext("POST", logout, FakeBackend::rateLimited());
    else
        m_backend->failNext("POST", logout,
                            FakeBackend::authError(answer.toInt(), QStringLiteral("unexpected_failure"), QStringLiteral("Database error")));

    if (!sentence.isEmpty())
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^\\[Account\\] sign-out not confirmed")));
    QCoro::waitFor(store.signOut());
    QCOMPARE(store.lastError().value_or(QString()), sentence);
    QCOMPARE(m_backend->requests("POST", logout).size(), logouts);
    QVERIFY(!store.busy());
    // Either nothing is stored yet or the new guest is; both differ from the account, so this
    // holds at whichever moment it is read.
    QVERIFY(userID() != account);
    // Where the store says nothing went wrong, the backend must have no live token left. In the
    // unconfirmed rows that can't be expected.
    if (sentence.isEmpty())
        QCOMPARE(m_backend->liveRefreshTokens(account), 0);
    m_backend->setRefreshOutage(std::nullopt);
    QTRY_VERIFY(store.isGuest());
    QVERIFY(!userID().isEmpty());
}

// A refresh and a sign-out overlap, and the refresh is answered last. Its session must not be
// stored, or the user would be signed in again right after signing out.
void TestAccount::refreshCrossingSignOutIsDropped()
{
    AccountStore &store = startedGuest();
    // The refresh answers late, with a session of the account that is signing out.
    const QJsonObject late = m_backend->issueSessionFor(QStringLiteral("gil@example.com"));
    // The late answer is a valid session of its own user, so if the store took it, its access
    // token would turn up in the keychain and fail the last check. The 300 ms give the sign-out
    // time to finish first.
    ScriptedAnswer slow = ScriptedAnswer::json(200, QJsonDocument(late).toJson(QJsonDocument::Compact));
    slow.delayMs = 300;
    m_backend->failNext("POST", QStringLiteral("/auth/v1/token"), slow);

    // Not waited for here: the request is on its way when the sign-out begins, and its task is
    // collected afterwards.
    auto refresh = store.client().auth().refreshSession();
    QCoro::waitFor(store.signOut());
    const auto refreshed = QCoro::waitFor(std::move(refresh));
    QVERIFY(!refreshed);
    QTRY_COMPARE(store.phase(), Phase::signedIn);
    QVERIFY(store.isGuest());
    QVERIFY(storedSession()->value(QLatin1String("access_token")) != late.value(QLatin1String("access_token")));
}

// What a failed refresh means depends on the status and the code together. A 400 with one of these
// codes says the session can't be renewed again, so it ends. A rate limit, a server error or a 403
// says nothing final about the session, so it's kept for the next try.
void TestAccount::failedRefreshKeepsOrEndsSession_data()
{
    QTest::addColumn<ScriptedAnswer>("answer");
    QTest::addColumn<bool>("ends");

    const auto refusal = [](const char *code) {
        return FakeBackend::authError(400, QString::fromLatin1(code), QStringLiteral("Invalid Refresh Token"));
    };
    QTest::newRow("429 rate limit") << FakeBackend::rateLimited() << false;
    QTest::newRow("503") << ScriptedAnswer::json(503, "upstream connect error") << false;
    QTest::newRow("500 with a code") << FakeBackend::authError(500, QStringLiteral("unexpected_failure"), QStringLiteral("x")) << false;
    QTest::newRow("refresh token not found") << refusal("refresh_token_not_found") << true;
    QTest::newRow("refresh token already used") << refusal("refresh_token_already_used") << true;
    QTest::newRow("session not found") << refusal("session_not_found") << true;
    QTest::newRow("session expired") << refusal("session_expired") << true;
    QTest::newRow("refresh token not valid") << refusal("validation_failed") << true;
    QTest::newRow("user banned") << refusal("user_banned") << true;
    QTest::newRow("403 with a code of its own") << FakeBackend::authError(403, QStringLiteral("bad_jwt"), QStringLiteral("x")) << false;
}

void TestAccount::failedRefreshKeepsOrEndsSession()
{
    QFETCH(ScriptedAnswer, answer);
    QFETCH(bool, ends);

    AccountStore &store = startedGuest();
    const QJsonObject session = storedSession().value();
    const QString guest = userID();
    // One scripted answer for one request: the next refresh gets the backend's normal reply, which
    // the end of the test relies on.
    m_backend->failNext("POST", QStringLiteral("/auth/v1/token"), answer);
    if (ends)
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("the backend refused the session")));
    QVERIFY(!QCoro::waitFor(store.client().auth().refreshSession()));

    if (ends) {
        // The second sign-up is the new guest that follows by itself when the session is given up.
        QTRY_COMPARE(m_backend->requests("POST", QStringLiteral("/auth/v1/signup")).size(), 2);
        QTRY_VERIFY(store.isGuest());
        QVERIFY(userID() != guest);
        return;
    }
    QCOMPARE(store.phase(), Phase::signedIn);
    QCOMPARE(storedSession().value(), session);
    // The token still works: a call carries it without another refresh first.
    QVERIFY(QCoro::waitFor(store.client().rpc(QStringLiteral("track_event"), {})));
    // Still the one failed request. The token has most of its hour left, so the failure of an
    // early refresh doesn't keep calls from using it.
    QCOMPARE(m_backend->requests("POST", QStringLiteral("/auth/v1/token")).size(), 1);
    QCOMPARE(m_backend->requests("POST", QStringLiteral("/rest/v1/rpc/track_event")).last().header("Authorization"),
             "Bearer " + session.value(QLatin1String("access_token")).toString().toLatin1());
    // The next try brings a new session.
    QVERIFY(QCoro::waitFor(store.client().auth().refreshSession()));
    QCOMPARE(userID(), guest);
}

// Calls made during an outage must not each cost a refresh. One is tried per waiting period, the
// wait doubles after a failure, and the session is kept until the service is back.
void TestAccount::refreshOutageCostsOneRefreshPerRetry()
{
    AccountStore &store = startedGuestOnSharedClock();
    ManualClock &clock = *m_clock;
    const QString guest = userID();
    // Past expiry on both clocks, and the token endpoint down for three tries.
    clock.advance(2 * 3600);
    // Three scripted failures, one for each try below; the fourth try gets a normal answer.
    for (int i = 0; i < 3; ++i)
        m_backend->failNext("POST", QStringLiteral("/auth/v1/token"), ScriptedAnswer::json(503, "upstream connect error"));
    const auto refreshes = [&] { return m_backend->requests("POST", QStringLiteral("/auth/v1/token")).size(); };
    const auto calls = [&](int n) {
        for (int i = 0; i < n; ++i)
            QVERIFY(!QCoro::waitFor(store.client().rpc(QStringLiteral("track_event"), {})));
    };

    // Counted from the first failure with a retry time of 15 s: five calls at 0 s cost one
    // refresh, five at 14 s none, five at 15 s the second, and five at 45 s the third. The next is
    // due 60 s later and succeeds.
    calls(5);
    QCOMPARE(refreshes(), 1);
    clock.advance(BackendAuth::refreshRetryMs / 1000 - 1);
    calls(5);
    QCOMPARE(refreshes(), 1);
    clock.advance(1);
    calls(5);
    QCOMPARE(refreshes(), 2);
    clock.advance(2 * BackendAuth::refreshRetryMs / 1000); // the wait doubles
    calls(5);
    QCOMPARE(refreshes(), 3);
    // Each call went out once, and the session was kept throughout.
    QCOMPARE(m_backend->requests("POST", QStringLiteral("/rest/v1/rpc/track_event")).size(), 20);
    QCOMPARE(userID(), guest);
    QCOMPARE(store.phase(), Phase::signedIn);

    // The service is back: the next retry brings a new session and the call goes through.
    clock.advance(4 * BackendAuth::refreshRetryMs / 1000);
    QVERIFY(QCoro::waitFor(store.client().rpc(QStringLiteral("track_event"), {})));
    QCOMPARE(refreshes(), 4);
    QCOMPARE(userID(), guest);
}

// Six calls that take their time hold every connection the network access opens to the host; a
// refresh made meanwhile reaches the backend before any of them is answered, and a seventh call
// waits for one of them.
void TestAccount::aRefreshNeverWaitsBehindCalls()
{
    AccountStore &store = startedGuest();
    // Waits for the start's own replies, so that the connections counted below are taken by the
    // slow calls alone.
    QTRY_VERIFY(m_network->findChildren<QNetworkReply *>().isEmpty());
    const QString slowPath = QStringLiteral("/functions/v1/slow");
    for (int i = 0; i < 7; ++i) {
        ScriptedAnswer slow = ScriptedAnswer::json(200, "{}");
        slow.delayMs = 1500;
        // Seven scripted answers for seven calls: the seventh waits its turn on the client's side,
        // so it too must find a slow answer ready.
        m_backend->failNext("POST", slowPath, slow);
    }
    std::vector<QCoro::Task<Expected<QByteArray, BackendError>>> calls;
    // The timeout has to cover a full wait for a connection and then the call itself: the seventh
    // is answered after about 1.5 s + 1.5 s, well within the 10 s.
    for (int i = 0; i < 7; ++i)
        calls.push_back(store.client().invoke(QStringLiteral("slow"), {}, 10000));
    // The backend has as many calls as there are connections for them and the rest is held back,
    // which proves the connections full before the refresh is made.
    QTRY_COMPARE(m_backend->requests("POST", slowPath).size(), BackendTransport::callConnections);
    auto refresh = store.client().auth().refreshSession();
    // The refresh has arrived while no slow call is answered yet, so it didn't queue behind them.
    // If calls and refreshes shared their connections, it would get there only after the first
    // answer.
    QTRY_COMPARE(m_backend->requests("POST", QStringLiteral("/auth/v1/token")).size(), 1);
    QVERIFY(std::none_of(calls.begin(), calls.end(), [](const auto &call) { return call.isReady(); }));
    QVERIFY(QCoro::waitFor(std::move(refresh)));
    for (auto &call : calls)
        QVERIFY(QCoro::waitFor(std::move(call)));
    QCOMPARE(m_backend->requests("POST", slowPath).size(), 7);
}

// If expiry were taken from the backend's absolute time, every new token would look expired here
// and each refresh would call for the next. Counting the lifetime from this computer's clock gives
// the token its full hour.
void TestAccount::clockAheadByAnHourRefreshesNoLoop()
{
    // This computer's clock runs an hour ahead of the backend's: every "expires_at" the backend
    // sends is already past here.
    ManualClock ahead(QDateTime::currentDateTimeUtc().addSecs(3600));
    AccountStore &store = makeStore();
    store.setClock(&ahead);
    store.start();
    QTRY_COMPARE(store.phase(), Phase::signedIn);
    QVERIFY(QCoro::waitFor(store.client().auth().refreshSession()));
    // A second and a half of real time for a loop to show itself, since it would add request upon
    // request. The limit of two leaves room for the refresh asked for above and one more.
    QTest::qWait(1500);
    QVERIFY(m_backend->requests("POST", QStringLiteral("/auth/v1/token")).size() <= 2);
    // A call carries the token as it is.
    QVERIFY(QCoro::waitFor(store.client().rpc(QStringLiteral("track_event"), {})));
    QVERIFY(m_backend->requests("POST", QStringLiteral("/auth/v1/token")).size() <= 2);
    QCOMPARE(m_backend->requests("POST", QStringLiteral("/rest/v1/rpc/track_event")).size(), 1);
}

// Each row names the path, the refusal and how many refreshes it should cause. A refusal that says
// the token expired is worth one refresh and one repeat; others are the call's own error, even
// when their code is one that would end a session if it came from the sign-in service.
void TestAccount::callRefusedAfterGoodRefreshKeepsSession_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<ScriptedAnswer>("refusal"); // answered twice in a row
    QTest::addColumn<int>("refreshes");

    // A fresh token refused by a function or the database: that call's error, sent once, unless the
    // answer says the token has expired.
    const QString rpc = QStringLiteral("/rest/v1/rpc/probe");
    const QString webhook = QStringLiteral("/functions/v1/asc-webhook");
    QTest::newRow("database: JWT issued at future")
        << rpc << ScriptedAnswer::json(401, R"({"code":"PGRST303","message":"JWT issued at future"})") << 0;
    QTest::newRow("database: JWT expired")
        << rpc << ScriptedAnswer::json(401, R"({"code":"PGRST301","message":"JWT expired"})") << 1;
    QTest::newRow("database: 403") << rpc << ScriptedAnswer::json(403, R"({"code":"42501","message":"permission denied"})") << 0;
    QTest::newRow("function: 403 with an authentication code")
        << webhook << FakeBackend::authError(403, QStringLiteral("session_not_found"), QStringLiteral("x")) << 0;
    // An empty answer isn't sent: the test reads it as a mark to switch on the backend's own token
    // check for functions instead.
    QTest::newRow("function: the gateway's JWT check") << webhook << ScriptedAnswer() << 0;
    QTest::newRow("function: token expired") << webhook << FakeBackend::aiError(401, QStringLiteral("unauthorized"), QStringLiteral("JWT expired")) << 1;
}

// Refused calls must not touch the account, however often they are refused: the user stays signed
// in, sees no error and no new guest is made.
void TestAccount::callRefusedAfterGoodRefreshKeepsSession()
{
    QFETCH(QString, path);
    QFETCH(ScriptedAnswer, refusal);
    QFETCH(int, refreshes);

    AccountStore &store = startedGuest();
    signInByLink(store, QStringLiteral("lou@example.com"));
    const QString account = userID();
    const qsizetype tokenRequests = m_backend->requests("POST", QStringLiteral("/auth/v1/token")).size();
    if (refusal.body.isEmpty()) {
        m_backend->setFunctionsJWTCheck(true);
    } else {
        // Scripted twice so that the repeat after a refresh is refused as well. In the rows
        // without a refresh the second one is left over.
        m_backend->failNext("POST", path, refusal);
        m_backend->failNext("POST", path, refusal);
    }

    // Sections are counted from the empty one before the first slash: "/functions/v1/asc-webhook"
    // has "asc-webhook" at 3 and "/rest/v1/rpc/probe" has "probe" at 4, which are the names the
    // client takes.
    const auto sent = path.startsWith(QLatin1String("/functions/"))
                          ? QCoro::waitFor(store.client().invoke(path.section(u'/', 3), {}, 5000))
                          : QCoro::waitFor(store.client().rpc(path.section(u'/', 4), {}));
    QVERIFY(!sent);
    QCOMPARE(sent.error().kind, BackendError::Kind::http);
    QCOMPARE(m_backend->requests("POST", QStringLiteral("/auth/v1/token")).size() - tokenRequests, refreshes);
    // One send, and one more if there was a refresh: 1 in the rows with 0 refreshes, 2 in those
    // with 1.
    QCOMPARE(m_backend->requests("POST", path).size(), 1 + refreshes);
    QTest::qWait(20);
    QVERIFY(store.isSignedIn());
    QCOMPARE(userID(), account);
    QCOMPARE(store.lastError(), std::nullopt);
    QCOMPARE(m_backend->requests("POST", QStringLiteral("/auth/v1/signup")).size(), 1);
}

void TestAccount::callNearExpiryRefreshesFirst_data()
{
    QTest::addColumn<int>("sleptSeconds"); // after the session began, as a suspended computer wakes

    QTest::newRow("30 s before expiry") << 3600 - 30;
    QTest::newRow("long past expiry") << 5 * 3600;
}

// A call made close to expiry, or long after it, renews the token before it is sent. Sending first
// and repairing the refusal would also work in the end, but it would cost a request that is bound
// to fail; the single call at the end shows that it wasn't made.
void TestAccount::callNearExpiryRefreshesFirst()
{
    QFETCH(int, sleptSeconds);

    AccountStore &store = startedGuestOnSharedClock();
    ManualClock &clock = *m_clock;
    const QString oldAccess = storedSession()->value(QLatin1String("access_token")).toString();

    clock.advance(sleptSeconds);
    QVERIFY(QCoro::waitFor(store.client().rpc(QStringLiteral("track_event"), {})));
    // A copy of the list, so the iterators into it stay good while the checks below are made.
    const QList<RecordedRequest> sent = m_backend->requests();
    const auto refresh = std::find_if(sent.begin(), sent.end(), [](const RecordedRequest &r) {
        return r.path == QLatin1String("/auth/v1/token");
    });
    QVERIFY(refresh != sent.end());
    QCOMPARE(sent.last().path, QStringLiteral("/rest/v1/rpc/track_event"));
    // The refresh stands before the last request, which is the call itself. The order matters as
    // much as the fact that both were sent.
    QVERIFY(refresh < sent.end() - 1);
    const QString newAccess = storedSession()->value(QLatin1String("access_token")).toString();
    QVERIFY(newAccess != oldAccess);
    QCOMPARE(sent.last().header("Authorization"), "Bearer " + newAccess.toLatin1());
    // Only the one call: nothing was sent with the old token and turned down.
    QCOMPARE(m_backend->requests("POST", QStringLiteral("/rest/v1/rpc/track_event")).size(), 1);
}

// Calls made while a refresh is on its way wait for it, and each goes out with the new token.
void TestAccount::callsWaitingOnOneRefreshKeepTheSession()
{
    // A guest whose token is two hours old by the time the two calls are made, so both find it
    // expired and only one of them may start the refresh.
    AccountStore &store = startedGuestOnSharedClock();
    const QString guest = userID();
    m_clock->advance(2 * 3600);
    QVERIFY(bothGoThrough(store, store));
    QVERIFY(QCoro::waitFor(store.client().rpc(QStringLiteral("track_event"), {})));

    // One refresh for three calls: the first started it, the second joined it and the third found
    // the new token in place. A refresh per call would spend the same refresh token twice.
    QCOMPARE(m_backend->requests("POST", QStringLiteral("/auth/v1/token")).size(), 1);
    const QByteArray bearer = "Bearer " + storedSession()->value(QLatin1String("access_token")).toString().toLatin1();
    const auto calls = m_backend->requests("POST", QStringLiteral("/rest/v1/rpc/track_event"));
    QCOMPARE(calls.size(), 3);
    for (const RecordedRequest &call : calls)
        QCOMPARE(call.header("Authorization"), bearer);
    QCOMPARE(userID(), guest);
    // Memory and keychain must hold the same refresh token, or the next start would go on from one
    // that is already used.
    QCOMPARE(store.client().auth().session()->refreshToken,
             storedSession()->value(QLatin1String("refresh_token")).toString());
}

void TestAccount::twoStartsOnOneKeychainKeepTheAccount_data()
{
    QTest::addColumn<int>("refreshesOfTheFirst");
    // Both refresh with the same token: the backend gives the later one the token it just issued.
    QTest::newRow("at the same time") << 0;
    QTest::newRow("one behind") << 1;
    // Older: the backend would take the second's token for a stolen one and end the session.
    QTest::newRow("two behind") << 2;
}

// Two starts of Velmo on one keychain (a second window): the one that refreshes later must not
// lose the account the other refreshed.
void TestAccount::twoStartsOnOneKeychainKeepTheAccount()
{
    // The number of times the first store renews the session while the second sits idle, and so
    // how many refresh tokens behind the second one's memory is when it wakes.
    QFETCH(int, refreshesOfTheFirst);
    AccountStore &first = startedGuestOnSharedClock();
    signInByLink(first, QStringLiteral("ada@example.com"));
    const QString ada = userID();
    // Each start registers the device once its session is there; then nothing is on its way.
    const auto registered = [&] { return m_backend->procedureCalls(QStringLiteral("register_device")).size(); };
    QTRY_COMPARE(registered(), 2);
    // Made by hand because makeStore() would replace the first store. It shares the keychain, the
    // settings and the network with it, as a second start of the application shares them on one
    // computer.
    AccountStore second(CloudConfig(m_backend->baseURL(), FakeBackend::publishableKey), QStringLiteral("direct"),
                        QStringLiteral("1.4"), *m_keychain, *m_settings, *m_network);
    second.client().setTrustedCertificates(m_backend->caCertificates());
    second.setClock(m_clock.get());
    second.start();
    QTRY_VERIFY(second.isSignedIn());
    // Three registrations: the first store as a guest and as a full account, then the second
    // store, which finds the account in the keychain.
    QTRY_COMPARE(registered(), 3);
    QTRY_VERIFY(m_network->findChildren<QNetworkReply *>().isEmpty());

    for (int i = 0; i < refreshesOfTheFirst; ++i) {
        // Two hours expire the token, so the call that follows makes the first store refresh. With
        // two rounds the second store misses two changes of the token.
        m_clock->advance(2 * 3600);
        QVERIFY(QCoro::waitFor(first.client().rpc(QStringLiteral("track_event"), {})));
    }
    // Without a round above, the token is still fresh. It must expire here so that both stores
    // need a refresh at the same moment.
    if (refreshesOfTheFirst == 0)
        m_clock->advance(2 * 3600);
    QVERIFY(bothGoThrough(first, second));
    // One more call from each, since whatever the stores did to each other's tokens in the
    // crossing would show up in the next use.
    QVERIFY(QCoro::waitFor(first.client().rpc(QStringLiteral("track_event"), {})));
    QVERIFY(QCoro::waitFor(second.client().rpc(QStringLiteral("track_event"), {})));
    QVERIFY(first.isSignedIn());
    QVERIFY(second.isSignedIn());
    QCOMPARE(second.email(), QStringLiteral("ada@example.com"));
    QCOMPARE(userID(), ada);
}

// The store believes its token is good and sends it; the backend calls it expired. The store then
// refreshes once and sends the same call again, and its caller sees a plain success.
void TestAccount::turnedDownTokenIsRefreshedAndSentAgain()
{
    // The backend's clock runs ahead of this computer's: by its count the token has expired.
    ManualClock &backendClock = sharedClock();
    // This start leaves the store off the manual clock on purpose: advancing the clock below ages
    // the token for the backend alone.
    AccountStore &store = startedGuest();
    backendClock.advance(2 * 3600);

    QVERIFY(QCoro::waitFor(store.client().rpc(QStringLiteral("track_event"), {})));
    QCOMPARE(m_backend->requests("POST", QStringLiteral("/auth/v1/token")).size(), 1);
    const auto calls = m_backend->requests("POST", QStringLiteral("/rest/v1/rpc/track_event"));
    // The refused call and its repeat. Checking the last one's token shows that the repeat didn't
    // go out with the old one.
    QCOMPARE(calls.size(), 2);
    QCOMPARE(calls.last().header("Authorization"),
             "Bearer " + storedSession()->value(QLatin1String("access_token")).toString().toLatin1());
    QVERIFY(store.isGuest());
}

// Linking an identity to the guest needs the guest's valid token, because the backend learns from
// it whom to link to. With an expired one the store must renew it first, as it does before a
// procedure call.
void TestAccount::idTokenLinkRefreshesFirst()
{
    AccountStore &store = startedGuestOnSharedClock();
    m_clock->advance(2 * 3600);

    // The backend has no Apple ID-token sign-in; what counts is the token the link carried.
    const auto linked = QCoro::waitFor(store.client().auth().linkIdentity(
        {QStringLiteral("apple"), QStringLiteral("id-token"), QStringLiteral("nonce")}));
    QVERIFY(!linked);
    QCOMPARE(linked.error().code, QStringLiteral("provider_disabled"));
    const auto grants = m_backend->requests("POST", QStringLiteral("/auth/v1/token"));
    // Both requests go to the same path and differ by grant type: first the refresh, then the link
    // with the ID token.
    QCOMPARE(grants.size(), 2);
    QCOMPARE(grants.first().queryValue(QStringLiteral("grant_type")), QStringLiteral("refresh_token"));
    QCOMPARE(grants.last().queryValue(QStringLiteral("grant_type")), QStringLiteral("id_token"));
    QCOMPARE(grants.last().header("Authorization"),
             "Bearer " + storedSession()->value(QLatin1String("access_token")).toString().toLatin1());
    QVERIFY(store.isGuest());
}

void TestAccount::refusedGuestGetsNewGuestAndSignsIn_data()
{
    QTest::addColumn<QString>("way");
    QTest::addColumn<QString>("cause");
    // Purged: the backend forgot its anonymous users (the token still parses). Restored: its
    // database came back from a backup and refuses the refresh token as not valid. Banned.
    QTest::newRow("e-mail link, purged") << QStringLiteral("email") << QStringLiteral("purged");
    QTest::newRow("e-mail link, restored") << QStringLiteral("email") << QStringLiteral("restored");
    QTest::newRow("e-mail link, banned") << QStringLiteral("email") << QStringLiteral("banned");
    QTest::newRow("Sign in with Apple, purged") << QStringLiteral("apple") << QStringLiteral("purged");
    QTest::newRow("Sign in with Apple, restored") << QStringLiteral("apple") << QStringLiteral("restored");
    QTest::newRow("restart, purged") << QStringLiteral("restart") << QStringLiteral("purged");
    QTest::newRow("restart, restored") << QStringLiteral("restart") << QStringLiteral("restored");
}

// The guest is gone for the backend, and the user finds out by trying to sign in or by starting
// again. The store must get past it without an error: the lost session is dropped, a new guest
// takes its place and the sign-in goes through.
void TestAccount::refusedGuestGetsNewGuestAndSignsIn()
{
    QFETCH(QString, way);
    QFETCH(QString, cause);

    // With linking allowed, a good guest would be sent to the page for linking. That the plain
    // sign-in page is opened instead shows that the store gave up the lost guest first.
    m_backend->setManualLinkingEnabled(true);
    AccountStore *store = &startedGuestOnSharedClock();
    useBrowser(*store);
    const QString lost = userID();
    if (cause == QLatin1String("purged"))
        m_backend->forgetUser(lost);
    else if (cause == QLatin1String("restored"))
        m_backend->disownTokensOf(lost);
    else
        m_backend->banUser(lost);
    // Announced before any request is made: Qt Test drops a warning only if it was told of it
    // beforehand.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("the backend refused the session")));

    if (way == QLatin1String("email")) {
        QCoro::waitFor(store->signInWithEmail(QStringLiteral("hal@example.com")));
        QCOMPARE(store->lastError(), std::nullopt);
        QCOMPARE(store->linkEmail(), QStringLiteral("hal@example.com"));
        // The link is a plain sign-in link, not the lost guest's e-mail change.
        QCOMPARE(m_backend->requests("POST", QStringLiteral("/auth/v1/otp")).size(), 1);
        QTRY_VERIFY(store->isGuest());
        // The new guest arrives while the link is out and must not clear the address shown as
        // waiting for it.
        QCOMPARE(store->linkEmail(), QStringLiteral("hal@example.com"));
        QCoro::waitFor(store->handleOpenURL(m_backend->callbackFor(QStringLiteral("hal@example.com"))));
        QTRY_VERIFY(store->isSignedIn());
        QCOMPARE(store->email(), QStringLiteral("hal@example.com"));
    } else if (way == QLatin1String("apple")) {
        QCoro::waitFor(store->signInWithApple());
        QCOMPARE(store->lastError(), std::nullopt);
        QCOMPARE(m_browser.size(), 1);
        QCOMPARE(m_browser.last().path(), QStringLiteral("/auth/v1/authorize"));
        QCoro::waitFor(store->handleOpenURL(follow(m_browser.last())));
        QCOMPARE(store->lastError(), std::nullopt);
        QTRY_VERIFY(store->isSignedIn());
    } else {
        // The next start, once the stored token has expired: its refresh is refused, and a new
        // guest registers (the lost one never does).
        m_store.reset();
        m_clock->advance(2 * 3600);
        store = &makeStore();
        store->setClock(m_clock.get());
        store->start();
        QTRY_COMPARE(m_backend->requests("POST", QStringLiteral("/auth/v1/signup")).size(), 2);
        QTRY_COMPARE(m_backend->procedureCalls(QStringLiteral("register_device")).size(), 2);
        QVERIFY(store->isGuest());
    }
    // Two sign-ups in each way: the guest that was lost and the one that came after it. A third
    // would mean that the store tried again too often.
    QCOMPARE(m_backend->requests("POST", QStringLiteral("/auth/v1/signup")).size(), 2);
    QVERIFY(userID() != lost);
}

void TestAccount::refusedAccountSignsOutToGuestWithSentence_data()
{
    QTest::addColumn<QString>("cause");
    QTest::newRow("signed out on another computer") << QStringLiteral("ended");
    QTest::newRow("deleted") << QStringLiteral("deleted");
    QTest::newRow("banned") << QStringLiteral("banned");
}

// The database checks a token's signature and expiry only: it takes the token of a session ended
// elsewhere, or of a deleted or banned user, until it expires. The next refresh finds the end.
void TestAccount::refusedAccountSignsOutToGuestWithSentence()
{
    // Unlike a guest, a full account can't be replaced without a word: the user is told that the
    // session ended, and then goes on as a guest.
    QFETCH(QString, cause);
    AccountStore &store = startedGuestOnSharedClock();
    signInByLink(store, QStringLiteral("ida@example.com"));
    const QString account = userID();
    const qsizetype tokenRequests = m_backend->requests("POST", QStringLiteral("/auth/v1/token")).size();
    if (cause == QLatin1String("ended"))
        m_backend->endSessionsOf(account);
    else if (cause == QLatin1String("deleted"))
        m_backend->forgetUser(account);
    else
        m_backend->banUser(account);

    // The account is already ended on the backend, yet both reads work and no refresh is made,
    // because the token still has its hour.
    QVERIFY(QCoro::waitFor(store.client().rpc(QStringLiteral("track_event"), {})));
    QVERIFY(QCoro::waitFor(store.fetchReviewEvents(0)).events.isEmpty());
    QVERIFY(store.isSignedIn());
    QCOMPARE(m_backend->requests("POST", QStringLiteral("/auth/v1/token")).size(), tokenRequests);

    // A minute before the token runs out, near enough for the store to renew it ahead of the call.
    // The refresh is refused, the session ends, and the call fails before it's sent.
    m_clock->advance(3600 - 60);
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("the backend refused the session")));
    QVERIFY(!QCoro::waitFor(store.client().rpc(QStringLiteral("probe"), {})));
    // Not sent without the session it was made for.
    QVERIFY(m_backend->requests("POST", QStringLiteral("/rest/v1/rpc/probe")).isEmpty());
    QCOMPARE(store.lastError(), AccountStore::sessionEndedSentence);
    QVERIFY(!store.isSignedIn());
    QTRY_VERIFY(store.isGuest());
    QVERIFY(userID() != account);
}

void TestAccount::usedOrSupersededLinkSaysSo_data()
{
    QTest::addColumn<QString>("opened");
    QTest::addColumn<QString>("sentence");
    QTest::newRow("the link that signed in, again") << QStringLiteral("used") << AccountStore::usedLinkSentence;
    QTest::newRow("an older link after the newer signed in") << QStringLiteral("older") << AccountStore::supersededLinkSentence;
    QTest::newRow("the used link after a restart and a new link")
        << QStringLiteral("usedThenAsked") << AccountStore::usedLinkSentence;
}

// A link that can't sign in says why, and says it to whoever listens for links opened outside the window.
void TestAccount::usedOrSupersededLinkSaysSo()
{
    // A code that can't be exchanged has several causes, and the user needs a different next step
    // for each. The rows cover a link opened twice, one replaced by a newer one, and one used
    // before a restart.
    QFETCH(QString, opened);
    QFETCH(QString, sentence);
    AccountStore *store = &signedOutWithBrowser();
    const QString address = QStringLiteral("uma@example.com");
    QCoro::waitFor(store->signInWithEmail(address));
    // Taken now, because callbackFor() answers for the newest link of the address. In the rows
    // that don't ask again, this and `used` are the same link.
    const QUrl older = m_backend->callbackFor(address);
    if (opened == QLatin1String("older"))
        QCoro::waitFor(store->signInWithEmail(address));
    const QUrl used = m_backend->callbackFor(address);
    QCoro::waitFor(store->handleOpenURL(used));
    QTRY_VERIFY(store->isSignedIn());
    QTRY_VERIFY(m_network->findChildren<QNetworkReply *>().isEmpty());
    if (opened == QLatin1String("usedThenAsked")) {
        // Another start, which asks for a new link: its verifier is kept, and the backend says it
        // has no sign-in for the used link's code.
        m_store.reset();
        store = &makeStore();
        store->start();
        QTRY_VERIFY(store->isSignedIn());
        // Asking again while signed in to a full account starts a new link, so a verifier is on
        // hand when the used link is opened. The code goes to the backend with it, and its answer
        // decides the sentence.
        QCoro::waitFor(store->signInWithEmail(address));
        QCOMPARE(store->phase(), Phase::linkSent);
    }

    QSignalSpy said(store, &AccountStore::signInLinkFailed);
    QCoro::waitFor(store->handleOpenURL(opened == QLatin1String("older") ? older : used));
    QCOMPARE(store->lastError(), sentence);
    // Once per link: a listener that shows a notice would otherwise show it twice.
    QCOMPARE(said.size(), 1);
    QCOMPARE(said.first().first().toString(), sentence);
}

// Opening the older link must explain itself without spoiling the newer one. The phase stays
// linkSent and the second link still signs in, so the failed attempt left the newer link's
// verifier where it was.
void TestAccount::olderOfTwoLinksSaysANewerOneWasSent()
{
    AccountStore &store = signedOutWithBrowser();
    QCoro::waitFor(store.signInWithEmail(QStringLiteral("kim@example.com")));
    const QUrl older = m_backend->callbackFor(QStringLiteral("kim@example.com"));
    QCoro::waitFor(store.signInWithEmail(QStringLiteral("kim@example.com")));

    QCoro::waitFor(store.handleOpenURL(older));
    QCOMPARE(store.lastError(), AccountStore::supersededLinkSentence);
    QCOMPARE(store.phase(), Phase::linkSent);
    QCoro::waitFor(store.handleOpenURL(m_backend->callbackFor(QStringLiteral("kim@example.com"))));
    // The sentence about the older link goes away with the success of the newer.
    QCOMPARE(store.lastError().value_or(QString()), QString());
    QTRY_VERIFY(store.isSignedIn());
}

// Only the backend follows the manual clock, so it is the one that finds the link too old, by a
// single second. The store turns its refusal into a sentence that says how to go on, and the guest
// is kept.
void TestAccount::expiredEmailChangeLinkSaysSo()
{
    ManualClock &clock = sharedClock();
    AccountStore &store = startedGuest();
    QCoro::waitFor(store.signInWithEmail(QStringLiteral("jo@example.com")));
    clock.advance(FakeBackend::flowStateLifetimeSeconds + 1);

    QCoro::waitFor(store.handleOpenURL(m_backend->callbackFor(QStringLiteral("jo@example.com"))));
    QCOMPARE(store.lastError(), QStringLiteral("This sign-in link has expired: links work for a few minutes. "
                                               "Send yourself a new one and open it soon."));
    QVERIFY(store.isGuest());
    // The card stays, with its way to a new link.
    QCOMPARE(store.linkEmail(), QStringLiteral("jo@example.com"));
}

// Events tracked before there is a session wait in a queue, which is sent once the store has
// signed in. It holds 50; what comes after that is dropped, so the earliest events survive.
void TestAccount::eventsQueueAndPayloads()
{
    m_settings->setValue(Settings::installIDKey, QStringLiteral("AB12-CD34"));
    AccountStore &store = makeStore();
    // A computer without a name registers as "Mac".
    store.setHostNameSource([] { return QString(); });
    // Indexes 0 to 50 make 51 events. The queue is full at index 49, and the event with index 50
    // is the one that gets lost.
    for (int i = 0; i < 51; ++i)
        store.track(QStringLiteral("onboarding_step"), {{QStringLiteral("index"), QString::number(i)}});
    QCOMPARE(store.pendingEvents().size(), 50);
    QCOMPARE(store.pendingEvents().last().properties.value(QStringLiteral("index")), QStringLiteral("49"));

    store.start();
    QTRY_COMPARE(m_backend->procedureCalls(QStringLiteral("track_event")).size(), 50);
    QVERIFY(store.pendingEvents().isEmpty());
    const QJsonObject registration = m_backend->procedureCalls(QStringLiteral("register_device")).first();
    QCOMPARE(registration.value(QLatin1String("p_name")).toString(), QStringLiteral("Mac"));
    QCOMPARE(registration.value(QLatin1String("p_install_id")).toString(), QStringLiteral("AB12-CD34"));

    // The queued events may reach the backend in another order than they were tracked, so the test
    // gathers the indexes in a set: 50 different ones, without "50".
    QSet<QString> indexes;
    for (const QJsonObject &event : m_backend->procedureCalls(QStringLiteral("track_event"))) {
        // QJsonObject keeps its keys sorted, so the expected list is in alphabetical order and not
        // in the order the store writes them.
        QCOMPARE(event.keys(), (QStringList{QStringLiteral("p_app_version"), QStringLiteral("p_install_id"),
                                            QStringLiteral("p_name"), QStringLiteral("p_props")}));
        QCOMPARE(event.value(QLatin1String("p_install_id")).toString(), QStringLiteral("AB12-CD34"));
        QCOMPARE(event.value(QLatin1String("p_app_version")).toString(), QStringLiteral("1.4"));
        indexes.insert(event.value(QLatin1String("p_props")).toObject().value(QLatin1String("index")).toString());
    }
    QCOMPARE(indexes.size(), 50);
    QVERIFY(!indexes.contains(QStringLiteral("50")));

    // Signed in, an event goes out at once, with an empty property object; a failed one leaves no trace.
    store.track(QStringLiteral("sample_added"));
    QTRY_COMPARE(m_backend->procedureCalls(QStringLiteral("track_event")).size(), 51);
    QCOMPARE(m_backend->procedureCalls(QStringLiteral("track_event")).last().value(QLatin1String("p_props")),
             QJsonValue(QJsonObject()));
    m_backend->failNext("POST", QStringLiteral("/rest/v1/rpc/track_event"), ScriptedAnswer::json(500, "{}"));
    store.track(QStringLiteral("sample_added"));
    QTRY_COMPARE(m_backend->procedureCalls(QStringLiteral("track_event")).size(), 52);
    // Time for the failure to come back, after which there must be neither an error for the user
    // nor an event put back in the queue.
    QTest::qWait(20);
    QCOMPARE(store.lastError(), std::nullopt);
    QVERIFY(store.pendingEvents().isEmpty());
}

// A keychain that refuses leaves no place for a session, and the store then goes without one: it
// doesn't fall back to the settings or keep the guest in memory alone.
void TestAccount::keychainUnavailable()
{
    m_keychain->setRefusal(-25308);
    AccountStore &store = makeStore();
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("could not be kept in the secret service")));
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^\\[Account\\] guest session unavailable: ")));
    const MessageLog log;
    store.start();
    QTRY_VERIFY(log.contains(QStringLiteral("guest session unavailable")));
    // The backend did give a guest session. It was dropped because it couldn't be stored, which is
    // why the phase is signedOut all the same.
    QCOMPARE(m_backend->requests("POST", QStringLiteral("/auth/v1/signup")).size(), 1);
    QCOMPARE(store.phase(), Phase::signedOut);

    // The link can't be asked for: its verifier has nowhere safe to go.
    QCoro::waitFor(store.signInWithEmail(QStringLiteral("eve@example.com")));
    QCOMPARE(store.lastError(), AccountStore::errorMessage(BackendError::keychain({})));
    QCOMPARE(store.phase(), Phase::signedOut);
    // The link isn't even asked for: without its verifier it could not be exchanged when the user
    // opens it.
    QVERIFY(m_backend->requests("POST", QStringLiteral("/auth/v1/otp")).isEmpty());
    // Lifted before counting, so that the count tells what is in the keychain: nothing was written
    // during the refusal.
    m_keychain->setRefusal(std::nullopt);
    QCOMPARE(m_keychain->count(), 0);
    QVERIFY(!settingsText().contains("token"));
}

void TestAccount::addressChecks_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("accepted");

    QTest::newRow("nothing before @") << QStringLiteral("@example.com") << false;
    QTest::newRow("no full stop after @") << QStringLiteral("ada@example") << false;
    QTest::newRow("space inside") << QStringLiteral("ada lovelace@example.com") << false;
    QTest::newRow("two @") << QStringLiteral("a@b@example.com") << false;
    QTest::newRow("two full stops after @") << QStringLiteral("ada@mail.example.com") << true;
}

// A refused address is turned down before any request, with the phase left as it was. That is
// restoring here, because start() isn't called; an accepted address moves on to linkSent.
void TestAccount::addressChecks()
{
    QFETCH(QString, typed);
    QFETCH(bool, accepted);

    m_backend->setAnonymousSignInsEnabled(false);
    AccountStore &store = makeStore();
    QCoro::waitFor(store.signInWithEmail(typed));
    if (accepted) {
        QCOMPARE(store.lastError(), std::nullopt);
        QCOMPARE(store.phase(), Phase::linkSent);
    } else {
        QCOMPARE(store.lastError(), QStringLiteral("That doesn't look like an email address."));
        QCOMPARE(store.phase(), Phase::restoring);
        QVERIFY(m_backend->requests().isEmpty());
    }
}

// The error code picks the sentence. A code without one of its own keeps the backend's message,
// and a network failure gets the general sentence in place of the system's text.
void TestAccount::errorSentences_data()
{
    QTest::addColumn<BackendError>("error");
    QTest::addColumn<QString>("sentence");

    QTest::newRow("rate limit") << BackendError::auth(429, QStringLiteral("over_email_send_rate_limit"), QStringLiteral("x"))
                                << QStringLiteral("Too many emails just now. Wait a minute and try again.");
    QTest::newRow("not authorised") << BackendError::auth(400, QStringLiteral("email_address_not_authorized"), QStringLiteral("x"))
                                    << QStringLiteral("Sign-in emails can only go to the Velmo team's addresses right now.");
    QTest::newRow("validation") << BackendError::auth(400, QStringLiteral("validation_failed"), QStringLiteral("x"))
                                << QStringLiteral("That email address can't receive sign-in links.");
    QTest::newRow("other code keeps its message")
        << BackendError::auth(422, QStringLiteral("weak_password"), QStringLiteral("Password is too weak"))
        << QStringLiteral("Password is too weak");
    QTest::newRow("offline") << BackendError::network(QStringLiteral("Connection refused"))
                             << QStringLiteral("Can't reach Velmo right now. Check your connection.");
}

void TestAccount::errorSentences()
{
    QFETCH(BackendError, error);
    QFETCH(QString, sentence);
    QCOMPARE(AccountStore::errorMessage(error), sentence);
}

// A session needs a usable moment of expiry, or it is refused as a whole. The rows try both fields
// alone and together, the limits of the range, and values that aren't a number of seconds at all.
void TestAccount::sessionExpiry_data()
{
    QTest::addColumn<QJsonObject>("expiry");
    QTest::addColumn<QDateTime>("expected"); // invalid: the session is refused

    // The same moment that sessionExpiry() passes in as the present; the rows that count from now
    // depend on the two being equal.
    const QDateTime now(QDate(2026, 12, 16), QTime(12, 0), Qt::UTC);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double infinity = std::numeric_limits<double>::infinity();
    const auto at = [](double seconds) { return QJsonObject{{QStringLiteral("expires_at"), seconds}}; };
    const auto in = [](double seconds) { return QJsonObject{{QStringLiteral("expires_in"), seconds}}; };
    QTest::newRow("expires_at") << at(1'900'000'000) << QDateTime::fromSecsSinceEpoch(1'900'000'000, Qt::UTC);
    // A lifetime of 3600 from 12:00 ends at 13:00.
    QTest::newRow("expires_in from now") << in(3600) << now.addSecs(3600);
    // A lifetime that is already over is still a valid one: the session is read and counts as
    // expired, and can then be refreshed. An absolute time before 1970 is refused.
    QTest::newRow("expires_in already past") << in(-60) << now.addSecs(-60);
    // This computer's clock schedules the refresh, so the lifetime counts from it.
    QTest::newRow("expires_in wins") << QJsonObject{{QStringLiteral("expires_at"), 1'900'000'000}, {QStringLiteral("expires_in"), 60}}
                                     << now.addSecs(60);
    // 253402300799 is 23:59:59 on the last day of the year 9999 and the highest value taken; one
    // second more is refused in a row below.
    QTest::newRow("last second of 9999") << at(253'402'300'799) << QDateTime(QDate(9999, 12, 31), QTime(23, 59, 59), Qt::UTC);
    QTest::newRow("no expiry") << QJsonObject() << QDateTime();
    QTest::newRow("expires_at as text") << QJsonObject{{QStringLiteral("expires_at"), QStringLiteral("soon")}} << QDateTime();
    // Far outside a 64-bit integer, as is -1e19. Converting such a double to an integer is
    // undefined in C++, so the range has to be checked before the conversion.
    QTest::newRow("expires_in 1e30") << in(1e30) << QDateTime();
    QTest::newRow("expires_in -1e19") << in(-1e19) << QDateTime();
    QTest::newRow("expires_at 1e30") << at(1e30) << QDateTime();
    QTest::newRow("expires_at -1e19") << at(-1e19) << QDateTime();
    QTest::newRow("expires_at before 1970") << at(-1) << QDateTime();
    QTest::newRow("expires_at after 9999") << at(253'402'300'800) << QDateTime();
    QTest::newRow("expires_at not a number") << at(nan) << QDateTime();
    QTest::newRow("expires_in infinite") << in(infinity) << QDateTime();
}

// The reply has the tokens and a user, and each row adds its expiry fields to it. When a row is
// refused, the expiry is therefore the reason.
void TestAccount::sessionExpiry()
{
    QFETCH(QJsonObject, expiry);
    QFETCH(QDateTime, expected);
    QJsonObject reply{{QStringLiteral("access_token"), QStringLiteral("a")},
                      {QStringLiteral("refresh_token"), QStringLiteral("r")},
                      {QStringLiteral("user"), QJsonObject{{QStringLiteral("id"), QStringLiteral("6B1F4E2A-0C1D-4E5F-8A9B-0C1D2E3F4A5B")}}}};
    for (auto it = expiry.begin(); it != expiry.end(); ++it)
        reply.insert(it.key(), it.value());
    const auto session = BackendSession::fromJson(reply, QDateTime(QDate(2026, 12, 16), QTime(12, 0), Qt::UTC));
    QCOMPARE(session.has_value(), expected.isValid());
    if (session)
        QCOMPARE(session->expiresAt, expected);
}

// Without a page in a browser there is no Sign in with Apple. Three causes are tried: no browser
// set, one that reports it didn't open, and an opener that starts and then fails. The guest must
// be kept in each of them.
void TestAccount::appleSignInUnavailable()
{
    QCOMPARE(AccountStore::errorMessage(AppleSignIn::Failure{1001}), QStringLiteral("Sign in with Apple was cancelled."));

    // Without a browser to open the Apple page in.
    AccountStore &store = startedGuest();
    QVERIFY(!store.appleSignInAvailable());
    QCoro::waitFor(store.signInWithApple());
    QCOMPARE(store.lastError(), QStringLiteral("Sign in with Apple isn't available in this build (1000). Use email for now."));
    QVERIFY(store.isGuest());

    // A browser that does not open.
    store.setBrowser([](const QUrl &) { return false; });
    QVERIFY(store.appleSignInAvailable());
    QCoro::waitFor(store.signInWithApple());
    QCOMPARE(store.lastError(), QStringLiteral("Velmo couldn't open your web browser for Sign in with Apple."));
    QVERIFY(store.isGuest());

    // The desktop's opener ends with a failure: it found no browser.
    store.setBrowser([](QUrl page) { return SystemBrowser::open(std::move(page), QStringLiteral("false")); });
    QCoro::waitFor(store.signInWithApple());
    QCOMPARE(store.lastError(), QStringLiteral("Velmo couldn't open your web browser for Sign in with Apple."));
    QVERIFY(store.isGuest());
}

// The browser path from start to end: the store opens the backend's page with the digest of a
// secret and a state of its own, the redirects lead back to the application's address with a code,
// and the code is exchanged together with the secret.
void TestAccount::appleSignInRoundTrip()
{
    AccountStore &store = signedOutWithBrowser();

    QCoro::waitFor(store.signInWithApple());
    QCOMPARE(store.lastError(), std::nullopt);
    QCOMPARE(m_browser.size(), 1);
    const QUrl page = m_browser.first();
    QCOMPARE(page.path(), QStringLiteral("/auth/v1/authorize"));
    const QUrlQuery asked(page);
    QCOMPARE(asked.queryItemValue(QStringLiteral("provider")), QStringLiteral("apple"));
    QCOMPARE(asked.queryItemValue(QStringLiteral("code_challenge_method")), QStringLiteral("s256"));
    // The return address is itself a parameter, so it's percent-encoded within the page's query.
    // It must be decoded before its own query, which holds the state, can be read.
    const QUrl redirect(asked.queryItemValue(QStringLiteral("redirect_to"), QUrl::FullyDecoded));
    QCOMPARE(redirect.toString(QUrl::RemoveQuery), QStringLiteral("velmo://auth-callback"));
    QVERIFY(!QUrlQuery(redirect).queryItemValue(QStringLiteral("state")).isEmpty());

    const QUrl callback = follow(page);
    QCOMPARE(callback.toString(QUrl::RemoveQuery), QStringLiteral("velmo://auth-callback"));
    QCoro::waitFor(store.handleOpenURL(callback));
    QCOMPARE(store.lastError(), std::nullopt);
    QTRY_VERIFY(store.isSignedIn());
    QCOMPARE(store.email(), QStringLiteral("appleseed@privaterelay.appleid.com"));
    // The account signed in to is the one the backend ties to the Apple identity, not merely one
    // with the same address.
    QCOMPARE(userID(), m_backend->userWithAppleIdentity(QStringLiteral("001234.apple-identity")));

    // The code went back with the verifier whose digest the page was given.
    const auto exchanges = m_backend->requests("POST", QStringLiteral("/auth/v1/token"));
    QCOMPARE(exchanges.size(), 1);
    QCOMPARE(exchanges.first().queryValue(QStringLiteral("grant_type")), QStringLiteral("pkce"));
    const QJsonObject body = QJsonDocument::fromJson(exchanges.first().body).object();
    const QByteArray verifier = body.value(QLatin1String("code_verifier")).toString().toLatin1();
    // The PKCE rule with the S256 method: the challenge is the SHA-256 digest of the verifier, in
    // URL-safe Base64 without the trailing "=". Working it out again here ties the exchange at the
    // end to the page opened at the beginning.
    QCOMPARE(QCryptographicHash::hash(verifier, QCryptographicHash::Sha256)
                 .toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals),
             asked.queryItemValue(QStringLiteral("code_challenge")).toLatin1());

    // The same callback again is the answer to no sign-in under way; the backend takes a code once.
    QCoro::waitFor(store.handleOpenURL(callback));
    // The store forgot the state when the sign-in finished, so the repeated callback is passed
    // over before a request is made. The direct exchange below goes round that check to see what
    // the backend says to a spent code.
    QCOMPARE(m_backend->requests("POST", QStringLiteral("/auth/v1/token")).size(), 1);
    QCOMPARE(store.lastError(), std::nullopt);
    const auto again = QCoro::waitFor(store.client().auth().exchangeProviderCode(
        body.value(QLatin1String("auth_code")).toString(), QString::fromLatin1(verifier), BackendAuth::Event::signedIn));
    QVERIFY(!again);
    QCOMPARE(again.error().code, QStringLiteral("flow_state_not_found"));
    QVERIFY(store.isSignedIn());
}

// With manual linking allowed, Sign in with Apple adds the identity to the guest, who keeps the
// user ID and whatever belongs to it.
void TestAccount::guestLinksApple()
{
    m_backend->setManualLinkingEnabled(true);
    AccountStore &store = startedGuest();
    useBrowser(store);
    const QString guest = userID();

    QCoro::waitFor(store.signInWithApple());
    // The store isn't busy while the page is open: the user may close the browser and never come
    // back, and the window mustn't wait for that.
    QCOMPARE(store.busy(), false);
    // The link's page is asked for with the guest's session, then opened.
    QCOMPARE(m_backend->requests("GET", QStringLiteral("/auth/v1/user/identities/authorize")).size(), 1);
    QCOMPARE(m_browser.size(), 1);
    QCoro::waitFor(store.handleOpenURL(follow(m_browser.first())));
    QCOMPARE(store.lastError(), std::nullopt);
    QTRY_VERIFY(store.isSignedIn());
    // Still the guest's account, now with Apple.
    QCOMPARE(userID(), guest);
    QCOMPARE(m_backend->userWithAppleIdentity(QStringLiteral("001234.apple-identity")), guest);
}

// The Apple identity can belong to one account only. A guest whose identity is taken can't be
// linked, so the store opens a plain sign-in page by itself and the user ends up in the account
// that has it.
void TestAccount::guestWhoseAppleHasAnAccountSignsInToIt()
{
    m_backend->setManualLinkingEnabled(true);
    AccountStore &store = startedGuest();
    useBrowser(store);
    // The first round makes that account: a guest is linked and signed out, and another guest
    // takes its place.
    QCoro::waitFor(store.signInWithApple());
    QCoro::waitFor(store.handleOpenURL(follow(m_browser.first())));
    QTRY_VERIFY(store.isSignedIn());
    const QString owner = userID();
    QCoro::waitFor(store.signOut());
    QTRY_VERIFY(store.isGuest());
    QVERIFY(userID() != owner);

    // The link is refused at the callback; a sign-in page follows and leads into the owner's account.
    m_browser.clear();
    QCoro::waitFor(store.signInWithApple());
    QCoro::waitFor(store.handleOpenURL(follow(m_browser.first())));
    QCOMPARE(store.lastError(), std::nullopt);
    // The page for linking and, after its refusal, the one for signing in. The store opened the
    // second while it handled the first callback, without an error in between.
    QCOMPARE(m_browser.size(), 2);
    QCOMPARE(m_browser.last().path(), QStringLiteral("/auth/v1/authorize"));
    QCoro::waitFor(store.handleOpenURL(follow(m_browser.last())));
    QCOMPARE(store.lastError(), std::nullopt);
    QTRY_VERIFY(store.isSignedIn());
    QCOMPARE(userID(), owner);
}

void TestAccount::guestAppleSignInGoesPlainWhenLinkingIsRefused_data()
{
    QTest::addColumn<bool>("manualLinking");
    QTest::addColumn<bool>("addressHasAccount");
    QTest::newRow("manual linking off") << false << false;
    QTest::newRow("the Apple address has an account") << true << true;
}

// Linking can be refused at two moments. Switched off, it's refused when the store asks for the
// page, so the sign-in page is the first to open. With an address that has an account it's refused
// at the callback, after one page, so the sign-in page is the second. Both end in an account other
// than the guest's.
void TestAccount::guestAppleSignInGoesPlainWhenLinkingIsRefused()
{
    QFETCH(bool, manualLinking);
    QFETCH(bool, addressHasAccount);

    m_backend->setManualLinkingEnabled(manualLinking);
    QString owner;
    if (addressHasAccount)
        owner = m_backend->issueSessionFor(QStringLiteral("appleseed@privaterelay.appleid.com"))
                    .value(QLatin1String("user")).toObject().value(QLatin1String("id")).toString();
    AccountStore &store = startedGuest();
    useBrowser(store);
    const QString guest = userID();

    QCoro::waitFor(store.signInWithApple());
    QCOMPARE(store.lastError(), std::nullopt);
    if (addressHasAccount) {
        // The link's page is opened and refused at its callback; a sign-in page follows.
        QCoro::waitFor(store.handleOpenURL(follow(m_browser.first())));
        QCOMPARE(store.lastError(), std::nullopt);
        QCOMPARE(m_browser.size(), 2);
    } else {
        QCOMPARE(m_browser.size(), 1);
    }
    // The last page is the plain sign-in in both rows, whether it was the first or the second to
    // open.
    QCOMPARE(m_browser.last().path(), QStringLiteral("/auth/v1/authorize"));
    QCoro::waitFor(store.handleOpenURL(follow(m_browser.last())));
    QCOMPARE(store.lastError(), std::nullopt);
    QTRY_VERIFY(store.isSignedIn());
    QVERIFY(userID() != guest);
    if (addressHasAccount)
        QCOMPARE(userID(), owner);
}

// The backend passes the user's refusal on in the callback instead of a code. There is nothing to
// exchange, so no token request is made, and the guest goes on as before.
void TestAccount::cancelledAppleSignInKeepsGuest()
{
    AccountStore &store = startedGuest();
    useBrowser(store);
    const QString guest = userID();
    m_backend->setAppleAnswer({.cancel = true});

    QCoro::waitFor(store.signInWithApple());
    QCoro::waitFor(store.handleOpenURL(follow(m_browser.first())));
    QCOMPARE(store.lastError(), QStringLiteral("Sign in with Apple was cancelled."));
    QVERIFY(store.isGuest());
    QCOMPARE(store.phase(), Phase::signedIn);
    QCOMPARE(userID(), guest);
    QCOMPARE(m_backend->requests("POST", QStringLiteral("/auth/v1/token")).size(), 0);
}

// The callback is built from the return address of a sign-in under way, so it carries the state
// the store waits for and is taken as its answer.
void TestAccount::callbackErrorTextReadsWithSpaces()
{
    AccountStore &store = signedOutWithBrowser();
    QCoro::waitFor(store.signInWithApple());
    QUrl callback(QUrlQuery(m_browser.first()).queryItemValue(QStringLiteral("redirect_to"), QUrl::FullyDecoded));
    // As the backend writes a failure into the address: a form, spaces as "+".
    callback.setQuery(callback.query(QUrl::FullyEncoded)
                          + QStringLiteral("&error=server_error&error_description=Unable+to+exchange+external+code%3A+a%2Bb"));

    QCoro::waitFor(store.handleOpenURL(callback));
    QCOMPARE(store.lastError(), QStringLiteral("Unable to exchange external code: a+b"));
}

void TestAccount::callbackQueryReadsAForm_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("value"); // of "v"
    QTest::newRow("plus is a space") << QStringLiteral("velmo://auth-callback?v=two+words") << QStringLiteral("two words");
    QTest::newRow("encoded plus stays") << QStringLiteral("velmo://auth-callback?v=a%2Bb") << QStringLiteral("a+b");
    QTest::newRow("percent-encoded space") << QStringLiteral("velmo://auth-callback?v=a%20b") << QStringLiteral("a b");
    QTest::newRow("first of two") << QStringLiteral("velmo://auth-callback?v=1&v=2") << QStringLiteral("1");
    QTest::newRow("encoded ampersand") << QStringLiteral("velmo://auth-callback?v=a%26b&w=c") << QStringLiteral("a&b");
    // A name without "=" counts as present with an empty value, which has() and value() tell apart
    // from a name that isn't there.
    QTest::newRow("without value") << QStringLiteral("velmo://auth-callback?v") << QString();
}

void TestAccount::callbackQueryReadsAForm()
{
    QFETCH(QString, address);
    QFETCH(QString, value);
    // Braces are needed: with round brackets this line would declare a function named `query` that
    // takes a QUrl called `address`.
    const CallbackQuery query{QUrl(address)};
    QVERIFY(query.has(QStringLiteral("v")));
    QCOMPARE(query.value(QStringLiteral("v")), value);
}

// A sign-in in the browser has a limited time, counted by the store. Once it is over, or after a
// sign-out, the callback isn't exchanged, though its code may still be good for the backend.
void TestAccount::pendingAppleSignInLapses()
{
    ManualClock &clock = sharedClock();
    AccountStore &store = signedOutWithBrowser(&clock);

    QCoro::waitFor(store.signInWithApple());
    // The redirects are walked before the clock moves, so the code is issued in time and the delay
    // lies between the browser and the store.
    const QUrl late = follow(m_browser.first());
    clock.advance(AccountStore::appleSignInLifetimeSeconds + 1);
    QCoro::waitFor(store.handleOpenURL(late));
    QCOMPARE(store.lastError(), QStringLiteral("That Sign in with Apple took too long. Try again."));

    // A sign-out ends the one under way: its callback is the answer to nothing.
    QCoro::waitFor(store.signInWithApple());
    const QUrl ended = follow(m_browser.last());
    QCoro::waitFor(store.signOut());
    QCoro::waitFor(store.handleOpenURL(ended));
    // Empty again: the sentence about the first sign-in was cleared in the meantime, and the
    // callback after the sign-out adds none.
    QCOMPARE(store.lastError(), std::nullopt);
    QCOMPARE(m_backend->requests("POST", QStringLiteral("/auth/v1/token")).size(), 0);
}

void TestAccount::appleCallbackNotOursChangesNothing_data()
{
    QTest::addColumn<bool>("asked");
    QTest::addColumn<QString>("state");
    QTest::newRow("no sign-in under way") << false << QString();
    QTest::newRow("another state") << true << QStringLiteral("0123456789abcdef0123456789abcdef");
    QTest::newRow("an empty state") << true << QStringLiteral("");
}

// A callback that isn't the answer to this store's own sign-in must leave no trace: no error, no
// busy phase, no request and no session.
void TestAccount::appleCallbackNotOursChangesNothing()
{
    QFETCH(bool, asked);
    QFETCH(QString, state);
    AccountStore &store = signedOutWithBrowser();

    QUrl forged(QStringLiteral("velmo://auth-callback?state=%1&code=%2").arg(state, m_backend->foreignCode({})));
    if (asked) {
        QCoro::waitFor(store.signInWithApple());
        // A valid code of this very sign-in, under another state.
        const QUrl real = follow(m_browser.first());
        // The code stays the valid one of this sign-in and only the state is swapped, so nothing
        // but the comparison of states can keep it from being accepted. An empty state must not
        // match either.
        QUrlQuery query(real);
        query.removeQueryItem(QStringLiteral("state"));
        query.addQueryItem(QStringLiteral("state"), state);
        forged = real;
        forged.setQuery(query);
    }
    QSignalSpy busy(&store, &AccountStore::busyChanged);
    QSignalSpy errors(&store, &AccountStore::lastErrorChanged);
    QCoro::waitFor(store.handleOpenURL(forged));
    QCOMPARE(busy.size(), 0);
    QCOMPARE(errors.size(), 0);
    QCOMPARE(store.phase(), Phase::signedOut);
    QCOMPARE(m_backend->requests("POST", QStringLiteral("/auth/v1/token")).size(), 0);
    QCOMPARE(storedSession(), std::nullopt);
}

// A refused connection reads the same to the user as being offline. The phase is the one from
// before, and the store is ready for another try.
void TestAccount::offlineRequestShowsConnectionSentence()
{
    // A port nothing listens on.
    AccountStore &store = makeStore(CloudConfig(QUrl(QStringLiteral("https://127.0.0.1:1")), FakeBackend::publishableKey));
    QCoro::waitFor(store.signInWithEmail(QStringLiteral("fay@example.com")));
    QCOMPARE(store.lastError(), QStringLiteral("Can't reach Velmo right now. Check your connection."));
    QCOMPARE(store.phase(), Phase::restoring);
    QVERIFY(!store.busy());
}

namespace {

// A row as the table gives it, with the fields a test changes later. One time has milliseconds and
// the other has none, so both forms are read, and `payload` is a column that the decoder has to
// pass over.
QJsonObject eventRow(qint64 id)
{
    return {{QStringLiteral("id"), id},
            {QStringLiteral("app_id"), QStringLiteral("6400000001")},
            {QStringLiteral("app_name"), QStringLiteral("Loop")},
            {QStringLiteral("event_type"), QStringLiteral("appStoreVersionAppVersionStateUpdated")},
            {QStringLiteral("old_value"), QStringLiteral("WAITING_FOR_REVIEW")},
            {QStringLiteral("new_value"), QStringLiteral("IN_REVIEW")},
            {QStringLiteral("occurred_at"), QStringLiteral("2025-03-01T10:20:30.123Z")},
            {QStringLiteral("created_at"), QStringLiteral("2025-03-01T10:20:31Z")},
            {QStringLiteral("payload"), QJsonObject{{QStringLiteral("ignored"), true}}}};
}

// The table's answer to "id=gt.N&order=id.asc&limit=L", as the backend's query language reads it.
RouteHandler eventTable(QList<QJsonObject> rows)
{
    // The rows are captured by value because the handler is kept by the backend after the caller's
    // list is gone.
    return [rows](const RecordedRequest &request) {
        // The filter has its operator in front of the number: "gt.50" without its first three
        // characters is 50.
        const qint64 after = request.queryValue(QStringLiteral("id")).mid(3).toLongLong();
        const int limit = request.queryValue(QStringLiteral("limit")).toInt();
        QJsonArray page;
        // Takes the first rows that fit in the order given, so the list must be sorted by ID for
        // the answer to match "id.asc".
        for (const QJsonObject &row : rows) {
            if (row.value(QLatin1String("id")).toInteger() > after && page.size() < limit)
                page.append(row);
        }
        return ScriptedAnswer::json(200, QJsonDocument(page).toJson(QJsonDocument::Compact));
    };
}

} // namespace

// The feed is read in pages of 50, each starting after the last ID seen. A row that can't be
// decoded is logged and left out, but still counts for the ID; otherwise a bad row at the end
// would be read again at every poll.
void TestAccount::reviewEventFeedPagesAndSkipsBadRows()
{
    QList<QJsonObject> rows;
    for (qint64 id = 1; id <= 120; ++id)
        rows.append(eventRow(id));
    // Index 29 is the row with ID 30, index 30 the one with ID 31, and index 119 the one with ID
    // 120.
    rows[29].remove(QStringLiteral("created_at"));
    rows[30].insert(QStringLiteral("occurred_at"), QStringLiteral("yesterday"));
    rows[119].insert(QStringLiteral("event_type"), QJsonValue::Null); // the newest row is bad too
    m_backend->handle("GET", QStringLiteral("/rest/v1/asc_events"), eventTable(rows));
    AccountStore &store = startedGuest();

    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^\\[Alerts\\] skipped an unreadable review event: \"created_at\"")));
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("bad date yesterday")));
    const ReviewEventPage first = QCoro::waitFor(store.fetchReviewEvents(0));
    // IDs 1 to 50 without 30 and 31 make 48 events. Index 28 therefore holds ID 29 and index 29
    // holds ID 32.
    QCOMPARE(first.events.size(), 48);
    QCOMPARE(first.events.first().id, 1);
    QCOMPARE(first.events[29].id, 32); // later events still arrive
    QCOMPARE(first.lastSeenID, 50);
    const RecordedRequest query = m_backend->requests("GET", QStringLiteral("/rest/v1/asc_events")).first();
    QCOMPARE(query.queryValue(QStringLiteral("select")), QStringLiteral("*"));
    QCOMPARE(query.queryValue(QStringLiteral("id")), QStringLiteral("gt.0"));
    QCOMPARE(query.queryValue(QStringLiteral("order")), QStringLiteral("id.asc"));
    QCOMPARE(query.queryValue(QStringLiteral("limit")), QStringLiteral("50"));

    const ReviewEventPage second = QCoro::waitFor(store.fetchReviewEvents(first.lastSeenID));
    QCOMPARE(second.events.size(), 50);
    QCOMPARE(second.events.first().id, 51);
    QCOMPARE(second.lastSeenID, 100);

    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("\"event_type\" is missing")));
    const ReviewEventPage third = QCoro::waitFor(store.fetchReviewEvents(second.lastSeenID));
    // IDs 101 to 120 are 20 rows, and the last one is bad.
    QCOMPARE(third.events.size(), 19);
    QCOMPARE(third.lastSeenID, 120); // past the bad row, so it is not read again

    const ReviewEventPage none = QCoro::waitFor(store.fetchReviewEvents(third.lastSeenID));
    QVERIFY(none.events.isEmpty());
    QCOMPARE(none.lastSeenID, 120);

    // A failed read is no news: the caller keeps its id.
    m_backend->failNext("GET", QStringLiteral("/rest/v1/asc_events"), ScriptedAnswer::json(500, "{}"));
    const ReviewEventPage failed = QCoro::waitFor(store.fetchReviewEvents(100));
    QVERIFY(failed.events.isEmpty());
    // An error gives back the ID that was asked with, so a caller that stores the result unread
    // doesn't jump ahead or fall back to the start.
    QCOMPARE(failed.lastSeenID, 100);
}

// The old and new values and the time of the event may be null, while a row without a whole number
// as its ID is refused: 9.5 would otherwise be cut to 9 and upset the paging.
void TestAccount::reviewEventRowsDecode()
{
    QJsonObject sparse = eventRow(7);
    for (const char *key : {"old_value", "new_value", "occurred_at"})
        sparse.insert(QLatin1String(key), QJsonValue::Null);
    const auto decoded = ReviewEvent::fromJson(sparse);
    QVERIFY(decoded);
    QCOMPARE(decoded->old_value, std::nullopt);
    QCOMPARE(decoded->new_value, std::nullopt);
    QCOMPARE(decoded->occurred_at, std::nullopt);
    QCOMPARE(decoded->created_at, QDateTime(QDate(2025, 3, 1), QTime(10, 20, 31), Qt::UTC));

    const auto full = ReviewEvent::fromJson(eventRow(8));
    QVERIFY(full);
    QCOMPARE(full->occurred_at, QDateTime(QDate(2025, 3, 1), QTime(10, 20, 30, 123), Qt::UTC));
    QCOMPARE(full->new_value, QStringLiteral("IN_REVIEW"));

    QJsonObject fractionalID = eventRow(9);
    fractionalID.insert(QStringLiteral("id"), 9.5);
    QVERIFY(!ReviewEvent::fromJson(fractionalID));
}

// Before start() there is no session. Registering then says that a sign-in is required, the status
// is unknown and the feed is empty, and none of the three sends a request.
void TestAccount::reviewAlertsNeedSession()
{
    AccountStore &store = makeStore();
    const auto registered = QCoro::waitFor(store.registerReviewAlerts(QStringLiteral("1"), QStringLiteral("Loop")));
    QVERIFY(!registered);
    QCOMPARE(registered.error().kind, AccountStore::AlertsError::Kind::signInRequired);
    QCOMPARE(QCoro::waitFor(store.reviewAlertsStatus(QStringLiteral("1"))), std::nullopt);
    QVERIFY(QCoro::waitFor(store.fetchReviewEvents(0)).events.isEmpty());
    QVERIFY(m_backend->requests().isEmpty());
}

// One function serves the five actions, told apart by "action" in the body. The handler keeps each
// body and answers from a table, which the test changes halfway to see how incomplete answers are
// read.
void TestAccount::reviewAlertActions()
{
    QList<QJsonObject> bodies;
    QMap<QString, QByteArray> replies{
        {QStringLiteral("register"), R"({"url":"https://hooks.example/a","secret":"s3"})"},
        {QStringLiteral("linked"), R"({"ok":false})"},
        {QStringLiteral("status"), "null"},
        {QStringLiteral("email"), R"({"ok":true})"},
        {QStringLiteral("remove"), R"({})"},
    };
    m_backend->handle("POST", QStringLiteral("/functions/v1/asc-webhook"), [&](const RecordedRequest &request) {
        const QJsonObject body = QJsonDocument::fromJson(request.body).object();
        bodies.append(body);
        return ScriptedAnswer::json(200, replies.value(body.value(QLatin1String("action")).toString()));
    });
    AccountStore &store = startedGuest();
    const QString app = QStringLiteral("6400000001");

    const auto registered = QCoro::waitFor(store.registerReviewAlerts(app, QStringLiteral("Loop")));
    QCOMPARE(registered.value(), (AccountStore::WebhookRegistration{QStringLiteral("https://hooks.example/a"), QStringLiteral("s3")}));
    // The reply says "ok": false and the call still counts as done: the store goes by the answer
    // having arrived well and not by that field.
    QVERIFY(QCoro::waitFor(store.confirmReviewAlertsLinked(app, QStringLiteral("wh-1"))));
    QCOMPARE(QCoro::waitFor(store.reviewAlertsStatus(app)), std::nullopt);
    QVERIFY(QCoro::waitFor(store.setReviewAlertEmails(app, true)));
    // The call succeeded, and the empty value inside says that the backend named no webhook. The
    // outer and the inner result are two different things here.
    QCOMPARE(QCoro::waitFor(store.removeReviewAlerts(app)).value(), std::nullopt);

    QCOMPARE(bodies.size(), 5);
    const auto keys = [&](int i) { return bodies[i].keys(); };
    // The keys come sorted, as QJsonObject keeps them. Exact lists show that a call sends nothing
    // beyond what its action needs.
    QCOMPARE(keys(0), (QStringList{"action", "app_id", "app_name"}));
    QCOMPARE(keys(1), (QStringList{"action", "app_id", "asc_webhook_id"}));
    QCOMPARE(keys(2), (QStringList{"action", "app_id"}));
    QCOMPARE(keys(3), (QStringList{"action", "app_id", "on"}));
    QCOMPARE(bodies[3].value(QLatin1String("on")), QJsonValue(true));
    QCOMPARE(keys(4), (QStringList{"action", "app_id"}));

    replies[QStringLiteral("register")] = R"({"url":"https://hooks.example/a"})";
    replies[QStringLiteral("status")] = R"({"enabled":true})";
    const auto noSecret = QCoro::waitFor(store.registerReviewAlerts(app, QStringLiteral("Loop")));
    // A registration without its secret is of no use to the caller, so it's reported as
    // unavailable instead of being handed on half filled.
    QCOMPARE(noSecret.error(), AccountStore::AlertsError::unavailable());
    QCOMPARE(noSecret.error().text, QStringLiteral("Review alerts are unavailable right now. Try again later."));
    // A status that lacks one of its two fields counts as no status; it isn't filled up with a
    // guess.
    QCOMPARE(QCoro::waitFor(store.reviewAlertsStatus(app)), std::nullopt);
    replies[QStringLiteral("status")] = R"({"enabled":true,"email_alerts":false})";
    QCOMPARE(QCoro::waitFor(store.reviewAlertsStatus(app)), (AccountStore::AlertsStatus{true, false}));
}

// The same calls against the backend's own behaviour instead of scripted answers, in the order a
// user goes through them: register, confirm the webhook, switch on mail, receive an event, remove.
void TestAccount::reviewAlertsRoundTripAgainstTheBackend()
{
    AccountStore &store = startedGuest();
    const QString app = QStringLiteral("6400000002");
    QCOMPARE(QCoro::waitFor(store.reviewAlertsStatus(app)), std::nullopt);
    QVERIFY(QCoro::waitFor(store.fetchReviewEvents(0)).events.isEmpty());

    const auto registered = QCoro::waitFor(store.registerReviewAlerts(app, QStringLiteral("Loop")));
    QVERIFY(registered);
    QCOMPARE(registered->secret, m_backend->registration(userID(), app)->secret);
    // Registered but not yet confirmed, so both fields are still off. Confirming sets the first
    // and the mail setting the second, as the later comparison shows.
    QCOMPARE(QCoro::waitFor(store.reviewAlertsStatus(app)), (AccountStore::AlertsStatus{false, false}));
    QVERIFY(QCoro::waitFor(store.confirmReviewAlertsLinked(app, QStringLiteral("wh-7"))));
    QVERIFY(QCoro::waitFor(store.setReviewAlertEmails(app, true)));
    QCOMPARE(QCoro::waitFor(store.reviewAlertsStatus(app)), (AccountStore::AlertsStatus{true, true}));

    m_backend->postReviewEvent(app, QStringLiteral("appStoreVersionAppVersionStateUpdated"),
                               QStringLiteral("WAITING_FOR_REVIEW"), QStringLiteral("IN_REVIEW"));
    // An event of an app that this user hasn't registered, to see that the feed leaves it out.
    m_backend->postReviewEvent(QStringLiteral("6400000003"), QStringLiteral("buildUploadStateUpdated"),
                               QStringLiteral("PROCESSING"), QStringLiteral("COMPLETE"));
    const ReviewEventPage page = QCoro::waitFor(store.fetchReviewEvents(0));
    QCOMPARE(page.events.size(), 1); // an app without review alerts has no events
    QCOMPARE(page.events.first().app_name, QStringLiteral("Loop"));
    QCOMPARE(page.events.first().new_value, QStringLiteral("IN_REVIEW"));
    QVERIFY(QCoro::waitFor(store.fetchReviewEvents(page.lastSeenID)).events.isEmpty());

    // Removing gives back the webhook ID that was passed in when it was confirmed, so the caller
    // knows which one to take away at the other end.
    QCOMPARE(QCoro::waitFor(store.removeReviewAlerts(app)).value(), std::optional(QStringLiteral("wh-7")));
    QCOMPARE(QCoro::waitFor(store.reviewAlertsStatus(app)), std::nullopt);
}

void TestAccount::handedOverLinksOverTheSecretService()
{
    if (!qEnvironmentVariableIsSet("DBUS_SESSION_BUS_ADDRESS"))
        QSKIP("No session bus: scripts/test starts one with an unlocked keyring.");
    // As the application runs: the account over the secret service itself, and the relay handing
    // it what later starts opened.
    SecretServiceStore secrets;
    m_store = std::make_unique<AccountStore>(CloudConfig(m_backend->baseURL(), FakeBackend::publishableKey),
                                             QStringLiteral("direct"), QStringLiteral("1.4"), secrets, *m_settings,
                                             *m_network);
    AccountStore &store = *m_store;
    store.client().setTrustedCertificates(m_backend->caCertificates());
    store.setHostNameSource([] { return QStringLiteral("studio-desk"); });
    store.start();
    QTRY_COMPARE(store.phase(), Phase::signedIn);

    QTemporaryDir runtime;
    const QString path = QDir(runtime.path()).filePath(QStringLiteral("links"));
    // The path lies in a temporary directory, so the test doesn't meet the relay of an application
    // that is running for the same user.
    SignInLinkRelay relay(path);
    QVERIFY(relay.listen());
    // The task is dropped on purpose: it has started to run when the call returns and goes on
    // without a waiting caller, so the relay can take the next link meanwhile.
    connect(&relay, &SignInLinkRelay::linkReceived, &store, [&store](const QUrl &link) { (void)store.handleOpenURL(link); });

    // A link asked for on another computer: its verifier is nowhere here, so every keychain is
    // asked, while its sender has gone.
    QVERIFY(SignInLinkRelay(path).handOver({QUrl(QStringLiteral("velmo://auth-callback?code=asked-for-elsewhere"))}));
    QTRY_VERIFY(store.lastError().has_value());
    QVERIFY(!store.isSignedIn());
    // The failed link must not stop the relay, because the next one goes the same way.
    QVERIFY(relay.isListening());

    // Then one asked for here signs in.
    const QString email = QStringLiteral("kit@example.com");
    QCoro::waitFor(store.signInWithEmail(email));
    QVERIFY(SignInLinkRelay(path).handOver({m_backend->callbackFor(email)}));
    QTRY_VERIFY(store.isSignedIn());

    QTRY_VERIFY_WITH_TIMEOUT(m_network->findChildren<QNetworkReply *>().isEmpty(), 10000);
    // The store refers to `secrets`, a local that ends with this function, so it has to go here
    // and can't wait for cleanup(). The replies are awaited first for the same reason as there.
    m_store.reset();
    // The keychain's last answers, before the store they go through ends.
    QTest::qWait(200);
}

// Runs the tests under a QCoreApplication, so no display is needed. The include after it brings in
// the code that moc makes for the class, which it needs because its Q_OBJECT stands in a source
// file and not in a header.
QTEST_GUILESS_MAIN(TestAccount)
#include "tst_account.moc"
