// Section switches in the window: the sidebar's switch until the first frame that shows the new
// section's page, for every section, on the sample project and on a 40-locale project, first visit
// (each section once since start) and revisits (back from the section before it, median of five
// rounds; a page is built anew on every showing, so a revisit costs what a first visit does less
// what is loaded once, fonts and compiled QML). Wall time and the process's CPU time for each.
// Then saves of the listing's description on the listing page at rest (its entrance drawn), until
// their frame: once with only the first pages shown and once after every section was visited. A
// window holding two rectangles, built the same way and switched the same way, is the reference;
// its text made one character longer until its frame is the reference for the saves. The window
// draws a change without Qt's wait of 5 ms after an update, as the application's does; the
// reference keeps that wait, as a bare Qt window has it.
// Run offscreen: QT_QPA_PLATFORM=offscreen bench_sections. Under an X server both windows draw as
// the application's does, with Qt Quick's software renderer where there is no graphics device.
// VELMO_BENCH_RUNS=n repeats it all and ends with each section's median first visit over the runs,
// as multiples of the reference switch.
#include "app/AppModel.h"
#include "app/AppSingleton.h"
#include "listing/ListingModel.h"
#include "shell/AfterFrame.h"
#include "shell/PageWarmup.h"
#include "shell/ShellModel.h"

#include "AppPaths.h"
#include "BenchWindow.h"
#include "BrandFonts.h"
#include "Clock.h"
#include "InMemorySecureStore.h"
#include "ListingBenchProject.h"
#include "MediaVault.h"
#include "ProjectRecord.h"
#include "ProjectStore.h"
#include "Settings.h"
#include "URLHealth.h"

#include <QApplication>
#include <QCoroTask>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QHash>
#include <QMap>
#include <QProcess>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <functional>
#include <cstdio>
#include <ctime>

#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#endif

namespace {

// VELMO_BENCH_ROUNDS=n: more rounds of revisits (for a profiler).
int revisitRounds()
{
    bool ok = false;
    const int rounds = qEnvironmentVariableIntValue("VELMO_BENCH_ROUNDS", &ok);
    return ok && rounds > 0 ? rounds : 5;
}
constexpr int saves = 30;

double cpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

double median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    return values.isEmpty() ? 0 : values.at(values.size() / 2);
}

// Appends one line of figures to the file the parent named (VELMO_BENCH_RESULTS), for its summary
// over several runs.
void record(const QString &line)
{
    const QString path = qEnvironmentVariable("VELMO_BENCH_RESULTS");
    if (path.isEmpty())
        return;
    QFile file(path);
    if (file.open(QIODevice::Append | QIODevice::Text))
        file.write((line + u'\n').toUtf8());
}

void idle(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// Until the window has drawn no frame for `quietMs` (its page's entrance over), or for 5 s.
void settle(QQuickWindow &window, int quietMs = 250)
{
    QElapsedTimer sinceFrame;
    sinceFrame.start();
    const QMetaObject::Connection drawn =
        QObject::connect(&window, &QQuickWindow::frameSwapped, &window, [&sinceFrame] { sinceFrame.restart(); });
    QElapsedTimer total;
    total.start();
    while (sinceFrame.elapsed() < quietMs && total.elapsed() < 5000)
        idle(25);
    QObject::disconnect(drawn);
}

// The page of the section shown: its loader's item, built and visible.
bool pageShown(QQuickView &view, Screen screen)
{
    QQuickItem *loader = Bench::findItem(view.contentItem(), QStringLiteral("page ") + rawValue(screen));
    if (!loader) // a screen host whose loader has no name
        return true;
    auto *item = loader->property("item").value<QQuickItem *>();
    return item && item->isVisible();
}

// Some loader under the item still building its content asynchronously.
bool anyLoading(QQuickItem *item)
{
    constexpr int loaderLoading = 2; // QQuickLoader::Loading
    if (item->inherits("QQuickLoader") && item->property("status").toInt() == loaderLoading)
        return true;
    const QList<QQuickItem *> children = item->childItems();
    return std::any_of(children.begin(), children.end(), anyLoading);
}

struct Timing {
    double wall = 0;
    double cpu = 0;
    // Until the first frame that shows the page with everything it builds after its first.
    double completeWall = 0;
    double worstWall = 0;
};

// When the window's last frame was out, on one clock, and the process's CPU time then: read as the
// frame is swapped, before what else waits for it (the page left is destroyed then) runs.
QElapsedTimer swapClock;
double lastSwapMs = 0;
double lastSwapCpuMs = 0;

// Set while a first visit runs (see below).
const char *shownDumpName = nullptr;

// Reads the clocks for watchSwaps().
class SwapStamp : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    Q_INVOKABLE void swapped()
    {
        lastSwapMs = double(swapClock.nsecsElapsed()) / 1e6;
        lastSwapCpuMs = cpuMs();
#ifdef CALLGRIND_DUMP_STATS_AT
        // VELMO_BENCH_DUMP_SWAPS=1: under callgrind, a first visit's counts are dumped at each of its
        // frames as well, as "<section> frame", when the frame is out and before anything it lets run.
        static const bool dumpSwaps = qEnvironmentVariableIsSet("VELMO_BENCH_DUMP_SWAPS");
        if (dumpSwaps && shownDumpName)
            CALLGRIND_DUMP_STATS_AT((QByteArray(shownDumpName).chopped(6) + " frame").constData());
#endif
    }
};

