// What one instance of the components pages hold many of costs to build: for each case, 100
// instances made in a shown window until the frame that shows them, after a first round that
// compiled the types and loaded the fonts. Wall and CPU time, median of the rounds.
// For instruction counts: VELMO_BENCH_ROUNDS=n valgrind --tool=callgrind --toggle-collect='*buildInstances*'
// bench_components [case] counts n measured rounds. With VELMO_BENCH_SHOTS=<prefix> each case's first
// round is saved as <prefix>-<case>.png, to compare two builds' drawing of it.
// Run offscreen (it sets QT_QPA_PLATFORM and the software scene graph itself).
#include "BenchWindow.h"
#include "BrandFonts.h"

#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>

#include <algorithm>
#include <cstdio>
#include <ctime>

void qml_register_types_Velmo_UI(); // links the UI module, which the bench names only in QML

namespace {

constexpr int instances = 100;

struct Case {
    const char *name;
    // One instance; `index` counts them from 0.
    const char *delegate;
};

// Instances as pages hold them: most pill styles, a few disabled or hidden; stickers with and
// without shadow, outline and a see-through face.
const Case cases[] = {
    {"PillButton", R"(PillButton {
        text: "Action " + index
        style: ["accent", "soft", "ink", "glass", "line", "danger", "quiet"][index % 7]
        size: index % 3 ? 12.5 : 11.5
        enabled: index % 9 !== 4
    })"},
    {"PillButtonHidden", R"(PillButton {
        text: "Action " + index
        style: "soft"
        visible: false
    })"},
    {"Sticker", R"(Sticker {
        width: 200; height: 90
        fill: index % 5 ? Theme.glass : Qt.rgba(1, 1, 1, 0.5)
        radius: 18
        outline: index % 2 ? 2 : 0
        shadow: index % 4 ? 5 : 0
        Text { x: 12; y: 12; text: "Card " + index; font: BrandFonts.text(13, Font.DemiBold); color: Theme.fg }
    })"},
};

double cpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

QByteArray scene(const Case &c, int count)
{
    return QByteArray(R"(
import QtQuick
import Velmo.Design
import Velmo.UI
Flow {
    width: 1280
    spacing: 6
    Repeater {
        model: )") + QByteArray::number(count) + "\n        delegate: " + c.delegate + "\n    }\n}\n";
}

// Makes the instances under the window's content and runs until the frame that shows them.
QObject *build(QQuickView &view, QQmlComponent &component)
{
    QObject *made = component.create();
    if (auto *item = qobject_cast<QQuickItem *>(made))
        item->setParentItem(view.contentItem());
    Bench::nextFrame(&view);
    return made;
}

// The measured rounds apart from the first, so that a profiler counts them alone (the counts keep
// the compiler from folding the two into one).
int measuredRounds = 0;
int warmUps = 0;

[[gnu::noinline]] QObject *buildInstances(QQuickView &view, QQmlComponent &component)
{
    ++measuredRounds;
    return build(view, component);
}

[[gnu::noinline]] QObject *warmUp(QQuickView &view, QQmlComponent &component)
{
    ++warmUps;
    return build(view, component);
}

struct Figures {
    double wall = 0;
    double cpu = 0;
};

Figures run(QQuickView &view, const Case &c, int rounds, bool measured)
{
    const QByteArray source = scene(c, instances);
    QQmlComponent component(view.engine());
    component.setData(source, QUrl(QStringLiteral("qrc:/bench/%1.qml").arg(QLatin1String(c.name))));
    if (component.isError()) {
        std::printf("%s: %s\n", c.name, qPrintable(component.errorString()));
        return {};
    }
    QList<double> wall, cpu;
    for (int round = 0; round < rounds; ++round) {
        QElapsedTimer timer;
        timer.start();
        const double cpuStart = cpuMs();
        QObject *made = measured ? buildInstances(view, component) : warmUp(view, component);
        cpu << cpuMs() - cpuStart;
        wall << double(timer.nsecsElapsed()) / 1e6;
        if (!made)
            std::printf("%s: %s\n", c.name, qPrintable(component.errorString()));
        if (!measured && qEnvironmentVariableIsSet("VELMO_BENCH_SHOTS"))
            view.grabWindow().save(qEnvironmentVariable("VELMO_BENCH_SHOTS") + QStringLiteral("-%1.png").arg(QLatin1String(c.name)));
        delete made;
        Bench::nextFrame(&view);
    }
    std::sort(wall.begin(), wall.end());
    std::sort(cpu.begin(), cpu.end());
    return {wall.at(wall.size() / 2), cpu.at(cpu.size() / 2)};
}

} // namespace

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    if (!qEnvironmentVariableIsSet("QT_QUICK_BACKEND"))
        qputenv("QT_QUICK_BACKEND", "software");
    qputenv("QSG_RENDER_LOOP", "basic");
    QGuiApplication app(argc, argv);
    qml_register_types_Velmo_UI();
    BrandFonts::ensureRegistered();
    QQuickView view;
    view.engine()->addImportPath(QStringLiteral("qrc:/qt/qml"));
    view.resize(1280, 800);
    view.show();
    Bench::nextFrame(&view);

    const QByteArray only = argc >= 2 ? QByteArray(argv[1]) : QByteArray();
    bool ok = false;
    const int asked = qEnvironmentVariableIntValue("VELMO_BENCH_ROUNDS", &ok);
    const int rounds = ok && asked > 0 ? asked : 9;
    for (const Case &c : cases) {
        if (!only.isEmpty() && only != c.name)
            continue;
        run(view, c, 1, false); // compiles the types, loads the fonts
        const Figures f = run(view, c, rounds, true);
        std::printf("%-18s %d instances to their frame: %.2f ms wall, %.2f ms CPU (median of %d)\n", c.name,
                    instances, f.wall, f.cpu, rounds);
    }
    return 0;
}
