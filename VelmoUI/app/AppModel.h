#pragma once

#include "app/AppValues.h"
#include "app/Fixtures.h"
#include "app/SavedRevisionCache.h"
#include "app/Screen.h"
#include "drawer/AssistantSession.h"
#include "preview/ApplyRun.h"

#include "MotionLevel.h"
#include "PendingChange.h"
#include "ProjectRecord.h"
#include "ReviewEvent.h"
#include "audit/Scorecard.h"
#include "audit/URLHealth.h"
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
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>
#include <optional>
#include <utility>

class AccountLink;
class AccountStore;
class ListingModel;
class AssistantLink;
class AppPaths;
class Clock;
class ConnectionLink;
class Market;
class MarketLink;
class MarketModel;
class MediaVault;
class Notifier;
class QNetworkAccessManager;
class ProjectStore;
class SecureStore;
class ThumbnailCache;
class Settings;
class Sleeper;
class UndoManager;

// The central state every screen observes: the section shown, the appearance, the open project
// and the sheets, with the operations that open, create and delete projects and score them.
// Built once at start-up with its collaborators handed in. Main thread only. Its properties are
// FINAL, as ShellModel's are, so that the QML compiler compiles the bindings that read them.
class AppModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The application model is built at start-up.")
    Q_MOC_INCLUDE("listing/ListingModel.h")
    Q_MOC_INCLUDE("market/MarketModel.h")

    Q_PROPERTY(Sections::Screen screen READ screen WRITE setScreen NOTIFY screenChanged FINAL)
    Q_PROPERTY(QString paletteName READ paletteName WRITE setPaletteName NOTIFY paletteNameChanged FINAL)
    // The raw value: "light", "dark" or "system"; other texts are ignored.
    Q_PROPERTY(QString theme READ themeName WRITE setThemeName NOTIFY themePreferenceChanged FINAL)
    // "full", "calm" or "reduced"; not kept across launches.
    Q_PROPERTY(QString motion READ motionName WRITE setMotionName NOTIFY motionChanged FINAL)
    Q_PROPERTY(bool showSignIn READ showSignIn WRITE setShowSignIn NOTIFY showSignInChanged FINAL)
    Q_PROPERTY(bool showConnect READ showConnect WRITE setShowConnect NOTIFY showConnectChanged FINAL)
    // Where a file chooser opens: the folder of the last file chosen in one, kept across launches;
    // the home folder at first or once that folder is gone.
    Q_PROPERTY(QUrl fileFolder READ fileFolder NOTIFY fileFolderChanged FINAL)
    Q_PROPERTY(bool showAppStoreSetup READ showAppStoreSetup WRITE setShowAppStoreSetup NOTIFY showAppStoreSetupChanged FINAL)
    Q_PROPERTY(bool showNewProject READ showNewProject WRITE setShowNewProject NOTIFY showNewProjectChanged FINAL)
    Q_PROPERTY(bool showOnboarding READ showOnboarding WRITE setShowOnboarding NOTIFY showOnboardingChanged FINAL)
    // A step and an app name for the onboarding to show; -1 and empty mean none.
    Q_PROPERTY(int demoOnboardingStep READ demoOnboardingStepOrNone WRITE setDemoOnboardingStepOrNone
                   NOTIFY demoOnboardingStepChanged FINAL)
    Q_PROPERTY(QString demoOnboardingName READ demoOnboardingNameOrNone WRITE setDemoOnboardingNameOrNone
                   NOTIFY demoOnboardingNameChanged FINAL)
    // The flow's raw value, empty while none is shown.
    Q_PROPERTY(QString flow READ flowName WRITE setFlowName NOTIFY flowChanged FINAL)
    // Empty means none.
    Q_PROPERTY(QString listingFocus READ listingFocus WRITE setListingFocus NOTIFY listingFocusChanged FINAL)
    // The window's undo stack: the shell's undo and redo act on it, and a screen that edits hands
    // it to the store.
    Q_PROPERTY(UndoManager *undoManager READ undoManager CONSTANT FINAL)
    Q_MOC_INCLUDE("UndoManager.h")
    Q_PROPERTY(QString screenFocus READ screenFocus WRITE setScreenFocus NOTIFY screenFocusChanged FINAL)
    Q_PROPERTY(bool focusVersion READ focusVersion WRITE setFocusVersion NOTIFY focusVersionChanged FINAL)
    Q_PROPERTY(bool autoRefreshApps READ autoRefreshApps WRITE setAutoRefreshApps NOTIFY autoRefreshAppsChanged FINAL)
    Q_PROPERTY(bool hasStore READ hasStore CONSTANT FINAL)
    // What a flow that needs the assistant says first in a build without the online service; empty otherwise.
    Q_PROPERTY(QString serviceMissing READ serviceMissing CONSTANT FINAL)

    // The open project (null while none is open) and the locale its listing shows.
    Q_PROPERTY(ProjectRecord *project READ project NOTIFY projectChanged FINAL)
    Q_PROPERTY(QString listingLocale READ listingLocale WRITE setListingLocale NOTIFY listingLocaleChanged FINAL)
    // The open project's listing model, one per opened project; null while none is open.
    Q_PROPERTY(ListingModel *listing READ listing NOTIFY listingChanged FINAL)
    // The market research of whichever project is open; null without the public store's client.
    Q_PROPERTY(MarketModel *market READ market CONSTANT FINAL)

    // Values derived from the store; they follow every save, project switch and link check.
    Q_PROPERTY(QList<ProjectRecord *> projects READ projects NOTIFY projectsChanged FINAL)
    Q_PROPERTY(AppSummary openAppSummary READ openAppSummary NOTIFY projectDataChanged FINAL)
    Q_PROPERTY(int currentScore READ currentScore NOTIFY projectDataChanged FINAL)
    Q_PROPERTY(QString researchNote READ researchNoteText NOTIFY projectDataChanged FINAL)

    // --- update check ---
    // Whether this build checks for updates at all (the direct-download build).
    Q_PROPERTY(bool updateCheckOffered READ updateCheckOffered CONSTANT FINAL)
    // The sentence of the last outside link no browser opened; empty once one opens or it is dismissed.
    Q_PROPERTY(QString linkFailure READ linkFailure NOTIFY linkFailureChanged FINAL)

