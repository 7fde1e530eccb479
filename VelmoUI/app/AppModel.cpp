/*
 * Holds the state the window shares: the screen shown, the open project and its listing model, the
 * sheets, the appearance and the link results. Opening or closing a project replaces the listing
 * model, and only then is the project change announced. Scorecards are worked out on demand and
 * cached per project under a key made of their inputs. The store's revision signal closes a
 * deleted project and makes readers ask again. Callbacks and background tasks hold the model
 * weakly and test it after each wait, because it may be gone by then.
 */
#include "app/AppModel.h"

#include "app/AccountLink.h"
#include "app/ConnectionLink.h"
#include "app/ConnectionModel.h"
#include "app/LocaleNames.h"
#include "app/MarketLink.h"
#include "app/ProjectScorecards.h"
#include "audit/AuditBadge.h"
#include "checks/RiskBadge.h"
#include "code/CodeBadge.h"
#include "languages/LanguagesBadge.h"
#include "listing/ListingBadge.h"
#include "app/AccountService.h"
#include "listing/ListingModel.h"
#include "market/KeywordsBadge.h"
#include "market/MarketModel.h"
#include "preview/PreviewBadge.h"
#include "products/ProductsBadge.h"
#include "release/UpdatesBadge.h"
#include "screenshots/ScreenshotThumbnails.h"
#include "screenshots/ScreenshotsBadge.h"
#include "shell/AfterFrame.h"

#include "AccountStore.h"
#include "AppPaths.h"
#include "AuditInputs.h"
#include "Clock.h"
#include "LocaleRecord.h"
#include "MediaVault.h"
#include "ModelContext.h"
#include "NobiPalette.h"
#include "PendingChangeList.h"
#include "ProjectRecord.h"
#include "ProjectStore.h"
#include "SampleProjects.h"
#include "URLHealth.h"
#include "SecureStore.h"
#include "Settings.h"
#include "UndoManager.h"
#include "VersionLocks.h"
#include "ImportedListing.h"
#include "audit/AuditEngine.h"
#include "audit/FoodCalSample.h"
#include "json/StoredJSON.h"
#include "listing/ListingReadiness.h"
#include "text/Text.h"

#include <QDir>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QSet>

#include <memory>


Q_LOGGING_CATEGORY(lcAppModel, "velmo.app")

namespace {

const QString connectedSource = QStringLiteral("connected");

// Reads the project's app again; parameters by value, as the model's action may go first.
QCoro::Task<> reimportProject(QPointer<AppModel> app, QPointer<ProjectRecord> project)
{
    // Either object may already be gone when the listing's refresh action gets here, and a model
    // without a store has no connection.
    if (!app || !project || !app->connection())
        co_return;
    co_await app->connection()->reimportAndWait(project);
}

} // namespace

// The later members read m_services, not the moved-from parameter, so m_services has to be
// declared before them in the class. Without a store the connection is left null too, as an import
// would have nowhere to go.
AppModel::AppModel(Screen start, Services services, Options options, QObject *parent)
    : QObject(parent)
    , m_screen(start)
    , m_paletteName(NobiPalette::standard().name)
    , m_services(std::move(services))
    , m_store(m_services.store)
    , m_account(m_services.account)
    , m_connection(m_services.store ? m_services.connection : nullptr)
{
    // These four are used without a null check further down, so the caller must supply them; the
    // store, the account and the paths may be null.
    Q_ASSERT(m_services.settings && m_services.secrets && m_services.clock && m_services.sleeper);
    m_undoManager = new UndoManager(this);

    // A market link handed in by the caller wins. Otherwise a model is built here, owned by this
    // object, and put into m_services so that later code finds it in the same place.
    if (m_services.publicStore && !m_services.market) {
        m_market = new MarketModel(*this, *m_services.publicStore, this);
        m_services.market = m_market;
        const AppPaths *paths = m_services.paths;
        SecureStore *secrets = m_services.secrets;
        // Captures the two pointers and not the model, so the paths and the secure store must
        // outlive the market model. Each call opens a vault anew and gives nothing when there are
        // no paths or the opening fails.
        m_market->openVault = [paths, secrets]() -> std::optional<MediaVault> {
            if (!paths)
                return std::nullopt;
            Expected<MediaVault, VaultError> vault = MediaVault::open(paths->root(), *secrets);
            return vault ? std::optional<MediaVault>(std::move(*vault)) : std::nullopt;
        };
    }

    if (m_store) {
        connect(m_store, &ProjectStore::revisionChanged, this, [this] {
            // The open project was deleted elsewhere; its record goes away after this save.
            if (m_project && m_project->isDeleted()) {
                // In this order, because fallBackToHome changes the screen only when no project is
                // open.
                closeProject();
                fallBackToHome();
            }
            // Forgotten before either signal: the app switcher reads the summary on the first.
            m_summary.reset();
            Q_EMIT projectsChanged();
            Q_EMIT projectDataChanged();
        });
        // Comes after the connection above, so a revision change during the opening already
        // reaches the handler.
        openFirstProject(options);
    }
    // An option that wrote a link has it checked by the open listing.
    connect(this, &AppModel::urlCheckRequested, this, [this](const QString &url) {
        if (m_listing)
            m_listing->checkURL(url);
    });
    installConnectionCallbacks();
    followSignInLinks();
    m_showOnboarding = m_store && !m_services.settings->value(Settings::onboardedKey).toBool();
}

