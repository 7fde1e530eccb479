// The real application's cold start with a project open: the `velmo` binary is started over a
// prepared data folder (XDG_DATA_HOME, XDG_CONFIG_HOME) holding a 40-locale project linked to App
// Store Connect, and timed from the spawn to its first frame and to its last frame (the window at
// rest: no frame for `quietMs`), with its resident memory once at rest. A second folder adds 20,000
// history entries and a year of analytics, so a start that grows with either shows here. A window holding
// one text, built and started the same way, is the minimal reference; `bench_reference_window` (a
// window with a sidebar and a Loader of two pages, linking Qt alone) is the reference the ratios
// are taken against.
//
// Frames are read from the scene graph's render-loop log on the child's standard error, stamped
// on arrival. Run under a session bus with an unlocked keyring (the application reads its keys):
//   dbus-run-session -- bash -c 'echo | gnome-keyring-daemon --unlock --components=secrets;
//     xvfb-run -a build/bench/bench/bench_startup [path/to/velmo]'
// No App Store Connect key is saved for the project: a start finds one only where that keyring
// holds one, and then checks it before its first frame and refreshes the project after it.
// Each platform is measured in turn: offscreen, and the X server's (xcb) when DISPLAY names one.
// `--minimal` is the minimal reference child.
// `--keep <folder>` leaves the prepared folders there ("plain", "busy"); `--data <folder>` starts
// over folders prepared before (for example by another build, to compare two binaries on one
// file). Every start works on a fresh copy, so no start finds what an earlier one wrote. The four are
// started in turns, one start of each a round, and each round's ratio is taken as well.

#include "AnalyticsYear.h"
#include "BenchWindow.h"
#include "ChangeRecord.h"
#include "Clock.h"
#include "ListingBenchProject.h"
#include "ProjectRecord.h"
#include "ProjectStore.h"
#include "Settings.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QQmlApplicationEngine>
#include <QTemporaryDir>

#include <algorithm>
#include <tuple>
#include <utility>
#include <cstdio>

