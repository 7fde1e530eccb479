/*
 * Keeps the account's observed state and moves it along by the backend client's auth events. The
 * sign-in flows (an emailed link, Apple's page in the browser) ask the backend and set the busy
 * flag, the last error and the link-sent phase themselves, while the signed-in phase, the user and
 * the guest flag are set only where the queued auth events are handled, after `start`. Usage
 * events wait in a queue until a session is in and the device registration has been tried. The
 * review alert calls share one webhook function and need the signed-in phase. Coroutines that
 * touch members after a wait check a QPointer to the store first, since it may be destroyed
 * meanwhile.
 */
#include "AccountStore.h"

#include "BundleInfo.h"
#include "CallbackQuery.h"
#include "Clock.h"
#include "Crypto.h"
#include "Settings.h"
#include "text/Text.h"

#include <QCryptographicHash>
#include <QHostInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QPointer>
#include <QRegularExpression>
#include <QUuid>

Q_LOGGING_CATEGORY(lcAccount, "velmo.cloud.account")

namespace {

// Wraps an answer that is already known in a task, so that an opener returning a plain bool fits
// the coroutine type `m_openInBrowser` holds.
QCoro::Task<bool> answered(bool value)
{
    co_return value;
}

// Without a clock set, the system's UTC time is used.
QDateTime nowFrom(const Clock *clock)
{
    return clock ? clock->now() : QDateTime::currentDateTimeUtc();
}

} // namespace

// `m_client` is handed `m_sessionStorage`, and `m_nobi` is made from `*m_client`. Members are
// initialised in the order the class declares them, so that order has to stay storage, client,
// `m_nobi`.
AccountStore::AccountStore(const CloudConfig &config, QString channel, QString appVersion, SecureStore &keychain,
                           Settings &settings, QNetworkAccessManager &network, QObject *parent)
    : QObject(parent)
    , m_channel(std::move(channel))
    , m_appVersion(std::move(appVersion))
    , m_settings(settings)
    , m_sessionStorage(keychain, KeychainSessionStorage::sessionService)
    , m_client(new BackendClient(config, m_sessionStorage, network, this))
    , m_nobi(*m_client)
    , m_hostName([] { return QHostInfo::localHostName(); })
{
}

AccountStore::~AccountStore() = default;

// Returns null when the bundle carries no cloud configuration, so a caller has to test the result
// before using the account.
std::unique_ptr<AccountStore> AccountStore::create(const BundleInfo &bundle, SecureStore &keychain, Settings &settings,
                                                   QNetworkAccessManager &network)
{
    const auto config = CloudConfig::load(bundle);
    if (!config)
        return nullptr;
    return std::make_unique<AccountStore>(*config, StoreChannel::channelName(bundle), StoreChannel::appVersion(bundle),
                                          keychain, settings, network);
}

void AccountStore::setClock(const Clock *clock)
{
    m_clock = clock;
    // The auth client gets the same clock, so that its view of the time and the expiry check on
    // the first session agree.
    m_client->auth().setClock(clock);
}

// The source is kept and asked anew at each device registration. An empty function, or one that
// returns an empty name, falls back to a fixed name there.
void AccountStore::setHostNameSource(std::function<QString()> source)
{
    m_hostName = std::move(source);
}

void AccountStore::setBrowser(std::function<QCoro::Task<bool>(QUrl)> openInBrowser)
{
    m_openInBrowser = std::move(openInBrowser);
}

void AccountStore::setBrowser(std::function<bool(const QUrl &)> openInBrowser)
{
    // An empty function must leave `m_openInBrowser` empty too. Wrapped in the lambda below it
    // would look set, pass the check in `signInWithApple`, and throw when called.
    if (!openInBrowser) {
        m_openInBrowser = {};
        return;
    }
    m_openInBrowser = [open = std::move(openInBrowser)](QUrl page) { return answered(open(page)); };
}

// There are two places a pending address can be: with no session it belongs to the link-sent
// phase, while a guest stays signed in and has it in `m_guestLinkEmail`.
std::optional<QString> AccountStore::linkEmail() const
{
    if (m_phase == Phase::linkSent)
        return m_linkSentEmail;
    return m_guestLinkEmail;
}

// MARK: observed fields

void AccountStore::announceDerived(bool wasSignedIn, const std::optional<QString> &oldLinkEmail)
{
    // `isSignedIn` and `linkEmail` are worked out from other fields, so a setter reads them before
    // its change and hands the old values in here. Their signals go out only if the result
    // differs.
    if (wasSignedIn != isSignedIn())
        Q_EMIT isSignedInChanged();
    if (oldLinkEmail != linkEmail())
        Q_EMIT linkEmailChanged();
}