void AppModel::followSignInLinks()
{
    AccountStore *account = m_services.accountStore;
    if (!account)
        return;
    // A sign-in link opened from outside the window that failed is said where the user is: in the
    // sign-in sheet when it is open (it shows the account's last error), else at the window's foot.
    connect(account, &AccountStore::signInLinkFailed, this, [this](const QString &sentence) {
        if (m_showSignIn)
            return;
        // Remembered beside m_linkFailure so that a later sign-in clears the message only while it
        // is still this one; the failure of some other link stays on show.
        m_signInLinkFailure = sentence;
        setLinkFailure(sentence);
    });
    // Once a link signs in, an earlier link's failure is old news.
    connect(account, &AccountStore::isSignedInChanged, this, [this, account] {
        if (account->isSignedIn() && !m_signInLinkFailure.isEmpty() && m_linkFailure == m_signInLinkFailure)
            setLinkFailure(QString());
    });
}

AppModel::AppModel(Screen start, Services services, QObject *parent)
    : AppModel(start, std::move(services), Options(), parent)
{
}

AppModel::~AppModel() = default;

ThumbnailCache *AppModel::thumbnails()
{
    // vault() opens the vault as a side effect, so m_thumbnailVault is set by the time it is
    // passed on. Until that succeeds the result is null, and the next call tries again.
    if (!m_thumbnails && vault())
        m_thumbnails = std::make_unique<ThumbnailCache>(m_thumbnailVault.get());
    return m_thumbnails.get();
}

const MediaVault *AppModel::vault()
{
    // Once open, the vault is kept and later calls return the same object; a failed opening is not
    // remembered.
    if (m_thumbnailVault)
        return m_thumbnailVault.get();
    // Opened on first use: the vault's key comes from the secure store, which may refuse it now and
    // give it later.
    if (!m_services.paths)
        return nullptr;
    Expected<MediaVault, VaultError> vault = MediaVault::open(m_services.paths->root(), *m_services.secrets);
    if (!vault) {
        // The keychain is still reading the key, or kept it this time: whoever drew without the
        // vault draws again once the key is in.
        if (vault.error().code == VaultError::Code::keyRefused && !m_awaitingVaultKey) {
            // One wait at a time: further refusals while it is pending don't add another callback,
            // so vaultReady is not sent once per caller.
            m_awaitingVaultKey = true;
            MediaVault::afterSharedKey(this, [this] {
                // Dropped before the signal, so that a listener who calls vault() and is refused
                // again can start a new wait.
                m_awaitingVaultKey = false;
                Q_EMIT vaultReady();
            });
        }
        return nullptr;
    }
    m_thumbnailVault = std::make_unique<MediaVault>(std::move(vault).value());
    return m_thumbnailVault.get();
}

// --- start-up ------------------------------------------------------------------------------------

void AppModel::openFirstProject(const Options &options)
{
    // The first connected project in the store's order wins, even when others stand before it: of
    // a local, a connected and another connected project, the second is opened.
    const QList<ProjectRecord *> all = m_store->projects();
    ProjectRecord *chosen = nullptr;
    for (ProjectRecord *project : all) {
        if (project->source() == connectedSource) {
            chosen = project;
            break;
        }
    }
    if (!chosen) {
        if (options.sampleWhenEmpty)
            chosen = SampleProjects::firstProjectOrSample(*m_store);
        else if (!all.isEmpty())
            chosen = all.first();
    }
    if (chosen)
        openProject(chosen);
    // With nothing to open, a start screen that needs an app gives way to Home.
    fallBackToHome();
}