namespace {

constexpr int starts = 5;
constexpr int quietMs = 2500;
constexpr int giveUpMs = 12'000;
constexpr int historyLength = 20'000;

int minimalWindow()
{
    QQmlApplicationEngine engine;
    engine.loadData(QByteArrayLiteral("import QtQuick\n"
                                      "Window { width: 1280; height: 800; visible: true\n"
                                      "  Text { anchors.centerIn: parent; text: \"Velmo\" } }"));
    return engine.rootObjects().isEmpty() ? 1 : QApplication::exec();
}

// A data and a configuration folder as the application finds them under XDG_DATA_HOME and
// XDG_CONFIG_HOME: onboarded, one 40-locale project linked to App Store Connect.
bool prepare(const QString &root, bool busy)
{
    const QString data = root + QStringLiteral("/data/Velmo/Velmo");
    if (!QDir().mkpath(data) || !QDir().mkpath(root + QStringLiteral("/config/Velmo")))
        return false;
    Settings settings(root + QStringLiteral("/config/Velmo/Velmo.conf"));
    settings.setValue(Settings::onboardedKey, true);
    ManualClock clock(QDateTime(QDate(2026, 10, 1), QTime(9, 0), Qt::UTC));
    ProjectStore::Opened opened = ProjectStore::open(data + QStringLiteral("/Velmo.sqlite"), clock);
    if (!opened)
        return false;
    ProjectStore &store = *opened.value();
    ProjectRecord *project = ListingBench::build(store, clock);
    if (busy) {
        for (int c = 0; c < historyLength; ++c)
            project->appendChange(new ChangeRecord(ListingBench::localeCode(c % ListingBench::localeCount),
                                                   "description", QStringLiteral("before %1").arg(c),
                                                   QStringLiteral("after %1").arg(c), "user", std::nullopt,
                                                   clock.now().addSecs(-historyLength + c)));
        if (!project->setAnalyticsCache(AnalyticsYear::cache()))
            return false;
    }
    store.save();
    return true;
}

bool copyFolder(const QString &from, const QString &to)
{
    QDirIterator files(from, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString file = files.next();
        const QString target = to + file.mid(from.size());
        if (!QDir().mkpath(QFileInfo(target).absolutePath()) || !QFile::copy(file, target))
            return false;
    }
    return true;
}

// CPU time the process has run, in ms: its main thread's and all its threads' (from schedstat,
// in nanoseconds), steadier than the wall clock on a loaded machine.
std::pair<double, double> cpuMilliseconds(qint64 pid)
{
    auto runTime = [](const QString &file) {
        QFile stat(file);
        return stat.open(QIODevice::ReadOnly) ? stat.readAll().split(' ').first().toDouble() / 1e6 : 0.0;
    };
    const double main = runTime(QStringLiteral("/proc/%1/schedstat").arg(pid));
    double all = 0;
    const QString tasks = QStringLiteral("/proc/%1/task").arg(pid);
    for (const QString &task : QDir(tasks).entryList(QDir::Dirs | QDir::NoDotAndDotDot))
        all += runTime(tasks + u'/' + task + QStringLiteral("/schedstat"));
    return {main, all};
}

struct Start
{
    double mainCPU = -1;
    double allCPU = -1;
    double firstFrame = -1;
    double lastFrame = -1;
    int frames = 0;
    bool atRest = false;
    double residentMB = -1;
};

// One spawn: frames as they are logged, until none came for quietMs (or giving up).
Start run(const QString &program, const QStringList &arguments, const QString &prepared, const QString &platform)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), platform);
    QTemporaryDir fresh;
    if (!prepared.isEmpty()) {
        if (!copyFolder(prepared, fresh.path()))
            return {};
        environment.insert(QStringLiteral("XDG_DATA_HOME"), fresh.path() + QStringLiteral("/data"));
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), fresh.path() + QStringLiteral("/config"));
    }
    // A runtime folder of the start's own (QTemporaryDir makes it private, as the variable asks).
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), fresh.path());
    environment.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("qt.scenegraph.time.renderloop=true"));
    environment.insert(QStringLiteral("QT_MESSAGE_PATTERN"), QStringLiteral("%{category} %{message}"));
    QProcess child;
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::SeparateChannels);
    child.setStandardOutputFile(QProcess::nullDevice());
    // The frames arrive on standard error: waiting wakes on that channel.
    child.setReadChannel(QProcess::StandardError);
    QElapsedTimer timer;
    timer.start();
    child.start(program, arguments);
    Start out;
    QByteArray pending;
    while (timer.elapsed() < giveUpMs) {
        const qint64 sinceLast = out.frames ? timer.elapsed() - qint64(out.lastFrame) : 0;
        if (out.frames && sinceLast >= quietMs) {
            out.atRest = true;
            break;
        }
        child.waitForReadyRead(out.frames ? int(quietMs - sinceLast) : 200);
        pending += child.readAllStandardError();
        const double now = double(timer.nsecsElapsed()) / 1e6;
        qsizetype newline;
        while ((newline = pending.indexOf('\n')) >= 0) {
            const QByteArray line = pending.left(newline);
            pending.remove(0, newline + 1);
            if (!line.startsWith("qt.scenegraph.time.renderloop") || !line.contains("rendered")) {
                if (!line.startsWith("qt.scenegraph"))
                    std::fprintf(stderr, "  child: %s\n", line.constData());
                continue;
            }
            if (out.frames++ == 0) {
                out.firstFrame = now;
                std::tie(out.mainCPU, out.allCPU) = cpuMilliseconds(child.processId());
            }
            out.lastFrame = now;
        }
        if (child.state() == QProcess::NotRunning)
            break;
    }
    out.residentMB = Bench::residentMegabytes(child.processId());
    child.kill();
    child.waitForFinished(5000);
    return out;
}

double median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    return values.isEmpty() ? -1 : values.at(values.size() / 2);
}

struct Figures
{
    double firstFrame = -1;
    double mainCPU = -1;
    double residentMB = -1;
};

// One program measured: its spawn, and the starts it made.
struct Subject
{
    const char *what;
    QString program;
    QStringList arguments;
    QString root;
    QList<Start> done;
    bool failed = false;
};

// The subjects' starts taken in turns (one start of each, then the next round), so that a machine
// that slows down for a while slows every subject alike.
void measureInTurns(QList<Subject> &subjects, const QString &platform)
{
    for (int i = 0; i < starts; ++i) {
        for (Subject &subject : subjects) {
            if (subject.failed)
                continue;
            const Start start = run(subject.program, subject.arguments, subject.root, platform);
            if (start.frames == 0)
                subject.failed = true;
            else
                subject.done.append(start);
        }
    }
}

