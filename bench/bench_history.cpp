// The history section with a long history: for 0, 100, 5,000 and 20,000 change entries on the
// sample project, a fresh process times the store's opening and the project's, the window's first
// frame, the click on History until its first frame, "By field" until its frame and a scroll to
// the timeline's end until its frame, with the resident memory after each; then the later showings
// (another field, the first field again, the section left and shown again) and the wheel turned
// over the timeline: the process's CPU time per notch (its system part and page faults beside, how
// far a notch moved and the GUI thread's share in each phase of the frames), until the scrolling
// stops, and the page moved 12 px at a time with the frames drawn per step and those that drew the
// timeline's rows off their place. A window
// holding one text, built the same way, is the reference for the first frame; a window holding a
// list of cards much like the timeline's is the reference for the wheel and the steps. Then that list
// and the 20,000 entries run in turns (VELMO_BENCH_WHEEL_TURNS, 4 unless set) for the medians of
// both and their ratio.
// Run offscreen: QT_QPA_PLATFORM=offscreen bench_history
// Under callgrind, one child alone (`bench_history --child <empty folder> 20000`) dumps its counts
// after each step, named after it; `--reference-list` alone does so for the list. With
// BENCH_HISTORY_SHOTS=<prefix> a child saves the window at fixed places down the timeline first
// (<prefix>-<contentY>.png), to compare two builds' drawing. With BENCH_PERF_CTL and BENCH_PERF_ACK
// naming the fifos of `perf record -D -1 --control fifo:<ctl>,<ack>` (or `perf stat`), perf counts
// the wheel alone. With BENCH_HISTORY_CENSUS set, a child prints the window's shown items by kind after
// the wheel, and how many of those that draw lie outside the window.
#include "app/AppModel.h"
#include "app/AppSingleton.h"
#include "history/HistoryModel.h"
#include "shell/ShellModel.h"

#include "AppPaths.h"
#include "BenchWindow.h"
#include "BrandFonts.h"
#include "ChangeRecord.h"
#include "Clock.h"
#include "InMemorySecureStore.h"
#include "ProjectRecord.h"
#include "ProjectStore.h"
#include "SampleProjects.h"
#include "Settings.h"
#include "URLHealth.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>

#include <QWheelEvent>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <functional>
#include <malloc.h>
#include <vector>
#include <sys/resource.h>

#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#define BENCH_STEP_DONE(name) CALLGRIND_DUMP_STATS_AT(name)
#else
#define BENCH_STEP_DONE(name) ((void)0)
#endif

namespace {

void waitForFrame(QQuickWindow &view)
{
    Bench::waitForFrame(view, 5000);
}

// Along the visual tree: the items a repeater or loader made have no QObject parent.
HistoryModel *findHistory(QQuickItem *item)
{
    if (auto *model = item->findChild<HistoryModel *>(QString(), Qt::FindDirectChildrenOnly))
        return model;
    for (QQuickItem *child : item->childItems()) {
        if (HistoryModel *model = findHistory(child))
            return model;
    }
    return nullptr;
}

double msSince(const QElapsedTimer &timer)
{
    return double(timer.nsecsElapsed()) / 1e6;
}

// The bytes malloc has handed out and not taken back, in MiB: unlike the resident size, it does not
// keep what was freed.
double heapMegabytes()
{
    return double(mallinfo2().uordblks) / (1024.0 * 1024.0);
}

double cpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

// The process's system CPU time in ms and its minor page faults so far.
std::pair<double, long> systemShare()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return {double(usage.ru_stime.tv_sec) * 1e3 + double(usage.ru_stime.tv_usec) / 1e3, usage.ru_minflt};
}

// Tells a perf started disabled, through its control fifo, to start or stop counting.
void perfControl(const char *command)
{
    const QByteArray control = qgetenv("BENCH_PERF_CTL");
    const QByteArray ack = qgetenv("BENCH_PERF_ACK");
    if (control.isEmpty() || ack.isEmpty())
        return;
    QFile out(QString::fromLocal8Bit(control));
    QFile in(QString::fromLocal8Bit(ack));
    if (!out.open(QIODevice::WriteOnly | QIODevice::Unbuffered) || !in.open(QIODevice::ReadOnly))
        return;
    out.write(command);
    out.write("\n");
    in.readLine();
}

