#include <QApplication>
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

    QQmlApplicationEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    QObject::connect(
        &engine, &QQmlApplicationEngine::objectCreationFailed, &app, [] { QCoreApplication::exit(1); },
        Qt::QueuedConnection);
    engine.load(QUrl(QStringLiteral("qrc:/qt/qml/Velmo/UI/Main.qml")));
    return QApplication::exec();
}
