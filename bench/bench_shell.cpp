// The window shell: process start to the first frame with the sample project open, the time of
// one section switch by the sidebar until its frame is drawn, and the resident memory after start.
// Run offscreen: QT_QPA_PLATFORM=offscreen bench_shell
#include "app/AppModel.h"
#include "app/AppSingleton.h"
#include "shell/ShellModel.h"

#include "AppPaths.h"
#include "BenchWindow.h"
#include "BrandFonts.h"
#include "Clock.h"
#include "InMemorySecureStore.h"
#include "ProjectStore.h"
#include "Settings.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>

namespace {

void waitForFrame(QQuickWindow &view)
{
    // 2000 is the limit handed to the shared helper for one wait, the same for the first frame and
    // for every section switch.
    Bench::waitForFrame(view, 2000);
}

// The application's start-up over a store in a fresh folder, up to the first frame of the shell.
int child(int argc, char *argv[], const QString &folder)
{
    QApplication app(argc, argv);
    BrandFonts::ensureRegistered();
    SystemClock clock;
    TimerSleeper sleeper;
    Settings settings(folder + QStringLiteral("/settings.ini"));
    InMemorySecureStore secrets;
    const AppPaths paths(folder + QStringLiteral("/data"));
    // Stays null when the data folder can't be made or the store doesn't open; the model is then
    // built with a null store.
    std::unique_ptr<ProjectStore> store;
    if (paths.ensureRoot()) {
        if (ProjectStore::Opened opened = ProjectStore::open(paths.storeFile(), clock))
            store = std::move(opened).value();
    }
    // The services go in as plain pointers to the locals above. Locals are destroyed in reverse
    // order, so declaring the model after them, and the view after the model, lets each user go
    // before what it points to.
    AppModel model(Screen::audit,
                   AppModel::Services{.store = store.get(),
                                      .account = nullptr,
                                      .connection = nullptr,
                                      .market = nullptr,
                                      .paths = &paths,
                                      .settings = &settings,
                                      .secrets = &secrets,
                                      .clock = &clock,
                                      .sleeper = &sleeper,
                                      .riskLevels = {}},
                   AppModel::Options{.sampleWhenEmpty = true});
    model.restoreAppearance();
    // Set before setSource below, which creates the QML objects, so the instance is in place while
    // they load.
    AppSingleton::instance = &model;

    QQuickView view;
    view.engine()->addImportPath(QStringLiteral("qrc:/qt/qml"));
    view.setResizeMode(QQuickView::SizeRootObjectToView);
    view.setSource(QUrl(QStringLiteral("qrc:/qt/qml/Velmo/UI/shell/RootView.qml")));
    view.resize(1280, 800);
    view.show();
    waitForFrame(view);
    std::printf("frame %.1f\n", Bench::residentMegabytes());
    // Standard output is a pipe here and so fully buffered: without the flush this line would wait
    // in the buffer, and the parent, which stops its clock on it, would time the switches too.
    std::fflush(stdout);

    // Section switches through the sidebar's own call, each until its frame is drawn.
    auto *shell = view.rootObject()->property("shellModel").value<ShellModel *>();
    // Ends on audit, the screen the model starts with, so each round begins from audit and every
    // call changes the section: 20 rounds of 6 give 120 switches.
    const QList<Screen> cycle{Screen::keywords, Screen::listing, Screen::risk, Screen::preview, Screen::analytics,
                              Screen::audit};
    QList<double> times;
    QList<double> work;
    for (int round = 0; round < 20; ++round) {
        for (Screen screen : cycle) {
            QElapsedTimer timer;
            timer.start();
            shell->showSection(screen);
            // Read as showSection returns, before the frame; the timer runs on, so the figure
            // taken after the frame includes this part.
            work.append(double(timer.nsecsElapsed()) / 1e6);
            waitForFrame(view);
            times.append(double(timer.nsecsElapsed()) / 1e6);
        }
    }
    std::sort(work.begin(), work.end());
    std::printf("switch, bindings and new views only: median %.2f ms, max %.2f ms\n", work.at(work.size() / 2),
                work.last());
    std::sort(times.begin(), times.end());
    double sum = 0;
    for (double t : times)
        sum += t;
    std::printf("switch until its frame is drawn: mean %.2f ms, median %.2f ms, max %.2f ms over %lld switches\n", sum / double(times.size()),
                times.at(times.size() / 2), times.last(), static_cast<long long>(times.size()));
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    // Handled before the QCoreApplication below, since the child makes its own QApplication and a
    // process may hold only one application object.
    if (argc >= 3 && QByteArray(argv[1]) == "--child")
        return child(argc, argv, QString::fromLocal8Bit(argv[2]));

    QCoreApplication app(argc, argv);
    QList<double> starts;
    QList<double> memory;
    for (int run = 0; run < 5; ++run) {
        QTemporaryDir folder;
        QProcess process;
        // The child's errors go straight to this process's standard error, while its standard
        // output stays readable here.
        process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        QElapsedTimer timer;
        timer.start();
        process.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--child"), folder.path()});
        // Ends without a sample when nothing arrives for 10 seconds or the child exits.
        while (process.waitForReadyRead(10000)) {
            if (process.canReadLine()) {
                const QByteArray line = process.readLine();
                if (line.startsWith("frame")) {
                    starts.append(double(timer.nsecsElapsed()) / 1e6);
                    // Drops the six characters of "frame ", so "frame 182.4" gives 182.4.
                    memory.append(line.mid(6).trimmed().toDouble());
                    break;
                }
            }
        }
        // The child goes on to its section switches after the first frame, so it gets up to two
        // minutes to finish.
        process.waitForFinished(120000);
        const QByteArray rest = process.readAllStandardOutput();
        // Every run measures the switches, but only the first run's figures are printed.
        if (run == 0)
            std::printf("%s", rest.constData());
    }
    std::sort(starts.begin(), starts.end());
    std::sort(memory.begin(), memory.end());
    // With no sample, the reads at size / 2 below would be out of range. With five, index 2 is the
    // middle one.
    if (starts.isEmpty())
        return 1;
    std::printf("start to first frame: median %.0f ms, best %.0f ms, worst %.0f ms over %lld launches\n",
                starts.at(starts.size() / 2), starts.first(), starts.last(), static_cast<long long>(starts.size()));
    std::printf("resident memory after start: median %.1f MB\n", memory.at(memory.size() / 2));
    return 0;
}
