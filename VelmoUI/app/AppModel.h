#pragma once

#include "app/AppValues.h"
#include "app/NobiThread.h"
#include "app/Fixtures.h"
#include "app/Screen.h"

#include "Applier.h"
#include "Expected.h"
#include "MotionLevel.h"
#include "PendingChange.h"
#include "ProjectRecord.h"
#include "ReviewEvent.h"
#include "Writer.h"
#include "audit/Scorecard.h"
#include "audit/URLHealth.h"
#include "AskNobi.h"
#include "CodeScan.h"
#include "CodeLink.h"
#include "NobiError.h"
#include "UpdateCheck.h"

#include <QCoroTask>
#include <QDateTime>
#include <QHash>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QUuid>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>
#include <optional>
#include <utility>

class AccountLink;
class AssistantLink;
class AppPaths;
class Clock;
class ConnectionLink;
class MarketLink;
class Notifier;
class ProjectStore;
class SecureStore;
class Settings;
class Sleeper;

// The central state every screen observes: the section shown, the appearance, the open project
// and the sheets, with the operations that open, create and delete projects and score them.
// Built once at start-up with its collaborators handed in. Main thread only.
class AppModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The application model is built at start-up.")

    Q_PROPERTY(Sections::Screen screen READ screen WRITE setScreen NOTIFY screenChanged)
    Q_PROPERTY(QString paletteName READ paletteName WRITE setPaletteName NOTIFY paletteNameChanged)
    // The raw value: "light", "dark" or "system"; other texts are ignored.
    Q_PROPERTY(QString theme READ themeName WRITE setThemeName NOTIFY themePreferenceChanged)
    // "full", "calm" or "reduced"; not kept across launches.
    Q_PROPERTY(QString motion READ motionName WRITE setMotionName NOTIFY motionChanged)
    Q_PROPERTY(bool showSignIn READ showSignIn WRITE setShowSignIn NOTIFY showSignInChanged)
    Q_PROPERTY(bool showConnect READ showConnect WRITE setShowConnect NOTIFY showConnectChanged)
    Q_PROPERTY(bool showAppStoreSetup READ showAppStoreSetup WRITE setShowAppStoreSetup NOTIFY showAppStoreSetupChanged)
    Q_PROPERTY(bool showNewProject READ showNewProject WRITE setShowNewProject NOTIFY showNewProjectChanged)
    Q_PROPERTY(bool showOnboarding READ showOnboarding WRITE setShowOnboarding NOTIFY showOnboardingChanged)
    // A step and an app name for the onboarding to show; -1 and empty mean none.
    Q_PROPERTY(int demoOnboardingStep READ demoOnboardingStepOrNone WRITE setDemoOnboardingStepOrNone
                   NOTIFY demoOnboardingStepChanged)
    Q_PROPERTY(QString demoOnboardingName READ demoOnboardingNameOrNone WRITE setDemoOnboardingNameOrNone
                   NOTIFY demoOnboardingNameChanged)
    // The flow's raw value, empty while none is shown.
    Q_PROPERTY(QString flow READ flowName WRITE setFlowName NOTIFY flowChanged)
    // Empty means none.
    Q_PROPERTY(QString listingFocus READ listingFocus WRITE setListingFocus NOTIFY listingFocusChanged)
    Q_PROPERTY(QString screenFocus READ screenFocus WRITE setScreenFocus NOTIFY screenFocusChanged)
    Q_PROPERTY(bool focusVersion READ focusVersion WRITE setFocusVersion NOTIFY focusVersionChanged)
    Q_PROPERTY(bool autoRefreshApps READ autoRefreshApps WRITE setAutoRefreshApps NOTIFY autoRefreshAppsChanged)
    Q_PROPERTY(bool hasStore READ hasStore CONSTANT)

    // The open project (null while none is open) and the locale its listing shows.
    Q_PROPERTY(ProjectRecord *project READ project NOTIFY projectChanged)
    Q_PROPERTY(QString listingLocale READ listingLocale WRITE setListingLocale NOTIFY listingLocaleChanged)

    // Values derived from the store; they follow every save, project switch and link check.
    Q_PROPERTY(QList<ProjectRecord *> projects READ projects NOTIFY projectsChanged)
    Q_PROPERTY(AppSummary openAppSummary READ openAppSummary NOTIFY projectDataChanged)
    Q_PROPERTY(int currentScore READ currentScore NOTIFY projectDataChanged)
    // Screen raw value → badge, for the sections that have one.
    Q_PROPERTY(QVariantMap sidebarDetails READ sidebarDetails NOTIFY projectDataChanged)
    Q_PROPERTY(QString researchNote READ researchNoteText NOTIFY projectDataChanged)

    // --- code folder ---
    Q_PROPERTY(bool codeBusy READ codeBusy NOTIFY codeBusyChanged)
    // Empty means none.
    Q_PROPERTY(QString codeError READ codeErrorText NOTIFY codeErrorChanged)

    // --- assistant ---
    Q_PROPERTY(bool fullAuditRunning READ fullAuditRunning NOTIFY fullAuditRunningChanged)
    Q_PROPERTY(QString fullAuditTitle READ fullAuditTitle NOTIFY fullAuditRunningChanged)
    Q_PROPERTY(QString fullAuditError READ fullAuditErrorText NOTIFY fullAuditErrorChanged)

    // --- options, skips and fixes ---
    Q_PROPERTY(QString optionMessage READ optionMessageText NOTIFY optionMessageChanged)
    Q_PROPERTY(bool hasOptionNeedingVersion READ hasOptionNeedingVersion NOTIFY optionNeedingVersionChanged)

    // --- update check ---
    // Whether this build checks for updates at all (the direct-download build).
    Q_PROPERTY(bool updateCheckOffered READ updateCheckOffered CONSTANT)
    // The alert of "Check for Updates…": shown until one of its buttons is chosen.
    Q_PROPERTY(bool updateAlertShown READ updateAlertShown NOTIFY updateAlertChanged)
    Q_PROPERTY(QString updateAlertTitle READ updateAlertTitle NOTIFY updateAlertChanged)
    Q_PROPERTY(QString updateAlertMessage READ updateAlertMessage NOTIFY updateAlertChanged)
    // In order; the first is the default.
    Q_PROPERTY(QStringList updateAlertButtons READ updateAlertButtons NOTIFY updateAlertChanged)