void AccountStore::setPhase(Phase phase, const QString &linkSentEmail)
{
    // The address counts only in the link-sent phase; for any other phase it is emptied, whatever
    // was passed.
    const QString address = phase == Phase::linkSent ? linkSentEmail : QString();
    // A link sent to a second address while the first still waits gets past this check, as the
    // address differs: `phaseChanged` is then emitted although the phase is the same.
    if (m_phase == phase && m_linkSentEmail == address)
        return;
    // Both must be read before the fields below change, or `announceDerived` would compare the new
    // values with themselves.
    const bool wasSignedIn = isSignedIn();
    const auto oldLinkEmail = linkEmail();
    m_phase = phase;
    m_linkSentEmail = address;
    Q_EMIT phaseChanged();
    announceDerived(wasSignedIn, oldLinkEmail);
}

void AccountStore::setEmail(const std::optional<QString> &email)
{
    if (m_email == email)
        return;
    m_email = email;
    Q_EMIT emailChanged();
}

void AccountStore::setIsGuest(bool isGuest)
{
    if (m_isGuest == isGuest)
        return;
    const bool wasSignedIn = isSignedIn();
    m_isGuest = isGuest;
    Q_EMIT isGuestChanged();
    // The current `linkEmail` is passed as the old one, because the guest flag has no part in it;
    // only `isSignedInChanged` can follow here.
    announceDerived(wasSignedIn, linkEmail());
}

void AccountStore::setGuestLinkEmail(const std::optional<QString> &email)
{
    if (m_guestLinkEmail == email)
        return;
    const auto oldLinkEmail = linkEmail();
    m_guestLinkEmail = email;
    Q_EMIT guestLinkEmailChanged();
    // Here the current `isSignedIn` stands for the old one, so only `linkEmailChanged` can follow.
    // In the link-sent phase even that stays out, as `linkEmail` then shows the other address.
    announceDerived(isSignedIn(), oldLinkEmail);
}

void AccountStore::setLastError(const std::optional<QString> &sentence)
{
    if (m_lastError == sentence)
        return;
    m_lastError = sentence;
    Q_EMIT lastErrorChanged();
}

void AccountStore::setBusy(bool busy)
{
    if (m_busy == busy)
        return;
    m_busy = busy;
    Q_EMIT busyChanged();
}

// MARK: session lifecycle

void AccountStore::start()
{
    // A second call would connect the signals again, and each auth event would be queued and
    // handled twice.
    if (m_listening)
        return;
    m_listening = true;
    connect(&m_client->auth(), &BackendAuth::authStateChanged, this, &AccountStore::enqueueAuthChange);
    connect(&m_client->auth(), &BackendAuth::sessionRefused, this, &AccountStore::sessionRefused);
    // Listening begins after the connections are made, so that an event announced at once still
    // reaches the queue.
    m_client->auth().startListening();
}

void AccountStore::sessionRefused()
{
    // A guest just gets a new guest session; a real account is told why it is signed out.
    if (isSignedIn())
        setLastError(sessionEndedSentence);
}

void AccountStore::enqueueAuthChange(BackendAuth::Event event, const std::optional<BackendSession> &session)
{
    // Only one drain runs at a time. An event that arrives while one waits on the network is just
    // appended, and the running loop takes it when it comes round; a second loop would let two
    // events change the fields in turns.
    m_authChanges.append({event, session});
    if (!m_handlingAuthChanges)
        (void)drainAuthChanges();
}

QCoro::Task<> AccountStore::drainAuthChanges()
{
    // One event at a time, in arrival order, each handled to its end (network calls included).
    m_handlingAuthChanges = true;
    // The store can be destroyed while an event is being handled. The pointer is then null, and
    // the loop ends without reading `m_authChanges`.
    const QPointer<AccountStore> alive(this);
    while (alive && !m_authChanges.isEmpty()) {
        // Taken off the list before the handling, since events may be appended during the wait and
        // could move the list's elements. The copy lives in this coroutine until the handling is
        // done.
        const AuthChange change = m_authChanges.takeFirst();
        // Started in a statement of its own: GCC 12 at -O2 mishandles a call's by-value arguments
        // awaited inside a loop.
        auto handling = handleAuthChange(change.event, change.session);
        co_await handling;
    }
    if (alive)
        m_handlingAuthChanges = false;
}

