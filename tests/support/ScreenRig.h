#pragma once

#include "app/AccountLink.h"
#include "app/AppModel.h"
#include "app/ConnectionLink.h"
#include "app/MarketLink.h"

#include "Clock.h"
#include "InMemorySecureStore.h"
#include "ProjectRecord.h"

#include <QImage>
#include <QNetworkAccessManager>
#include <QSize>
#include <QString>
#include <QTemporaryDir>
#include <QUrl>
#include <QVariantMap>

#include <memory>

class AccountAssistant;
class AccountStore;
class AppPaths;
class ConnectionModel;
class FakeASCAppModel;
class FakeAppStoreConnect;
class FakeBackend;
class ProjectStore;
class QQuickItem;
class QQuickView;
class QQuickWindow;
class Settings;

// A connection that answers from its fields and records the re-imports asked of it.
class StubConnection final : public ConnectionLink
{
public:
    bool connected = true;
    bool importing = false;
    QString refreshFailed; // every linked project's last refresh failed with this sentence
    std::optional<DownloadProgress> downloading; // every project's screenshots are this far
    QList<ProjectRecord *> reimported;
    ProjectCallback onImported;
    ProjectCallback onOpen;

    [[nodiscard]] bool isConnected() const override { return connected; }
    [[nodiscard]] bool isImporting(const ProjectRecord *) const override { return importing; }
    void reimport(ProjectRecord *project) override { reimported.append(project); }
    [[nodiscard]] std::optional<DownloadProgress> downloadProgress(const ProjectRecord *) const override
    {
        return downloading;
    }
    [[nodiscard]] QString refreshFailure(const ProjectRecord *project) const override
    {
        return project && project->ascAppID() ? refreshFailed : QString();
    }
    void setOnImported(ProjectCallback callback) override { onImported = std::move(callback); }
    void setOnOpen(ProjectCallback callback) override { onOpen = std::move(callback); }
};

// An account that answers from its fields and records the events it is given.
class StubAccount final : public AccountLink
{
public:
    bool signedIn = true;
    mutable int signInChecks = 0;
    QStringList tracked;
    QList<Properties> trackedProperties;

    [[nodiscard]] bool isSignedIn() const override
    {
        ++signInChecks;
        return signedIn;
    }
    void track(const QString &event, const Properties &properties = {}) override
    {
        tracked.append(event);
        trackedProperties.append(properties);
    }
};

class StubMarket final : public MarketLink
{
public:
    qsizetype gaps = 0;
    bool busy = false;
    [[nodiscard]] qsizetype keywordGapCount() const override { return gaps; }
    [[nodiscard]] bool isBusy() const override { return busy; }
};

// A pixel differs when one channel is off by more than `channel`; a picture matches its golden
// while at most `share` of its pixels differ (text antialiasing moves a little between font builds).
struct GoldenTolerance {
    int channel = 40;
    double share = 0.005;
};

// What a screen test stands on: an application model over a store in memory, settings and media
// in a temporary folder, secrets in memory, a manual clock at 2031-05-04 10:00 UTC and a recording
// sleeper, with stand-ins for the links. On request it adds the sample project, a loopback App
// Store Connect with its key saved, and a loopback backend with a signed-in account. The model
// it builds is the QML singleton `App` until the rig goes.
//
// Its second half loads one page alone into an offscreen window, lets it settle with motion off,
// and compares the picture with a golden; it clicks and types into items found by object name.
class ScreenRig
{
public:
    // `clock`: the clock of the store and the services; none is the rig's manual clock.
    explicit ScreenRig(const Clock *clock = nullptr);
    ~ScreenRig();
    ScreenRig(const ScreenRig &) = delete;
    ScreenRig &operator=(const ScreenRig &) = delete;

    ManualClock manualClock{QDateTime(QDate(2031, 5, 4), QTime(10, 0), Qt::UTC)};
    RecordingSleeper sleeper;
    InMemorySecureStore secrets;
    StubConnection connection;
    StubAccount account;
    StubMarket market;
    QNetworkAccessManager network;

    [[nodiscard]] const Clock &clock() const { return *m_clock; }
    [[nodiscard]] QTemporaryDir &dir() { return m_dir; }
    [[nodiscard]] Settings &settings() { return *m_settings; }
    [[nodiscard]] AppPaths &paths() { return *m_paths; }
    [[nodiscard]] ProjectStore &store() { return *m_store; }

    // What every model here starts from: the store, the stub connection, the paths, settings,
    // secrets, clock and sleeper; no account, market, assistant or update check. Tests change the
    // fields they need before `makeApp`.
    [[nodiscard]] AppModel::Services services();
    // Builds the rig's model (the one before it goes) and makes it `App`.
    AppModel &makeApp(Screen start, AppModel::Services services, AppModel::Options options = {});
    AppModel &makeApp(Screen start = Screen::audit) { return makeApp(start, services()); }
    [[nodiscard]] AppModel *app() const { return m_app.get(); }

    // The sample project, added and opened, linked to an App Store Connect app whose version is
    // editable and read two hours ago, so that the top bar shows its pills. Needs the model.
    ProjectRecord *openLinkedSample();

