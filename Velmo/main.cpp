#include "app/AccountStoreLink.h"
#include "app/AccountAssistant.h"
#include "app/AppModel.h"
#include "app/AppSingleton.h"
#include "app/ConnectionModel.h"
#include "checks/LookalikeComparison.h"
#include "checks/RiskScreen.h"
#include "market/MarketModel.h"

#include "AccountStore.h"
#include "AppPaths.h"
#include "BrandFonts.h"
#include "BundleInfo.h"
#include "Clock.h"
#include "CloudConfig.h"
#include "Market.h"
#include "MediaVault.h"
#include "Notifier.h"
#include "ProjectStore.h"
#include "SecretServiceStore.h"
#include "Settings.h"
#include "SignInLinkRelay.h"
#include "UpdateCheck.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFileDialog>
#include <QNetworkAccessManager>
#include <QQmlApplicationEngine>
#include <QtQml/QQmlExtensionPlugin>

#include <memory>

Q_IMPORT_QML_PLUGIN(Velmo_UIPlugin)
Q_IMPORT_QML_PLUGIN(Velmo_DesignPlugin)

int main(int argc, char *argv[])
{
    // A widgets application: the trend charts need it.
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Velmo"));
    QApplication::setApplicationName(QStringLiteral("Velmo"));
    // Before any view is built, so that every view finds the brand fonts.
    BrandFonts::ensureRegistered();

    // A sign-in link opened while Velmo runs starts it again: that start hands the link on and ends.
    const QList<QUrl> links = SignInLinkRelay::linksIn(QCoreApplication::arguments().mid(1));
    SignInLinkRelay relay;
    if (!links.isEmpty() && relay.handOver(links))
        return 0;

    // The services the model is handed; they live as long as the process.
    const QStringList arguments = QCoreApplication::arguments();
    const Screen start = launchScreen(arguments);
    SystemClock clock;
    TimerSleeper sleeper;
    Settings settings;
    SecretServiceStore secrets;
    QNetworkAccessManager network;
    // No backend configuration in this build: no account, and no cloud features.
    const std::unique_ptr<AccountStore> account =
        AccountStore::create(BundleInfo::fromBuild(), secrets, settings, network);
    const std::unique_ptr<AccountStoreLink> accountLink =
        account ? std::make_unique<AccountStoreLink>(*account) : nullptr;
    FreedesktopNotifier notifier(QStringLiteral("Velmo"), QStringLiteral("velmo"));
    const AppPaths paths;

    // Without a store the application still runs; nothing is reported.
    std::unique_ptr<ProjectStore> store;
    if (paths.ensureRoot()) {
        if (ProjectStore::Opened opened = ProjectStore::open(paths.storeFile(), clock))
            store = std::move(opened).value();
    }

    // The connection exists only beside a store; it reads the saved key at once.
    std::unique_ptr<ConnectionModel> connection;
    if (store) {
        connection = std::make_unique<ConnectionModel>(
            ConnectionModel::Services{
                .store = store.get(),
                .keychain = &secrets,
                .network = &network,
                .apiBase = ASCClient::apiBase(),
                .openVault = [&paths, &secrets] { return MediaVault::open(paths.root(), secrets); },
                .downloadsFolder = {},
                .clock = &clock,
                .sleeper = &sleeper,
            },
            true);
    }

    // The assistant runs through the account; none without a cloud configuration.
    std::unique_ptr<AccountAssistant> assistant;
    if (account)
        assistant = std::make_unique<AccountAssistant>(*account);

    // Only the direct-download build checks for updates, at the build's https manifest address.
    const BundleInfo bundle = BundleInfo::fromBuild();
    std::function<QCoro::Task<std::optional<AvailableUpdate>>()> fetchUpdate;
    if (StoreChannel::isWeb(bundle))
        fetchUpdate = [&network, bundle] { return UpdateCheck::fetch(bundle, network); };

    // The public store: market research and the App Store icons of linked projects.
    const Market publicStore(&network, Market::searchHost(bundle), Market::hintsHost(bundle), &clock);
    // The look-alike check fetches the similar apps' icons and screenshots; it outlives the model.
    LookalikeComparison lookalikes(&network);

    AppModel model(start,
                   AppModel::Services{
                       .store = store.get(),
                       .account = accountLink.get(),
                       .accountStore = account.get(),
                       .connection = connection.get(),
                       .market = nullptr,
                       .paths = &paths,
                       .settings = &settings,
                       .secrets = &secrets,
                       .clock = &clock,
                       .sleeper = &sleeper,
                       .riskLevels = RiskScreen::levels,
                       .notifier = &notifier,
                       .chooseCodeFolder = []() -> std::optional<QUrl> {
                           QFileDialog panel(nullptr, QStringLiteral("Choose the folder with your .xcodeproj (for Flutter or "
                                                                     "React Native, the project root). Velmo reads it on "
                                                                     "this computer and never uploads your code."));
                           panel.setFileMode(QFileDialog::Directory);
                           panel.setOption(QFileDialog::ShowDirsOnly);
                           panel.setLabelText(QFileDialog::Accept, QStringLiteral("Link folder"));
                           if (panel.exec() != QDialog::Accepted || panel.selectedUrls().isEmpty())
                               return std::nullopt;
                           return panel.selectedUrls().first();
                       },
                       .assistant = assistant.get(),
                       .openURL = [](const QUrl &url) { QDesktopServices::openUrl(url); },
                       .fetchUpdate = std::move(fetchUpdate),
                       .runningVersion = bundle.value(BundleInfo::shortVersionKey).value_or(QString()),
                       .checkLink = {},
                       .publicStore = &publicStore,
                       .network = &network,
                   });
    model.restoreAppearance();
    model.startReviewAlerts();
    model.scheduleAnalyticsRefresh();
    model.setAutoRefreshApps(true);
    if (model.market())
        model.market()->setLookalikeCheck(&lookalikes);
    // After the restore, so the forced theme is also kept for the next launch.
    if (arguments.contains(QStringLiteral("dark")))
        model.setThemePreference(ThemePreference::dark);

    AppSingleton::instance = &model;
    QQmlApplicationEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    QObject::connect(
        &engine, &QQmlApplicationEngine::objectCreationFailed, &app, [] { QCoreApplication::exit(1); },
        Qt::QueuedConnection);
    engine.load(QUrl(QStringLiteral("qrc:/qt/qml/Velmo/UI/Main.qml")));

    if (account && !engine.rootObjects().isEmpty()) {
        account->start();
        // The store itself refuses every address but its own sign-in callback.
        for (const QUrl &link : links)
            (void)account->handleOpenURL(link);
        if (relay.listen())
            QObject::connect(&relay, &SignInLinkRelay::linkReceived, account.get(),
                             [&account](const QUrl &link) { (void)account->handleOpenURL(link); });
    }
    return QApplication::exec();
}