QCoro::Task<> AccountStore::handleAuthChange(BackendAuth::Event event, std::optional<BackendSession> session)
{
    using Event = BackendAuth::Event;
    // Events that can bring a session go on below the switch. The end of a session clears the
    // account and tries for a guest session, and the last two change nothing here.
    switch (event) {
    case Event::initialSession:
    case Event::signedIn:
    case Event::tokenRefreshed:
    case Event::userUpdated:
        break;
    case Event::signedOut:
    case Event::userDeleted: {
        setEmail(std::nullopt);
        m_userID.reset();
        setIsGuest(false);
        setGuestLinkEmail(std::nullopt);
        setPhase(Phase::signedOut);
        // `startGuestSession` refuses a second attempt and a phase other than signed out. The flag
        // is cleared and the phase set before the call, or no guest session would follow a
        // sign-out.
        m_guestAttempted = false;
        m_renewalAwaited = false;
        co_await startGuestSession();
        co_return;
    }
    case Event::passwordRecovery:
    case Event::mfaChallengeVerified:
        co_return;
    }

    // Only the restoring phase becomes signed out. If a link has been sent, that phase stays, and
    // `startGuestSession` then returns without doing anything.
    if (!session) {
        if (m_phase == Phase::restoring)
            setPhase(Phase::signedOut);
        co_await startGuestSession();
        co_return;
    }
    // A stored session about to expire (or expired) is still the account's until the backend
    // refuses its refresh, which follows at once: it is shown signed in, and an outage meanwhile
    // leaves it so. Registration waits for the renewed token.
    const bool expiring = event == Event::initialSession
                          && nowFrom(m_clock).secsTo(session->expiresAt) < initialSessionMarginSeconds;

    // Both are worked out before the fields below are overwritten. A guest who links an address
    // and keeps the same user ID gives false and true: the device is registered again and the
    // sign-in is counted. A routine token refresh of the same user gives false twice and does
    // neither.
    const bool newUser = m_phase != Phase::signedIn || m_userID != session->user.id;
    const bool guestTurnedFull = m_isGuest && !session->user.isAnonymous;
    m_userID = session->user.id;
    setEmail(session->user.email);
    setIsGuest(session->user.isAnonymous);
    if (!m_isGuest)
        setGuestLinkEmail(std::nullopt);
    else if (m_phase == Phase::linkSent)
        setGuestLinkEmail(m_linkSentEmail); // a link sent before this guest session still waits
    // Set last: `setPhase` empties `m_linkSentEmail`, which the branch above still reads, and
    // whoever listens to `phaseChanged` finds the email and the guest flag already up to date.
    setPhase(Phase::signedIn);

    if (expiring) {
        // When the renewed token's event comes, the phase is signed in and the user is the same,
        // so `newUser` would be false. This flag is what makes the registration happen then.
        m_renewalAwaited = true;
        co_return;
    }
    if (newUser || guestTurnedFull || std::exchange(m_renewalAwaited, false)) {
        const QPointer<AccountStore> alive(this);
        co_await registerDevice();
        if (!alive)
            co_return;
        // The waiting events go out once the registration has been tried, whether or not it
        // succeeded, and ahead of the completion event below.
        flushPendingEvents();
        if (guestTurnedFull)
            track(QStringLiteral("signin_complete"));
    }
}

QCoro::Task<> AccountStore::startGuestSession()
{
    // One attempt is made per signed-out spell: a failed one is not repeated until a sign-out
    // event clears the flag. While an emailed link is awaited no guest session is started.
    if (!guestByDefault || m_guestAttempted || m_phase != Phase::signedOut)
        co_return;
    // Set before the wait, so that a call made while the request is under way stops at the check
    // above.
    m_guestAttempted = true;
    // Nothing of the store is touched after this wait, so no check that it still exists is needed.
    const auto guest = co_await m_client->auth().signInAnonymously();
    // The session itself arrives as a signed-in event.
    if (!guest)
        qCWarning(lcAccount).noquote() << QStringLiteral("[Account] guest session unavailable: %1").arg(guest.error().message);
}

// MARK: sign-in and sign-out

