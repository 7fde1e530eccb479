// The application's main road timed as a user meets it, over the loopback App Store Connect and
// temporary folders:
// - the import of a 39-locale app with 400 screenshots, every answer (images included) held back
//   300 ms, from the click on the app to the last screenshot in the media folder;
// - a cold start with that project open: a fresh process builds the application as main() does
//   and reports its first frame; the parent times it from the spawn;
// - keystrokes in the listing's description editor: the key event until the next frame, and a
//   saved keystroke until the sidebar's score is read afresh and shown.
//
// Run with no arguments. `--cold-start <folder>` is the child's mode.

#include "app/AppModel.h"
#include "app/ConnectionModel.h"

#include "AppPaths.h"
#include "AppRoot.h"
#include "BenchSupport.h"
#include "BenchWindow.h"
#include "BrandFonts.h"
#include "Clock.h"
#include "FakeASCAppModel.h"
#include "FakeAppStoreConnect.h"
#include "InMemorySecureStore.h"
#include "ProjectRecord.h"
#include "ProjectStore.h"
#include "ScreenshotRecord.h"
#include "Settings.h"

#include <QApplication>
#include <QCoroTask>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QKeyEvent>
#include <QNetworkAccessManager>
#include <QProcess>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>

namespace {

constexpr int localeCount = 39;
constexpr int shotsPerSet = 10;
constexpr int extraShots = 400 - localeCount * shotsPerSet; // a second display type in the primary locale
// VELMO_BENCH_ANSWER_DELAY overrides the delay (0 for a quick run under a profiler).
const int answerDelayMs = qEnvironmentVariableIsSet("VELMO_BENCH_ANSWER_DELAY") ? qEnvironmentVariableIntValue("VELMO_BENCH_ANSWER_DELAY") : 300;
constexpr int coldStarts = 7;
constexpr int keystrokes = 60;

// Scrolls with the wheel until the item's top is well inside the window, then clicks it there.
void click(QQuickWindow *window, QQuickItem *item)
{
    const auto at = [&] { return item->mapToScene(QPointF(item->width() / 2, std::min(item->height() / 2, 20.0))); };
    for (int turn = 0; turn < 40; ++turn) {
        const qreal y = at().y();
        const int delta = y > window->height() - 60 ? -120 : y < 60 ? 120 : 0;
        if (delta == 0)
            break;
        const QPointF middle(at().x(), window->height() / 2.0);
        QWheelEvent wheel(middle, window->mapToGlobal(middle), {}, QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(window, &wheel);
        QTest::qWait(20);
    }
    QTest::mouseClick(window, Qt::LeftButton, {}, at().toPoint());
}

void typeKey(QQuickWindow *window, int i)
{
    const QString letter(QChar(u'a' + i % 26));
    QKeyEvent press(QEvent::KeyPress, Qt::Key_A + i % 26, Qt::NoModifier, letter);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_A + i % 26, Qt::NoModifier, letter);
    QCoreApplication::sendEvent(window, &press);
    QCoreApplication::sendEvent(window, &release);
}

double median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    return values.isEmpty() ? 0 : values.at(values.size() / 2);
}

AppRoot::Services services(const AppPaths &paths, Settings &settings, SecureStore &secrets,
                           QNetworkAccessManager &network, const Clock &clock, Sleeper &sleeper, const QUrl &apiBase)
{
    AppRoot::Services s;
    s.paths = &paths;
    s.settings = &settings;
    s.secrets = &secrets;
    s.network = &network;
    s.clock = &clock;
    s.sleeper = &sleeper;
    s.apiBase = apiBase;
    return s;
}