    // --- loopback peers ------------------------------------------------------------------------
    // A loopback App Store Connect serving an app model, empty at first; none when it did not start.
    [[nodiscard]] FakeAppStoreConnect *startAppStoreConnect();
    // That App Store Connect (started when it is not), its key saved in `secrets`, and a connection
    // model over both that has read the key.
    [[nodiscard]] ConnectionModel *connectAppStoreConnect();
    [[nodiscard]] FakeAppStoreConnect *appStoreConnect() const { return m_asc.get(); }
    [[nodiscard]] FakeASCAppModel *ascApps() const { return m_ascApps.get(); }
    [[nodiscard]] ConnectionModel *connectionModel() const { return m_connectionModel.get(); }
    // A loopback backend and an account store signed in as a guest on it, with the assistant over
    // that account. None when the backend did not start or the sign-in did not finish.
    [[nodiscard]] AccountStore *signInToBackend();
    [[nodiscard]] FakeBackend *backend() const { return m_backend.get(); }
    [[nodiscard]] AccountStore *accountStore() const { return m_accountStore.get(); }
    // The pages the account store opened in the browser (Sign in with Apple), in order.
    [[nodiscard]] const QList<QUrl> &browserPages() const { return m_browserPages; }
    [[nodiscard]] AccountAssistant *assistant() const { return m_assistant.get(); }

    // --- one page, offscreen -------------------------------------------------------------------
    enum class Scheme { light, dark };
    // The page alone in a window of this size, in the scheme, with motion off before anything is
    // built; `properties` are the page's initial (required) properties. None, with the errors
    // warned, when it does not load.
    [[nodiscard]] std::unique_ptr<QQuickView> show(const QUrl &page, QSize size, Scheme scheme = Scheme::light,
                                                   const QVariantMap &properties = {});
    // A page of the application's module by its path under it ("shell/PlaceholderScreen.qml").
    [[nodiscard]] static QUrl modulePage(const QString &path);
    // The window made as tall as the page's content once its layout has settled.
    static void fitToContent(QQuickView &view);
    // A few frames drawn, then the window's picture.
    static QImage settle(QQuickView &view);
    // Until the parts a page builds after its first frame (asynchronous loaders) are built: a page
    // shown by `show` has them already; one shown later (another section) may not yet.
    static void waitUntilBuilt(QQuickView &view);
    // Until the window's pending layout (positioners, text) is done, so that items stand where the
    // next frame draws them: a click read off an item before then may land on its neighbour.
    static void waitForLayout(QQuickWindow &window);

    // The first item of that object name that is shown (visible, not fully transparent), depth first.
    [[nodiscard]] static QQuickItem *find(QQuickView &view, const QString &objectName);
    // The `text` of every shown item under an item (itself included) that has one, depth first.
    [[nodiscard]] static QStringList shownTexts(QQuickItem *item);
    // A click at the centre of the named item, waiting up to two seconds for it to be shown; false
    // when it is not.
    [[nodiscard]] static bool click(QQuickView &view, const QString &objectName);
    // A click into the named item (waited for as by `click`), then the text typed as key presses;
    // false when there is none.
    [[nodiscard]] static bool type(QQuickView &view, const QString &objectName, const QString &text);

    using Tolerance = GoldenTolerance;
    // Empty when the picture matches `<goldenDir>/<name>`; otherwise the failure, with the picture
    // written beside the golden as `<name>.actual.png`. A missing golden is a mismatch; with
    // VELMO_UPDATE_GOLDENS=1 in the environment the picture becomes the golden instead. Every
    // picture is also left in ui-artifacts/ beside the test binary.
    [[nodiscard]] static QString goldenMismatch(const QImage &image, const QString &goldenDir, const QString &name,
                                                Tolerance tolerance = {});
    // The share of pixels that differ under the tolerance; 1 for pictures of different sizes.
    [[nodiscard]] static double differingShare(const QImage &a, const QImage &b, int channel);

private:
    const Clock *m_clock;
    QTemporaryDir m_dir;
    std::unique_ptr<Settings> m_settings;
    std::unique_ptr<AppPaths> m_paths;
    std::unique_ptr<ProjectStore> m_store;
    std::unique_ptr<FakeAppStoreConnect> m_asc;
    std::unique_ptr<FakeASCAppModel> m_ascApps;
    std::unique_ptr<ConnectionModel> m_connectionModel;
    std::unique_ptr<FakeBackend> m_backend;
    std::unique_ptr<AccountStore> m_accountStore;
    QList<QUrl> m_browserPages;
    std::unique_ptr<AccountAssistant> m_assistant;
    std::unique_ptr<AppModel> m_app;
};

// Compares the picture with its golden under the default tolerance, failing the test with the
// rig's message.
#define VELMO_COMPARE_GOLDEN(image, goldenDir, name)                                                \
    do {                                                                                            \
        const QString velmoGoldenFailure = ScreenRig::goldenMismatch((image), (goldenDir), (name)); \
        QVERIFY2(velmoGoldenFailure.isEmpty(), qPrintable(velmoGoldenFailure));                     \
    } while (false)
