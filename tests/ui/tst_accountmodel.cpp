#include "app/AppModel.h"
#include "settings/AccountModel.h"

#include "AccountStore.h"
#include "FakeBackend.h"
#include "ScreenRig.h"

#include <QCoroTask>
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

    // An assistant call turned down while the session is good (the functions gateway's own JWT
    // check) or kept through a failed refresh (its token refused as expired): the account stays as it is, the sentence says what
    // happened, and no sign-in sheet opens.
    void keptSessionNeverAsksToSignIn_data()
    {
        QTest::addColumn<bool>("refreshFails");
        QTest::addColumn<QString>("sentence");
        QTest::newRow("the gateway's JWT check") << false << NobiError::serviceRefusedSentence;
        QTest::newRow("refresh unavailable") << true << NobiError::renewalFailingSentence;
    }

    void keptSessionNeverAsksToSignIn()
    {
        QFETCH(bool, refreshFails);
        QFETCH(QString, sentence);

        AccountStore *store = m_rig->signInToBackend();
        QVERIFY(store);
        QCoro::waitFor(store->signInWithEmail(QStringLiteral("ada@example.com")));
        QCoro::waitFor(store->handleOpenURL(m_rig->backend()->callbackFor(QStringLiteral("ada@example.com"))));
        QTRY_VERIFY(store->isSignedIn());
        AppModel::Services services = m_rig->services();
        services.accountStore = store;
        services.assistant = m_rig->assistant();
        AppModel &app = m_rig->makeApp(Screen::settings, services);
        AccountModel account(&app);
        QCOMPARE(account.heading(), QStringLiteral("You're in."));

        if (refreshFails) {
            // Refused as expired, and the refresh that follows fails.
            m_rig->backend()->failNext("POST", QStringLiteral("/functions/v1/ai"),
                                       FakeBackend::aiError(401, QStringLiteral("unauthorized"), QStringLiteral("JWT expired")));
            m_rig->backend()->failNext("POST", QStringLiteral("/auth/v1/token"), ScriptedAnswer::json(503, "upstream connect error"));
        } else {
            m_rig->backend()->setFunctionsJWTCheck(true);
        }
        const auto reply = QCoro::waitFor(store->nobi().startAutopilot(NobiClient::newPilotKey(), QStringLiteral("core")));
        QCOMPARE(reply.error().sentence(), sentence);
        QVERIFY(reply.error().sentence() != NobiError::signInRequired().sentence());
        app.handleNobiError(reply.error());
        QVERIFY(!app.showSignIn());
        QVERIFY(store->isSignedIn());
        QCOMPARE(account.heading(), QStringLiteral("You're in."));
        QCOMPARE(account.error(), QString());
    }

    // Without a session the same refusal asks for a sign-in, and the sheet opens.
    void callWithoutSessionOpensTheSheet()
    {
        AppModel::Services services = m_rig->services();
        services.assistant = nullptr;
        AppModel &app = m_rig->makeApp(Screen::settings, services);
        app.handleNobiError(NobiError::signInRequired());
        QVERIFY(app.showSignIn());
    }
};

QTEST_GUILESS_MAIN(TestAccountModel)
#include "tst_accountmodel.moc"
