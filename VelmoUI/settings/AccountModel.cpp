#include "settings/AccountModel.h"

#include "app/AppModel.h"

#include "AccountStore.h"

#include <QMetaEnum>

AccountModel::AccountModel(QObject *parent) : QObject(parent) {}

AccountModel::AccountModel(AppModel *app, QObject *parent) : QObject(parent)
{
    setApp(app);
}

void AccountModel::setApp(AppModel *app)
{
    if (m_app == app)
        return;
    if (m_account)
        disconnect(m_account, nullptr, this, nullptr);
    m_app = app;
    m_account = m_app ? m_app->services().accountStore : nullptr;
    if (m_account) {
        for (auto changed : {&AccountStore::phaseChanged, &AccountStore::emailChanged, &AccountStore::isGuestChanged,
                             &AccountStore::lastErrorChanged, &AccountStore::busyChanged,
                             &AccountStore::isSignedInChanged, &AccountStore::linkEmailChanged})
            connect(m_account, changed, this, &AccountModel::stateChanged);
    }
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

bool AccountModel::appleSignInAvailable() const
{
    return m_account && m_account->appleSignInAvailable();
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
    if (m_account)
        m_account->signInWithApple();
}

void AccountModel::signOut()
{
    if (m_account)
        m_account->signOut();
}
