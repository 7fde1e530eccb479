/*
 * Turns the state of an AccountStore into the strings and flags a sign-in sheet binds to, and
 * passes the user's actions back to that store. The getters work out their result on each call and
 * cache nothing, so a binding is right as long as it is told when to read again. setApp picks the
 * store and funnels its change signals into stateChanged, which does that telling. Until there is
 * a store, the getters return fallbacks and the actions do nothing. panelState decides what the
 * sheet shows, and heading and mood both start from it so that they agree.
 */
#include "settings/AccountModel.h"

#include "app/AccountService.h"
#include "app/AppModel.h"

#include "AccountStore.h"
#include "CloudConfig.h"

#include <QMetaEnum>

AccountModel::AccountModel(QObject *parent) : QObject(parent) {}

AccountModel::AccountModel(AppModel *app, QObject *parent) : QObject(parent)
{
    // Goes through the setter so that the store is looked up and its signals are connected here
    // too.
    setApp(app);
}

void AccountModel::setApp(AppModel *app)
{
    if (m_app == app)
        return;
    // Drops every connection from the old store to this object, including the lambda below, which
    // has `this` as its context. Otherwise a store that was left behind would go on raising
    // stateChanged.
    if (m_account)
        disconnect(m_account, nullptr, this, nullptr);
    m_app = app;
    m_account = m_app ? m_app->services().accountStore : nullptr;
    if (m_account) {
        // The list compiles only because these signals share one pointer-to-member type; a signal
        // with other parameters needs its own connect.
        for (auto changed : {&AccountStore::phaseChanged, &AccountStore::emailChanged, &AccountStore::isGuestChanged,
                             &AccountStore::lastErrorChanged, &AccountStore::busyChanged,
                             &AccountStore::isSignedInChanged, &AccountStore::linkEmailChanged})
            connect(m_account, changed, this, &AccountModel::stateChanged);
        // Connected after the loop, so stateChanged goes out before signedInNow for the same
        // change. Signing out raises stateChanged alone, and a store that is already signed in
        // when it is set raises no signedInNow.
        connect(m_account, &AccountStore::isSignedInChanged, this, [this] {
            if (m_account && m_account->isSignedIn())
                Q_EMIT signedInNow();
        });
    }
    // A new store can change every property, and the properties are split between these two notify
    // signals, so both are needed.
    Q_EMIT appChanged();
    Q_EMIT stateChanged();
}

AccountStore *AccountModel::account() const
{
    return m_account;
}

QString AccountModel::phase() const
{
    if (!m_account)
        return QString();
    // The strings are the enumerator names of AccountStore::Phase, so renaming an enumerator
    // changes what QML sees. A value without a name gives an empty string.
    return QString::fromLatin1(QMetaEnum::fromType<AccountStore::Phase>().valueToKey(int(m_account->phase())));
}

bool AccountModel::signedIn() const
{
    return m_account && m_account->isSignedIn();
}

bool AccountModel::guest() const
{
    return m_account && m_account->isGuest();
}

QString AccountModel::email() const
{
    // No store and no address look the same to the caller: both are an empty string.
    return m_account ? m_account->email().value_or(QString()) : QString();
}

QString AccountModel::linkEmail() const
{
    return m_account ? m_account->linkEmail().value_or(QString()) : QString();
}

bool AccountModel::busy() const
{
    return m_account && m_account->busy();
}

QString AccountModel::error() const
{
    return m_account ? m_account->lastError().value_or(QString()) : QString();
}

void AccountModel::setBundle(const BundleInfo &bundle)
{
    if (m_bundle == bundle)
        return;
    m_bundle = bundle;
    // appleSignInAvailable depends on the bundle and is notified through appChanged.
    Q_EMIT appChanged();
}

bool AccountModel::appleSignInAvailable() const
{
    return m_account && m_account->appleSignInAvailable() && !StoreChannel::isWeb(m_bundle);
}