QCoro::Task<> AccountStore::signInWithEmail(QString typed)
{
    const QString address = Text::lowered(Text::trimmed(typed));
    // Only the shape is checked: one @ with text before it, and after it a dot with text on both
    // sides. A name at a bare host without a dot is refused. The pattern is static, so it is
    // compiled once.
    static const QRegularExpression pattern(
        QRegularExpression::anchoredPattern(QStringLiteral(R"([^@\s]+@[^@\s]+\.[^@\s]+)")),
        QRegularExpression::UseUnicodePropertiesOption);
    if (!pattern.match(address).hasMatch()) {
        setLastError(QStringLiteral("That doesn't look like an email address."));
        co_return;
    }

    const QPointer<AccountStore> alive(this);
    setBusy(true);
    setLastError(std::nullopt);
    // Without a guest session a plain sign-in link is asked for. A guest goes on below instead,
    // where the address is added to the guest's own user.
    if (!m_isGuest) {
        const auto sent = co_await m_client->auth().signInWithOTP(address);
        if (!alive)
            co_return;
        if (sent) {
            // Remembered for `linkFailureSentence`, which words a failed link differently if one
            // was asked for here.
            m_linkAskedHere = true;
            setPhase(Phase::linkSent, address);
        }
        else
            setLastError(errorMessage(sent.error()));
        setBusy(false);
        co_return;
    }

    auto linked = co_await m_client->auth().updateEmail(address);
    if (!alive)
        co_return;
    // The address has an account of its own, or the backend refused the guest's session (which has
    // ended, a new guest following): a plain sign-in link.
    if (!linked && linked.error().kind == BackendError::Kind::auth
        && (linked.error().code == QLatin1String("email_exists") || linked.error().code == BackendAuth::noSessionCode)) {
        // The second answer replaces the first, so the code below reports on the plain link and
        // the refusal of the address is not shown.
        linked = co_await m_client->auth().signInWithOTP(address);
        if (!alive)
            co_return;
    }
    if (linked)
        m_linkAskedHere = true;
    // The guest flag is read again, because an auth event may have ended the guest session during
    // the waits. If the guest is still there the phase stays signed in and only the address is
    // noted; otherwise the link-sent phase holds it.
    if (linked && m_isGuest)
        setGuestLinkEmail(address);
    else if (linked)
        setPhase(Phase::linkSent, address);
    else
        setLastError(errorMessage(linked.error()));
    setBusy(false);
    // Only a request that began as a guest gets here. With the phase now at link sent, `track`
    // queues the event instead of sending it.
    if (!m_lastError)
        track(QStringLiteral("signin_prompt"), {{QStringLiteral("method"), QStringLiteral("email")}});
}

void AccountStore::cancelEmailLink()
{
    // A guest waiting for a link is in the signed-in phase and keeps the session; only the noted
    // address goes.
    if (m_phase == Phase::linkSent)
        setPhase(Phase::signedOut);
    setGuestLinkEmail(std::nullopt);
    setLastError(std::nullopt);
}

QCoro::Task<> AccountStore::handleOpenURL(QUrl url)
{
    // Only the redirect of our own sign-in links; any other velmo:// address changes nothing.
    const QUrl callback = CloudConfig::fixedRedirectURL();
    if (url.scheme() != callback.scheme() || url.host() != callback.host())
        co_return;
    const QPointer<AccountStore> alive(this);
    // Only the Apple sign-in puts a state into its redirect.
    const CallbackQuery query(url);
    if (query.has(QStringLiteral("state"))) {
        // `completeAppleSignIn` leaves the last error alone when the callback is not for the
        // pending sign-in. Comparing with the earlier sentence keeps an old error from being
        // announced as this link's failure.
        const std::optional<QString> before = m_lastError;
        co_await completeAppleSignIn(url);
        if (alive && m_lastError && m_lastError != before)
            Q_EMIT signInLinkFailed(*m_lastError);
        co_return;
    }
    setBusy(true);
    setLastError(std::nullopt);
    // The set of used codes holds digests, so the codes themselves are not kept. It is taken from
    // the link before the wait and serves both outcomes below.
    const QByteArray code = QCryptographicHash::hash(query.value(QStringLiteral("code")).toUtf8(), QCryptographicHash::Sha256);
    const auto session = co_await m_client->auth().sessionFromURL(url);
    if (!alive)
        co_return;
    if (session) {
        m_linkAskedHere = true;
        // If the same link is opened again, its digest is found here and the user is told that it
        // was already used.
        m_usedLinkCodes.insert(code);
    } else {
        setLastError(linkFailureSentence(session.error(), m_usedLinkCodes.contains(code)));
    }
    setBusy(false);
    // Said where the user is, who opened the link outside the window.
    if (!session)
        Q_EMIT signInLinkFailed(*m_lastError);
}

