#pragma once

#include "app/AppModel.h"
#include "app/Screen.h"
#include "shell/AfterFrame.h"
#include "shell/PageWarmup.h"

#include "ASCClient.h"

#include <QQmlNetworkAccessManagerFactory>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>

class ConnectionModel;
class LookalikeCheck;
class ProjectStore;
class QQmlApplicationEngine;
class QQuickWindow;

// The application as it runs: the project store, the App Store Connect connection and the model
// over them, and the window. main() builds it over the user's own folders, keychain and Apple;
// the end-to-end test builds it over temporary folders and the loopback peers.
class AppRoot
{
public:
    // Nothing here is owned; `paths`, `settings`, `secrets`, `network`, `clock` and `sleeper` are
    // required, the rest may stay empty.
    struct Services {
        const AppPaths *paths = nullptr;
        Settings *settings = nullptr;
        SecureStore *secrets = nullptr;
        QNetworkAccessManager *network = nullptr;
        const Clock *clock = nullptr;
        Sleeper *sleeper = nullptr;
        QUrl apiBase = ASCClient::apiBase();
        QString downloadsFolder; // empty: the user's download folder
        AccountLink *account = nullptr;
        AccountStore *accountStore = nullptr;
        AssistantLink *assistant = nullptr;
        Notifier *notifier = nullptr;
        const Market *publicStore = nullptr;
        LookalikeCheck *lookalikes = nullptr; // handed to the market model; outlives the root
        std::function<QList<int>(const QList<Finding> &)> riskLevels{};
        std::function<std::optional<QUrl>()> chooseCodeFolder{};
        std::function<bool(const QUrl &)> openURL{};
        std::function<QCoro::Task<std::optional<AvailableUpdate>>()> fetchUpdate{};
        QString runningVersion;
    };

    // Opens the store (none when it cannot be opened: the application still runs), the connection
    // beside it and the model, restored as the user left it; the model is `App` until this goes.
    AppRoot(Screen start, Services services);
    ~AppRoot();
    AppRoot(const AppRoot &) = delete;
    AppRoot &operator=(const AppRoot &) = delete;

    // Loads the window; false when it did not load. `beforeBuilding`, when given, runs while the
    // window's own QML types load on the type loader's thread (the Qt modules it imports loaded
    // first), before any of its objects is made. Stale projects refresh from App Store Connect from
    // the window's first frame on.
    bool load(const std::function<void()> &beforeBuilding = {});

    [[nodiscard]] AppModel &model() { return *m_model; }
    [[nodiscard]] ProjectStore *store() const { return m_store.get(); }
    [[nodiscard]] ConnectionModel *connection() const { return m_connection.get(); }
    [[nodiscard]] QQmlApplicationEngine &engine() { return *m_engine; }
    // The loaded window; none before `load` or when it failed.
    [[nodiscard]] QQuickWindow *window() const;
    // Loads the screens' fonts once the window's first frame is out.
    [[nodiscard]] const PageWarmup &warmup() const { return m_warmup; }

private:
    std::unique_ptr<ProjectStore> m_store;
    std::unique_ptr<ConnectionModel> m_connection;
    std::unique_ptr<AppModel> m_model;
    PageWarmup m_warmup;
    // The window's own downloads (the similar apps' icons) go through managers of the
    // application's kind, which start OpenSSL the application's way.
    struct NetworkFactory final : QQmlNetworkAccessManagerFactory {
        QNetworkAccessManager *create(QObject *parent) override;
    };
    // These two outlive the engine that uses them.
    NetworkFactory m_networkFactory;
    IncubateAfterFrame m_incubation;
    // Last, so that the window goes before the model it shows.
    std::unique_ptr<QQmlApplicationEngine> m_engine;
};
