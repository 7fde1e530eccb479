#include "app/AppModel.h"
#include "settings/AccountModel.h"

#include "AccountStore.h"
#include "FakeBackend.h"
#include "ScreenRig.h"

#include <QCoroTask>
#include <QRegularExpression>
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

    // An assistant call whose session the backend refuses even after a refresh: the account is
    // signed out to a guest, so the sheet the call opens offers a sign-in instead of "You're in."
    void refusedSessionOpensTheSheetSignedOut()
    {
        AccountStore *store = m_rig->signInToBackend();
        QVERIFY(store);
        QCoro::waitFor(store->signInWithEmail(QStringLiteral("ada@example.com")));
        QCoro::waitFor(store->handleOpenURL(m_rig->backend()->callbackFor(QStringLiteral("ada@example.com"))));
        QTRY_VERIFY(store->isSignedIn());
        AppModel::Services services = m_rig->services();
        services.accountStore = store;
        AppModel &app = m_rig->makeApp(Screen::settings, services);
        AccountModel account(&app);
        QCOMPARE(account.heading(), QStringLiteral("You're in."));

        for (int i = 0; i < 2; ++i)
            m_rig->backend()->failNext("POST", QStringLiteral("/functions/v1/ai"),
                                       ScriptedAnswer::json(401, R"({"code":401,"message":"Invalid JWT"})"));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("refused a freshly refreshed session")));
        const auto reply = QCoro::waitFor(store->nobi().startAutopilot(NobiClient::newPilotKey(), QStringLiteral("core")));
        QCOMPARE(reply.error(), NobiError::signInRequired());
        app.handleNobiError(reply.error());
        QVERIFY(app.showSignIn());
        QVERIFY(account.heading() != QStringLiteral("You're in."));
        QCOMPARE(account.panelState(), QStringLiteral("options"));
        QCOMPARE(account.error(), AccountStore::sessionEndedSentence);
    }
};

QTEST_GUILESS_MAIN(TestAccountModel)
#include "tst_accountmodel.moc"