void AppModel::installConnectionCallbacks()
{
    if (!m_connection)
        return;
    // The saved key may come from the keychain after the first project opened: the stale check
    // that found no key then runs once it is there.
    auto *model = dynamic_cast<ConnectionModel *>(m_connection);
    // The cast gives null for another kind of ConnectionLink, and then there is no late key to
    // wait for.
    if (model && !model->isConnected()) {
        // The handler has to know its own connection to end it, but that exists only once
        // connect() has returned. So it captures a shared holder that is filled afterwards, and it
        // runs for the first change only.
        auto once = std::make_shared<QMetaObject::Connection>();
        *once = connect(model, &ConnectionModel::isConnectedChanged, this, [this, once] {
            QObject::disconnect(*once);
            if (m_connection && m_connection->isConnected())
                reimportIfStale();
        });
    }
    // The connection is a service from outside and may call back after this model is gone, so both
    // callbacks test the pointer first.
    const QPointer<AppModel> self(this);
    m_connection->setOnImported([self](ProjectRecord *project) {
        if (!self)
            return;
        self->openProject(project);
        // During onboarding the project opens underneath but the screen stays where it is.
        if (!self->m_showOnboarding)
            self->setScreen(Screen::audit);
        self->setShowConnect(false);
    });
    m_connection->setOnOpen([self](ProjectRecord *project) {
        if (!self)
            return;
        self->setShowConnect(false);
        self->openProject(project);
        if (!self->m_showOnboarding)
            self->setScreen(Screen::audit);
    });
}

// --- navigation ----------------------------------------------------------------------------------

void AppModel::fallBackToHome()
{
    // Assigned directly, since setScreen itself ends by calling this function. A model without a
    // store keeps its screen: it shows the built-in sample figures and needs no open project.
    if (m_store && !m_project && needsApp(m_screen))
        assign(m_screen, Screen::home, &AppModel::screenChanged);
}

QString AppModel::serviceMissing() const
{
    // An empty string means that an assistant was supplied and there is nothing to report.
    return m_services.assistant ? QString() : AccountService::missingSentence;
}

void AppModel::setScreen(Screen screen)
{
    // A fix request is spent once Listing showed it: leaving Listing drops it, so it can't come back.
    if (m_screen == Screen::listing && screen != Screen::listing && m_listing)
        m_listing->setFixing(std::nullopt);
    // The requested screen is set first and corrected after: asking for one that needs an app
    // while none is open signals that screen and then Home.
    assign(m_screen, screen, &AppModel::screenChanged);
    fallBackToHome();
}

void AppModel::navigate(Screen target)
{
    // Old focus is cleared before the screen changes, so the new screen can't pick up one meant
    // for another. Navigating to the screen already shown keeps its screen focus. A caller that
    // wants to focus something on a new screen sets it after this call.
    if (target != Screen::listing)
        setListingFocus(QString());
    if (target != m_screen)
        setScreenFocus(QString());
    setScreen(target);
}

// --- plain fields ----------------------------------------------------------------------------

void AppModel::setPaletteName(const QString &name)
{
    assign(m_paletteName, name, &AppModel::paletteNameChanged);
    saveAppearance();
}

void AppModel::setThemePreference(ThemePreference preference)
{
    assign(m_themePreference, preference, &AppModel::themePreferenceChanged);
    saveAppearance();
}

void AppModel::setThemeName(const QString &raw)
{
    // Text that names no preference is ignored and the present one stays.
    if (const std::optional<ThemePreference> preference = fromRaw<ThemePreference>(raw))
        setThemePreference(*preference);
}

void AppModel::setMotion(MotionLevel motion)
{
    assign(m_motion, motion, &AppModel::motionChanged);
}

void AppModel::setMotionName(const QString &raw)
{
    if (const std::optional<MotionLevel> level = Motion::fromRaw(raw))
        setMotion(*level);
}

void AppModel::setShowSignIn(bool show)
{
    assign(m_showSignIn, show, &AppModel::showSignInChanged);
}

void AppModel::setShowConnect(bool show)
{
    assign(m_showConnect, show, &AppModel::showConnectChanged);
}

namespace {

const QString fileFolderKey = QStringLiteral("files.lastFolder");

} // namespace

QUrl AppModel::fileFolder() const
{
    return QUrl::fromLocalFile(chosenFileFolder().value_or(QDir::homePath()));
}

std::optional<QString> AppModel::chosenFileFolder() const
{
    const QString folder = m_services.settings->value(fileFolderKey).toString();
    // A remembered folder that no longer exists counts as not chosen. The setting is left alone,
    // so the folder is offered again if it comes back, for instance on a drive that was unplugged.
    if (!folder.isEmpty() && QFileInfo(folder).isDir())
        return folder;
    return std::nullopt;
}

void AppModel::rememberFileFolder(const QList<QUrl> &files)
{
    // The first file decides for the whole selection; one that isn't local has no folder to
    // remember.
    if (files.isEmpty() || !files.first().isLocalFile())
        return;
    // The containing folder: /docs/shots/a.png gives /docs/shots.
    const QString folder = QFileInfo(files.first().toLocalFile()).absolutePath();
    if (folder == m_services.settings->value(fileFolderKey).toString())
        return;
    m_services.settings->setValue(fileFolderKey, folder);
    Q_EMIT fileFolderChanged();
}