// Before the window's content is made. A signal reaches its QML handlers before any C++ connection,
// in the order the handlers were made, and the page left is destroyed in one of the shell's: so the
// stamp is taken by a QML handler made before them.
void watchSwaps(QQuickView &view)
{
    swapClock.start();
    auto *stamp = new SwapStamp(&view);
    QQmlComponent component(view.engine());
    component.setData("import QtQml\n"
                      "Connections { required property QtObject stamp\n"
                      "  function onFrameSwapped() { stamp.swapped() } }\n",
                      QUrl());
    // The target is set with the stamp, before the handler is connected: set later, the handler is
    // checked against a target of null first, and a warning says it matches no signal.
    QObject *watch = component.createWithInitialProperties(
        {{QStringLiteral("stamp"), QVariant::fromValue(stamp)},
         {QStringLiteral("target"), QVariant::fromValue<QObject *>(&view)}});
    if (!watch) {
        std::fprintf(stderr, "%s\n", qPrintable(component.errorString()));
        return;
    }
    watch->setParent(&view);
}

// VELMO_BENCH_PATIENCE=n: n times longer waits for a page to show and to complete (under valgrind).
int patience()
{
    bool ok = false;
    const int times = qEnvironmentVariableIntValue("VELMO_BENCH_PATIENCE", &ok);
    return ok && times > 0 ? times : 1;
}

// While a first visit runs: under callgrind, the counts until the frame that shows the page are
// dumped apart from the rest of the visit, as "<section> shown".

// VELMO_BENCH_SHOTS=<folder>: motion reduced, each first visit's first frame and complete frame
// are saved there as "<section>-shown.png" and "<section>-complete.png" (to compare two builds).
QString shotsFolder()
{
    return qEnvironmentVariable("VELMO_BENCH_SHOTS");
}

void saveShot(QQuickView &view, const QString &name)
{
    if (!shotsFolder().isEmpty())
        view.grabWindow().save(shotsFolder() + u'/' + name + QStringLiteral(".png"));
}

// VELMO_BENCH_HIDDEN=1: at the frame that shows a first visit's page, the largest subtrees built
// but hidden (an item not visible under a visible parent), with their objects counted: what the
// page built for nothing in that frame.
// The object and every object under it, each once: its children, and the items under it that
// another object owns.
void forEachObject(QObject *object, const std::function<void(QObject *)> &visit)
{
    visit(object);
    for (QObject *child : object->children())
        forEachObject(child, visit);
    if (auto *item = qobject_cast<QQuickItem *>(object)) {
        for (QQuickItem *child : item->childItems()) {
            if (child->parent() != item)
                forEachObject(child, visit);
        }
    }
}

int objectCount(QObject *object)
{
    int count = 0;
    forEachObject(object, [&count](QObject *) { ++count; });
    return count;
}

QString typeName(QObject *object)
{
    QString name = QString::fromLatin1(object->metaObject()->className());
    if (const qsizetype cut = name.indexOf(QStringLiteral("_QML")); cut > 0)
        name.truncate(cut);
    if (!object->objectName().isEmpty())
        name += u'#' + object->objectName();
    return name;
}