// The child: the application built as main() builds it over the given folder, to its first frame.
int coldStart(const QString &folder)
{
    BrandFonts::ensureRegistered();
    SystemClock clock;
    TimerSleeper sleeper;
    Settings settings(folder + QStringLiteral("/settings.ini"));
    InMemorySecureStore secrets;
    QNetworkAccessManager network;
    const AppPaths paths(folder + QStringLiteral("/data"));
    AppRoot root(Screen::listing, services(paths, settings, secrets, network, clock, sleeper,
                                           QUrl(QStringLiteral("http://127.0.0.1:9"))));
    if (!root.load() || !root.model().project())
        return 1;
    QQuickWindow *window = root.window();
    QObject::connect(window, &QQuickWindow::frameSwapped, [] {
        std::printf("frame\n");
        std::fflush(stdout);
        QCoreApplication::exit(0);
    });
    window->resize(1280, 800);
    window->show();
    return QApplication::exec();
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() == 3 && arguments.at(1) == u"--cold-start")
        return coldStart(arguments.at(2));

    BrandFonts::ensureRegistered();
    QTemporaryDir dir;
    FakeAppStoreConnect peer;
    Bench::start(peer);
    FakeASCAppModel apps;
    apps.install(peer);
    apps.serveImages();
    const QString appID = apps.addGeneratedApp(QStringLiteral("6400000039"), localeCount, 1, shotsPerSet);
    const QString primarySet = appID + QStringLiteral("-loc-0-set-65");
    apps.addScreenshotSet(appID + QStringLiteral("-loc-0"), primarySet, QStringLiteral("APP_IPHONE_65"));
    for (int s = 0; s < extraShots; ++s)
        apps.addScreenshot(primarySet, QStringLiteral("%1-extra-%2").arg(primarySet).arg(s),
                           QStringLiteral("extra%1.png").arg(s), 1242, 2688);

    SystemClock clock;
    TimerSleeper sleeper;
    InMemorySecureStore secrets;
    QNetworkAccessManager network;
    auto settings = std::make_unique<Settings>(dir.filePath(QStringLiteral("settings.ini")));
    settings->setValue(Settings::onboardedKey, true);
    const AppPaths paths(dir.filePath(QStringLiteral("data")));
    auto root = std::make_unique<AppRoot>(Screen::home,
                                          services(paths, *settings, secrets, network, clock, sleeper, peer.baseURL()));
    root->model().setMotionName(QStringLiteral("reduced"));
    if (!root->load()) {
        std::fprintf(stderr, "the window did not load\n");
        return 1;
    }
    QQuickWindow *window = root->window();
    window->resize(1280, 800);
    window->show();

    // Connected with the peer's key, the apps listed; the latency starts with the import.
    ConnectionModel *connection = root->connection();
    const QString keyPath = dir.filePath(QStringLiteral("AuthKey_%1.p8").arg(peer.keyID()));
    QFile key(keyPath);
    if (!key.open(QIODevice::WriteOnly) || key.write(peer.privateKeyPem()) <= 0)
        return 1;
    key.close();
    connection->setIssuerID(peer.issuerID());
    connection->loadKeyFile(QUrl::fromLocalFile(keyPath));
    QCoro::waitFor(connection->runConnectionChecks());
    if (!connection->isConnected()) {
        std::fprintf(stderr, "not connected: %s\n", qPrintable(connection->errorOrEmpty()));
        return 1;
    }
    QCoro::waitFor(connection->loadApps());
    apps.setAnswerDelay(answerDelayMs);

    QElapsedTimer timer;
    timer.start();
    connection->startImport(appID);
    qint64 readMs = -1;
    const auto imported = [&] {
        ProjectRecord *project = root->model().project();
        if (project && readMs < 0)
            readMs = timer.elapsed();
        if (!project || connection->isImporting(project))
            return false;
        const QList<ScreenshotRecord *> shots = project->screenshots();
        return shots.size() == 400
               && std::ranges::all_of(shots, [](ScreenshotRecord *shot) { return shot->originalPath().has_value(); });
    };
    if (!Bench::waitUntil(imported, 120'000)) {
        std::fprintf(stderr, "the import did not finish: %lld screenshots\n",
                     root->model().project() ? static_cast<long long>(root->model().project()->screenshots().size()) : -1LL);
        return 1;
    }
    const qint64 importMs = timer.elapsed();
    std::printf("import, %d locales, %lld screenshots, %d ms per answer: project read in %lld ms, every screenshot "
                "downloaded at %lld ms\n",
                localeCount, static_cast<long long>(root->model().project()->screenshots().size()), answerDelayMs,
                static_cast<long long>(readMs), static_cast<long long>(importMs));
    std::fflush(stdout);
    apps.setAnswerDelay(0);

    // Keystrokes in the description editor of the primary locale.
    root->model().setScreen(Screen::listing);
    QQuickItem *row = nullptr;
    if (!Bench::waitUntil([&] { return (row = Bench::findShown(window->contentItem(), QStringLiteral("row-description"))) != nullptr; },
                 5000)) {
        std::fprintf(stderr, "no description row\n");
        return 1;
    }
    // Laid out first: a row just made sits at the top until the page places it.
    for (int i = 0; i < 3; ++i)
        Bench::nextFrame(window);
    click(window, row);
    QQuickItem *input = nullptr;
    Bench::waitUntil([&] {
        QQuickItem *editor = Bench::findShown(window->contentItem(), QStringLiteral("editor-description"));
        return (input = Bench::findShown(editor, QStringLiteral("fieldInput"))) != nullptr;
    }, 5000);
    if (!input) {
        window->grabWindow().save(QStringLiteral("bench_mainroad-editor.png"));
        std::fprintf(stderr, "no description editor (the window is in bench_mainroad-editor.png)\n");
        return 1;
    }
    input->forceActiveFocus();
    Bench::nextFrame(window);
    QList<double> typed;
    for (int i = 0; i < keystrokes; ++i) {
        timer.restart();
        typeKey(window, i);
        Bench::nextFrame(window);
        typed.append(double(timer.nsecsElapsed()) / 1e6);
    }
    // A keystroke saved with the editor's Save: the store changes, the sidebar's score is read
    // afresh and the next frame shows it.
    // The page may build the editor afresh after a save: found again for every key.
    const auto inEditor = [&](const QString &name) {
        return Bench::findShown(Bench::findShown(window->contentItem(), QStringLiteral("editor-description")), name);
    };
    const qint64 revision = root->store()->revision();
    QList<double> scored;
    QList<double> handled;
    for (int i = 0; i < keystrokes; ++i) {
        QQuickItem *field = inEditor(QStringLiteral("fieldInput"));
        if (!field) {
            std::fprintf(stderr, "the editor closed after a save\n");
            return 1;
        }
        field->forceActiveFocus();
        typeKey(window, i);
        QQuickItem *save = inEditor(QStringLiteral("saveButton"));
        if (!save || !save->isEnabled()) {
            std::fprintf(stderr, "nothing to save\n");
            return 1;
        }
        // The button's own signal, as its click sends it, so no scrolling is timed.
        timer.restart();
        QMetaObject::invokeMethod(save, "clicked");
        handled.append(double(timer.nsecsElapsed()) / 1e6);
        Bench::nextFrame(window);
        scored.append(double(timer.nsecsElapsed()) / 1e6);
    }
    if (root->store()->revision() == revision) {
        std::fprintf(stderr, "the editor saved nothing\n");
        return 1;
    }
    const int score = root->model().currentScore();
    std::printf("  of which the save's own handling: median %.2f ms\n", median(handled));
    std::printf("keystroke in the description editor to the next frame: median %.2f ms, worst %.2f ms (%d keys)\n",
                median(typed), *std::ranges::max_element(typed), keystrokes);
    std::printf("Save of a typed keystroke to the refreshed score on screen: median %.2f ms, worst %.2f ms (score %d)\n",
                median(scored), *std::ranges::max_element(scored), score);

    // Cold starts over the same folders, the application above gone first.
    root.reset();
    settings.reset();
    QList<double> starts;
    for (int i = 0; i < coldStarts; ++i) {
        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        timer.restart();
        child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--cold-start"), dir.path()});
        while (!child.canReadLine() && child.waitForReadyRead(10'000)) {
        }
        const qint64 ms = timer.elapsed();
        child.waitForFinished(10'000);
        if (child.exitCode() != 0) {
            std::fprintf(stderr, "the cold start failed\n");
            return 1;
        }
        starts.append(double(ms));
    }
    std::printf("cold start with the project open to its first frame: median %.0f ms, best %.0f ms (%d starts)\n",
                median(starts), *std::ranges::min_element(starts), coldStarts);
    return 0;
}
