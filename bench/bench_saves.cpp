// Saved keystrokes, at two depths:
// - on a store file: the sample project's description typed one character at a time, each an edit
//   and a save, as the listing editor does. The copy of the store's log back into the file must
//   not land inside any of them.
// - in the window, on a linked project of 40 locales: a key typed into the description editor and
//   its Save clicked; timed are the save's own handling (store, audit, every model and binding
//   that follows it) and the time until the next frame shows the new score, then the key's own
//   handling and the whole from the key to that frame. The window draws without Qt's wait of 5 ms
//   between an update and its frame, as the application's does. A minimal Qt Quick window built
//   the same way (a text input whose length a text shows), in a process of its own and with that
//   wait, is the reference.
// Each reports the median, the 99th percentile and the worst save, and how many took over 16 ms
// (a frame).
// Run with no arguments (offscreen: QT_QPA_PLATFORM=offscreen); `--store` or `--window` runs one
// depth, and a number after it sets the count of saves (`--reference-window` the reference alone).
#include "ListingBenchProject.h"
#include "shell/AfterFrame.h"

#include "AppPaths.h"
#include "AppRoot.h"
#include "BenchWindow.h"
#include "BrandFonts.h"
#include "Clock.h"
#include "InMemorySecureStore.h"
#include "ProjectRecord.h"
#include "ProjectStore.h"
#include "SampleProjects.h"
#include "Settings.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QKeyEvent>
#include <QNetworkAccessManager>
#include <QProcess>
#include <QQuickItem>
#include <QQuickView>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <utility>
#include <functional>
#include <vector>

#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#endif