// VELMO_BENCH_BELOW=1 lists, in the same way, the subtrees built and shown but wholly below the
// window's bottom in that frame: what the page could build after it.
void collectHidden(QQuickItem *item, QHash<QString, std::pair<int, int>> &found, bool below, qreal bottom)
{
    // The page left stands far out of the window until it goes.
    if (item->x() < -50000)
        return;
    for (QQuickItem *child : item->childItems()) {
        const bool counted = below ? child->isVisible() && child->mapToScene(QPointF(0, 0)).y() >= bottom
                                   : !child->isVisible();
        if (!counted) {
            if (child->isVisible())
                collectHidden(child, found, below, bottom);
            continue;
        }
        QString where = typeName(child) + QStringLiteral(" in ") + typeName(item);
        QQuickItem *up = item->parentItem();
        for (int i = 0; i < 3 && up; ++i, up = up->parentItem())
            where += u'<' + typeName(up);
        auto &[objects, times] = found[where];
        objects += objectCount(child);
        times += 1;
    }
}

void reportHidden(QQuickView &view, const char *name)
{
    const bool below = qEnvironmentVariableIsSet("VELMO_BENCH_BELOW");
    if (!qEnvironmentVariableIsSet("VELMO_BENCH_HIDDEN") && !below)
        return;
    QHash<QString, std::pair<int, int>> found;
    collectHidden(view.contentItem(), found, below, view.height());
    QList<std::pair<int, QString>> largest;
    for (auto it = found.cbegin(); it != found.cend(); ++it)
        largest.append({it->first, it.key()});
    std::sort(largest.rbegin(), largest.rend());
    std::fprintf(stderr, "%s at %s:\n", below ? "below the window" : "hidden", name);
    for (qsizetype i = 0; i < std::min<qsizetype>(12, largest.size()); ++i) {
        std::fprintf(stderr, "  %5d objects in %3d: %s\n", largest[i].first, found[largest[i].second].second,
                     qPrintable(largest[i].second));
    }
}

// VELMO_BENCH_COMPONENTS=1 lists, at the frame that first shows each page, the page's own QML
// components by the objects their instances hold, the largest first: where a first visit's object
// creation goes. A component nested in another counts in both, as an inclusive cost does.
void reportComponents(QQuickView &view, Screen screen)
{
    if (!qEnvironmentVariableIsSet("VELMO_BENCH_COMPONENTS"))
        return;
    QQuickItem *loader = Bench::findItem(view.contentItem(), QStringLiteral("page ") + rawValue(screen));
    auto *page = loader ? loader->property("item").value<QQuickItem *>() : nullptr;
    if (!page)
        return;
    QHash<QString, std::pair<int, int>> found;
    forEachObject(page, [&](QObject *object) {
        const QByteArray className = object->metaObject()->className();
        if (const qsizetype cut = className.indexOf("_QML"); object != page && cut > 0) {
            auto &[objects, instances] = found[QString::fromLatin1(className.left(cut))];
            objects += objectCount(object);
            instances += 1;
        }
    });
    QList<std::pair<int, QString>> largest;
    for (auto it = found.cbegin(); it != found.cend(); ++it)
        largest.append({it->first, it.key()});
    std::sort(largest.rbegin(), largest.rend());
    std::fprintf(stderr, "components at %s (%d objects in the page):\n", qPrintable(rawValue(screen)),
                 objectCount(page));
    for (qsizetype i = 0; i < std::min<qsizetype>(8, largest.size()); ++i) {
        std::fprintf(stderr, "  %5d objects in %3d: %s\n", largest[i].first, found[largest[i].second].second,
                     qPrintable(largest[i].second));
    }
}

// The switch until a frame shows the page, and on until a frame shows it complete.
Timing switchTo(QQuickView &view, ShellModel &shell, Screen screen)
{
    const int waitMs = 10000 * patience();
    QElapsedTimer timer;
    timer.start();
    const double start = double(swapClock.nsecsElapsed()) / 1e6;
    const double cpu = cpuMs();
    shell.showSection(screen);
    // Read at each frame, before looking for the page.
    Timing timing;
    do {
        Bench::waitForFrame(view, waitMs / 2);
        timing = {lastSwapMs - start, lastSwapCpuMs - cpu, 0};
    } while (!pageShown(view, screen) && timer.elapsed() < waitMs);
#ifdef CALLGRIND_DUMP_STATS_AT
    if (shownDumpName)
        CALLGRIND_DUMP_STATS_AT(shownDumpName);
#endif
    if (shownDumpName) {
        saveShot(view, rawValue(screen) + QStringLiteral("-shown"));
        reportHidden(view, shownDumpName);
        reportComponents(view, screen);
    }
    while (anyLoading(view.contentItem()) && timer.elapsed() < waitMs)
        Bench::waitForFrame(view, 500);
    timing.completeWall = double(timer.nsecsElapsed()) / 1e6;
    if (shownDumpName && !shotsFolder().isEmpty()) {
        idle(300);
        saveShot(view, rawValue(screen) + QStringLiteral("-complete"));
    }
    return timing;
}

