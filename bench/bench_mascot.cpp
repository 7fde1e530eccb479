// The mascot at 60 frames a second: CPU time of one frame of the renderer per mood, and of a window
// showing one animating mascot; then the same window with the mascot holding still, behind another
// active window and hidden, each of which should paint nothing. Figures are CPU time of this process,
// so other work on the machine matters less. Moods named on the command line are measured alone, at
// 520 points (for a profiler).
#include "KibRenderer.h"
#include "MotionProvider.h"
#include "NobiCanvas.h"
#include "NobiMood.h"
#include "NobiPalette.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QPainter>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <vector>

namespace {

constexpr int side = 240;
constexpr double frameInterval = 1.0 / 60;

double cpuSeconds()
{
    timespec time{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &time);
    return double(time.tv_sec) + double(time.tv_nsec) * 1e-9;
}

void benchRenderer(int side, const QList<NobiMood> &moods)
{
    // Ten seconds of each mood's clock, five times over; the median run is reported, as the machine
    // may be busy with other work.
    constexpr int frames = 600;
    constexpr int runs = 5;
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    std::printf("renderer alone, %dx%d canvas, %d frames at 1/60 s steps, median of %d runs:\n", side, side, frames, runs);
    for (NobiMood mood : moods) {
        std::vector<double> perFrame;
        for (int run = 0; run < runs; ++run) {
            const double start = cpuSeconds();
            for (int i = 0; i < frames; ++i) {
                image.fill(Qt::transparent);
                QPainter painter(&image);
                const KibRenderer renderer{.mood = mood, .P = NobiPalette::standard(), .t = i * frameInterval,
                                           .bubble = std::nullopt, .look = std::nullopt};
                renderer.draw(painter, QSizeF(side, side), false);
            }
            perFrame.push_back((cpuSeconds() - start) * 1e3 / frames);
        }
        std::sort(perFrame.begin(), perFrame.end());
        std::printf("  %-9s %.3f ms CPU per frame (fastest run %.3f)\n", qPrintable(Nobi::rawValue(mood)),
                    perFrame[runs / 2], perFrame.front());
    }
}

struct Window
{
    QQuickView view;
    NobiCanvas *canvas = nullptr;
    MotionProvider *motion = nullptr;
};

bool load(Window &w, const QString &mood)
{
    w.view.engine()->addImportPath(QStringLiteral("qrc:/qt/qml"));
    auto *component = new QQmlComponent(w.view.engine(), &w.view);
    component->setData(QStringLiteral(R"(
import QtQuick
import Velmo.Design
Rectangle {
    width: %1; height: %1; color: Theme.base
    NobiView {
        anchors.centerIn: parent
        mood: "%2"; size: %1; palette: undefined; bubble: undefined
        tight: false; tracksPointer: false; still: false
    }
}
)").arg(side).arg(mood).toUtf8(),
                       QUrl(QStringLiteral("qrc:/bench/Mascot.qml")));
    QObject *root = component->create();
    if (!root) {
        std::printf("scene failed: %s\n", qPrintable(component->errorString()));
        return false;
    }
    w.motion = w.view.engine()->singletonInstance<MotionProvider *>(qmlTypeId("Velmo.Design", 1, 0, "Motion"));
    w.motion->setSystemReduce(false);
    w.view.setContent(component->url(), component, root);
    w.canvas = root->findChild<NobiCanvas *>();
    w.view.show();
    return w.canvas != nullptr;
}

// Runs the event loop for `seconds` and reports the frames the canvas painted and the CPU spent.
void runFor(const char *label, double seconds, NobiCanvas *canvas)
{
    int painted = 0;
    const QMetaObject::Connection counting = QObject::connect(canvas, &NobiCanvas::painted, [&painted] { ++painted; });
    const double cpuStart = cpuSeconds();
    QElapsedTimer wall;
    wall.start();
    QEventLoop loop;
    QTimer::singleShot(int(seconds * 1000), &loop, &QEventLoop::quit);
    loop.exec();
    const double cpu = cpuSeconds() - cpuStart;
    QObject::disconnect(counting);
    const double elapsed = wall.elapsed() / 1000.0;
    std::printf("  %-28s %4d frames in %.1f s (%.0f a second), %.1f ms CPU in all", label, painted, elapsed,
                painted / elapsed, cpu * 1e3);
    if (painted > 0)
        std::printf(", %.3f ms CPU per frame", cpu * 1e3 / painted);
    std::printf("\n");
}

void settle()
{
    QEventLoop loop; // the frame asked for before a change, or the one that shows the still bird
    QTimer::singleShot(200, &loop, &QEventLoop::quit);
    loop.exec();
}

void benchWindow(const QString &mood)
{
    Window w;
    if (!load(w, mood))
        return;
    std::printf("window with one %s mascot, %dx%d, %s renderer:\n", qPrintable(mood), side, side,
                qPrintable(qEnvironmentVariable("QT_QUICK_BACKEND", QStringLiteral("default"))));
    settle();
    runFor("animating:", 2, w.canvas);
    w.motion->setSystemReduce(true);
    settle();
    runFor("reduced motion (still):", 2, w.canvas);
    w.motion->setSystemReduce(false);
    runFor("animating again:", 1, w.canvas);

    QWindow other;
    other.resize(100, 100);
    other.show();
    settle();
    runFor("another window active:", 2, w.canvas);
    other.hide();
    w.view.requestActivate();
    runFor("active again:", 1, w.canvas);
    w.view.hide();
    settle();
    runFor("window hidden:", 2, w.canvas);
}

} // namespace

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    if (!qEnvironmentVariableIsSet("QT_QUICK_BACKEND"))
        qputenv("QT_QUICK_BACKEND", "software");
    QGuiApplication app(argc, argv);
    QList<NobiMood> moods;
    for (const QString &argument : app.arguments().mid(1)) {
        if (const std::optional<NobiMood> mood = Nobi::fromRaw(argument))
            moods.append(*mood);
    }
    if (!moods.isEmpty()) {
        benchRenderer(520, moods);
        return 0;
    }
    moods = QList<NobiMood>(Nobi::allMoods.begin(), Nobi::allMoods.end());
    benchRenderer(side, moods);
    benchRenderer(520, moods);
    benchWindow(QStringLiteral("idle"));
    benchWindow(QStringLiteral("party"));
    benchWindow(QStringLiteral("scan"));
    return 0;
}