namespace {

double msSince(const QElapsedTimer &timer)
{
    return double(timer.nsecsElapsed()) / 1e6;
}

double cpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

void report(const char *what, const std::vector<double> &times, bool listSlow)
{
    if (times.empty())
        return;
    std::vector<double> sorted = times;
    std::sort(sorted.begin(), sorted.end());
    const auto over = std::count_if(times.begin(), times.end(), [](double t) { return t > 16.0; });
    if (listSlow) {
        for (size_t i = 0; i < times.size(); ++i) {
            if (times[i] > 16.0)
                std::printf("  save %zu: %.1f ms\n", i, times[i]);
        }
    }
    std::printf("%s, %zu saves: median %.2f ms, 99th percentile %.2f ms, worst %.2f ms, %lld over 16 ms\n", what,
                times.size(), sorted[sorted.size() / 2], sorted[sorted.size() * 99 / 100], sorted.back(),
                static_cast<long long>(over));
    std::fflush(stdout);
}

// Runs the event loop for `ms`, as between keystrokes in the window.
void idle(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

int storeSaves(int keystrokes)
{
    QTemporaryDir dir;
    SystemClock clock;
    ProjectStore::Opened opened = ProjectStore::open(dir.filePath(QStringLiteral("store.sqlite")), clock);
    if (!opened)
        return 1;
    ProjectStore &store = *opened.value();
    ProjectRecord *project = SampleProjects::firstProjectOrSample(store);
    const QString locale = project->primaryLocale();
    QString text = store.value(project, ListingFieldKey::description, locale);
    std::vector<double> times;
    times.reserve(keystrokes);
    const QString typed = QStringLiteral("Plan meals, count calories and keep every recipe in one place. ");
    for (int i = 0; i < keystrokes; ++i) {
        text += typed.at(i % typed.size());
        if (text.size() > 3900)
            text = text.left(200);
        QElapsedTimer timer;
        timer.start();
        store.edit(text, ListingFieldKey::description, project, locale, QStringLiteral("user"));
        times.push_back(msSince(timer));
        // The event loop runs between keystrokes (about 12 a second when typing fast), with a pause
        // now and then in which the log is copied back.
        idle(i % 50 == 49 ? 1200 : 5);
    }
    report("store: saved keystrokes on the sample project", times, true);
    return 0;
}

// Apart, so that a profiler can count the key alone (--toggle-collect=*typeKey*).
[[gnu::noinline]] void typeKey(QQuickWindow *window, int i)
{
    const QString letter(QChar(u'a' + i % 26));
    QKeyEvent press(QEvent::KeyPress, Qt::Key_A + i % 26, Qt::NoModifier, letter);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_A + i % 26, Qt::NoModifier, letter);
    QCoreApplication::sendEvent(window, &press);
    QCoreApplication::sendEvent(window, &release);
}

// The button's own signal, as its click sends it; then its handling and the next frame, in ms.
// Apart, so that a profiler can count saves alone (--toggle-collect=*saveUntilFrame*).
[[gnu::noinline]] std::pair<double, double> saveUntilFrame(QQuickWindow *window, QQuickItem *save)
{
    QElapsedTimer timer;
    timer.start();
    QMetaObject::invokeMethod(save, "clicked");
    const double handled = msSince(timer);
    Bench::nextFrame(window);
#ifdef CALLGRIND_DUMP_STATS_AT
    // Under callgrind each save's counts are dumped apart, so the costly ones can be read alone.
    CALLGRIND_DUMP_STATS_AT("save");
#endif
    return {handled, msSince(timer)};
}

// Whether the environment named Qt's wait between an update and its frame: the reference keeps it.
bool namedUpdateWait = false;

// The minimal window: a key typed into a text input whose length a text shows, to the next frame.
void referenceWindow(int keystrokes)
{
    QQuickView view;
    view.setResizeMode(QQuickView::SizeRootObjectToView);
    view.setSource(QUrl(QStringLiteral("data:text/plain,import QtQuick; Rectangle { "
                                       "TextInput { id: input; objectName: \"input\"; width: 400; height: 30 } "
                                       "Text { y: 40; text: input.text.length } }")));
    view.resize(1280, 800);
    view.show();
    Bench::nextFrame(&view);
    auto *input = view.rootObject()->findChild<QQuickItem *>(QStringLiteral("input"));
    if (!input)
        return;
    input->forceActiveFocus();
    Bench::nextFrame(&view);
    std::vector<double> handled;
    std::vector<double> shown;
    for (int i = 0; i < keystrokes; ++i) {
        QElapsedTimer timer;
        timer.start();
        typeKey(&view, i);
        handled.push_back(msSince(timer));
        Bench::nextFrame(&view);
        shown.push_back(msSince(timer));
        if (i % 50 == 49)
            idle(300);
    }
    report("reference window: a typed key's handling", handled, false);
    report("reference window: a typed key to the next frame", shown, false);
}

AppRoot::Services services(const AppPaths &paths, Settings &settings, SecureStore &secrets,
                           QNetworkAccessManager &network, const Clock &clock, Sleeper &sleeper)
{
    AppRoot::Services s;
    s.paths = &paths;
    s.settings = &settings;
    s.secrets = &secrets;
    s.network = &network;
    s.clock = &clock;
    s.sleeper = &sleeper;
    s.apiBase = QUrl(QStringLiteral("http://127.0.0.1:9"));
    return s;
}

int windowSaves(int keystrokes)
{
    BrandFonts::ensureRegistered();
    QTemporaryDir dir;
    const AppPaths paths(dir.filePath(QStringLiteral("data")));
    if (!paths.ensureRoot())
        return 1;
    {
        ManualClock clock(QDateTime::currentDateTimeUtc().addDays(-1));
        ProjectStore::Opened opened = ProjectStore::open(paths.storeFile(), clock);
        if (!opened)
            return 1;
        // As imported: what App Store Connect holds is the baseline the waiting changes are read against.
        ProjectRecord *project = ListingBench::build(*opened.value(), clock);
        opened.value()->snapshot(project, QStringLiteral("Imported"), QStringLiteral("baseline"));
    }
    SystemClock clock;
    TimerSleeper sleeper;
    InMemorySecureStore secrets;
    QNetworkAccessManager network;
    Settings settings(dir.filePath(QStringLiteral("settings.ini")));
    settings.setValue(Settings::onboardedKey, true);
    AppRoot root(Screen::listing, services(paths, settings, secrets, network, clock, sleeper));
    root.model().setMotionName(QStringLiteral("reduced"));
    if (!root.load() || !root.model().project()) {
        std::fprintf(stderr, "the window did not load\n");
        return 1;
    }
    QQuickWindow *window = root.window();
    window->resize(1280, 800);
    window->show();
    QQuickItem *row = nullptr;
    if (!Bench::waitUntil([&] { return (row = Bench::findShown(window->contentItem(), QStringLiteral("row-description"))) != nullptr; },
                 5000)) {
        std::fprintf(stderr, "no description row\n");
        return 1;
    }
    for (int i = 0; i < 3; ++i)
        Bench::nextFrame(window);
    // The row may sit at the window's foot, under what is drawn there: it is scrolled up first.
    for (QQuickItem *item = row->parentItem(); item; item = item->parentItem()) {
        if (item->inherits("QQuickFlickable")) {
            const double y = row->mapToItem(item, QPointF(0, 0)).y();
            item->setProperty("contentY", item->property("contentY").toDouble() + y - 100);
            Bench::nextFrame(window);
            break;
        }
    }
    QTest::mouseClick(window, Qt::LeftButton, {}, row->mapToScene(QPointF(row->width() / 2, 20)).toPoint());
    const auto inEditor = [&](const QString &name) {
        return Bench::findShown(Bench::findShown(window->contentItem(), QStringLiteral("editor-description")), name);
    };
    if (!Bench::waitUntil([&] { return inEditor(QStringLiteral("fieldInput")) != nullptr; }, 5000)) {
        std::fprintf(stderr, "no description editor\n");
        return 1;
    }
    Bench::nextFrame(window);
    // As a user types after the start: the screens' fonts are loaded by then.
    Bench::waitUntil([&] { return root.warmup().finished(); }, 60000);

    // VELMO_BENCH_KEY_FRAME=1 draws the typed key's own frame before the save, so that the save's
    // frame shows what the save alone changed.
    const bool keyFrameApart = qEnvironmentVariableIsSet("VELMO_BENCH_KEY_FRAME");
    const qint64 revision = root.store()->revision();
    const int scoreBefore = root.model().currentScore();
    std::vector<double> handled;
    std::vector<double> shown;
    std::vector<double> typed;
    std::vector<double> keyToFrame;
    const double cpuStart = cpuMs();
    for (int i = 0; i < keystrokes; ++i) {
        // The page may build the editor afresh after a save: found again for every key.
        QQuickItem *field = inEditor(QStringLiteral("fieldInput"));
        if (!field) {
            std::fprintf(stderr, "the editor closed after a save\n");
            return 1;
        }
        field->forceActiveFocus();
        QElapsedTimer keyTimer;
        keyTimer.start();
        typeKey(window, i);
        const double typedMs = msSince(keyTimer);
        if (keyFrameApart)
            Bench::nextFrame(window);
        QQuickItem *save = inEditor(QStringLiteral("saveButton"));
        if (!save || !save->isEnabled()) {
            std::fprintf(stderr, "nothing to save\n");
            return 1;
        }
        const auto [handledMs, shownMs] = saveUntilFrame(window, save);
        handled.push_back(handledMs);
        shown.push_back(shownMs);
        typed.push_back(typedMs);
        keyToFrame.push_back(msSince(keyTimer));
        // Typing pauses now and then; the log is copied back in such a pause.
        if (i % 50 == 49)
            idle(300);
    }
    const double cpu = cpuMs() - cpuStart;
    if (root.store()->revision() == revision) {
        std::fprintf(stderr, "the editor saved nothing\n");
        return 1;
    }
    report("window: a save's own handling", handled, false);
    report("window: a save to the new score on screen", shown, true);
    report("window: a typed key's handling", typed, false);
    report("window: a typed key and its save to the frame that shows them", keyToFrame, false);
    std::printf("  process CPU time over the saves (typing included): %.2f ms per save; score %d before, %d after\n",
                cpu / keystrokes, scoreBefore, root.model().currentScore());
    std::fflush(stdout);
    // In a process of its own: the reference keeps Qt's wait between an update and its frame.
    QProcess reference;
    reference.setProcessChannelMode(QProcess::ForwardedChannels);
    if (!namedUpdateWait) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.remove(QStringLiteral("QT_QPA_UPDATE_IDLE_TIME"));
        reference.setProcessEnvironment(environment);
    }
    reference.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--reference-window"), QString::number(keystrokes)});
    if (!reference.waitForFinished(-1) || reference.exitCode() != 0)
        return 1;
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    // The minimal window, as a bare Qt window is: with Qt's wait of 5 ms between an update and its
    // frame, which the application's window goes without.
    if (argc >= 2 && QByteArray(argv[1]) == "--reference-window") {
        QApplication app(argc, argv);
        referenceWindow(argc >= 3 ? QByteArray(argv[2]).toInt() : 1000);
        return 0;
    }
    namedUpdateWait = qEnvironmentVariableIsSet("QT_QPA_UPDATE_IDLE_TIME");
    drawUpdatesAtOnce();
    QApplication app(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    const QString only = arguments.value(1);
    const int count = arguments.value(2).toInt();
    int status = 0;
    if (only != u"--window")
        status = storeSaves(count > 0 ? count : 2000);
    if (status == 0 && only != u"--store")
        status = windowSaves(count > 0 ? count : 1000);
    return status;
}