void AccountModel::signInWithEmail(const QString &typed)
{
    if (m_account)
        m_account->signInWithEmail(typed);
}

void AccountModel::cancelEmailLink()
{
    if (m_account)
        m_account->cancelEmailLink();
}

void AccountModel::signInWithApple()
{
    // The direct-download build offers no Sign in with Apple.
    if (m_account && !StoreChannel::isWeb(m_bundle))
        m_account->signInWithApple();
}

void AccountModel::signOut()
{
    if (m_account)
        m_account->signOut();
}

SignInTexts AccountModel::texts()
{
    return {
        .eyebrow = QStringLiteral("Your account"),
        .promise = QStringLiteral("✓ Keys stay local"),
        .notNow = QStringLiteral("Not now"),
        .apple = QStringLiteral("Sign in with Apple"),
        .divider = QStringLiteral("or"),
        .emailPlaceholder = QStringLiteral("you@example.com"),
        .resend = QStringLiteral("Resend"),
        .differentEmail = QStringLiteral("Use a different email"),
    };
}

QString AccountModel::panelState() const
{
    if (!m_account)
        return QStringLiteral("unavailable");
    // Nothing is remembered here: once the link's address is empty again, the next call falls
    // through to "signedIn" or "options".
    if (!linkEmail().isEmpty())
        return QStringLiteral("link");
    if (signedIn())
        return QStringLiteral("signedIn");
    return QStringLiteral("options");
}

QString AccountModel::heading() const
{
    const QString state = panelState();
    if (state == QLatin1String("unavailable"))
        return unavailableNote();
    if (state == QLatin1String("link"))
        return QStringLiteral("Check your inbox.");
    if (state == QLatin1String("signedIn"))
        return QStringLiteral("You're in.");
    return QStringLiteral("Save your nest.");
}

QString AccountModel::mood() const
{
    const QString state = panelState();
    if (state == QLatin1String("unavailable"))
        return QStringLiteral("confused");
    if (state == QLatin1String("link"))
        return QStringLiteral("clip");
    if (state == QLatin1String("signedIn"))
        return QStringLiteral("party");
    // Only the "options" state looks at the error; while a link waits or a session is open, a
    // failure leaves the mood unchanged.
    return error().isEmpty() ? QStringLiteral("wave") : QStringLiteral("confused");
}

QString AccountModel::note() const
{
    if (!m_account)
        return QString();
    QString text = QStringLiteral("Your App Store Connect private key (.p8 file) never leaves this computer: it "
                                  "stays in its keychain.");
    if (guest())
        text += QStringLiteral(" Everything you've done so far comes along when you sign in.");
    return text;
}

QString AccountModel::linkCardText() const
{
    return QStringLiteral("I sent a sign-in link to <b>") + linkEmail().toHtmlEscaped()
           + QStringLiteral("</b>. Open it on this computer within a few minutes and Velmo signs you in.");
}

QString AccountModel::signedInLine() const
{
    const QString address = email();
    return QStringLiteral("Signed in as ") + (address.isEmpty() ? QStringLiteral("you") : address)
           + QLatin1Char('.');
}

QString AccountModel::emailButtonTitle() const
{
    return busy() ? QStringLiteral("Sending…") : QStringLiteral("Email me a magic link");
}

QString AccountModel::unavailableNote()
{
    return AccountService::missingSentence;
}

QString AccountModel::closeTitle() const
{
    // Depends only on whether a store exists, which is why appChanged is enough to notify it.
    return m_account ? texts().notNow : QStringLiteral("Close");
}

void AccountModel::resend()
{
    // Empty without a store as well as without a waiting link, and in both cases nothing is sent.
    const QString address = linkEmail();
    if (m_account && !address.isEmpty())
        m_account->signInWithEmail(address);
}

void AccountModel::sheetShown()
{
    if (m_account)
        m_account->track(QStringLiteral("signin_prompt"), {{QStringLiteral("from"), QStringLiteral("sheet")}});
}
