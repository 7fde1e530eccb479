#pragma once

#include "AppleSignIn.h"
#include "BackendAuth.h"
#include "BackendClient.h"
#include "BackendError.h"
#include "CloudConfig.h"
#include "NobiClient.h"
#include "ReviewEvent.h"
#include "SessionStorage.h"

#include <QCoroTask>
#include <QList>
#include <QMap>
#include <QObject>
#include <QSet>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>

class BundleInfo;
class Clock;
class QNetworkAccessManager;
class SecureStore;
class Settings;

// The user's cloud account: follows the backend session, gives a new installation a guest session,
// signs in by e-mail link or with Apple in the browser, registers the installation and sends usage
// events. Lives on the event loop.
class AccountStore : public QObject
{
    Q_OBJECT
    Q_PROPERTY(Phase phase READ phase NOTIFY phaseChanged)
    Q_PROPERTY(QString email READ emailText NOTIFY emailChanged)
    Q_PROPERTY(bool isGuest READ isGuest NOTIFY isGuestChanged)
    Q_PROPERTY(QString guestLinkEmail READ guestLinkEmailText NOTIFY guestLinkEmailChanged)
    Q_PROPERTY(QString lastError READ lastErrorText NOTIFY lastErrorChanged)
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)
    Q_PROPERTY(bool isSignedIn READ isSignedIn NOTIFY isSignedInChanged)
    Q_PROPERTY(QString linkEmail READ linkEmailText NOTIFY linkEmailChanged)
    Q_PROPERTY(bool appleSignInAvailable READ appleSignInAvailable CONSTANT)
