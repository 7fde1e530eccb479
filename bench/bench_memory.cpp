// Resident memory of the application as main() builds it, with a connected 40-locale project open:
// once at rest after the start, and after every section was shown twice (each until its page is on
// screen), against the reference window (bench_reference_window) at rest and after as many page
// switches. Each figure is a fresh process's; the ratios are to the reference's.
//
//   dbus-run-session -- xvfb-run -a build/bench/bench/bench_memory
//
// Each platform is measured in turn: offscreen, and the X server's (xcb) when DISPLAY names one.
// `--keep <folder>` prepares the project there and leaves it (for `--walk <folder>` under a heap
// profiler). `--walk <folder>` is the application's child; VELMO_BENCH_HOLD=<ms> keeps it at rest that long
// after its walk (for a heap profiler's final snapshot, or to read /proc/<pid>/smaps).

#include "app/AppModel.h"
#include "app/Screen.h"
#include "shell/AfterFrame.h"
#include "shell/ShellModel.h"

#include "AppPaths.h"
#include "AppRoot.h"
#include "BenchWindow.h"
#include "BrandFonts.h"
#include "FontMatchCache.h"
#include "Clock.h"
#include "InMemorySecureStore.h"
#include "ListingBenchProject.h"
#include "ProjectStore.h"
#include "Settings.h"

#include <QApplication>
#include <QNetworkAccessManager>
#include <QProcess>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>

