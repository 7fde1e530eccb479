#include "app/AppModel.h"
#include "app/AppSingleton.h"

#include "AppPaths.h"
#include "BrandFonts.h"
#include "Clock.h"
#include "ProjectStore.h"
#include "SecretServiceStore.h"
#include "Settings.h"

#include <QApplication>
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

    // The services the model is handed; they live as long as the process.
    const QStringList arguments = QCoreApplication::arguments();
    const Screen start = launchScreen(arguments);
    SystemClock clock;
    TimerSleeper sleeper;
    Settings settings;
    SecretServiceStore secrets;
    const AppPaths paths;

    // Without a store the application still runs; nothing is reported.
    std::unique_ptr<ProjectStore> store;
    if (paths.ensureRoot()) {
        if (ProjectStore::Opened opened = ProjectStore::open(paths.storeFile(), clock))
            store = std::move(opened).value();
    }

    AppModel model(start,
                   AppModel::Services{
                       .store = store.get(),
                       .account = nullptr,
                       .connection = nullptr,
                       .market = nullptr,
                       .paths = &paths,
                       .settings = &settings,
                       .secrets = &secrets,
                       .clock = &clock,
                       .sleeper = &sleeper,
                       .riskLevels = {},
                   });
    model.restoreAppearance();
    model.startReviewAlerts();
    model.scheduleAnalyticsRefresh();
    model.setAutoRefreshApps(true);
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
    return QApplication::exec();
}
