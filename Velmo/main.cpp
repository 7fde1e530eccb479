#include "AccountStore.h"
#include "BundleInfo.h"
#include "SecretServiceStore.h"
#include "Settings.h"

#include <QApplication>
#include <QNetworkAccessManager>
#include <QQmlApplicationEngine>
#include <QtQml/QQmlExtensionPlugin>

Q_IMPORT_QML_PLUGIN(Velmo_UIPlugin)
Q_IMPORT_QML_PLUGIN(Velmo_DesignPlugin)

int main(int argc, char *argv[])
{
    // A widgets application: the trend charts need it.
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Velmo"));
    QApplication::setApplicationName(QStringLiteral("Velmo"));

    SecretServiceStore keychain;
    Settings settings;
    QNetworkAccessManager network;
    // No backend configuration in this build: no account, and no cloud features.
    const std::unique_ptr<AccountStore> account =
        AccountStore::create(BundleInfo::fromBuild(), keychain, settings, network);

    QQmlApplicationEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    QObject::connect(
        &engine, &QQmlApplicationEngine::objectCreationFailed, &app, [] { QCoreApplication::exit(1); },
        Qt::QueuedConnection);
    engine.load(QUrl(QStringLiteral("qrc:/qt/qml/Velmo/UI/Main.qml")));

    if (account && !engine.rootObjects().isEmpty()) {
        account->start();
        // The desktop entry hands a sign-in link over as an argument; the store refuses any other address.
        const QStringList arguments = QCoreApplication::arguments().mid(1);
        for (const QString &argument : arguments) {
            const QUrl url(argument, QUrl::StrictMode);
            if (url.scheme() == QLatin1String("velmo"))
                (void)account->handleOpenURL(url);
        }
    }
    return QApplication::exec();
}