// Only `flow_state_not_found` is treated specially. A code that already signed in here, or an
// error with a status other than 0, gives the used-link sentence. With status 0 and an unknown
// code, a link asked for here gives the superseded sentence, and with none asked for the general
// message is shown.
QString AccountStore::linkFailureSentence(const BackendError &error, bool usedHere) const
{
    if (error.kind != BackendError::Kind::auth || error.code != QLatin1String("flow_state_not_found"))
        return errorMessage(error);
    // The backend has no sign-in for the code any more (it signed in once), or none of this
    // computer's waits for it: the verifier of the links asked for here goes once one signs in.
    if (usedHere || error.status != 0)
        return usedLinkSentence;
    if (m_linkAskedHere)
        return supersededLinkSentence;
    return errorMessage(error);
}

QCoro::Task<> AccountStore::signInWithApple()
{
    if (!m_openInBrowser) {
        setLastError(errorMessage(AppleSignIn::Failure{AppleSignIn::unknownCode}));
        co_return;
    }
    // For a guest the Apple identity is linked to the existing user first; otherwise this is a
    // plain sign-in.
    co_await openAppleSignIn(m_isGuest);
}

QCoro::Task<> AccountStore::openAppleSignIn(bool linking)
{
    // The state ties the callback to this sign-in: a page started elsewhere can't finish here.
    const QString state = QString::fromLatin1(Crypto::randomBytes(16).toHex());
    QUrl redirect = CloudConfig::fixedRedirectURL();
    // The state is 16 random bytes written as 32 hex digits, which need no escaping in a query.
    redirect.setQuery(QStringLiteral("state=") + state);
    const QString provider = QStringLiteral("apple");
    setLastError(std::nullopt);
    Expected<ProviderSignIn, BackendError> signIn = BackendError::network();
    if (linking) {
        // The backend gives the page that links to the guest only to the guest's session.
        const QPointer<AccountStore> alive(this);
        setBusy(true);
        signIn = co_await m_client->auth().providerLink(provider, redirect);
        if (!alive)
            co_return;
        setBusy(false);
        // A project that keeps manual linking off, or a guest session the backend refused (it has
        // ended): a plain sign-in. The guest's work on this computer stays either way.
        if (!signIn && signIn.error().kind == BackendError::Kind::auth
            && (signIn.error().code == QLatin1String("manual_linking_disabled")
                || signIn.error().code == BackendAuth::noSessionCode)) {
            // Runs again with a state and a verifier of its own. It can't go deeper than this, as
            // the call without linking takes the other branch.
            co_await openAppleSignIn(false);
            co_return;
        }
    } else {
        signIn = m_client->auth().providerSignIn(provider, redirect);
    }
    if (!signIn) {
        setLastError(errorMessage(signIn.error()));
        co_return;
    }
    // Stored before the browser is asked, because the callback may arrive while the opener is
    // still being waited for. It replaces an earlier pending sign-in, whose callback then no
    // longer matches the state.
    m_appleSignIn = AppleBrowserSignIn{state, signIn->verifier, linking, nowFrom(m_clock)};
    const QPointer<AccountStore> alive(this);
    const bool opened = co_await m_openInBrowser(signIn->page);
    if (!alive)
        co_return;
    // Unless the callback of this very sign-in came meanwhile.
    if (!opened && m_appleSignIn && m_appleSignIn->state == state) {
        m_appleSignIn.reset();
        setLastError(QStringLiteral("Velmo couldn't open your web browser for Sign in with Apple."));
    }
}

