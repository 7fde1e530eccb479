#include "AppRoot.h"

#include "analytics/AnalyticsModel.h"
#include "app/AppSingleton.h"
#include "app/ConnectionModel.h"
#include "market/MarketModel.h"
#include "shell/AfterFrame.h"

#include "AppPaths.h"
#include "MediaVault.h"
#include "NetworkAccess.h"
#include "ProjectStore.h"

#include <QQmlApplicationEngine>
#include <QQmlComponent>
#include <QQmlFileSelector>
#include <QQuickWindow>

AppRoot::AppRoot(Screen start, Services services)
{
    if (services.paths->ensureRoot()) {
        if (ProjectStore::Opened opened = ProjectStore::open(services.paths->storeFile(), *services.clock))
            m_store = std::move(opened).value();
    }

    // The connection exists only beside a store; it reads the saved key at once.
    if (m_store) {
        const AppPaths *paths = services.paths;
        SecureStore *secrets = services.secrets;
        m_connection = std::make_unique<ConnectionModel>(
            ConnectionModel::Services{
                .store = m_store.get(),
                .keychain = secrets,
                .network = services.network,
                .apiBase = services.apiBase,
                .openVault = [paths, secrets] { return MediaVault::open(paths->root(), *secrets); },
                .downloadsFolder = services.downloadsFolder,
                .clock = services.clock,
                .sleeper = services.sleeper,
            },
            true);
    }

    m_model = std::make_unique<AppModel>(start, AppModel::Services{
                                                    .store = m_store.get(),
                                                    .account = services.account,
                                                    .accountStore = services.accountStore,
                                                    .connection = m_connection.get(),
                                                    .market = nullptr,
                                                    .paths = services.paths,
                                                    .settings = services.settings,
                                                    .secrets = services.secrets,
                                                    .clock = services.clock,
                                                    .sleeper = services.sleeper,
                                                    .riskLevels = std::move(services.riskLevels),
                                                    .notifier = services.notifier,
                                                    .chooseCodeFolder = std::move(services.chooseCodeFolder),
                                                    .assistant = services.assistant,
                                                    .openURL = std::move(services.openURL),
                                                    .fetchUpdate = std::move(services.fetchUpdate),
                                                    .runningVersion = services.runningVersion,
                                                    .checkLink = {},
                                                    .publicStore = services.publicStore,
                                                    .network = services.network,
                                                });
    m_model->restoreAppearance();
    m_model->startReviewAlerts();
    AnalyticsModel::refreshWhenDue(*m_model);
    m_model->scheduleAnalyticsRefresh();
    if (services.lookalikes && m_model->market())
        m_model->market()->setLookalikeCheck(services.lookalikes);
    AppSingleton::instance = m_model.get();
}

QNetworkAccessManager *AppRoot::NetworkFactory::create(QObject *parent)
{
    return new NetworkAccess(parent);
}

AppRoot::~AppRoot()
{
    m_engine.reset();
    if (AppSingleton::instance == m_model.get())
        AppSingleton::instance = nullptr;
}

bool AppRoot::load(const std::function<void()> &beforeBuilding)
{
    m_engine = std::make_unique<QQmlApplicationEngine>();
    m_engine->setNetworkAccessManagerFactory(&m_networkFactory);
    // Set before the window exists, which would otherwise install Qt's own.
    m_engine->setIncubationController(&m_incubation);
    m_engine->addImportPath(QStringLiteral("qrc:/qt/qml"));
    // The application engine looks up every QML file, qmldir and image in a selector folder
    // ("+linux/" and the like) first; the application has none, and each lookup walks every
    // resource tree (about 10 ms of the start). Qt 6.4 installs that selector at the engine's first
    // load, not at its construction; asking for it installs it now, so that it can go before that.
    QT_WARNING_PUSH
    QT_WARNING_DISABLE_DEPRECATED
    (void)QQmlFileSelector::get(m_engine.get());
    QT_WARNING_POP
    for (QQmlAbstractUrlInterceptor *interceptor : m_engine->urlInterceptors())
        m_engine->removeUrlInterceptor(interceptor);
    const QUrl main(QStringLiteral("qrc:/qt/qml/Velmo/UI/Main.qml"));
    std::unique_ptr<QQmlComponent> types;
    if (beforeBuilding) {
        // The Qt modules the window imports come first, while this thread waits: each of their
        // plugins has this thread set it up for the engine, so the type loader would stop at each
        // while this thread is busy below. Not the controls' style: the window's first frame is
        // drawn from the templates alone, and the pages that use the style import it later.
        {
            QQmlComponent imports(m_engine.get());
            imports.setData(QByteArrayLiteral("import QtQuick\n"
                                              "import QtQuick.Templates\n"
                                              "QtObject {}\n"),
                            QUrl());
        }
        // The window's own types load on the type loader's thread while `beforeBuilding` runs; the
        // engine's load below waits for what is left of them, and this component keeps them loaded
        // until then.
        types = std::make_unique<QQmlComponent>(m_engine.get(), main, QQmlComponent::Asynchronous);
        beforeBuilding();
    }
    m_engine->load(main);
    QQuickWindow *shown = window();
    // Once the first frame is out, the pages not built yet find their fonts, locale data, types
    // and the open project's listing checks ready.
    m_warmup.setEngine(m_engine.get());
    m_warmup.setApp(m_model.get());
    if (shown) {
        m_warmup.startAfterFrame(shown);
        // A stale project's refresh from App Store Connect (its requests, its token's signature,
        // the TLS library's loading) draws nothing: it starts once the first frame is out.
        AppModel *model = m_model.get();
        runAfterNextFrame(model, [model] { model->setAutoRefreshApps(true); });
    }
    return shown != nullptr;
}

QQuickWindow *AppRoot::window() const
{
    if (!m_engine || m_engine->rootObjects().isEmpty())
        return nullptr;
    return qobject_cast<QQuickWindow *>(m_engine->rootObjects().constFirst());
}