public:
    enum class Phase { restoring, signedOut, linkSent, signedIn };
    Q_ENUM(Phase)

    using Properties = QMap<QString, QString>;
    struct PendingEvent {
        QString name;
        Properties properties;
        bool operator==(const PendingEvent &) const = default;
    };

    // The one failure of the review-alert actions.
    struct AlertsError {
        enum class Kind { message, signInRequired };
        Kind kind = Kind::message;
        QString text; // shown unchanged; only for `message`
        [[nodiscard]] static AlertsError unavailable();
        bool operator==(const AlertsError &) const = default;
    };
    // Where App Store Connect is to post an app's events, and the webhook's secret.
    struct WebhookRegistration {
        QString url;
        QString secret;
        bool operator==(const WebhookRegistration &) const = default;
    };
    struct AlertsStatus {
        bool enabled = false;
        bool emailAlerts = false;
        bool operator==(const AlertsStatus &) const = default;
    };

    static constexpr int pendingEventLimit = 50;
    static constexpr int reviewEventPageSize = 50;
    // An initial session that expires sooner than this is refreshed before the installation is
    // registered; it is shown signed in meanwhile.
    static constexpr int initialSessionMarginSeconds = 30;
    // A Sign in with Apple in the browser lapses after this long: the backend keeps its state no longer.
    static constexpr int appleSignInLifetimeSeconds = 300;

    // `channel` is "direct" or "mas"; the stores and the network are the caller's and outlive this.
    AccountStore(const CloudConfig &config, QString channel, QString appVersion, SecureStore &keychain,
                 Settings &settings, QNetworkAccessManager &network, QObject *parent = nullptr);
    ~AccountStore() override;

    // The store of this build, made from the bundle's configuration; none when the cloud features
    // are off (no valid address or key).
    [[nodiscard]] static std::unique_ptr<AccountStore> create(const BundleInfo &bundle, SecureStore &keychain,
                                                              Settings &settings, QNetworkAccessManager &network);

    [[nodiscard]] BackendClient &client() { return *m_client; }
    // The assistant client over this store's backend client.
    [[nodiscard]] NobiClient &nobi() { return m_nobi; }
    void setClock(const Clock *clock);
    // The computer's name as registered; "Mac" when it gives none.
    void setHostNameSource(std::function<QString()> source);
    // Opens an address in the user's browser; false when it could not. Sign in with Apple needs it.
    void setBrowser(std::function<QCoro::Task<bool>(QUrl)> openInBrowser);
    void setBrowser(std::function<bool(const QUrl &)> openInBrowser);

    [[nodiscard]] Phase phase() const { return m_phase; }
    // The address of a `linkSent` phase.
    [[nodiscard]] const QString &linkSentEmail() const { return m_linkSentEmail; }
    [[nodiscard]] const std::optional<QString> &email() const { return m_email; }
    [[nodiscard]] bool isGuest() const { return m_isGuest; }
    [[nodiscard]] const std::optional<QString> &guestLinkEmail() const { return m_guestLinkEmail; }
    [[nodiscard]] const std::optional<QString> &lastError() const { return m_lastError; }
    [[nodiscard]] bool busy() const { return m_busy; }
    [[nodiscard]] const QString &channel() const { return m_channel; }
    [[nodiscard]] const QString &appVersion() const { return m_appVersion; }
    [[nodiscard]] const QList<PendingEvent> &pendingEvents() const { return m_pendingEvents; }
    [[nodiscard]] bool appleSignInAvailable() const { return bool(m_openInBrowser); }

    // A real account: signed in and not a guest.
    [[nodiscard]] bool isSignedIn() const { return m_phase == Phase::signedIn && !m_isGuest; }
    [[nodiscard]] std::optional<QString> linkEmail() const;

    // Starts following the backend's authentication events; a second call does nothing.
    void start();

    QCoro::Task<> signInWithEmail(QString typed);
    void cancelEmailLink();
    // Only "velmo://auth-callback" is a sign-in callback; every other address is ignored, and so is
    // an Apple callback that is not the answer to the sign-in under way.
    QCoro::Task<> handleOpenURL(QUrl url);
    // Opens the backend's Apple page in the browser; a guest's page links Apple to the guest
    // account. The callback finishes it; failures end in `lastError`.
    QCoro::Task<> signInWithApple();
    QCoro::Task<> signOut();

    [[nodiscard]] static QString errorMessage(const BackendError &error);
    [[nodiscard]] static QString errorMessage(const AppleSignIn::Failure &failure);

    // Sends the event now while signed in (guests included), else queues it. Never reports failure.
    void track(const QString &name, const Properties &properties = {});
    QCoro::Task<> registerDevice();
    void flushPendingEvents();
    // The random identity of this installation, made and kept in the settings on first need.
    [[nodiscard]] QString installID();

    // Review alerts, through the backend function "asc-webhook"; only while signed in (guests too).
    QCoro::Task<Expected<WebhookRegistration, AlertsError>> registerReviewAlerts(QString appID, QString appName);
    QCoro::Task<Expected<void, AlertsError>> confirmReviewAlertsLinked(QString appID, QString webhookID);
    // Absent on every failure, and when not signed in.
    QCoro::Task<std::optional<AlertsStatus>> reviewAlertsStatus(QString appID);
    QCoro::Task<Expected<void, AlertsError>> setReviewAlertEmails(QString appID, bool on);
    // The App Store Connect webhook to delete, when the backend names one.
    QCoro::Task<Expected<std::optional<QString>, AlertsError>> removeReviewAlerts(QString appID);
    // The next rows of the event feed after `lastSeenID`, at most 50; nothing new on any failure.
    QCoro::Task<ReviewEventPage> fetchReviewEvents(qint64 lastSeenID);

    static inline const QString offlineSentence = QStringLiteral("Can't reach Velmo right now. Check your connection.");
    // A sign-out the backend did not confirm: it still ends here.
    static inline const QString unconfirmedSignOutSentence =
        QStringLiteral("You're signed out on this computer. Velmo's server didn't confirm it, so your other "
                       "computers may stay signed in for a while.");
    // An older sign-in link opened after a newer one was asked for.
    static inline const QString supersededLinkSentence =
        QStringLiteral("A newer sign-in link was sent, so this one no longer works. Open the newest link in your email.");
    // A sign-in link opened again after it signed in.
    static inline const QString usedLinkSentence =
        QStringLiteral("This sign-in link was already used, so it no longer works. Send yourself a new one to sign "
                       "in again.");
    // The backend refused a signed-in account's session; the account is a guest again.
    static inline const QString sessionEndedSentence = NobiError::sessionEndedSentence;