void AppModel::setShowAppStoreSetup(bool show)
{
    assign(m_showAppStoreSetup, show, &AppModel::showAppStoreSetupChanged);
}

void AppModel::setShowNewProject(bool show)
{
    assign(m_showNewProject, show, &AppModel::showNewProjectChanged);
}

void AppModel::setShowOnboarding(bool show)
{
    assign(m_showOnboarding, show, &AppModel::showOnboardingChanged);
}

void AppModel::setDemoOnboardingStep(std::optional<int> step)
{
    assign(m_demoOnboardingStep, step, &AppModel::demoOnboardingStepChanged);
}

void AppModel::setDemoOnboardingStepOrNone(int step)
{
    // Lets a caller that can't pass an empty optional say "none": -1 clears the step, while 0 is a
    // real step.
    setDemoOnboardingStep(step < 0 ? std::nullopt : std::optional<int>(step));
}

void AppModel::setDemoOnboardingName(const std::optional<QString> &name)
{
    assign(m_demoOnboardingName, name, &AppModel::demoOnboardingNameChanged);
}

void AppModel::setDemoOnboardingNameOrNone(const QString &name)
{
    setDemoOnboardingName(name.isEmpty() ? std::nullopt : std::optional<QString>(name));
}

void AppModel::setFlow(std::optional<AssistantFlow> flow)
{
    assign(m_flow, flow, &AppModel::flowChanged);
}

void AppModel::setFlowName(const QString &raw)
{
    // Unlike the theme and motion setters, this one clears the value on text that names no flow,
    // because the empty optional is passed on.
    setFlow(fromRaw<AssistantFlow>(raw));
}

void AppModel::setCodeImport(const std::optional<CodeImport> &request)
{
    // Every request is a new sheet, so every assignment notifies.
    m_codeImport = request;
    Q_EMIT codeImportChanged();
}

void AppModel::requestCodeImport(const QUrl &folder)
{
    // The fresh id tells two requests for the same folder apart.
    setCodeImport(CodeImport{.id = QUuid::createUuid(), .folder = folder});
}

void AppModel::setListingFocus(const QString &key)
{
    assign(m_listingFocus, key, &AppModel::listingFocusChanged);
}

void AppModel::setScreenFocus(const QString &focus)
{
    assign(m_screenFocus, focus, &AppModel::screenFocusChanged);
}

void AppModel::setFocusVersion(bool focus)
{
    assign(m_focusVersion, focus, &AppModel::focusVersionChanged);
}

void AppModel::setAutoRefreshApps(bool on)
{
    assign(m_autoRefreshApps, on, &AppModel::autoRefreshAppsChanged);
    // Switching it on acts at once rather than at the next opening. Setting it again while on also
    // comes here, and reimportIfStale then decides whether anything is due.
    if (on)
        reimportIfStale();
}

// --- the open project ------------------------------------------------------------------------

void AppModel::setListingLocale(const QString &code)
{
    // When the listing model signals this change, the handler from replaceListing calls this
    // function again with the same code. That inner call sets the field and notes the change; the
    // outer assign then finds the value equal, so the data is noted once.
    if (m_listing)
        m_listing->setLocaleCode(code);
    if (assign(m_listingLocale, code, &AppModel::listingLocaleChanged))
        noteProjectData();
}

ListingModel *AppModel::listing() const
{
    return m_listing;
}