namespace {

constexpr int runs = 3;
constexpr int rounds = 2;

void idle(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

ShellModel *findShell(QQuickItem *item)
{
    if (auto *shell = item->property("shellModel").value<ShellModel *>())
        return shell;
    for (QQuickItem *child : item->childItems()) {
        if (ShellModel *shell = findShell(child))
            return shell;
    }
    return nullptr;
}

// The section's page, built and visible.
bool pageShown(QQuickWindow *window, Screen screen)
{
    QQuickItem *loader = Bench::findItem(window->contentItem(), QStringLiteral("page ") + rawValue(screen));
    if (!loader)
        return true;
    auto *item = loader->property("item").value<QQuickItem *>();
    return item && item->isVisible();
}

// The child: the application over `folder`, its start, then every section twice.
int walk(const QString &folder)
{
    preferSoftwareWithoutGraphicsDevice();
    BrandFonts::ensureRegistered();
    // As main() does: fontconfig's answers kept, the fallback families matched beside the start.
    auto fallbackPrefill =
        std::make_unique<FontMatchCache::FamilyPrefill>(QGuiApplication::font().family().toStdString());
    SystemClock clock;
    TimerSleeper sleeper;
    Settings settings(folder + QStringLiteral("/settings.ini"));
    InMemorySecureStore secrets;
    QNetworkAccessManager network;
    const AppPaths paths(folder + QStringLiteral("/data"));
    AppRoot::Services services;
    services.paths = &paths;
    services.settings = &settings;
    services.secrets = &secrets;
    services.network = &network;
    services.clock = &clock;
    services.sleeper = &sleeper;
    // Nothing answers there: the project's refreshes fail at once, as offline.
    services.apiBase = QUrl(QStringLiteral("http://127.0.0.1:9"));
    AppRoot root(launchScreen({}), services);
    if (!root.load() || !root.model().project())
        return 1;
    QQuickWindow *window = root.window();
    Bench::waitForFrame(*window, 5000);
    fallbackPrefill.reset();
    // The start's own work after its first frame (the fonts' warm-up, the listing's checks) settles.
    idle(3000);
    std::printf("resident %.1f at rest\n", Bench::residentMegabytes());
    std::fflush(stdout);
    ShellModel *shell = findShell(window->contentItem());
    if (!shell)
        return 1;
    int shown = 0;
    for (int round = 0; round < rounds; ++round) {
        for (Screen screen : allCases<Screen>()) {
            shell->showSection(screen);
            Bench::waitUntil([&] { return pageShown(window, screen); }, 10000);
            Bench::nextFrame(window);
            idle(100);
            ++shown;
        }
        idle(1000);
        std::printf("resident %.1f after round %d\n", Bench::residentMegabytes(), round + 1);
        std::fflush(stdout);
    }
    std::printf("resident %.1f after %d switches (%d fontconfig answers kept)\n", Bench::residentMegabytes(), shown,
                FontMatchCache::keptCount());
    std::fflush(stdout);
    if (const int hold = qEnvironmentVariableIntValue("VELMO_BENCH_HOLD"); hold > 0)
        idle(hold);
    return 0;
}

// Runs a child to its end; the figures it printed, by label ("at rest", "after round 1", …).
QMap<QString, double> figures(const QString &program, const QStringList &arguments, const QString &platform)
{
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), platform);
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(program, arguments);
    if (!child.waitForFinished(120'000)) {
        child.kill();
        child.waitForFinished();
    }
    QMap<QString, double> out;
    static const QRegularExpression line(QStringLiteral("^resident ([0-9.]+) (.*)$"));
    for (const QByteArray &text : child.readAllStandardOutput().split('\n')) {
        const QRegularExpressionMatch match = line.match(QString::fromUtf8(text));
        if (match.hasMatch())
            out.insert(match.captured(2).startsWith(u"after") && match.captured(2).contains(u"switches")
                           ? QStringLiteral("after the walk")
                           : match.captured(2),
                       match.captured(1).toDouble());
    }
    return out;
}

double median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    return values.isEmpty() ? -1 : values.at(values.size() / 2);
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() == 3 && arguments.at(1) == u"--walk")
        return walk(arguments.at(2));

    QTemporaryDir temporary;
    const qsizetype keep = arguments.indexOf(QStringLiteral("--keep"));
    const QString folder = keep > 0 && keep + 1 < arguments.size() ? arguments.at(keep + 1) : temporary.path();
    {
        Settings settings(folder + QStringLiteral("/settings.ini"));
        settings.setValue(Settings::onboardedKey, true);
        const AppPaths paths(folder + QStringLiteral("/data"));
        const ManualClock clock(QDateTime(QDate(2026, 10, 1), QTime(9, 0), Qt::UTC));
        if (!paths.ensureRoot()) {
            std::fprintf(stderr, "the data folder could not be made\n");
            return 1;
        }
        ProjectStore::Opened opened = ProjectStore::open(paths.storeFile(), clock);
        if (!opened) {
            std::fprintf(stderr, "the project could not be prepared\n");
            return 1;
        }
        ListingBench::build(*opened.value(), clock);
        opened.value()->save();
    }
    const int switches = rounds * int(allCases<Screen>().size());
    const QString reference = QCoreApplication::applicationDirPath() + QStringLiteral("/bench_reference_window");
    QStringList platforms{QStringLiteral("offscreen")};
    if (qEnvironmentVariableIsSet("DISPLAY"))
        platforms.append(QStringLiteral("xcb"));
    for (const QString &platform : platforms) {
        QMap<QString, QList<double>> app;
        QMap<QString, QList<double>> ref;
        for (int run = 0; run < runs; ++run) {
            const QMap<QString, double> a = figures(QCoreApplication::applicationFilePath(),
                                                    {QStringLiteral("--walk"), folder}, platform);
            for (auto it = a.begin(); it != a.end(); ++it)
                app[it.key()].append(it.value());
            const QMap<QString, double> r =
                figures(reference, {QStringLiteral("--walk"), QString::number(switches)}, platform);
            for (auto it = r.begin(); it != r.end(); ++it)
                ref[it.key()].append(it.value());
        }
        const double appRest = median(app.value(QStringLiteral("at rest")));
        const double appWalk = median(app.value(QStringLiteral("after the walk")));
        const double refRest = median(ref.value(QStringLiteral("at rest")));
        const double refWalk = median(ref.value(QStringLiteral("after the walk")));
        std::printf("platform %s, median of %d runs, every section shown %d times (%d switches)\n", qPrintable(platform),
                    runs, rounds, switches);
        std::printf("  reference window      RSS at rest %6.1f MB, after %d switches %6.1f MB\n", refRest, switches,
                    refWalk);
        std::printf("  velmo, 40-locale      RSS at rest %6.1f MB, after round 1 %6.1f MB, after the walk %6.1f MB\n",
                    appRest, median(app.value(QStringLiteral("after round 1"))), appWalk);
        std::printf("  ratios                at rest %.1f×, after the walk %.1f×; the walk keeps %.1f MB, the open "
                    "project costs %.1f MB over the reference\n",
                    appRest / refRest, appWalk / refWalk, appWalk - appRest, appRest - refRest);
        std::fflush(stdout);
    }
    return 0;
}