struct WheelFigures {
    double cpuPerNotch = 0;
    double systemPerNotch = 0;
    double faultsPerNotch = 0;
    double framesPerNotch = 0;
    double notchToFrameMedian = 0;
    // How far the scroller moved per notch: the CPU per notch compares only at like distances.
    double pixelsPerNotch = 0;
    // The GUI thread's CPU time per notch in the frames' phases: polishing, the scene graph's
    // sync, its rendering and the flush to the window; the rest (animation ticks, bindings,
    // delegates made and let go, events) went between frames.
    double polishPerNotch = 0;
    double syncPerNotch = 0;
    double renderPerNotch = 0;
    double flushPerNotch = 0;
};

double threadCpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

// The GUI thread's CPU time in each phase of the frames a window draws while it lives. The software
// scene graph draws on the GUI thread, so every phase is timed on one clock.
class FramePhases
{
public:
    explicit FramePhases(QQuickWindow &window)
    {
        const auto mark = [this](double *into) {
            return [this, into] {
                const double now = threadCpuMs();
                if (into && m_last >= 0)
                    *into += now - m_last;
                m_last = now;
            };
        };
        m_connections = {
            QObject::connect(&window, &QQuickWindow::afterAnimating, &window, mark(nullptr), Qt::DirectConnection),
            QObject::connect(&window, &QQuickWindow::beforeSynchronizing, &window, mark(&polish), Qt::DirectConnection),
            QObject::connect(&window, &QQuickWindow::afterSynchronizing, &window, mark(&sync), Qt::DirectConnection),
            QObject::connect(&window, &QQuickWindow::beforeRendering, &window, mark(nullptr), Qt::DirectConnection),
            QObject::connect(&window, &QQuickWindow::afterRendering, &window, mark(&render), Qt::DirectConnection),
            QObject::connect(&window, &QQuickWindow::frameSwapped, &window, [this] {
                if (m_last >= 0)
                    flush += threadCpuMs() - m_last;
                m_last = -1;
            }, Qt::DirectConnection)};
    }
    ~FramePhases()
    {
        for (const QMetaObject::Connection &connection : m_connections)
            QObject::disconnect(connection);
    }
    FramePhases(const FramePhases &) = delete;
    FramePhases &operator=(const FramePhases &) = delete;

    double polish = 0;
    double sync = 0;
    double render = 0;
    double flush = 0;

private:
    double m_last = -1;
    QList<QMetaObject::Connection> m_connections;
};

constexpr int notches = 20;