void AppModel::replaceListing(ProjectRecord *project)
{
    // Later so that an action of the old model that led here finishes first.
    if (m_listing)
        m_listing->deleteLater();
    // Cleared at once, while the old object lives on until the event loop deletes it. Handlers
    // that compare against m_listing can thus tell that it is no longer the current one.
    m_listing = nullptr;
    if (!project || !m_store) {
        Q_EMIT listingChanged();
        return;
    }
    auto *listing = new ListingModel(*m_store, project, m_services.assistant, this);
    // The callbacks below may run while the old listing model awaits deletion, or when the project
    // is already gone, so they hold both weakly.
    const QPointer<AppModel> self(this);
    const QPointer<ProjectRecord> opened(project);
    listing->setAppModel(this);
    // Asked for at each use and not stored, so the listing sees the same findings as the audit
    // after every change.
    listing->setFindings([self, opened] {
        return self && opened ? self->scorecard(opened).findings : QList<Finding>();
    });
    listing->writerClient = [self]() -> std::unique_ptr<ASCClient> {
        return self && self->m_connection ? self->m_connection->client() : nullptr;
    };
    listing->go = [self](Screen screen) {
        if (self)
            self->navigate(screen);
    };
    listing->goFocused = [self](Screen screen, const QString &focus) {
        if (!self)
            return;
        // navigate() clears the screen focus when the screen changes, so a focus set before it
        // would be lost.
        self->navigate(screen);
        self->setScreenFocus(focus);
    };
    listing->refresh = [self, opened] { return reimportProject(self, opened); };
    listing->onCreateVersion = [self] {
        if (!self)
            return;
        // navigate() leaves this flag alone, so it can be set first and is in place when Updates
        // appears.
        self->setFocusVersion(true);
        self->navigate(Screen::updates);
    };
    // Results are kept by address across projects, so the new model starts with what earlier
    // checks found.
    listing->setURLHealth(m_knownURLHealth);
    listing->onURLHealth = [self](const QString &url, const URLHealth &health) {
        if (self)
            self->noteURLHealth(url, health);
    };
    if (m_services.checkLink) {
        listing->linkChecker = m_services.checkLink;
    } else {
        // Copied into the callback, which therefore depends on the clock and the sleeper but not
        // on this model.
        URLHealthChecker::Options options;
        options.clock = m_services.clock;
        options.sleeper = m_services.sleeper;
        listing->linkChecker = [options](QString url) { return URLHealthChecker::check(std::move(url), 8, options); };
    }
    // The languages section, the preview and the shell set the locale on the model itself.
    connect(listing, &ListingModel::localeCodeChanged, this, [this, listing] {
        // A replaced listing model can still signal until it is deleted; its locale must not
        // overwrite that of the new one.
        if (listing == m_listing)
            setListingLocale(listing->localeCode());
    });
    // Published only after the callbacks are in place, so a listener to listingChanged finds a
    // model that is ready to use.
    m_listing = listing;
    Q_EMIT listingChanged();
}

void AppModel::openProject(ProjectRecord *project)
{
    if (!m_store || !project)
        return;
    // Opening the open project again changes nothing: its chosen locale, listing model and
    // conversation stay.
    if (m_project && m_project->id() == project->id())
        return;
    m_project = project;
    // Set without a signal here. The project and locale signals follow once the listing model has
    // been replaced, so their listeners don't meet the new project with the old listing.
    m_listingLocale = project->primaryLocale();
    // Its analytics decode once the window has drawn what the opening shows: on a single or busy
    // core the decode would take its share of that frame. The audit reads the newest days' totals
    // from the bytes meanwhile; a read that needs the whole decode before then starts it.
    project->decodeAnalyticsAhead(ProjectRecord::DecodeStart::later);
    runAfterNextFrame(project, [project] { project->startAnalyticsDecode(); });
    // Every edit of the open project is undoable, whichever screen makes it.
    m_store->setUndoManager(m_undoManager);
    replaceListing(project);
    // The audit and the home card count the links' results, which live only in memory: check them
    // now rather than when Listing is first shown. After this opening has finished and the window
    // has drawn what it shows, so that a start's first frame does not wait for the requests.
    if (m_listing)
        runAfterNextFrame(m_listing, [listing = m_listing] { listing->checkLinks(); });
    Q_EMIT projectChanged();
    Q_EMIT listingLocaleChanged();
    noteProjectData();
    // A linked app without its store icon fetches it; the opening does not wait.
    if (project->ascAppID() && !project->storeIconData())
        fetchAppIcon(project);
    // The conversation and an option it parked belong to the project that was open.
    m_assistantSession.setThread(std::nullopt);
    m_assistantSession.setOptionNeedingVersion(std::nullopt);
    // Comes last, because the project must be the open one for the check to look at it.
    reimportIfStale();
}

void AppModel::closeProject()
{
    // Cleared before the listing is replaced, so listeners to listingChanged already find no open
    // project.
    m_project = nullptr;
    m_listingLocale.clear();
    replaceListing(nullptr);
    Q_EMIT projectChanged();
    Q_EMIT listingLocaleChanged();
    noteProjectData();
}

// --- projects ----------------------------------------------------------------------------------

QList<ProjectRecord *> AppModel::projects() const
{
    return m_store ? m_store->projects() : QList<ProjectRecord *>();
}

void AppModel::createProject(const QString &name, const QString &platform, const QString &category,
                             const QString &locale)
{
    if (!m_store)
        return;
    const QDateTime now = m_services.clock->now();
    // The trailing space belongs to the value.
    const QString copyright = QStringLiteral("\u00A9 %1 ").arg(now.toLocalTime().date().year());
    auto created = std::make_unique<ProjectRecord>(name, platform, QStringLiteral("1.0"), QStringLiteral("#2F9BFF"),
                                                   locale, QStringLiteral("prePublish"), true, copyright,
                                                   QStringList(), now);
    if (!category.isEmpty())
        created->setPrimaryCategory(category);
    created->appendLocale(new LocaleRecord(locale, true, TextMap{{rawValue(ListingFieldKey::name), name}}));
    // The context may answer with a different record from the one it was given. Only when it kept
    // this one is ownership released; otherwise the unused record is freed at the end of the
    // function.
    ProjectRecord *project = m_store->context()->insert(created.get());
    if (project == created.get())
        created.release(); // the context owns it now
    // Taken before the project opens, so the baseline holds just what was set above.
    m_store->snapshot(project, QStringLiteral("Project created"), QStringLiteral("baseline"));
    setShowNewProject(false);
    openProject(project);
    setScreen(Screen::audit);
}