public:
    // What the model is handed; the optional ones are null when missing.
    struct Services {
        ProjectStore *store = nullptr;         // none when the store could not be opened
        AccountLink *account = nullptr;        // none when the cloud is not configured
        ConnectionLink *connection = nullptr;  // none without a store
        MarketLink *market = nullptr;
        const AppPaths *paths = nullptr;       // where project media live
        Settings *settings = nullptr;
        SecureStore *secrets = nullptr;
        const Clock *clock = nullptr;
        Sleeper *sleeper = nullptr;
        // Levels of the rejection-risk rows built from a scorecard's findings.
        std::function<QList<int>(const QList<Finding> &)> riskLevels{};
        Notifier *notifier = nullptr; // none: review alerts are kept but not shown
        // --- code folder ---
        // The modal folder chooser; none when the user cancels.
        std::function<std::optional<QUrl>()> chooseCodeFolder{};
        // --- assistant ---
        AssistantLink *assistant = nullptr; // none when the cloud is not configured
        // Hands an address to the desktop's browser; only https addresses get this far.
        std::function<void(const QUrl &)> openURL{};
        // --- update check ---
        // The newer release the download host offers, none on any failure; null in a build that
        // does not update itself.
        std::function<QCoro::Task<std::optional<AvailableUpdate>>()> fetchUpdate{};
        // The running marketing version the update alert names; empty when missing.
        QString runningVersion{};
    };

    struct Options {
        bool sampleWhenEmpty = false; // an empty store gets the sample project, opened
    };

    // `settings`, `secrets`, `clock` and `sleeper` are required.
    AppModel(Screen start, Services services, Options options, QObject *parent = nullptr);
    AppModel(Screen start, Services services, QObject *parent = nullptr);
    ~AppModel() override;

    [[nodiscard]] Screen screen() const { return m_screen; }
    // Falls back to home after every assignment when the section needs an app and none is open.
    void setScreen(Screen screen);
    Q_INVOKABLE void navigate(Sections::Screen target);

    [[nodiscard]] QString paletteName() const { return m_paletteName; }
    void setPaletteName(const QString &name);
    [[nodiscard]] ThemePreference themePreference() const { return m_themePreference; }
    void setThemePreference(ThemePreference preference);
    [[nodiscard]] QString themeName() const { return rawValue(m_themePreference); }
    void setThemeName(const QString &raw);
    [[nodiscard]] MotionLevel motion() const { return m_motion; }
    void setMotion(MotionLevel motion);
    [[nodiscard]] QString motionName() const { return Motion::rawValue(m_motion); }
    void setMotionName(const QString &raw);

    [[nodiscard]] bool showSignIn() const { return m_showSignIn; }
    void setShowSignIn(bool show);
    [[nodiscard]] bool showConnect() const { return m_showConnect; }
    void setShowConnect(bool show);
    [[nodiscard]] bool showAppStoreSetup() const { return m_showAppStoreSetup; }
    void setShowAppStoreSetup(bool show);
    [[nodiscard]] bool showNewProject() const { return m_showNewProject; }
    void setShowNewProject(bool show);
    [[nodiscard]] bool showOnboarding() const { return m_showOnboarding; }
    void setShowOnboarding(bool show);

    [[nodiscard]] std::optional<int> demoOnboardingStep() const { return m_demoOnboardingStep; }
    void setDemoOnboardingStep(std::optional<int> step);
    [[nodiscard]] int demoOnboardingStepOrNone() const { return m_demoOnboardingStep.value_or(-1); }
    void setDemoOnboardingStepOrNone(int step);
    [[nodiscard]] std::optional<QString> demoOnboardingName() const { return m_demoOnboardingName; }
    void setDemoOnboardingName(const std::optional<QString> &name);
    [[nodiscard]] QString demoOnboardingNameOrNone() const { return m_demoOnboardingName.value_or(QString()); }
    void setDemoOnboardingNameOrNone(const QString &name);

    [[nodiscard]] std::optional<AssistantFlow> flow() const { return m_flow; }
    void setFlow(std::optional<AssistantFlow> flow);
    [[nodiscard]] QString flowName() const { return m_flow ? rawValue(*m_flow) : QString(); }
    void setFlowName(const QString &raw);

    [[nodiscard]] std::optional<CodeImport> codeImport() const { return m_codeImport; }
    void setCodeImport(const std::optional<CodeImport> &request);
    // A new request (fresh id) for the folder.
    Q_INVOKABLE void requestCodeImport(const QUrl &folder);

    [[nodiscard]] QString listingFocus() const { return m_listingFocus; }
    void setListingFocus(const QString &key);
    [[nodiscard]] QString screenFocus() const { return m_screenFocus; }
    void setScreenFocus(const QString &focus);
    [[nodiscard]] bool focusVersion() const { return m_focusVersion; }
    void setFocusVersion(bool focus);

    [[nodiscard]] bool autoRefreshApps() const { return m_autoRefreshApps; }
    // Setting it true runs the stale re-import check, also when it was true already.
    void setAutoRefreshApps(bool on);
    [[nodiscard]] bool persistsAppearance() const { return m_persistsAppearance; }

    [[nodiscard]] bool hasStore() const { return m_store != nullptr; }
    [[nodiscard]] ProjectStore *store() const { return m_store; }
    [[nodiscard]] AccountLink *account() const { return m_account; }
    [[nodiscard]] ConnectionLink *connection() const { return m_connection; }
    [[nodiscard]] Settings *settings() const { return m_services.settings; }
    [[nodiscard]] const Clock *clock() const { return m_services.clock; }

    // --- the open project ------------------------------------------------------------------
    [[nodiscard]] ProjectRecord *project() const { return m_project; }
    [[nodiscard]] QString listingLocale() const { return m_listingLocale; }
    void setListingLocale(const QString &code);
    // Makes the project the open one; the project already open stays as it is.
    Q_INVOKABLE void openProject(ProjectRecord *project);

    // --- projects ----------------------------------------------------------------------------
    // Oldest first; empty without a store.
    [[nodiscard]] QList<ProjectRecord *> projects() const;
    // An empty category means none.
    Q_INVOKABLE void createProject(const QString &name, const QString &platform, const QString &category,
                                   const QString &locale);
    Q_INVOKABLE void deleteProject(ProjectRecord *project);
    Q_INVOKABLE void addSampleProject();
    [[nodiscard]] AppSummary openAppSummary();

    // --- scores --------------------------------------------------------------------------------
    [[nodiscard]] Scorecard scorecard(ProjectRecord *project);
    // The open project's card, or the sample card.
    [[nodiscard]] Scorecard currentScorecard();
    [[nodiscard]] int currentScore() { return currentScorecard().score(); }
    // Forgets every card; the save that follows makes every score view refresh.
    Q_INVOKABLE void dropScorecards();
    void setFindingSkipped(const Finding &finding, bool skipped);
    // A link check of the open listing; shared by every project's score.
    void noteURLHealth(const QString &url, const URLHealth &health);
    [[nodiscard]] const QMap<QString, URLHealth> &knownURLHealth() const { return m_knownURLHealth; }

    // --- sidebar -------------------------------------------------------------------------------
    [[nodiscard]] std::optional<Fixtures::Badge> sidebarDetail(Screen screen);
    [[nodiscard]] QVariantMap sidebarDetails();
    [[nodiscard]] std::optional<QString> researchNote() const;
    [[nodiscard]] QString researchNoteText() const { return researchNote().value_or(QString()); }

    // --- appearance and jobs -------------------------------------------------------------------
    // Reads the saved theme and palette, then saves every later change.
    void restoreAppearance();
    void saveAppearance();
    // Every 60 seconds from now on, a pass over the review events while signed in.
    void startReviewAlerts();
    QCoro::Task<> pollReviewAlerts();
    // Once, 20 seconds from now: the open project's analytics when reports were requested before.
    void scheduleAnalyticsRefresh();
    // Re-imports the open linked project when its last import is over a day old.
    void reimportIfStale();
    // The review events received since launch, at most the 50 newest, oldest first.
    [[nodiscard]] const QList<ReviewEvent> &reviewEvents() const { return m_reviewEvents; }
    static constexpr qsizetype reviewEventsKept = 50;

    // --- apply ---------------------------------------------------------------------------------
    // The progress of the one apply run, as the apply sheet shows it.
    struct ApplyState {
        enum class Kind { running, finished, failed, idle };
        Kind kind = Kind::idle;
        QList<Applier::Step> steps; // running
        Applier::Report report;     // finished
        QString message;            // failed
        bool operator==(const ApplyState &) const = default;

        [[nodiscard]] static ApplyState running(QList<Applier::Step> steps)
        {
            return {Kind::running, std::move(steps), {}, {}};
        }
        [[nodiscard]] static ApplyState finished(Applier::Report report)
        {
            return {Kind::finished, {}, std::move(report), {}};
        }
        [[nodiscard]] static ApplyState failed(QString message) { return {Kind::failed, {}, {}, std::move(message)}; }
    };
    using ApplyFailures = QHash<QUuid, QHash<QString, QString>>;

    [[nodiscard]] const ApplyState &applyState() const { return m_applyState; }
    // Observers hear only of a different value.
    void setApplyState(const ApplyState &state);
    // The apply sheet closes.
    Q_INVOKABLE void clearApplyState() { setApplyState(ApplyState()); }
    // Sends the open project's pending changes with these ids, in the pending list's order. A call
    // while a run is under way is refused.
    QCoro::Task<> apply(QSet<QString> changeIDs);
    Q_INVOKABLE void startApply(const QStringList &changeIDs);
    [[nodiscard]] bool isApplying() const { return m_applying; }
    // Per project, per pending change: the message of its last failed step.
    [[nodiscard]] const ApplyFailures &applyFailures() const { return m_applyFailures; }
    [[nodiscard]] std::optional<QString> applyFailure(const PendingChange &change) const;
    // The listing as App Store Connect holds it, scored; none without such a snapshot.
    [[nodiscard]] std::optional<Scorecard> baselineScorecard();

    // --- versions and builds -------------------------------------------------------------------
    // Each operation that calls App Store Connect returns the sentence to show, or none on success.
    static inline const QString connectFirstSentence = QStringLiteral("Connect App Store Connect first.");
    static inline const QString alreadyRunningSentence = QStringLiteral("That's already in progress.");

    // Plans the next version on this computer, keeping the listing as it is live.
    [[nodiscard]] std::optional<QString> startVersion(const QString &version);
    QCoro::Task<std::optional<QString>> pushPlannedVersion();
    // Without `keepDrafts` every waiting change is discarded too.
    void discardPlannedVersion(bool keepDrafts);
    QCoro::Task<std::optional<QString>> renumberVersion(QString version);
    QCoro::Task<std::optional<QString>> cancelReview();
    QCoro::Task<std::optional<QString>> releaseVersion();
    // The version of the newest "live" snapshot.
    [[nodiscard]] std::optional<QString> liveVersion();
    // The failure of a build list.
    struct VersionError {
        QString message;
        bool operator==(const VersionError &) const = default;
    };
    // The valid builds of the project's version and platform, newest first.
    QCoro::Task<Expected<QList<Writer::Build>, VersionError>> buildsForVersion();
    // The app's recent builds, newest first.
    QCoro::Task<Expected<QList<Writer::BuildInfo>, VersionError>> recentBuilds();
    QCoro::Task<std::optional<QString>> attachBuild(Writer::BuildInfo build);

    // --- code folder ---
    [[nodiscard]] bool codeBusy() const { return m_codeBusy; }
    [[nodiscard]] std::optional<QString> codeError() const { return m_codeError; }
    [[nodiscard]] QString codeErrorText() const { return m_codeError.value_or(QString()); }
    [[nodiscard]] std::optional<QUrl> askForCodeFolder();
    // Links the folder to the open project and scans it.
    QCoro::Task<> linkCodeFolder(QUrl folder);
    // Runs one folder operation under `codeBusy`; its failure becomes `codeError`.
    QCoro::Task<> scanCodeFolder(std::function<QCoro::Task<Expected<CodeScan, CodeFolderError>>()> operation);
    QCoro::Task<> rescanCode();
    Q_INVOKABLE void unlinkCodeFolder();
    // Asks for a folder and opens the import sheet for it.
    Q_INVOKABLE void startCodeImport();
    QCoro::Task<> createProjectFromCode(QUrl folder, QString name, QString platform, QString category, QString locale,
                                        QString story);
    // The sentences of the files that were not added; empty when every file was.
    QCoro::Task<QStringList> importFastlaneScreenshots();
    // None when every product was created.
    QCoro::Task<std::optional<QString>> createStoreKitProducts(QList<CodeScan::StoreKitProduct> products);

    // --- assistant ---
    [[nodiscard]] bool fullAuditRunning() const { return m_fullAuditRunning; }
    [[nodiscard]] QString fullAuditTitle() const;
    [[nodiscard]] std::optional<QString> fullAuditError() const { return m_fullAuditError; }
    [[nodiscard]] QString fullAuditErrorText() const { return m_fullAuditError.value_or(QString()); }
    // `session` is the guided launch's; `showAudit` switches to the audit screen after success.
    QCoro::Task<> runFullAudit(std::optional<QString> session, bool showAudit);
    [[nodiscard]] const std::optional<NobiThread> &thread() const { return m_thread; }
    void setThread(const std::optional<NobiThread> &thread);
    void setThreadDraft(const QString &draft);
    void openFindingThread(const Finding &finding);
    void openCategoryThread(ScoreCategory category);
    Q_INVOKABLE void openNoteThread(const QString &title, const QString &text);
    Q_INVOKABLE void openGeneralThread();
    QCoro::Task<> askNobi();
    // Opens the sign-in sheet when the assistant needs it; other failures are the caller's to show.
    void handleNobiError(const NobiError &error);
    // Opens an update, help or contact page; anything but https is refused.
    Q_INVOKABLE bool openExternalURL(const QUrl &url);

    // --- options, skips and fixes ---
    [[nodiscard]] std::optional<NobiOption> optionNeedingVersion() const { return m_optionNeedingVersion; }
    [[nodiscard]] bool hasOptionNeedingVersion() const { return m_optionNeedingVersion.has_value(); }
    [[nodiscard]] std::optional<QString> optionMessage() const { return m_optionMessage; }
    [[nodiscard]] QString optionMessageText() const { return m_optionMessage.value_or(QString()); }
    void setOptionMessage(const std::optional<QString> &message);
    // Writes the option into the primary locale's draft, or parks it while its fields are locked.
    void applyOption(const NobiOption &option);
    // Plans the next version on this computer and applies the parked option; the sentence of a
    // refused version, which leaves the option parked. None when no option is parked.
    [[nodiscard]] std::optional<QString> startVersionForOption(const QString &version);
    // Where a finding is fixed; `withAssistant` asks the listing to start the fix with the assistant.
    void openFix(const Finding &finding, bool withAssistant);

    // --- update check ---
    // The last check's result, kept for six hours.
    [[nodiscard]] const std::optional<AvailableUpdate> &update() const { return m_update; }
    // Invalid until the first check: the distant past.
    [[nodiscard]] QDateTime lastUpdateCheck() const { return m_lastUpdateCheck; }
    static constexpr qint64 updateCheckInterval = 6 * 60 * 60; // seconds
    // Unforced, a check within six hours of the last one returns the kept result without asking.
    QCoro::Task<std::optional<AvailableUpdate>> checkForUpdate(bool force);
    // The window's unforced check when it is shown.
    Q_INVOKABLE void checkForUpdateQuietly();
    // "Check for Updates…": a forced check, then the alert.
    QCoro::Task<> checkForUpdates();
    Q_INVOKABLE void startCheckForUpdates();
    [[nodiscard]] bool updateCheckOffered() const { return bool(m_services.fetchUpdate); }
    [[nodiscard]] bool updateAlertShown() const { return m_updateAlert.has_value(); }
    [[nodiscard]] QString updateAlertTitle() const { return m_updateAlert ? m_updateAlert->title : QString(); }
    [[nodiscard]] QString updateAlertMessage() const { return m_updateAlert ? m_updateAlert->message : QString(); }
    [[nodiscard]] QStringList updateAlertButtons() const { return m_updateAlert ? m_updateAlert->buttons : QStringList(); }
    // Closes the alert; "Download" and "What's New" open their address (https only).
    Q_INVOKABLE void chooseUpdateAlertButton(int index);

    // The App Review demo password of a project lives under this service and account.
    [[nodiscard]] static QString demoPasswordService();
    [[nodiscard]] static QString demoPasswordAccount(const QUuid &projectID);