public:
    // What the model is handed; the optional ones are null when missing.
    struct Services {
        ProjectStore *store = nullptr;         // none when the store could not be opened
        AccountLink *account = nullptr;        // none when the cloud is not configured
        AccountStore *accountStore = nullptr;  // the same account, for the sign-in and settings screens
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
        // Hands an address to the desktop's browser, false when none took it; only https
        // addresses get this far.
        std::function<bool(const QUrl &)> openURL{};
        // --- update check ---
        // The newer release the download host offers, none on any failure; null in a build that
        // does not update itself.
        std::function<QCoro::Task<std::optional<AvailableUpdate>>()> fetchUpdate{};
        // The running marketing version the update alert names; empty when missing.
        QString runningVersion{};
        // --- link checks ---
        // Checks one listing link; none: over HTTP with the clock and sleeper above.
        std::function<QCoro::Task<std::optional<URLHealth>>(QString)> checkLink{};
        // --- the public App Store ---
        // With it and no `market`, the model builds its market model; with it and `network` (over
        // which artwork is downloaded) it fetches the App Store icons of linked projects.
        const Market *publicStore = nullptr;
        QNetworkAccessManager *network = nullptr;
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
    // Where the next file chooser opens: the folder last chosen in one, or home.
    [[nodiscard]] QUrl fileFolder() const;
    // The folder last chosen in a file chooser, while it is there.
    [[nodiscard]] std::optional<QString> chosenFileFolder() const;
    // The files just chosen in a chooser: the first one's folder is where the next chooser opens.
    Q_INVOKABLE void rememberFileFolder(const QList<QUrl> &files);
    // The file address of a local path, its "#", "?" and "%" encoded as part of the path.
    Q_INVOKABLE [[nodiscard]] static QUrl fileAddress(const QString &path) { return QUrl::fromLocalFile(path); }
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
    [[nodiscard]] UndoManager *undoManager() const { return m_undoManager; }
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
    [[nodiscard]] QString serviceMissing() const;
    [[nodiscard]] ProjectStore *store() const { return m_store; }
    [[nodiscard]] AccountLink *account() const { return m_account; }
    [[nodiscard]] ConnectionLink *connection() const { return m_connection; }
    [[nodiscard]] Settings *settings() const { return m_services.settings; }
    [[nodiscard]] const Clock *clock() const { return m_services.clock; }

    // --- the open project ------------------------------------------------------------------
    [[nodiscard]] ProjectRecord *project() const { return m_project; }
    [[nodiscard]] QString listingLocale() const { return m_listingLocale; }
    void setListingLocale(const QString &code);
    [[nodiscard]] ListingModel *listing() const;
    [[nodiscard]] MarketModel *market() const { return m_market; }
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
    // What waits for App Store Connect; the open project's is worked out once per save.
    [[nodiscard]] QList<PendingChange> pendingChanges(ProjectRecord *project) const;
    // Looks the project's app up in the public store (by its App Store Connect id in the "us"
    // storefront, then in its primary locale's; else by its bundle id in "us") and keeps its
    // 512 × 512 artwork as the project's store icon. Opening a linked project without an icon
    // runs it. Any failure leaves the project as it was and says nothing.
    QCoro::Task<> fetchAppIcon(ProjectRecord *project);
    // The artwork a download may be at most.
    static constexpr qint64 maxIconBytes = 4 * 1024 * 1024;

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

    // --- what outlives a page ---------------------------------------------------------------
    // The apply under way and the last failures; the preview screen drives it.
    [[nodiscard]] ApplyRun &applyRun() { return m_applyRun; }
    // The assistant's conversation, full audit and parked option; the assistant model drives it.
    [[nodiscard]] AssistantSession &assistantSession() { return m_assistantSession; }
    [[nodiscard]] const AssistantSession &assistantSession() const { return m_assistantSession; }
    // Screenshot thumbnails from the media vault, shared by every screen that draws them; none while
    // the vault cannot be opened (no media folder, or the secure store refuses its key).
    [[nodiscard]] ThumbnailCache *thumbnails();
    // The thumbnails if a screen has opened them already; opens nothing.
    [[nodiscard]] ThumbnailCache *openedThumbnails() const { return m_thumbnails.get(); }
    // The media vault the screens read and write screenshots through, opened on first use; none
    // while it cannot be opened. Refused for want of the key, `vaultReady` follows once the key is in.
    [[nodiscard]] const MediaVault *vault();
    // "operation project-id" of the version steps under way; the updates screen refuses a second
    // start of one.
    [[nodiscard]] QSet<QString> &versionStepsUnderWay() { return m_versionSteps; }
    [[nodiscard]] const Services &services() const { return m_services; }

    // The sentences of operations that call App Store Connect, shared by the screens.
    static inline const QString connectFirstSentence = QStringLiteral("Connect App Store Connect first.");
    static inline const QString alreadyRunningSentence = QStringLiteral("That's already in progress.");

    // --- assistant ---------------------------------------------------------------------------
    // The open project's general conversation (the top bar's assistant pill, Ctrl+K); one already
    // open stays as it is.
    Q_INVOKABLE void openGeneralThread();
    // Opens the sign-in sheet when the assistant needs it; other failures are the caller's to show.
    void handleNobiError(const NobiError &error);
    // Opens an update, help or contact page; anything but https is refused. False when refused
    // or when no browser opened it, which `linkFailure` then says.
    Q_INVOKABLE bool openExternalURL(const QUrl &url);
    [[nodiscard]] QString linkFailure() const { return m_linkFailure; }
    Q_INVOKABLE void dismissLinkFailure() { setLinkFailure(QString()); }
    // The application's way to open a link: through the desktop's opener, which may find no
    // browser only after it started; `app` then says so in `linkFailure`.
    static QCoro::Task<> openInDesktopBrowser(QPointer<AppModel> app, QUrl url,
                                              QString opener = QStringLiteral("xdg-open"));
    [[nodiscard]] static QString linkFailureSentence(const QUrl &url);
    // A failed sign-in link opened from outside the window is said in `linkFailure` too, unless the
    // sign-in sheet is open to say it.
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
    // "Check for Updates…": the shell's update alert runs a forced check and shows its answer.
    Q_INVOKABLE void startCheckForUpdates() { Q_EMIT updateCheckRequested(); }
    [[nodiscard]] bool updateCheckOffered() const { return bool(m_services.fetchUpdate); }
    // The running marketing version the update alert names; empty when missing.
    [[nodiscard]] QString runningVersion() const { return m_services.runningVersion; }

    // The App Review demo password of a project lives under this service and account.
    [[nodiscard]] static QString demoPasswordService();
    [[nodiscard]] static QString demoPasswordAccount(const QUuid &projectID);

Q_SIGNALS:
    // The media key came in after the vault was refused for want of it: thumbnails open now.
    void vaultReady();
    void screenChanged();
    void paletteNameChanged();
    void themePreferenceChanged();
    void motionChanged();
    void showSignInChanged();
    void showConnectChanged();
    void fileFolderChanged();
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
    void listingChanged();
    void projectsChanged();
    void projectDataChanged();
    void knownURLHealthChanged();
    // A pass of the review-alert poll begins while signed in.
    void reviewAlertsDue();
    void reviewEventsChanged();
    // The open project's analytics are due for a quiet refresh (at most six hours old).
    void analyticsRefreshDue(ProjectRecord *project);
    // A link the listing should check now (an option wrote it).
    void urlCheckRequested(const QString &url);
    // The listing should open on this field's fix; `withAssistant` starts it with the assistant.
    void fixRequested(const QString &field, const Finding &finding, bool withAssistant);
    void linkFailureChanged();
    // --- update check ---
    void updateChanged();
    // "Check for Updates…" was chosen.
    void updateCheckRequested();

private:
    void setLinkFailure(const QString &sentence);
    [[nodiscard]] AppSummary buildOpenAppSummary(ProjectRecord &project);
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

    // Forgets the summary and tells every reader of the project's derived values.
    void noteProjectData();
    void openFirstProject(const Options &options);
    void installConnectionCallbacks();
    void followSignInLinks();
    void fallBackToHome();
    void closeProject();
    // A new listing model for the project with its actions set; the old one goes.
    void replaceListing(ProjectRecord *project);
    void removeProjectSecrets(ProjectRecord *project);
    // Static: it may end after the model (the secure store outlives every model).
    static QCoro::Task<> removeDemoPassword(SecureStore &secrets, QString account);
    QCoro::Task<> runReviewAlerts();
    QCoro::Task<> runAnalyticsRefresh();
    QCoro::Task<> announceReviewEvents(QList<ReviewEvent> events);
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
    UndoManager *m_undoManager = nullptr;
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
    QPointer<ListingModel> m_listing; // a child; kept in step with m_listingLocale
    MarketModel *m_market = nullptr;  // a child, for the model's life
    QHash<QUuid, std::pair<QString, Scorecard>> m_cachedCards;
    // The open app's summary and the store revision it was worked out at.
    SavedRevisionCache<AppSummary> m_summary;
    QMap<QString, URLHealth> m_knownURLHealth; // ordered by URL text, as the card key wants

    QList<ReviewEvent> m_reviewEvents;
    ApplyRun m_applyRun;
    AssistantSession m_assistantSession;
    QSet<QString> m_versionSteps;
    std::unique_ptr<MediaVault> m_thumbnailVault;
    bool m_awaitingVaultKey = false;
    std::unique_ptr<ThumbnailCache> m_thumbnails;

    // --- update check ---
    std::optional<AvailableUpdate> m_update;
    QString m_linkFailure;
    QString m_signInLinkFailure; // the last sign-in link failure said at the window's foot
    QDateTime m_lastUpdateCheck;
};