void AppModel::deleteProject(ProjectRecord *project)
{
    if (!m_store || !project)
        return;
    const QUuid id = project->id();
    const bool wasOpen = m_project && m_project->id() == id;

    // Media and secrets that cannot be removed stay behind; the project goes all the same.
    if (m_services.paths)
        QDir(m_services.paths->vaultFolder(id)).removeRecursively();
    // Needs the project's id, so it runs while the record still exists. The removal is not waited
    // for.
    removeProjectSecrets(project);

    if (wasOpen) {
        // Closed before the deletion, so the open-project pointer and the listing model have let
        // go of the record by the time the store removes it.
        closeProject();
        m_store->deleteProject(project);
        // Read after the deletion, so the list can't offer the deleted project as the next one to
        // open.
        const QList<ProjectRecord *> remaining = m_store->projects();
        if (!remaining.isEmpty())
            openProject(remaining.first());
    } else {
        m_store->deleteProject(project);
    }
    if (!m_project && needsApp(m_screen))
        setScreen(Screen::home);
}

QString AppModel::linkFailureSentence(const QUrl &url)
{
    return QStringLiteral("No web browser could open ") + url.toString() + QStringLiteral("; copy the address into one.");
}

void AppModel::setLinkFailure(const QString &sentence)
{
    // The same sentence twice in a row sends no second signal; an empty one clears the message.
    if (sentence == m_linkFailure)
        return;
    m_linkFailure = sentence;
    Q_EMIT linkFailureChanged();
}

QString AppModel::demoPasswordService()
{
    return QStringLiteral("app.velmo.demo");
}

QString AppModel::demoPasswordAccount(const QUuid &projectID)
{
    return QStringLiteral("demo-") + uuidText(projectID);
}

void AppModel::removeProjectSecrets(ProjectRecord *project)
{
    // The App Review demo password would otherwise outlive its project in the keychain.
    (void)removeDemoPassword(*m_services.secrets, demoPasswordAccount(project->id()));
}

// The account name comes by value so that it lives in the coroutine while the secure store works;
// the store is held by reference and must outlive that wait. A failure is logged and goes no
// further.
QCoro::Task<> AppModel::removeDemoPassword(SecureStore &secrets, QString account)
{
    QString service = demoPasswordService();
    const auto removed = co_await secrets.remove(std::move(service), std::move(account));
    if (!removed)
        qCWarning(lcAppModel) << "[Projects] The demo password of a deleted project stays in the keychain:"
                              << removed.error().status;
}

void AppModel::addSampleProject()
{
    if (!m_store)
        return;
    ProjectRecord *sample = nullptr;
    // A sample that is already in the store is opened again instead of a second one being added.
    for (ProjectRecord *project : m_store->projects()) {
        if (isSample(*project)) {
            sample = project;
            break;
        }
    }
    if (!sample)
        sample = SampleProjects::insert(*m_store);
    if (m_account)
        m_account->track(QStringLiteral("sample_added"));
    openProject(sample);
    setScreen(Screen::audit);
}

int AppModel::localeReadiness()
{
    // The open listing's own figure, so the pill and the listing page never disagree.
    return m_listing ? ListingReadiness{m_listing->statuses()}.percent() : 0;
}

void AppModel::noteProjectData()
{
    m_summary.reset();
    Q_EMIT projectDataChanged();
}

AppSummary AppModel::openAppSummary()
{
    // With no open project the FoodCal fixture stands in, so the caller gets a filled summary
    // either way.
    if (!m_project || !m_store)
        return Fixtures::FoodCal::summary();
    // The top bar reads it several times after every save.
    return m_summary.value(m_store, m_project, [this] { return buildOpenAppSummary(*m_project); });
}

AppSummary AppModel::buildOpenAppSummary(ProjectRecord &project)
{
    QString version = project.version();
    // With version 1.2 and a planned 1.3 this reads "1.2 → 1.3 (local)".
    if (project.plannedVersion())
        version += QStringLiteral(" \u2192 ") + *project.plannedVersion() + QStringLiteral(" (local)");
    // The icon found in the code takes precedence; the store's is used only when there is none.
    std::optional<QByteArray> icon = project.codeIconData();
    if (!icon)
        icon = project.storeIconData();

    return AppSummary{
        .name = project.name(),
        .initial = Text::uppered(Text::prefix(project.name(), 1)),
        .colorHex = project.colorHex(),
        .iconData = icon,
        .meta = project.platform() + QLatin1Char(' ') + version + QStringLiteral(" \u00B7 ") + project.primaryLocale(),
        .locale = m_listingLocale,
        .localeName = LocaleNames::displayName(m_listingLocale),
        .localeReadiness = localeReadiness(),
        .score = currentScorecard().score(),
    };
}