QCoro::Task<> AccountStore::completeAppleSignIn(QUrl callback)
{
    const CallbackQuery query(callback);
    // An answer to no sign-in of ours, or to an earlier one, changes nothing.
    if (!m_appleSignIn || query.value(QStringLiteral("state")) != m_appleSignIn->state)
        co_return;
    // Taken out before the first wait, so each sign-in is used once: the same callback delivered
    // again finds nothing pending and is ignored.
    const AppleBrowserSignIn signIn = *std::exchange(m_appleSignIn, std::nullopt);
    // A sign-in exactly as old as the limit still passes. A later one is already taken out above,
    // so the user has to begin anew.
    if (signIn.started.secsTo(nowFrom(m_clock)) > appleSignInLifetimeSeconds) {
        setLastError(QStringLiteral("That Sign in with Apple took too long. Try again."));
        co_return;
    }

    const QString error = query.value(QStringLiteral("error"));
    const QString errorCode = query.value(QStringLiteral("error_code"));
    if (!error.isEmpty() || !errorCode.isEmpty()) {
        // The Apple identity, or its address, has an account of its own: sign in to that one.
        if (signIn.linking
            && (errorCode == QLatin1String("identity_already_exists") || errorCode == QLatin1String("email_exists"))) {
            // Opens the browser a second time, now for a plain sign-in, since the identity can't
            // be added to the guest.
            co_await openAppleSignIn(false);
            co_return;
        }
        // A cancellation is told by `error`, not `error_code`, and gets its own sentence in place
        // of the redirect's description.
        if (AppleSignIn::isCancellation(error)) {
            setLastError(errorMessage(AppleSignIn::Failure{AppleSignIn::cancelledCode}));
            co_return;
        }
        QString description = query.value(QStringLiteral("error_description"));
        if (description.isEmpty())
            description = errorMessage(AppleSignIn::Failure{AppleSignIn::unknownCode});
        // Status 0, as this error was read from the redirect and not from a reply. `errorMessage`
        // has its own sentences for some codes; for the others the description is what the user
        // sees.
        setLastError(errorMessage(BackendError::auth(0, errorCode.isEmpty() ? error : errorCode, description)));
        co_return;
    }
    const QString code = query.value(QStringLiteral("code"));
    if (code.isEmpty()) {
        setLastError(QStringLiteral("Apple didn't return an identity token. Try again."));
        co_return;
    }
    const QPointer<AccountStore> alive(this);
    setBusy(true);
    setLastError(std::nullopt);
    // The verifier is the one kept when the page was opened, as the code is of use only with it.
    // The event says whether the guest's user was changed or a sign-in took place;
    // `handleAuthChange` treats both alike and tells a guest's upgrade by the guest flag.
    const auto session = co_await m_client->auth().exchangeProviderCode(
        code, signIn.verifier, signIn.linking ? BackendAuth::Event::userUpdated : BackendAuth::Event::signedIn);
    if (!alive)
        co_return;
    if (!session)
        setLastError(errorMessage(session.error()));
    setBusy(false);
}

QCoro::Task<> AccountStore::signOut()
{
    const QPointer<AccountStore> alive(this);
    // Forgotten first, so that an Apple page still open in the browser can't sign the user in
    // again after the sign-out.
    m_appleSignIn.reset();
    setBusy(true);
    setLastError(std::nullopt);
    // The phase, the email and the user are not cleared here but in `handleAuthChange`, when the
    // signed-out event comes.
    const auto ended = co_await m_client->auth().signOut();
    if (!alive)
        co_return;
    if (!ended) {
        qCWarning(lcAccount).noquote() << QStringLiteral("[Account] sign-out not confirmed: %1").arg(ended.error().message);
        setLastError(unconfirmedSignOutSentence);
    }
    setBusy(false);
}

QString AccountStore::errorMessage(const BackendError &error)
{
    // Some auth codes get a sentence that tells the user what to do; the rest show the backend's
    // own message. A code added here needs no change in the callers, which all pass their errors
    // through this function.
    switch (error.kind) {
    case BackendError::Kind::auth:
        if (error.code == QLatin1String("over_email_send_rate_limit"))
            return QStringLiteral("Too many emails just now. Wait a minute and try again.");
        if (error.code == QLatin1String("email_address_not_authorized"))
            return QStringLiteral("Sign-in emails can only go to the Velmo team's addresses right now.");
        if (error.code == QLatin1String("validation_failed"))
            return QStringLiteral("That email address can't receive sign-in links.");
        // The verifier kept here is the newest link's: an older link's code no longer matches it.
        if (error.code == QLatin1String("bad_code_verifier")
            || error.message.contains(QLatin1String("code challenge does not match previously saved code verifier")))
            return supersededLinkSentence;
        if (error.code == QLatin1String("flow_state_expired"))
            return QStringLiteral("This sign-in link has expired: links work for a few minutes. "
                                  "Send yourself a new one and open it soon.");
        return error.message;
    case BackendError::Kind::network:
        return offlineSentence;
    case BackendError::Kind::keychain:
        return QStringLiteral("Velmo can't keep you signed in because the system keyring is unavailable. "
                              "Unlock it or start a secret service, then try again.");
    case BackendError::Kind::http:
    case BackendError::Kind::decoding:
        return error.message;
    }
    // Reached only by a value that is none of the kinds above; without it the function could end
    // without returning a string.
    return error.message;
}

QString AccountStore::errorMessage(const AppleSignIn::Failure &failure)
{
    if (failure.code == AppleSignIn::cancelledCode)
        return QStringLiteral("Sign in with Apple was cancelled.");
    return QStringLiteral("Sign in with Apple isn't available in this build (%1). Use email for now.").arg(failure.code);
}

// MARK: install identity, registration, usage events