Figures report(const Subject &subject)
{
    if (subject.failed || subject.done.isEmpty()) {
        std::printf("%-44s no frame\n", subject.what);
        return {};
    }
    QList<double> first, last, resident, mainCPU, allCPU;
    int stillDrawing = 0;
    for (const Start &start : subject.done) {
        first.append(start.firstFrame);
        last.append(start.lastFrame);
        resident.append(start.residentMB);
        mainCPU.append(start.mainCPU);
        allCPU.append(start.allCPU);
        stillDrawing += start.atRest ? 0 : 1;
    }
    std::printf("%-44s first frame median %5.0f ms (best %5.0f; CPU main thread %4.0f ms, all threads %4.0f ms)   "
                "last frame median %5.0f ms   RSS %4.0f MB%s\n",
                subject.what, median(first), *std::ranges::min_element(first), median(mainCPU), median(allCPU),
                median(last), median(resident), stillDrawing ? "   (still drawing at the end)" : "");
    std::fflush(stdout);
    return {median(first), median(mainCPU), median(resident)};
}

// The ratios of the medians, and the median of each round's own ratio (the two starts taken a
// moment apart).
void ratios(const Subject &app, const Figures &a, const Subject &reference, const Figures &r)
{
    if (a.firstFrame < 0 || r.firstFrame <= 0)
        return;
    QList<double> rounds;
    for (qsizetype i = 0; i < std::min(app.done.size(), reference.done.size()); ++i)
        rounds.append(app.done.at(i).firstFrame / reference.done.at(i).firstFrame);
    std::printf("  %-42s first frame %.1f× (round by round %.1f×), main thread CPU %.1f×, RSS %.1f× the reference "
                "window's\n",
                app.what, a.firstFrame / r.firstFrame, median(rounds), a.mainCPU / r.mainCPU,
                a.residentMB / r.residentMB);
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.contains(QStringLiteral("--minimal")))
        return minimalWindow();

    QString velmo = QCoreApplication::applicationDirPath() + QStringLiteral("/../Velmo/velmo");
    QString data;
    QString keep;
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        if (arguments.at(i) == u"--data" && i + 1 < arguments.size())
            data = arguments.at(++i);
        else if (arguments.at(i) == u"--keep" && i + 1 < arguments.size())
            keep = arguments.at(++i);
        else
            velmo = arguments.at(i);
    }
    if (!QFile::exists(velmo)) {
        std::fprintf(stderr, "no application at %s\n", qPrintable(velmo));
        return 1;
    }
    QTemporaryDir temporary;
    if (data.isEmpty()) {
        data = keep.isEmpty() ? temporary.path() : keep;
        if (!prepare(data + QStringLiteral("/plain"), false) || !prepare(data + QStringLiteral("/busy"), true)) {
            std::fprintf(stderr, "the data folders could not be prepared\n");
            return 1;
        }
    }
    const QString plain = data + QStringLiteral("/plain");
    const QString busy = data + QStringLiteral("/busy");
    const QString reference = QCoreApplication::applicationDirPath() + QStringLiteral("/bench_reference_window");
    QStringList platforms{QStringLiteral("offscreen")};
    if (qEnvironmentVariableIsSet("DISPLAY"))
        platforms.append(QStringLiteral("xcb"));
    for (const QString &platform : platforms) {
        std::printf("platform %s, %d starts each, taken in turns, at rest after %d ms without a frame\n",
                    qPrintable(platform), starts, quietMs);
        QList<Subject> subjects{
            {"minimal Qt Quick window", QCoreApplication::applicationFilePath(), {QStringLiteral("--minimal")}, {}, {}},
            {"reference window (sidebar, two pages)", reference, {}, {}, {}},
            {"velmo, 40-locale project", velmo, {}, plain, {}},
            {"velmo, + 20,000 history entries, analytics", velmo, {}, busy, {}},
        };
        measureInTurns(subjects, platform);
        QList<Figures> figures;
        for (const Subject &subject : std::as_const(subjects))
            figures.append(report(subject));
        ratios(subjects.at(2), figures.at(2), subjects.at(1), figures.at(1));
        ratios(subjects.at(3), figures.at(3), subjects.at(1), figures.at(1));
    }
    return 0;
}