// A first visit, apart so that a profiler can count it alone (--toggle-collect=*firstVisit*); under
// callgrind each visit's counts are dumped apart, named by the section: what ran before it since
// the last visit ("<section> before"), until the frame that shows the page ("<section> shown"),
// then the rest until it is complete ("<section>").
[[gnu::noinline]] Timing firstVisit(QQuickView &view, ShellModel &shell, Screen screen)
{
    const QByteArray shown = rawValue(screen).toLatin1() + " shown";
#ifdef CALLGRIND_DUMP_STATS_AT
    // What ran since the last visit (the idle wait, what the last page left running) apart.
    CALLGRIND_DUMP_STATS_AT((rawValue(screen).toLatin1() + " before").constData());
#endif
    shownDumpName = shown.constData();
    const Timing timing = switchTo(view, shell, screen);
    shownDumpName = nullptr;
#ifdef CALLGRIND_DUMP_STATS_AT
    CALLGRIND_DUMP_STATS_AT(qPrintable(rawValue(screen)));
#endif
    return timing;
}

// Saves of one character more in the description of the primary locale, each until its frame.
Timing savesUntilFrame(QQuickView &view, ProjectStore &store, ProjectRecord *project)
{
    const QString locale = project->primaryLocale();
    QString text = store.value(project, ListingFieldKey::description, locale);
    QList<double> wall;
    QList<double> cpu;
    for (int i = 0; i < saves; ++i) {
        text += QChar(u'a' + i % 26);
        QElapsedTimer timer;
        timer.start();
        const double before = cpuMs();
        store.edit(text, ListingFieldKey::description, project, locale, QStringLiteral("user"));
        view.contentItem()->update();
        Bench::waitForFrame(view, 2000);
        wall.append(double(timer.nsecsElapsed()) / 1e6);
        cpu.append(cpuMs() - before);
        // VELMO_BENCH_EACH_SAVE=1 prints every save's times (to find what an outlier shared its time with).
        if (qEnvironmentVariableIsSet("VELMO_BENCH_EACH_SAVE"))
            std::fprintf(stderr, "SAVE %d: %.2f ms wall / %.2f ms cpu\n", i, wall.last(), cpu.last());
        idle(30);
    }
    return {.wall = median(wall), .cpu = median(cpu), .worstWall = *std::max_element(wall.cbegin(), wall.cend())};
}

// VELMO_BENCH_SECTIONS="listing,keywords" narrows the run to those sections, in that order.
QList<Screen> order()
{
    const QByteArray only = qgetenv("VELMO_BENCH_SECTIONS");
    if (!only.isEmpty()) {
        QList<Screen> chosen;
        for (const QByteArray &name : only.split(','))
            if (const std::optional<Screen> screen = fromRaw<Screen>(QString::fromLatin1(name)))
                chosen.append(*screen);
        return chosen;
    }

    // Settings is the start; the eight sections measured most first, then the rest, home last.
    return {
        Screen::listing,       Screen::keywords, Screen::audit,          Screen::screenshots,
        Screen::languages,     Screen::history,  Screen::preview,        Screen::analytics,
        Screen::productPages,  Screen::similar,  Screen::inAppPurchases, Screen::distribution,
        Screen::risk,          Screen::code,     Screen::testflight,     Screen::updates,
        Screen::home,          Screen::settings,
    };
}