QString AccountStore::installID()
{
    // Once made, the identifier is returned as stored, so registrations and usage events name the
    // same install from one start to the next.
    const QString stored = m_settings.value(Settings::installIDKey).toString();
    if (!stored.isEmpty())
        return stored;
    // A UUID without braces has 36 characters; without its four dashes, 32 lower-case hex digits
    // are left.
    const QString made = QUuid::createUuid().toString(QUuid::WithoutBraces).remove(QLatin1Char('-')).toLower();
    m_settings.setValue(Settings::installIDKey, made);
    return made;
}

QCoro::Task<> AccountStore::registerDevice()
{
    QString name = m_hostName ? m_hostName() : QString();
    // The name is never sent empty: a missing source and an empty host name both end up here.
    if (name.isEmpty())
        name = QStringLiteral("Mac");
    const QJsonObject params{{QStringLiteral("p_install_id"), installID()},
                             {QStringLiteral("p_name"), name},
                             {QStringLiteral("p_channel"), m_channel},
                             {QStringLiteral("p_app_version"), m_appVersion}};
    // Failures are dropped: nothing waits for the registration.
    QString procedure = QStringLiteral("register_device");
    (void)co_await m_client->rpc(std::move(procedure), params);
}

void AccountStore::track(const QString &name, const Properties &properties)
{
    // A guest session counts as signed in here. The sending is not waited for, so its outcome
    // doesn't reach the caller.
    if (m_phase == Phase::signedIn) {
        (void)sendEvent(name, installID(), properties, m_appVersion);
        return;
    }
    if (m_pendingEvents.size() >= pendingEventLimit)
        return; // a full queue drops the newest event
    m_pendingEvents.append({name, properties});
    Q_EMIT pendingEventsChanged();
}

// The arguments are taken by value because `track` doesn't wait for this coroutine: references
// could point to strings already gone when it resumes.
QCoro::Task<> AccountStore::sendEvent(QString name, QString installID, Properties properties, QString appVersion)
{
    QJsonObject props;
    for (auto it = properties.cbegin(); it != properties.cend(); ++it)
        props.insert(it.key(), it.value());
    const QJsonObject params{{QStringLiteral("p_name"), name},
                             {QStringLiteral("p_install_id"), installID},
                             {QStringLiteral("p_props"), props},
                             {QStringLiteral("p_app_version"), appVersion}};
    // The client is this store's: it is gone when the store is, and the event with it.
    const QPointer<BackendClient> client(m_client);
    QString procedure = QStringLiteral("track_event");
    (void)co_await client->rpc(std::move(procedure), params);
}

void AccountStore::flushPendingEvents()
{
    // The queue is emptied before the loop, since `track` appends to it again if the phase is no
    // longer signed in. Walking the member itself would then change the list under the loop and
    // might not end.
    const QList<PendingEvent> queued = std::exchange(m_pendingEvents, {});
    Q_EMIT pendingEventsChanged();
    for (const PendingEvent &event : queued)
        track(event.name, event.properties);
}

// MARK: review alerts

AccountStore::AlertsError AccountStore::AlertsError::unavailable()
{
    return {Kind::message, QStringLiteral("Review alerts are unavailable right now. Try again later.")};
}

