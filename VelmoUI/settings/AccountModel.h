#pragma once

#include "BundleInfo.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

class AccountStore;
class AppModel;

// The fixed texts of the sign-in sheet and its panel.
struct SignInTexts {
    Q_GADGET
    QML_VALUE_TYPE(signInTexts)
    Q_PROPERTY(QString eyebrow MEMBER eyebrow CONSTANT)
    Q_PROPERTY(QString promise MEMBER promise CONSTANT)
    Q_PROPERTY(QString notNow MEMBER notNow CONSTANT)
    Q_PROPERTY(QString apple MEMBER apple CONSTANT)
    Q_PROPERTY(QString divider MEMBER divider CONSTANT)
    Q_PROPERTY(QString emailPlaceholder MEMBER emailPlaceholder CONSTANT)
    Q_PROPERTY(QString resend MEMBER resend CONSTANT)
    Q_PROPERTY(QString differentEmail MEMBER differentEmail CONSTANT)

public:
    QString eyebrow;
    QString promise;
    QString notNow;
    QString apple;
    QString divider;
    QString emailPlaceholder;
    QString resend;
    QString differentEmail;

    friend bool operator==(const SignInTexts &, const SignInTexts &) = default;
};

// The cloud account as the sign-in sheet and the settings screen show it: the store's state, and
// its sign-ins and sign-out as invokables (they run on and report through the store's state). In a
// build without a cloud configuration there is no account: `available` is false, the actions do
// nothing and the sheet says why in one sentence (`unavailableNote`) with a way out.
class AccountModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(AppModel *app READ app WRITE setApp NOTIFY appChanged)
    Q_PROPERTY(bool available READ available NOTIFY appChanged)
    // "restoring", "signedOut", "linkSent" or "signedIn"; empty without an account.
    Q_PROPERTY(QString phase READ phase NOTIFY stateChanged)
    // Signed in and not a guest.
    Q_PROPERTY(bool signedIn READ signedIn NOTIFY stateChanged)
    Q_PROPERTY(bool guest READ guest NOTIFY stateChanged)
    Q_PROPERTY(QString email READ email NOTIFY stateChanged)
    // The address the sign-in link went to, while it waits.
    Q_PROPERTY(QString linkEmail READ linkEmail NOTIFY stateChanged)
    Q_PROPERTY(bool busy READ busy NOTIFY stateChanged)
    // The last failure's sentence; empty means none.
    Q_PROPERTY(QString error READ error NOTIFY stateChanged)
    // Sign in with Apple: an account that can open Apple's page, in a build that is not the
    // direct-download one.
    Q_PROPERTY(bool appleSignInAvailable READ appleSignInAvailable NOTIFY appChanged)

    // --- the sign-in sheet and its panel ---
    Q_PROPERTY(SignInTexts texts READ texts CONSTANT)
    // "unavailable" without an account store, "link" while a link waits (it wins over a session),
    // "signedIn", else "options".
    Q_PROPERTY(QString panelState READ panelState NOTIFY stateChanged)
    Q_PROPERTY(QString heading READ heading NOTIFY stateChanged)
    // The mascot's mood in the sheet's header.
    Q_PROPERTY(QString mood READ mood NOTIFY stateChanged)
    Q_PROPERTY(QString note READ note NOTIFY stateChanged)
    // Styled text: the waiting address in bold, escaped so that it is never read as markup.
    Q_PROPERTY(QString linkCardText READ linkCardText NOTIFY stateChanged)
    Q_PROPERTY(QString signedInLine READ signedInLine NOTIFY stateChanged)
    Q_PROPERTY(QString emailButtonTitle READ emailButtonTitle NOTIFY stateChanged)
    // Without an account store: the one sentence the sheet says, and its way out.
    Q_PROPERTY(QString unavailableNote READ unavailableNote CONSTANT)
    Q_PROPERTY(QString closeTitle READ closeTitle NOTIFY appChanged)

public:
    explicit AccountModel(QObject *parent = nullptr);
    explicit AccountModel(AppModel *app, QObject *parent = nullptr);

    [[nodiscard]] AppModel *app() const { return m_app; }
    void setApp(AppModel *app);
    // The build information the channel is read from; the build's own unless set.
    void setBundle(const BundleInfo &bundle);

    [[nodiscard]] bool available() const { return account() != nullptr; }
    [[nodiscard]] QString phase() const;
    [[nodiscard]] bool signedIn() const;
    [[nodiscard]] bool guest() const;
    [[nodiscard]] QString email() const;
    [[nodiscard]] QString linkEmail() const;
    [[nodiscard]] bool busy() const;
    [[nodiscard]] QString error() const;
    [[nodiscard]] bool appleSignInAvailable() const;

    [[nodiscard]] static SignInTexts texts();
    [[nodiscard]] QString panelState() const;
    [[nodiscard]] QString heading() const;
    [[nodiscard]] QString mood() const;
    [[nodiscard]] QString note() const;
    [[nodiscard]] QString linkCardText() const;
    [[nodiscard]] QString signedInLine() const;
    [[nodiscard]] QString emailButtonTitle() const;
    [[nodiscard]] static QString unavailableNote();
    [[nodiscard]] QString closeTitle() const;

    // Sends a sign-in link to the typed address.
    Q_INVOKABLE void signInWithEmail(const QString &typed);
    Q_INVOKABLE void cancelEmailLink();
    Q_INVOKABLE void signInWithApple();
    Q_INVOKABLE void signOut();
    // Sends the link again to the address on the card.
    Q_INVOKABLE void resend();
    // The sign-in sheet came up: reported (queued until a sign-in when signed out).
    Q_INVOKABLE void sheetShown();

Q_SIGNALS:
    void appChanged();
    void stateChanged();
    // The account became a signed-in, non-guest one; the sign-in sheet closes on it.
    void signedInNow();

private:
    [[nodiscard]] AccountStore *account() const;

    QPointer<AppModel> m_app;
    QPointer<AccountStore> m_account;
    BundleInfo m_bundle = BundleInfo::fromBuild();
};