QList<PendingChange> AppModel::pendingChanges(ProjectRecord *project) const
{
    if (!project)
        return {};
    // For the open project the listing model answers, so the sidebar and the listing page count
    // the same changes.
    if (m_listing && m_listing->project() == project)
        return m_listing->pendingChanges();
    // The leading colons pick the free function; without them the name would find this method
    // again.
    return ::pendingChanges(project);
}

// --- scores ------------------------------------------------------------------------------------

Scorecard AppModel::scorecard(ProjectRecord *project)
{
    if (!m_store || !project)
        return FoodCalSample::scorecard();
    const std::optional<StoredAIAudit> aiAudit = project->aiAudit();
    const QList<StoredConcession> concessions = project->concessions();
    const QStringList skipped = project->skippedFindings();
    // An entry under another key is out of date and gets replaced below. Anything new that
    // influences the card must become part of this key, or the old card would still be served
    // after it changed.
    const QString key = ProjectScorecards::cacheKey(m_store->revision(), aiAudit, concessions.size(), skipped,
                                                    m_knownURLHealth);
    const auto cached = m_cachedCards.constFind(project->id());
    if (cached != m_cachedCards.constEnd() && cached->first == key)
        return cached->second;

    const AuditInput input = auditInput(*m_store, project, ProjectScorecards::urlChecks(m_knownURLHealth));
    Scorecard card = AuditEngine::run(input, aiAudit ? aiAudit->findings : QList<Finding>());
    // Concessions and skips are laid over the fresh card before it is cached, so a cached card
    // already carries them.
    ProjectScorecards::replayConcessions(card, concessions);
    card.skip(QSet<QString>(skipped.begin(), skipped.end()));
    m_cachedCards.insert(project->id(), {key, card});
    return card;
}

Scorecard AppModel::currentScorecard()
{
    return m_project ? scorecard(m_project) : FoodCalSample::scorecard();
}

void AppModel::dropScorecards()
{
    // Emptied before the listing is told, because its findings callback comes straight back to
    // scorecard() and would otherwise get the old card.
    m_cachedCards.clear();
    if (m_listing)
        m_listing->noteFindingsChanged();
    if (m_store)
        m_store->save();
}

void AppModel::setFindingSkipped(const Finding &finding, bool skipped)
{
    if (!m_project || !m_store)
        return;
    m_store->setFindingSkipped(finding.id, skipped, m_project);
    // Only this project's card is dropped, and before the listing model can ask for its findings
    // again.
    m_cachedCards.remove(m_project->id());
    if (m_listing)
        m_listing->noteFindingsChanged();
}

void AppModel::noteURLHealth(const QString &url, const URLHealth &health)
{
    // Kept by address alone, so one result serves each project that uses the link. The cached
    // cards need no clearing: these results are part of their key, and the next read works them
    // out anew.
    m_knownURLHealth.insert(url, health);
    if (m_listing)
        m_listing->setURLHealth(m_knownURLHealth);
    Q_EMIT knownURLHealthChanged();
    noteProjectData();
}

// --- sidebar -----------------------------------------------------------------------------------

std::optional<Fixtures::Badge> AppModel::sidebarDetail(Screen screen)
{
    if (!m_store || !m_project)
        return std::nullopt;
    ProjectRecord &project = *m_project;
    // Usually taken from the cache, so asking for one section after another doesn't run the audit
    // each time.
    const Scorecard card = currentScorecard();
    // Each section's rule lives with its area.
    switch (screen) {
    case Screen::audit:
        return AuditBadge::sidebar(card);
    case Screen::listing:
        return ListingBadge::sidebar(AuditBadge::openFindings(card));
    case Screen::screenshots:
        return ScreenshotsBadge::sidebar(AuditBadge::openFindings(card));
    case Screen::keywords:
        // Without a market service the gap count is taken as 0.
        return KeywordsBadge::sidebar(m_services.market ? m_services.market->keywordGapCount() : 0);
    case Screen::languages:
        return LanguagesBadge::sidebar(project);
    case Screen::inAppPurchases:
        return ProductsBadge::sidebar(project);
    case Screen::risk:
        return RiskBadge::sidebar(m_services.riskLevels ? m_services.riskLevels(card.findings) : QList<int>());
    case Screen::code:
        return CodeBadge::sidebar(project, AuditBadge::openFindings(card));
    case Screen::preview:
        return PreviewBadge::sidebar(pendingChanges(&project));
    case Screen::updates:
        return UpdatesBadge::sidebar(project, card, pendingChanges(&project));
    // Listed one by one and not under a default, so the compiler can warn when a new screen has no
    // case here.
    case Screen::home:
    case Screen::analytics:
    case Screen::productPages:
    case Screen::similar:
    case Screen::distribution:
    case Screen::testflight:
    case Screen::history:
    case Screen::settings:
        return std::nullopt;
    }
    return std::nullopt;
}