// The one way to the review alert function. Failures of the request and replies that can't be read
// become the same unavailable error, so callers tell apart only that and a missing sign-in.
QCoro::Task<Expected<QJsonValue, AccountStore::AlertsError>> AccountStore::callWebhook(QJsonObject body)
{
    if (m_phase != Phase::signedIn)
        co_return AlertsError{AlertsError::Kind::signInRequired, {}};
    QString function = QStringLiteral("asc-webhook");
    const auto reply = co_await m_client->invoke(std::move(function), body, BackendTransport::defaultTimeoutMs);
    if (!reply)
        co_return AlertsError::unavailable();
    // A QJsonDocument holds an object or an array, so a bare null is recognised from the bytes. It
    // is passed on as a JSON null, which each caller below turns into its own failure.
    if (reply->trimmed() == "null")
        co_return QJsonValue(QJsonValue::Null);
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(reply.value(), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        co_return AlertsError::unavailable();
    co_return QJsonValue(document.object());
}

QCoro::Task<Expected<AccountStore::WebhookRegistration, AccountStore::AlertsError>>
AccountStore::registerReviewAlerts(QString appID, QString appName)
{
    const QJsonObject body{{QStringLiteral("action"), QStringLiteral("register")},
                           {QStringLiteral("app_id"), appID},
                           {QStringLiteral("app_name"), appName}};
    const auto reply = co_await callWebhook(body);
    if (!reply)
        co_return reply.error();
    // For a null reply this gives an empty object, so both lookups below are undefined and the
    // string check refuses it.
    const QJsonObject json = reply->toObject();
    const QJsonValue url = json.value(QLatin1String("url"));
    const QJsonValue secret = json.value(QLatin1String("secret"));
    if (!url.isString() || !secret.isString())
        co_return AlertsError::unavailable();
    co_return WebhookRegistration{url.toString(), secret.toString()};
}

QCoro::Task<Expected<void, AccountStore::AlertsError>> AccountStore::confirmReviewAlertsLinked(QString appID,
                                                                                             QString webhookID)
{
    const QJsonObject body{{QStringLiteral("action"), QStringLiteral("linked")},
                           {QStringLiteral("app_id"), appID},
                           {QStringLiteral("asc_webhook_id"), webhookID}};
    const auto reply = co_await callWebhook(body);
    if (!reply)
        co_return reply.error();
    // Any object will do; "ok" is not looked at.
    if (!reply->isObject())
        co_return AlertsError::unavailable();
    co_return {};
}

// An empty result means that the status isn't known: a missing sign-in, a failed call and a reply
// of the wrong shape all look the same to the caller.
QCoro::Task<std::optional<AccountStore::AlertsStatus>> AccountStore::reviewAlertsStatus(QString appID)
{
    const QJsonObject body{{QStringLiteral("action"), QStringLiteral("status")}, {QStringLiteral("app_id"), appID}};
    const auto reply = co_await callWebhook(body);
    if (!reply || !reply->isObject())
        co_return std::nullopt;
    const QJsonValue enabled = reply->toObject().value(QLatin1String("enabled"));
    const QJsonValue email = reply->toObject().value(QLatin1String("email_alerts"));
    // Both must be real booleans. `toBool` alone would read a missing field as false and show the
    // alerts as switched off.
    if (!enabled.isBool() || !email.isBool())
        co_return std::nullopt;
    co_return AlertsStatus{enabled.toBool(), email.toBool()};
}

QCoro::Task<Expected<void, AccountStore::AlertsError>> AccountStore::setReviewAlertEmails(QString appID, bool on)
{
    const QJsonObject body{{QStringLiteral("action"), QStringLiteral("email")},
                           {QStringLiteral("app_id"), appID},
                           {QStringLiteral("on"), on}};
    const auto reply = co_await callWebhook(body);
    if (!reply)
        co_return reply.error();
    // Only the shape of the reply is checked; the setting is not read back from it.
    if (!reply->isObject())
        co_return AlertsError::unavailable();
    co_return {};
}

QCoro::Task<Expected<std::optional<QString>, AccountStore::AlertsError>> AccountStore::removeReviewAlerts(QString appID)
{
    const QJsonObject body{{QStringLiteral("action"), QStringLiteral("remove")}, {QStringLiteral("app_id"), appID}};
    const auto reply = co_await callWebhook(body);
    if (!reply)
        co_return reply.error();
    if (!reply->isObject())
        co_return AlertsError::unavailable();
    // Three outcomes: a string is handed back as the webhook's ID, a missing or null field is a
    // success without one, and another type, such as the number 7, is an error.
    const QJsonValue webhook = reply->toObject().value(QLatin1String("asc_webhook_id"));
    if (webhook.isString())
        co_return std::optional<QString>(webhook.toString());
    if (webhook.isUndefined() || webhook.isNull())
        co_return std::optional<QString>();
    co_return AlertsError::unavailable();
}

QCoro::Task<ReviewEventPage> AccountStore::fetchReviewEvents(qint64 lastSeenID)
{
    ReviewEventPage nothing;
    // A fetch that can't be made or fails returns the caller's own position, so the next one asks
    // for the same events again and none are passed over.
    nothing.lastSeenID = lastSeenID;
    if (m_phase != Phase::signedIn)
        co_return nothing;
    // With a last seen ID of 41 the filter is `gt.41`, which asks for rows from 42 on. The
    // ascending order matters when more rows wait than one page holds: the oldest come first, and
    // the rest can follow from the last ID received. Newest first, moving on to the highest ID
    // would skip the older rows left out.
    const BackendTransport::Query query{{QStringLiteral("select"), QStringLiteral("*")},
                                        {QStringLiteral("id"), QStringLiteral("gt.%1").arg(lastSeenID)},
                                        {QStringLiteral("order"), QStringLiteral("id.asc")},
                                        {QStringLiteral("limit"), QString::number(reviewEventPageSize)}};
    QString table = QStringLiteral("asc_events");
    const auto rows = co_await m_client->select(std::move(table), query);
    if (!rows)
        co_return nothing;
    co_return ReviewEventPage::fromRows(rows.value(), lastSeenID);
}
