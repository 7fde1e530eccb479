#include "app/AppModel.h"
#include "settings/AccountModel.h"

#include "AccountStore.h"
#include "FakeBackend.h"
#include "ScreenRig.h"

#include <QSignalSpy>
#include <QTest>

// The account as the sign-in and settings screens see it, over the loopback backend.
class TestAccountModel : public QObject
{
    Q_OBJECT

    std::unique_ptr<ScreenRig> m_rig;

private Q_SLOTS:
    void init() { m_rig = std::make_unique<ScreenRig>(); }
    void cleanup() { m_rig.reset(); }

    void withoutCloudThereIsNoAccount()
    {
        AppModel &app = m_rig->makeApp(Screen::settings);
        AccountModel account(&app);
        QVERIFY(!account.available());
        QCOMPARE(account.phase(), QString());
        QVERIFY(!account.signedIn());
        QVERIFY(!account.appleSignInAvailable());
        account.signInWithEmail(QStringLiteral("ada@example.com"));
        account.signOut();
        QCOMPARE(account.error(), QString());
    }

    void followsTheStoreAndSendsItsActions()
    {
        QVERIFY(m_rig->signInToBackend());
        AppModel &app = m_rig->makeApp(Screen::settings);
        AccountModel account(&app);
        QVERIFY(account.available());
        QCOMPARE(account.phase(), QStringLiteral("signedIn"));
        QVERIFY(account.guest());
        // A guest is not signed in as far as the screens are concerned.
        QVERIFY(!account.signedIn());

        QSignalSpy changed(&account, &AccountModel::stateChanged);
        account.signInWithEmail(QStringLiteral("not an address"));
        QTRY_COMPARE(account.error(), QStringLiteral("That doesn't look like an email address."));
        QVERIFY(changed.size() > 0);

        account.signOut();
        QTRY_COMPARE(m_rig->backend()->requests("POST", QStringLiteral("/auth/v1/logout")).size(), 1);
        // A fresh guest session follows.
        QTRY_COMPARE(account.phase(), QStringLiteral("signedIn"));
        QVERIFY(account.guest());
    }
};

QTEST_GUILESS_MAIN(TestAccountModel)
#include "tst_accountmodel.moc"