Q_SIGNALS:
    void phaseChanged();
    void emailChanged();
    void isGuestChanged();
    void guestLinkEmailChanged();
    void lastErrorChanged();
    void busyChanged();
    void isSignedInChanged();
    void linkEmailChanged();
    void pendingEventsChanged();
    // A sign-in link (or Apple's answer) opened from outside the window failed; `sentence` says why.
    void signInLinkFailed(const QString &sentence);

private:
    struct AuthChange {
        BackendAuth::Event event;
        std::optional<BackendSession> session;
    };

    [[nodiscard]] QString emailText() const { return m_email.value_or(QString()); }
    [[nodiscard]] QString guestLinkEmailText() const { return m_guestLinkEmail.value_or(QString()); }
    [[nodiscard]] QString lastErrorText() const { return m_lastError.value_or(QString()); }
    [[nodiscard]] QString linkEmailText() const { return linkEmail().value_or(QString()); }

    void enqueueAuthChange(BackendAuth::Event event, const std::optional<BackendSession> &session);
    QCoro::Task<> drainAuthChanges();
    QCoro::Task<> handleAuthChange(BackendAuth::Event event, std::optional<BackendSession> session);
    QCoro::Task<> startGuestSession();
    void sessionRefused();
    QCoro::Task<> openAppleSignIn(bool linking);
    QCoro::Task<> completeAppleSignIn(QUrl callback);
    // The reply of "asc-webhook" (JSON null included), or why there is none.
    QCoro::Task<Expected<QJsonValue, AlertsError>> callWebhook(QJsonObject body);
    QCoro::Task<> sendEvent(QString name, QString installID, Properties properties, QString appVersion);
    // The sentence of a link's failed exchange; `usedHere`: its code signed in here before.
    [[nodiscard]] QString linkFailureSentence(const BackendError &error, bool usedHere) const;

    void setPhase(Phase phase, const QString &linkSentEmail = {});
    void setEmail(const std::optional<QString> &email);
    void setIsGuest(bool isGuest);
    void setGuestLinkEmail(const std::optional<QString> &email);
    void setLastError(const std::optional<QString> &sentence);
    void setBusy(bool busy);
    // Announces the derived reads when a write changed them.
    void announceDerived(bool wasSignedIn, const std::optional<QString> &oldLinkEmail);

    QString m_channel;
    QString m_appVersion;
    Settings &m_settings;
    KeychainSessionStorage m_sessionStorage;
    BackendClient *m_client;
    NobiClient m_nobi;
    std::function<QCoro::Task<bool>(QUrl)> m_openInBrowser;
    const Clock *m_clock = nullptr;
    std::function<QString()> m_hostName;

    Phase m_phase = Phase::restoring;
    QString m_linkSentEmail;
    std::optional<QString> m_email;
    bool m_isGuest = false;
    std::optional<QString> m_guestLinkEmail;
    std::optional<QString> m_lastError;
    bool m_busy = false;
    bool m_listening = false;
    bool m_guestAttempted = false;
    bool m_renewalAwaited = false; // a stored session's registration waits for its refresh
    bool m_linkAskedHere = false;  // a sign-in link was asked for, or signed in, in this run
    QSet<QByteArray> m_usedLinkCodes; // digests of the codes of links that signed in here
    static constexpr bool guestByDefault = true;
    std::optional<QUuid> m_userID;
    QList<PendingEvent> m_pendingEvents;

    // The Sign in with Apple whose callback is awaited: the state its callback must carry, the
    // verifier of its code, whether it links Apple to a guest, and when it began.
    struct AppleBrowserSignIn {
        QString state;
        QString verifier;
        bool linking = false;
        QDateTime started;
    };
    std::optional<AppleBrowserSignIn> m_appleSignIn;

    QList<AuthChange> m_authChanges;
    bool m_handlingAuthChanges = false;
};