int child(int argc, char *argv[], const QString &folder, const QString &kind)
{
    // As the application does; the reference keeps Qt's wait between an update and its frame.
    drawUpdatesAtOnce();
    QApplication app(argc, argv);
    preferSoftwareWithoutGraphicsDevice();
    BrandFonts::ensureRegistered();
    SystemClock clock;
    TimerSleeper sleeper;
    Settings settings(folder + QStringLiteral("/settings.ini"));
    settings.setValue(Settings::onboardedKey, true);
    InMemorySecureStore secrets;
    const AppPaths paths(folder + QStringLiteral("/data"));
    std::unique_ptr<ProjectStore> store;
    if (paths.ensureRoot()) {
        if (ProjectStore::Opened opened = ProjectStore::open(paths.storeFile(), clock))
            store = std::move(opened).value();
    }
    if (!store)
        return 1;
    if (kind == u"forty") {
        const ManualClock built(QDateTime(QDate(2026, 3, 1), QTime(9, 0), Qt::UTC));
        ListingBench::build(*store, built);
    }
    AppModel model(Screen::settings,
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
    model.setShowOnboarding(false);
    model.restoreAppearance();
    // As the application does before its window: the media key is read, or made on a first start,
    // so that the first page showing a picture does not make it.
    (void)MediaVault::loadSharedKey(paths.root(), secrets);
    if (!shotsFolder().isEmpty())
        model.setMotionName(QStringLiteral("reduced"));
    AppSingleton::instance = &model;
    // The listing checks its links each time it shows; here they answer at once, from no network.
    model.listing()->linkChecker = [](QString) -> QCoro::Task<std::optional<URLHealth>> { co_return std::nullopt; };
    ProjectRecord *project = model.project();
    if (!project)
        return 1;

    // As the application does: what pages build asynchronously waits for the frame that shows them.
    IncubateAfterFrame incubation;
    QQuickView view;
    watchSwaps(view);
    view.engine()->setIncubationController(&incubation);
    view.engine()->addImportPath(QStringLiteral("qrc:/qt/qml"));
    view.setResizeMode(QQuickView::SizeRootObjectToView);
    view.setSource(QUrl(QStringLiteral("qrc:/qt/qml/Velmo/UI/shell/RootView.qml")));
    // VELMO_BENCH_WIDTH=n: a window n wide instead of 1280.
    bool wide = false;
    const int width = qEnvironmentVariableIntValue("VELMO_BENCH_WIDTH", &wide);
    view.resize(wide && width > 0 ? width : 1280, 800);
    // As the application does: the screens' fonts, locale data and page types load once the first
    // frame is out (VELMO_BENCH_COLD_FONTS=1: they load as pages need them).
    PageWarmup warmup;
    QElapsedTimer warming;
    warming.start();
    const bool warm = !qEnvironmentVariableIsSet("VELMO_BENCH_COLD_FONTS");
    warmup.setEngine(view.engine());
    warmup.setApp(&model);
    if (warm)
        warmup.startAfterFrame(&view);
    view.show();
    Bench::waitForFrame(view, 5000);
    idle(300);
    while (warm && !warmup.finished() && warming.elapsed() < 60000)
        idle(20);
    const qint64 warmed = warming.elapsed();
    auto *shell = view.rootObject()->property("shellModel").value<ShellModel *>();

    std::printf("%s project, %lld locales (screen fonts and page types loaded %lld ms after start)\n",
                kind == u"forty" ? "40-locale" : "sample", static_cast<long long>(project->locales().size()),
                static_cast<long long>(warmed));

    // Saves with the listing page and the start page built.
    switchTo(view, *shell, Screen::listing);
    settle(view);
    const Timing fewPages = savesUntilFrame(view, *store, project);
    switchTo(view, *shell, Screen::settings);
    idle(300);

    QMap<Screen, Timing> first;
    QMap<Screen, QList<double>> revisitWall;
    QMap<Screen, QList<double>> revisitCpu;
    for (Screen screen : order()) {
        first.insert(screen, firstVisit(view, *shell, screen));
        idle(200);
    }
    // VELMO_BENCH_FIRST_ONLY=1 stops after the first visits (for a profiler's count of them alone).
    const QList<Screen> sections = qEnvironmentVariableIsSet("VELMO_BENCH_FIRST_ONLY") ? QList<Screen>() : order();
    for (qsizetype i = 0; i < sections.size(); ++i) {
        const Screen screen = sections[i];
        // One section alone (VELMO_BENCH_SECTIONS) is come back to from the section the bench rests on.
        const Screen rest = screen == Screen::settings ? Screen::listing : Screen::settings;
        const Screen before = sections.size() > 1 ? sections[i > 0 ? i - 1 : sections.size() - 1] : rest;
        switchTo(view, *shell, screen);
        idle(100);
        for (int round = 0; round < revisitRounds(); ++round) {
            switchTo(view, *shell, before);
            idle(100);
            const Timing t = switchTo(view, *shell, screen);
            revisitWall[screen].append(t.wall);
            revisitCpu[screen].append(t.cpu);
            idle(100);
        }
    }
    std::printf("  %-24s %22s %10s %22s\n", "section", "first visit wall/cpu", "complete", "revisit wall/cpu");
    QList<double> firstWalls;
    for (Screen screen : order()) {
        const Timing f = first.value(screen);
        firstWalls.append(f.wall);
        if (kind == u"forty")
            record(QStringLiteral("first\t%1\t%2").arg(Sections::title(screen)).arg(f.wall));
        std::printf("  %-24s %10.1f /%6.1f ms %7.1f ms %10.1f /%6.1f ms\n", qPrintable(Sections::title(screen)), f.wall,
                    f.cpu, f.completeWall, median(revisitWall.value(screen)), median(revisitCpu.value(screen)));
    }
    std::printf("  first visits: median %.1f ms, worst %.1f ms\n", median(firstWalls),
                firstWalls.isEmpty() ? 0.0 : *std::max_element(firstWalls.begin(), firstWalls.end()));

    switchTo(view, *shell, Screen::listing);
    settle(view);
    const Timing allPages = savesUntilFrame(view, *store, project);
    std::printf("  save on the listing page until its frame (median of %d): %.2f ms wall / %.2f ms cpu, worst %.2f ms "
                "wall with the first pages built; %.2f ms wall / %.2f ms cpu, worst %.2f ms wall after every section "
                "was visited\n",
                saves, fewPages.wall, fewPages.cpu, fewPages.worstWall, allPages.wall, allPages.cpu, allPages.worstWall);
    std::printf("  resident memory after every section: %.1f MB\n", Bench::residentMegabytes());
    std::fflush(stdout);
    return 0;
}

// The reference: a window of two rectangles built the same way, switched by a property.
int reference(int argc, char *argv[])
{
    QApplication app(argc, argv);
    preferSoftwareWithoutGraphicsDevice();
    QTemporaryDir folder;
    QFile file(folder.filePath(QStringLiteral("Reference.qml")));
    if (!file.open(QIODevice::WriteOnly))
        return 1;
    file.write("import QtQuick\n"
               "Item { id: root; property bool second: false; property string note: 'Second'\n"
               "  Rectangle { anchors.fill: parent; color: 'white'; visible: !parent.second }\n"
               "  Rectangle { anchors.fill: parent; color: 'steelblue'; visible: parent.second\n"
               "    Text { anchors.centerIn: parent; text: root.note } } }\n");
    file.close();
    QQuickView view;
    view.setResizeMode(QQuickView::SizeRootObjectToView);
    view.setSource(QUrl::fromLocalFile(file.fileName()));
    if (!view.rootObject())
        return 1;
    view.resize(1280, 800);
    view.show();
    Bench::waitForFrame(view, 5000);
    idle(300);
    QList<double> wall;
    QList<double> cpu;
    for (int i = 0; i < 40; ++i) {
        QElapsedTimer timer;
        timer.start();
        const double before = cpuMs();
        view.rootObject()->setProperty("second", i % 2 == 0);
        Bench::waitForFrame(view, 2000);
        wall.append(double(timer.nsecsElapsed()) / 1e6);
        cpu.append(cpuMs() - before);
        idle(50);
    }
    std::printf("reference window, switch until its frame: median %.1f ms wall / %.1f ms cpu\n", median(wall),
                median(cpu));
    record(QStringLiteral("reference\t%1").arg(median(wall)));

    // Its text one character longer until its frame, as the saves below are timed: what a bare window
    // takes from a change to the frame that shows it, Qt's wait between an update request and its
    // frame included.
    view.rootObject()->setProperty("second", true);
    Bench::waitForFrame(view, 2000);
    idle(50);
    QString note = QStringLiteral("Second");
    wall.clear();
    cpu.clear();
    for (int i = 0; i < saves; ++i) {
        note += QChar(u'a' + i % 26);
        QElapsedTimer timer;
        timer.start();
        const double before = cpuMs();
        view.rootObject()->setProperty("note", note);
        Bench::waitForFrame(view, 2000);
        wall.append(double(timer.nsecsElapsed()) / 1e6);
        cpu.append(cpuMs() - before);
        idle(30);
    }
    std::printf("reference window, a text one character longer until its frame (median of %d): %.2f ms wall / %.2f ms "
                "cpu, worst %.2f ms wall\n",
                saves, median(wall), median(cpu), *std::max_element(wall.cbegin(), wall.cend()));
    std::fflush(stdout);
    return 0;
}

// Over several runs: each section's median first visit on the 40-locale project, and the median
// and worst of those, as multiples of the reference window's switch (its median over the runs).
void summarize(const QString &path, int runs)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return;
    QList<double> references;
    QList<QString> sections;
    QHash<QString, QList<double>> visits;
    QList<double> all;
    for (const QByteArray &line : file.readAll().split('\n')) {
        const QList<QByteArray> fields = line.split('\t');
        if (fields.size() == 2 && fields[0] == "reference") {
            references.append(fields[1].toDouble());
        } else if (fields.size() == 3 && fields[0] == "first") {
            const QString section = QString::fromUtf8(fields[1]);
            if (!visits.contains(section))
                sections.append(section);
            visits[section].append(fields[2].toDouble());
            all.append(fields[2].toDouble());
        }
    }
    if (sections.isEmpty())
        return;
    const double reference = median(references);
    const auto times = [reference](double ms) {
        return reference > 0 ? QStringLiteral(" (%1\u00D7)").arg(ms / reference, 0, 'f', 1) : QString();
    };
    std::printf("40-locale project over %d runs%s\n", runs,
                reference > 0 ? qPrintable(QStringLiteral(", against the reference switch's %1 ms").arg(reference, 0, 'f', 1))
                              : "");
    std::printf("  %-24s %14s %14s\n", "section", "median visit", "slowest visit");
    QList<double> medians;
    QString worstSection;
    double worstMedian = 0;
    for (const QString &section : sections) {
        const QList<double> &walls = visits.value(section);
        const double m = median(walls);
        medians.append(m);
        if (m > worstMedian) {
            worstMedian = m;
            worstSection = section;
        }
        std::printf("  %-24s %11.1f ms %11.1f ms\n", qPrintable(section), m, *std::max_element(walls.cbegin(), walls.cend()));
    }
    const double slowest = *std::max_element(all.cbegin(), all.cend());
    std::printf("  sections' medians: median %.1f ms%s, worst %.1f ms%s (%s); slowest single visit %.1f ms%s\n",
                median(medians), qPrintable(times(median(medians))), worstMedian, qPrintable(times(worstMedian)),
                qPrintable(worstSection), slowest, qPrintable(times(slowest)));
    std::fflush(stdout);
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc >= 2 && QByteArray(argv[1]) == "--reference")
        return reference(argc, argv);
    if (argc >= 4 && QByteArray(argv[1]) == "--child")
        return child(argc, argv, QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]));

    QCoreApplication app(argc, argv);
    const auto run = [](const QStringList &arguments) {
        QProcess process;
        process.setProcessChannelMode(QProcess::ForwardedChannels);
        process.start(QCoreApplication::applicationFilePath(), arguments);
        process.waitForFinished(600000);
        return process.exitCode() == 0;
    };
    // VELMO_BENCH_PROJECT="forty" (or "sample") runs that project alone, without the reference.
    const QString project = qEnvironmentVariable("VELMO_BENCH_PROJECT");
    // VELMO_BENCH_RUNS=n runs it all n times, one after the other, and then sums the 40-locale
    // project's first visits up over the runs: one slow stretch of the machine moves a single run's
    // worst visit, where it moves a section's median over the runs much less. An odd n gives each
    // section a middle run.
    const int runs = std::max(1, qEnvironmentVariableIntValue("VELMO_BENCH_RUNS"));
    QTemporaryDir results;
    const QString resultsPath = results.filePath(QStringLiteral("results.tsv"));
    if (runs > 1)
        qputenv("VELMO_BENCH_RESULTS", QFile::encodeName(resultsPath));
    bool ok = true;
    for (int round = 0; round < runs; ++round) {
        if (runs > 1)
            std::printf("run %d of %d\n", round + 1, runs);
        std::fflush(stdout);
        if (project.isEmpty())
            ok = run({QStringLiteral("--reference")}) && ok;
        for (const QString &kind : {QStringLiteral("sample"), QStringLiteral("forty")}) {
            if (!project.isEmpty() && kind != project)
                continue;
            QTemporaryDir folder;
            ok = run({QStringLiteral("--child"), folder.path(), kind}) && ok;
        }
    }
    if (runs > 1)
        summarize(resultsPath, runs);
    return ok ? 0 : 1;
}

#include "bench_sections.moc"