std::optional<QString> AppModel::researchNote() const
{
    if (!m_project)
        return std::nullopt;
    // A running check comes before anything stored, since its results are about to replace the
    // ranks the note would describe.
    if (m_services.market && m_services.market->isBusy())
        return QStringLiteral("Checking search ranks and similar apps\u2026 the score updates when that finishes.");
    const MarketState market = m_project->market();
    std::optional<QDateTime> newest;
    // The latest observation speaks for them all: signals seen 3 days, 2 days and 1 hour ago give
    // 1 hour.
    for (const KeywordSignal &signal : market.keywordSignals) {
        if (!newest || signal.observedAt > *newest)
            newest = signal.observedAt;
    }
    if (!newest)
        return QStringLiteral("Rule checks only so far. Search ranks load the first time you open Keywords.");
    return QStringLiteral("Includes search ranks observed ")
        + LocaleNames::relativeDate(*newest, m_services.clock->now()) + QStringLiteral(" (")
        + market.storefront.toUpper() + QStringLiteral(" store). Ranks move, so this part can change.");
}

// --- appearance and jobs -------------------------------------------------------------------------

void AppModel::restoreAppearance()
{
    const QVariant theme = m_services.settings->value(Settings::themeKey);
    // A missing value or one of another type leaves the current theme in place.
    if (theme.typeId() == QMetaType::QString) {
        if (const std::optional<ThemePreference> preference = fromRaw<ThemePreference>(theme.toString()))
            setThemePreference(*preference);
    }
    if (m_services.settings->contains(Settings::paletteKey))
        setPaletteName(m_services.settings->value(Settings::paletteKey).toString());
    // Set last, because the setters above call saveAppearance. Were it on earlier, restoring the
    // theme would write the default palette over the stored one before that had been read.
    m_persistsAppearance = true;
}

void AppModel::saveAppearance()
{
    if (!m_persistsAppearance)
        return;
    m_services.settings->setValue(Settings::themeKey, rawValue(m_themePreference));
    m_services.settings->setValue(Settings::paletteKey, m_paletteName);
}

void AppModel::startReviewAlerts()
{
    // A second call must not start a second loop, which would poll twice as often.
    if (m_alertsStarted)
        return;
    m_alertsStarted = true;
    runReviewAlerts();
}

QCoro::Task<> AppModel::runReviewAlerts()
{
    // Holds the model weakly: the loop ends with it.
    const QPointer<AppModel> self(this);
    // Fetched before the loop so that the wait below doesn't reach through the model; the sleeper
    // must outlive this task.
    Sleeper &sleeper = *m_services.sleeper;
    while (self) {
        co_await self->pollReviewAlerts();
        // The model can go during the poll or during the sleep: this test covers the first, the
        // loop's condition the second.
        if (!self)
            break;
        // Starts only when the poll has finished, so a slow poll delays the next one and two never
        // overlap.
        co_await sleeper.sleep(60);
    }
}

void AppModel::scheduleAnalyticsRefresh()
{
    runAnalyticsRefresh();
}

QCoro::Task<> AppModel::runAnalyticsRefresh()
{
    const QPointer<AppModel> self(this);
    co_await m_services.sleeper->sleep(20);
    // Looked up after the wait, so the refresh is for the project open by then, not the one open
    // when it was scheduled.
    if (!self || !self->m_project)
        co_return;
    // A project whose cache holds no request IDs is left alone and no signal is sent.
    if (self->m_project->analyticsCache().requestIDs.isEmpty())
        co_return;
    Q_EMIT self->analyticsRefreshDue(self->m_project);
}

void AppModel::reimportIfStale()
{
    if (!m_autoRefreshApps || !m_project || !m_project->ascAppID())
        return;
    // The import test keeps a second import from starting for a project that is already being
    // read.
    if (!m_connection || !m_connection->isConnected() || m_connection->isImporting(m_project))
        return;
    const std::optional<QDateTime> last = m_project->lastImportedAt();
    // A project imported up to and including 24 hours ago (86,400,000 ms) counts as fresh; at 25
    // hours, 90,000,000 ms, it is read again. One without an import time counts as stale.
    if (last && last->msecsTo(m_services.clock->now()) <= 86400 * 1000)
        return;
    m_connection->reimport(m_project);
}