// Turns the wheel down `notches` times over the point, 100 ms apart as a hand turns it, and waits
// until the scroller stops: the process's CPU time and the frames shown per notch, and the median
// time from a notch to its first frame.
WheelFigures turnWheel(QQuickWindow &window, QPointF at, QQuickItem *scroller)
{
    int frames = 0;
    QElapsedTimer clock;
    clock.start();
    qint64 sentAt = -1;
    QList<double> toFrame;
    const QMetaObject::Connection counting = QObject::connect(&window, &QQuickWindow::frameSwapped, &window, [&] {
        ++frames;
        if (sentAt >= 0) {
            toFrame.append(double(clock.nsecsElapsed() - sentAt) / 1e6);
            sentAt = -1;
        }
    });
    const FramePhases phases(window);
    perfControl("enable");
    const double startY = scroller->property("contentY").toDouble();
    const double cpuBefore = cpuMs();
    const auto systemBefore = systemShare();
    for (int i = 0; i < notches; ++i) {
        QWheelEvent wheel(at, window.mapToGlobal(at), {}, QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        wheel.setTimestamp(quint64(clock.elapsed()));
        sentAt = clock.nsecsElapsed();
        QCoreApplication::sendEvent(&window, &wheel);
        QEventLoop pause;
        QTimer::singleShot(100, &pause, &QEventLoop::quit);
        pause.exec();
    }
    // Until the last notch's scrolling ends, waiting in the event loop (a loop that polls would
    // count its own turns as the scrolling's CPU time).
    if (scroller->property("moving").toBool()) {
        QEventLoop settle;
        QObject::connect(scroller, SIGNAL(movementEnded()), &settle, SLOT(quit()));
        QTimer::singleShot(5000, &settle, &QEventLoop::quit);
        settle.exec();
    }
    const double cpu = cpuMs() - cpuBefore;
    const auto systemAfter = systemShare();
    perfControl("disable");
    QObject::disconnect(counting);
    std::sort(toFrame.begin(), toFrame.end());
    return {cpu / notches, (systemAfter.first - systemBefore.first) / notches,
            double(systemAfter.second - systemBefore.second) / notches, double(frames) / notches,
            toFrame.isEmpty() ? -1 : toFrame.at(toFrame.size() / 2),
            (scroller->property("contentY").toDouble() - startY) / notches,
            phases.polish / notches,
            phases.sync / notches,
            phases.render / notches,
            phases.flush / notches};
}

struct StepFigures {
    double cpuPerStep = 0;
    double framesPerStep = 0;
    // Frames drawn while the timeline's rows stood elsewhere than the timeline's area on the page
    // puts them: its rows drawn off their place for a frame.
    int framesOff = 0;
};

// Until the window has drawn no frame for 600 ms (at most 5 s): what the last scrolling left
// running (the scroll bar fading out after a pause) is over before the next measure starts.
void settle(QQuickWindow &window)
{
    QEventLoop settled;
    QTimer quiet;
    quiet.setSingleShot(true);
    QObject::connect(&quiet, &QTimer::timeout, &settled, &QEventLoop::quit);
    const QMetaObject::Connection drawing =
        QObject::connect(&window, &QQuickWindow::frameSwapped, &quiet, [&quiet] { quiet.start(600); });
    QTimer::singleShot(5000, &settled, &QEventLoop::quit);
    quiet.start(600);
    settled.exec();
    QObject::disconnect(drawing);
}

// The page moved `steps` times by 12 px (up to its end), as a turning wheel moves it between two
// frames, 60 ms apart: the process's CPU time and the frames drawn per step. Under callgrind its count is a
// notch's frames at any speed of the machine (the wheel's own frames follow the time taken).
StepFigures stepFrames(QQuickWindow &window, QQuickItem *scroller, QQuickItem *timeline = nullptr, int steps = 60)
{
    settle(window);
    StepFigures figures;
    int frames = 0;
    const QMetaObject::Connection counting =
        QObject::connect(&window, &QQuickWindow::frameSwapped, &window, [&frames] { ++frames; });
    QQuickItem *rows = timeline ? timeline->property("contentItem").value<QQuickItem *>() : nullptr;
    QQuickItem *area = timeline ? Bench::findItem(window.contentItem(), QStringLiteral("timelineArea")) : nullptr;
    const QMetaObject::Connection checking = QObject::connect(
        &window, &QQuickWindow::beforeRendering, &window,
        [&figures, timeline, rows, area] {
            // The view's content at the area's place, less the view's origin.
            if (rows && area
                && std::abs(rows->mapToScene({}).y() + timeline->property("originY").toDouble() - area->mapToScene({}).y())
                       > 0.5)
                ++figures.framesOff;
        },
        Qt::DirectConnection);
    const double cpuBefore = cpuMs();
    for (int i = 0; i < steps; ++i) {
        // Not past the end, where the page would stand beyond its content.
        const double end = scroller->property("contentHeight").toDouble() - scroller->height();
        scroller->setProperty("contentY", std::min(scroller->property("contentY").toDouble() + 12, std::max(0.0, end)));
        QEventLoop pause;
        QTimer::singleShot(60, &pause, &QEventLoop::quit);
        pause.exec();
    }
    figures.cpuPerStep = (cpuMs() - cpuBefore) / steps;
    QObject::disconnect(counting);
    QObject::disconnect(checking);
    figures.framesPerStep = double(frames) / steps;
    return figures;
}

void printSteps(const StepFigures &steps)
{
    std::printf("; 12 px steps %.2f ms cpu and %.2f frames per step, %d frames off\n", steps.cpuPerStep,
                steps.framesPerStep, steps.framesOff);
}

void printWheel(const WheelFigures &wheel)
{
    std::printf("wheel %.1f ms cpu per notch (system %.1f ms, %.0f page faults), %.0f px and %.1f frames per notch, "
                "notch to frame median %.1f ms (per notch: polish %.1f, sync %.1f, render %.1f, flush %.1f ms, "
                "the rest between frames)",
                wheel.cpuPerNotch, wheel.systemPerNotch, wheel.faultsPerNotch, wheel.pixelsPerNotch,
                wheel.framesPerNotch, wheel.notchToFrameMedian, wheel.polishPerNotch, wheel.syncPerNotch,
                wheel.renderPerNotch, wheel.flushPerNotch);
}

// The sample project with `entries` edits spread over five fields of its primary locale, one
// minute apart, in one save.
void fillStore(const QString &file, int entries)
{
    SystemClock clock;
    ProjectStore::Opened opened = ProjectStore::open(file, clock);
    if (!opened)
        return;
    ProjectStore &store = *opened.value();
    ProjectRecord *project = SampleProjects::firstProjectOrSample(store);
    const QStringList fields{QStringLiteral("subtitle"), QStringLiteral("name"), QStringLiteral("keywords"),
                             QStringLiteral("promotionalText"), QStringLiteral("description")};
    const QDateTime start = QDateTime::currentDateTimeUtc().addSecs(-60LL * entries);
    for (int i = 0; i < entries; ++i) {
        project->appendChange(new ChangeRecord(project->primaryLocale(), fields.at(i % fields.size()),
                                               QStringLiteral("Text before edit %1").arg(i),
                                               QStringLiteral("Text after edit %1").arg(i), QStringLiteral("user"),
                                               std::nullopt, start.addSecs(60LL * i)));
    }
    store.save();
}

int reference(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QQuickView view;
    view.setResizeMode(QQuickView::SizeRootObjectToView);
    view.setSource(QUrl(QStringLiteral("data:text/plain,import QtQuick; Rectangle { Text { text: \"Hello\" } }")));
    view.resize(1280, 800);
    view.show();
    waitForFrame(view);
    std::printf("frame %.1f\n", Bench::residentMegabytes());
    return 0;
}

// A list of 4,000 cards much like the timeline's (a mark, three wrapped texts and a button's
// label), the wheel turned over it.
int referenceList(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QQuickView view;
    view.setResizeMode(QQuickView::SizeRootObjectToView);
    view.setSource(QUrl(QStringLiteral(
        "data:text/plain,import QtQuick; ListView { spacing: 10; model: 4000; delegate: Rectangle {"
        " width: ListView.view.width; height: texts.implicitHeight + 24; radius: 14; border.width: 1.5; color: '%23f4f4f4';"
        " Rectangle { x: 12; y: 12; width: 24; height: 24; radius: 12; color: '%23ddd'; Text { anchors.centerIn: parent; text: 'U' } }"
        " Column { id: texts; x: 48; y: 12; width: parent.width - 200; spacing: 3;"
        " Text { width: parent.width; text: 'User · 12 Mar 2026, 10:0' + index; wrapMode: Text.Wrap; maximumLineCount: 2; elide: Text.ElideRight }"
        " Text { width: parent.width; text: 'Text before edit ' + index; font.strikeout: true; wrapMode: Text.Wrap; maximumLineCount: 2; elide: Text.ElideRight }"
        " Text { width: parent.width; text: 'Text after edit ' + index; wrapMode: Text.Wrap; maximumLineCount: 3; elide: Text.ElideRight } }"
        " Rectangle { anchors.right: parent.right; anchors.rightMargin: 12; y: 12; width: 120; height: 26; radius: 13; color: '%23e8e8ff';"
        " Text { anchors.centerIn: parent; text: 'Use this value' } } } }")));
    view.resize(1280, 800);
    view.show();
    waitForFrame(view);
    BENCH_STEP_DONE("reference start");
    printWheel(turnWheel(view, QPointF(640, 400), view.rootObject()));
    BENCH_STEP_DONE("reference wheel");
    printSteps(stepFrames(view, view.rootObject()));
    BENCH_STEP_DONE("reference steps");
    return 0;
}

int child(int argc, char *argv[], const QString &folder, int entries)
{
    QApplication app(argc, argv);
    BrandFonts::ensureRegistered();
    const AppPaths paths(folder + QStringLiteral("/data"));
    if (!paths.ensureRoot())
        return 1;
    fillStore(paths.storeFile(), entries);

    SystemClock clock;
    TimerSleeper sleeper;
    Settings settings(folder + QStringLiteral("/settings.ini"));
    settings.setValue(Settings::onboardedKey, true);
    InMemorySecureStore secrets;
    QElapsedTimer timer;
    timer.start();
    std::unique_ptr<ProjectStore> store;
    if (ProjectStore::Opened opened = ProjectStore::open(paths.storeFile(), clock))
        store = std::move(opened).value();
    const double storeOpen = msSince(timer);
    timer.restart();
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
                                      .riskLevels = {},
                                      // The listing's links unchecked: over no network a check
                                      // retries for seconds, in the middle of the measures.
                                      .checkLink = [](QString) -> QCoro::Task<std::optional<URLHealth>> {
                                          co_return std::nullopt;
                                      }},
                   AppModel::Options{.sampleWhenEmpty = true});
    const double projectOpen = msSince(timer);
    model.restoreAppearance();
    AppSingleton::instance = &model;

    QQuickView view;
    view.engine()->addImportPath(QStringLiteral("qrc:/qt/qml"));
    view.setResizeMode(QQuickView::SizeRootObjectToView);
    timer.restart();
    view.setSource(QUrl(QStringLiteral("qrc:/qt/qml/Velmo/UI/shell/RootView.qml")));
    view.resize(1280, 800);
    view.show();
    waitForFrame(view);
    const double firstFrame = msSince(timer);
    const double atStart = Bench::residentMegabytes();

    auto *shell = view.rootObject()->property("shellModel").value<ShellModel *>();
    BENCH_STEP_DONE("start");
    timer.restart();
    shell->showSection(Screen::history);
    waitForFrame(view);
    const double historyFrame = msSince(timer);
    const double atHistory = Bench::residentMegabytes();
    const double heapAtHistory = heapMegabytes();
    BENCH_STEP_DONE("history");

    HistoryModel *history = findHistory(view.rootObject());
    if (!history)
        return 2;
    timer.restart();
    const double cpuAtHistory = cpuMs();
    history->setTab(1);
    waitForFrame(view);
    const double byFieldFrame = msSince(timer);
    const double byFieldCpu = cpuMs() - cpuAtHistory;
    const double atByField = Bench::residentMegabytes();
    const double heapByField = heapMegabytes() - heapAtHistory;
    BENCH_STEP_DONE("by field");

    auto *area = view.rootObject()->findChild<QQuickItem *>(QStringLiteral("screenArea"));
    // The window at fixed places down the timeline, to compare two builds' drawing of it.
    if (area && qEnvironmentVariableIsSet("BENCH_HISTORY_SHOTS")) {
        for (const double at : {0.0, 130.0, 777.5, 2400.0, 9001.25, 30000.0, 60000.0}) {
            area->setProperty("contentY", at);
            waitForFrame(view);
            Bench::nextFrame(&view);
            Bench::nextFrame(&view);
            view.grabWindow().save(qEnvironmentVariable("BENCH_HISTORY_SHOTS") + QStringLiteral("-%1.png").arg(at));
        }
        area->setProperty("contentY", 0);
        waitForFrame(view);
    }
    WheelFigures wheel;
    if (area)
        wheel = turnWheel(view, area->mapToScene(QPointF(area->width() / 2, area->height() / 2)), area);
    BENCH_STEP_DONE("wheel");
    if (qEnvironmentVariableIsSet("BENCH_HISTORY_CENSUS")) {
        QMap<QByteArray, int> kinds;
        int all = 0, drawing = 0, outside = 0;
        const QRectF shown(0, 0, view.width(), view.height());
        std::function<void(QQuickItem *)> walk = [&](QQuickItem *item) {
            if (!item->isVisible() || item->opacity() == 0)
                return;
            ++all;
            ++kinds[QByteArray(item->metaObject()->className()).left(40)];
            if (item->flags() & QQuickItem::ItemHasContents) {
                ++drawing;
                if (!item->mapRectToScene(item->boundingRect()).intersects(shown))
                    ++outside;
            }
            for (QQuickItem *child : item->childItems())
                walk(child);
        };
        walk(view.contentItem());
        std::fprintf(stderr, "census: %d items, %d drawing, %d of them outside\n", all, drawing, outside);
        for (auto it = kinds.cbegin(); it != kinds.cend(); ++it)
            std::fprintf(stderr, "  %5d %s\n", it.value(), it.key().constData());
    }
    const StepFigures steps =
        area ? stepFrames(view, area, Bench::findItem(view.rootObject(), QStringLiteral("timeline"))) : StepFigures{};
    BENCH_STEP_DONE("steps");
    double scrollFrame = -1;
    const double end = area ? std::max(0.0, area->property("contentHeight").toDouble() - area->height()) : 0;
    if (area && area->property("contentY").toDouble() != end) {
        timer.restart();
        area->setProperty("contentY", end);
        waitForFrame(view);
        scrollFrame = msSince(timer);
    }
    BENCH_STEP_DONE("to the end");
    const double atEnd = Bench::residentMegabytes();
    // The rows the timeline's view holds: those on screen, its cache and those kept for reuse, not
    // one per entry.
    qsizetype made = -1;
    if (QQuickItem *timeline = Bench::findItem(view.rootObject(), QStringLiteral("timeline"))) {
        if (auto *rows = timeline->property("contentItem").value<QQuickItem *>())
            made = rows->childItems().size();
    }
    if (qEnvironmentVariableIsSet("BENCH_HISTORY_SHOT"))
        view.grabWindow().save(qEnvironmentVariable("BENCH_HISTORY_SHOT"));

    // The later showings: another field's timeline, the first field's again, and the section left
    // and shown again.
    const auto timed = [&view, &timer](const std::function<void()> &step, const char *name) {
        timer.restart();
        step();
        waitForFrame(view);
        const double spent = msSince(timer);
        BENCH_STEP_DONE(name);
        (void)name;
        return spent;
    };
    const double otherField = timed([history] { history->setField(QStringLiteral("name")); }, "another field");
    const double firstFieldAgain = timed([history] { history->setField(QStringLiteral("subtitle")); }, "first again");
    (void)timed([shell] { shell->showSection(Screen::audit); }, "audit");
    const double shownAgain = timed([shell] { shell->showSection(Screen::history); }, "shown again");
    const double atLast = Bench::residentMegabytes();

    std::printf("%6d entries: store open %.1f ms, project open %.1f ms, first frame %.0f ms (%.0f MB); "
                "History %.0f ms (%.0f MB); By field %.0f ms, %.0f ms cpu (%.0f MB, heap %+.1f MB); to the end %.0f ms (%.0f MB), %lld rows made\n"
                "        later: another field %.1f ms, the first again %.1f ms, History shown again %.1f ms (%.0f MB); ",
                entries, storeOpen, projectOpen, firstFrame, atStart, historyFrame, atHistory, byFieldFrame, byFieldCpu, atByField, heapByField,
                scrollFrame, atEnd, static_cast<long long>(made), otherField, firstFieldAgain, shownAgain, atLast);
    printWheel(wheel);
    printSteps(steps);
    std::fflush(stdout);
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc >= 4 && QByteArray(argv[1]) == "--child")
        return child(argc, argv, QString::fromLocal8Bit(argv[2]), QByteArray(argv[3]).toInt());
    if (argc >= 2 && QByteArray(argv[1]) == "--reference")
        return reference(argc, argv);
    if (argc >= 2 && QByteArray(argv[1]) == "--reference-list")
        return referenceList(argc, argv);

    QCoreApplication app(argc, argv);
    auto run = [](const QStringList &arguments) {
        QProcess process;
        process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        QElapsedTimer timer;
        timer.start();
        process.start(QCoreApplication::applicationFilePath(), arguments);
        process.waitForFinished(600000);
        return std::pair{process.readAllStandardOutput(), msSince(timer)};
    };
    const auto [line, spent] = run({QStringLiteral("--reference")});
    std::printf("reference window (one text): spawn to first frame and exit %.0f ms, %s", spent,
                line.constData());
    std::printf("reference list (4,000 cards): %s", run({QStringLiteral("--reference-list")}).first.constData());
    for (int entries : {0, 100, 5000, 20000}) {
        QTemporaryDir folder;
        std::printf("%s", run({QStringLiteral("--child"), folder.path(), QString::number(entries)}).first.constData());
        std::fflush(stdout);
    }

    // The reference list and the 20,000 entries in turns: on a machine whose speed drifts, one run
    // of each can differ by a third either way, and in turns the drift falls on both alike.
    const int turns = std::max(0, qEnvironmentVariableIsSet("VELMO_BENCH_WHEEL_TURNS")
                                      ? qEnvironmentVariableIntValue("VELMO_BENCH_WHEEL_TURNS")
                                      : 4);
    const QRegularExpression wheelCpu(QStringLiteral("wheel ([0-9.]+) ms cpu per notch"));
    const QRegularExpression stepCpu(QStringLiteral("12 px steps ([0-9.]+) ms cpu"));
    const auto figure = [](const QRegularExpression &pattern, const QByteArray &output) {
        const QRegularExpressionMatch match = pattern.match(QString::fromUtf8(output));
        return match.hasMatch() ? match.captured(1).toDouble() : 0.0;
    };
    std::vector<double> oursWheel, referenceWheel, oursSteps, referenceSteps;
    for (int turn = 0; turn < turns; ++turn) {
        const QByteArray reference = run({QStringLiteral("--reference-list")}).first;
        QTemporaryDir folder;
        const QByteArray ours = run({QStringLiteral("--child"), folder.path(), QStringLiteral("20000")}).first;
        referenceWheel.push_back(figure(wheelCpu, reference));
        oursWheel.push_back(figure(wheelCpu, ours));
        referenceSteps.push_back(figure(stepCpu, reference));
        oursSteps.push_back(figure(stepCpu, ours));
    }
    if (turns > 0) {
        const auto median = [](std::vector<double> values) {
            std::sort(values.begin(), values.end());
            const size_t half = values.size() / 2;
            return values.size() % 2 ? values[half] : (values[half - 1] + values[half]) / 2;
        };
        const double wheel = median(oursWheel);
        const double referenceWheelMedian = median(referenceWheel);
        const double steps = median(oursSteps);
        const double referenceStepsMedian = median(referenceSteps);
        const auto list = [](const std::vector<double> &values) {
            QStringList shown;
            for (double value : values)
                shown << QString::number(value, 'f', 1);
            return shown.join(QLatin1Char('/')).toStdString();
        };
        std::printf("in %d turns with the reference list, 20,000 entries: wheel median %.1f ms cpu per notch against "
                    "%.1f (%.2fx; %s against %s); 12 px steps median %.2f ms cpu against %.2f (%.2fx)\n",
                    turns, wheel, referenceWheelMedian, referenceWheelMedian > 0 ? wheel / referenceWheelMedian : 0.0,
                    list(oursWheel).c_str(), list(referenceWheel).c_str(), steps, referenceStepsMedian,
                    referenceStepsMedian > 0 ? steps / referenceStepsMedian : 0.0);
    }
    return 0;
}