Q_SIGNALS:
    void screenChanged();
    void paletteNameChanged();
    void themePreferenceChanged();
    void motionChanged();
    void showSignInChanged();
    void showConnectChanged();
    void showAppStoreSetupChanged();
    void showNewProjectChanged();
    void showOnboardingChanged();
    void demoOnboardingStepChanged();
    void demoOnboardingNameChanged();
    void flowChanged();
    void codeImportChanged();
    void listingFocusChanged();
    void screenFocusChanged();
    void focusVersionChanged();
    void autoRefreshAppsChanged();
    void projectChanged();
    void listingLocaleChanged();
    void projectsChanged();
    void projectDataChanged();
    void knownURLHealthChanged();
    // A pass of the review-alert poll begins while signed in.
    void reviewAlertsDue();
    void reviewEventsChanged();
    void applyStateChanged();
    void applyFailuresChanged();
    // The open project's analytics are due for a quiet refresh (at most six hours old).
    void analyticsRefreshDue(ProjectRecord *project);
    // --- code folder ---
    void codeBusyChanged();
    void codeErrorChanged();
    // --- assistant ---
    void fullAuditRunningChanged();
    void fullAuditErrorChanged();
    void threadChanged();
    // --- options, skips and fixes ---
    void optionNeedingVersionChanged();
    void optionMessageChanged();
    // A link the listing should check now (an option wrote it).
    void urlCheckRequested(const QString &url);
    // The listing should open on this field's fix; `withAssistant` starts it with the assistant.
    void fixRequested(const QString &field, const Finding &finding, bool withAssistant);
    // --- update check ---
    void updateChanged();
    void updateAlertChanged();

