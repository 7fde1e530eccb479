// The history section with a long history: for 0, 100, 5,000 and 20,000 change entries on the
// sample project, a fresh process times the store's opening and the project's, the window's first
// frame, the click on History until its first frame, "By field" until its frame and a scroll to
// the timeline's end until its frame, with the resident memory after each. A window holding one
// text, built the same way, is the reference for the first frame.
// Run offscreen: QT_QPA_PLATFORM=offscreen bench_history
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

#include <cstdio>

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
                                      .riskLevels = {}},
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
    timer.restart();
    shell->showSection(Screen::history);
    waitForFrame(view);
    const double historyFrame = msSince(timer);
    const double atHistory = Bench::residentMegabytes();

    HistoryModel *history = findHistory(view.rootObject());
    if (!history)
        return 2;
    timer.restart();
    history->setTab(1);
    waitForFrame(view);
    const double byFieldFrame = msSince(timer);
    const double atByField = Bench::residentMegabytes();

    auto *area = view.rootObject()->findChild<QQuickItem *>(QStringLiteral("screenArea"));
    double scrollFrame = -1;
    if (area) {
        timer.restart();
        area->setProperty("contentY", std::max(0.0, area->property("contentHeight").toDouble() - area->height()));
        waitForFrame(view);
        scrollFrame = msSince(timer);
    }
    const double atEnd = Bench::residentMegabytes();
    // The rows the timeline's view holds: those on screen and its cache, not one per entry.
    qsizetype made = -1;
    if (QQuickItem *timeline = Bench::findItem(view.rootObject(), QStringLiteral("timeline"))) {
        if (auto *rows = timeline->property("contentItem").value<QQuickItem *>())
            made = rows->childItems().size();
    }
    if (qEnvironmentVariableIsSet("BENCH_HISTORY_SHOT"))
        view.grabWindow().save(qEnvironmentVariable("BENCH_HISTORY_SHOT"));

    std::printf("%6d entries: store open %.1f ms, project open %.1f ms, first frame %.0f ms (%.0f MB); "
                "History %.0f ms (%.0f MB); By field %.0f ms (%.0f MB); to the end %.0f ms (%.0f MB), %lld rows made\n",
                entries, storeOpen, projectOpen, firstFrame, atStart, historyFrame, atHistory, byFieldFrame, atByField,
                scrollFrame, atEnd, static_cast<long long>(made));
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
    for (int entries : {0, 100, 5000, 20000}) {
        QTemporaryDir folder;
        std::printf("%s", run({QStringLiteral("--child"), folder.path(), QString::number(entries)}).first.constData());
        std::fflush(stdout);
    }
    return 0;
}
