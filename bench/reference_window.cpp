// The window the application's start and memory are measured against: a Qt Quick window built as
// the application builds its own (a widgets application, Qt Quick's software renderer where there is
// no graphics device), 1280×800, with a sidebar of sections and a Loader that switches two pages.
// It links Qt alone, so its start is Qt's: loading Qt's libraries, the platform, one QML file.
//
//   bench_reference_window              shows the window and runs until it is ended
//   bench_reference_window --walk <n>   then switches its page n times, each until its frame, and
//                                       prints "resident <MB> after <n> switches" (at rest before)
//
// bench_startup and bench_memory start it beside the application.

#include "BenchWindow.h"

#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QTimer>

#include <cstdio>

namespace {

constexpr auto windowQml = R"(import QtQuick
Window {
    width: 1280; height: 800; visible: true; title: "Reference"
    property int page: 0
    Rectangle {
        id: sidebar
        width: 240; height: parent.height; color: "#f3efe6"
        Column {
            x: 16; y: 16; spacing: 10
            Repeater {
                model: ["Home", "Listing", "Keywords", "Screenshots", "Languages", "History", "Analytics", "Settings"]
                Text { required property string modelData; text: modelData; font.pixelSize: 13; color: "#222" }
            }
        }
    }
    Loader {
        x: sidebar.width; width: parent.width - sidebar.width; height: parent.height
        sourceComponent: page % 2 ? second : first
    }
    Component {
        id: first
        Rectangle { color: "white"; Text { anchors.centerIn: parent; text: "First"; font.pixelSize: 24 } }
    }
    Component {
        id: second
        Rectangle { color: "#dfe8f2"; Text { anchors.centerIn: parent; text: "Second"; font.pixelSize: 24 } }
    }
}
)";

void waitForFrame(QQuickWindow *window, int timeoutMs)
{
    QEventLoop loop;
    QObject::connect(window, &QQuickWindow::frameSwapped, &loop, &QEventLoop::quit);
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    loop.exec();
}

void idle(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    if (!qEnvironmentVariableIsSet("QT_QUICK_BACKEND") && !qEnvironmentVariableIsSet("QSG_RHI_BACKEND")
        && QDir(QStringLiteral("/dev/dri")).entryList({QStringLiteral("card*"), QStringLiteral("renderD*")}, QDir::System | QDir::Files).isEmpty())
        QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);

    QQmlApplicationEngine engine;
    engine.loadData(QByteArray(windowQml));
    if (engine.rootObjects().isEmpty())
        return 1;
    auto *window = qobject_cast<QQuickWindow *>(engine.rootObjects().constFirst());
    const QStringList arguments = QCoreApplication::arguments();
    const qsizetype walk = arguments.indexOf(QStringLiteral("--walk"));
    if (walk < 0 || walk + 1 >= arguments.size())
        return QApplication::exec();

    const int switches = arguments.at(walk + 1).toInt();
    waitForFrame(window, 5000);
    idle(1000);
    std::printf("resident %.1f at rest\n", Bench::residentMegabytes());
    for (int i = 0; i < switches; ++i) {
        window->setProperty("page", i + 1);
        waitForFrame(window, 2000);
        idle(50);
    }
    idle(1000);
    std::printf("resident %.1f after %d switches\n", Bench::residentMegabytes(), switches);
    std::fflush(stdout);
    return 0;
}