private:
    // Stores and notifies only when the value changes.
    template<typename T>
    bool assign(T &field, const T &value, void (AppModel::*changed)())
    {
        if (field == value)
            return false;
        field = value;
        Q_EMIT(this->*changed)();
        return true;
    }

    void openFirstProject(const Options &options);
    void installConnectionCallbacks();
    void fallBackToHome();
    void closeProject();
    void removeProjectSecrets(ProjectRecord *project);
    QCoro::Task<> runReviewAlerts();
    QCoro::Task<> runAnalyticsRefresh();
    QCoro::Task<> announceReviewEvents(QList<ReviewEvent> events);
    // What an operation that calls App Store Connect acts on: the open project, holding the ids the
    // operation needs, and a client for the saved key. None is the "connect first" case.
    struct ASCCall {
        QPointer<ProjectRecord> project;
        std::unique_ptr<ASCClient> client;
    };
    [[nodiscard]] std::optional<ASCCall> ascCall(bool needsAppID, bool needsVersionID);
    // App Store Connect's refusal of the step, or none when it accepted it.
    using VersionStepSend = std::function<QCoro::Task<std::optional<QString>>(Writer &, QPointer<ProjectRecord>)>;
    // One version step: refused while the same step of the project runs; once App Store Connect
    // accepts it, `accepted` updates the project and the app is read again.
    QCoro::Task<std::optional<QString>> runVersionStep(const char *operation, ASCCall call, VersionStepSend send,
                                                       std::function<void(ProjectRecord *)> accepted);
    void recordVersionStep(ProjectRecord *project, const QString &field, const QString &before, const QString &after,
                           const QString &note);
    [[nodiscard]] int localeReadiness();

    Screen m_screen;
    QString m_paletteName;
    ThemePreference m_themePreference = ThemePreference::system;
    MotionLevel m_motion = MotionLevel::full;
    bool m_showSignIn = false;
    bool m_showConnect = false;
    bool m_showAppStoreSetup = false;
    bool m_showNewProject = false;
    bool m_showOnboarding = false;
    std::optional<int> m_demoOnboardingStep;
    std::optional<QString> m_demoOnboardingName;
    std::optional<AssistantFlow> m_flow;
    std::optional<CodeImport> m_codeImport;
    QString m_listingFocus;
    QString m_screenFocus;
    bool m_focusVersion = false;
    bool m_autoRefreshApps = false;
    bool m_persistsAppearance = false;
    bool m_alertsStarted = false;

    Services m_services;
    ProjectStore *const m_store;
    AccountLink *const m_account;
    ConnectionLink *const m_connection;

    QPointer<ProjectRecord> m_project;
    QString m_listingLocale;
    QHash<QUuid, std::pair<QString, Scorecard>> m_cachedCards;
    QMap<QString, URLHealth> m_knownURLHealth; // ordered by URL text, as the card key wants

    // --- jobs, apply, versions ---
    QList<ReviewEvent> m_reviewEvents;
    ApplyState m_applyState;
    ApplyFailures m_applyFailures;
    bool m_applying = false;
    // "operation project-id" of the version steps under way.
    QSet<QString> m_versionSteps;
    // --- code folder ---
    void setCodeBusy(bool busy);
    void setCodeError(const std::optional<QString> &error);
    using CodeProjectOperation =
        std::function<QCoro::Task<Expected<CodeScan, CodeFolderError>>(ProjectRecord *, ProjectStore &)>;
    // Runs the operation on the open project under `codeBusy`, as `scanCodeFolder` does.
    QCoro::Task<> scanOpenProject(CodeFolderError closed, CodeProjectOperation operation);
    bool m_codeBusy = false;
    std::optional<QString> m_codeError;

    // --- assistant ---
    void setFullAuditRunning(bool running);
    void setFullAuditError(const std::optional<QString> &error);
    // True with a session; otherwise the sign-in sheet opens.
    [[nodiscard]] bool assistantReady();
    // The sentence of an assistant failure, after the sign-in sheet opened when it is needed.
    [[nodiscard]] QString nobiFailure(const NobiError &error);
    [[nodiscard]] QMap<QString, QString> listingMap();
    [[nodiscard]] QStringList marketLines() const;
    bool m_fullAuditRunning = false;
    std::optional<QString> m_fullAuditError;
    std::optional<NobiThread> m_thread;

    // --- options, skips and fixes ---
    enum class OptionOutcome { ignored, parked, unchanged, written };
    OptionOutcome writeOption(const NobiOption &option);
    std::optional<NobiOption> m_optionNeedingVersion;
    std::optional<QString> m_optionMessage;

    // --- update check ---
    struct UpdateAlert {
        QString title;
        QString message;
        QStringList buttons;
        std::optional<AvailableUpdate> update; // none: the up-to-date alert
    };
    std::optional<AvailableUpdate> m_update;
    QDateTime m_lastUpdateCheck;
    std::optional<UpdateAlert> m_updateAlert;
};
