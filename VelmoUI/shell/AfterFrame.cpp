#include "AfterFrame.h"

#include <QDir>
#include <QGuiApplication>
#include <QPointer>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QTimer>

#include <memory>

namespace {

// A frame that never comes (a window shown but never exposed) holds the work no longer than this.
constexpr int frameWaitMs = 1000;

QQuickWindow *shownWindow()
{
    for (QWindow *window : QGuiApplication::topLevelWindows()) {
        if (auto *quick = qobject_cast<QQuickWindow *>(window); quick && quick->isVisible())
            return quick;
    }
    return nullptr;
}

// A window made but not shown yet (the application's while its first page is built) counts too.
QQuickWindow *anyWindow()
{
    QQuickWindow *made = nullptr;
    for (QWindow *window : QGuiApplication::topLevelWindows()) {
        if (auto *quick = qobject_cast<QQuickWindow *>(window)) {
            if (quick->isVisible())
                return quick;
            made = made ? made : quick;
        }
    }
    return made;
}

void runAfterFrameOf(QQuickWindow *window, QObject *context, std::function<void()> work)
{
    struct Pending {
        std::function<void()> work;
        QMetaObject::Connection frame;
    };
    auto pending = std::make_shared<Pending>(Pending{.work = std::move(work), .frame = {}});
    const QPointer<QObject> guard(context);
    auto run = [pending, guard] {
        QObject::disconnect(pending->frame);
        if (!pending->work || !guard)
            return;
        // Taken first: a fallback firing later finds nothing left to run.
        const std::function<void()> work = std::exchange(pending->work, nullptr);
        work();
    };
    // Queued: the signal may come from the render thread.
    pending->frame = QObject::connect(window, &QQuickWindow::frameSwapped, context, run, Qt::QueuedConnection);
    QTimer::singleShot(frameWaitMs, context, run);
    window->update();
}

} // namespace

void drawUpdatesAtOnce()
{
    if (!qEnvironmentVariableIsSet("QT_QPA_UPDATE_IDLE_TIME"))
        qputenv("QT_QPA_UPDATE_IDLE_TIME", "0");
}

void preferSoftwareWithoutGraphicsDevice()
{
    if (qEnvironmentVariableIsSet("QT_QUICK_BACKEND") || qEnvironmentVariableIsSet("QSG_RHI_BACKEND"))
        return;
    const QStringList devices = QDir(QStringLiteral("/dev/dri")).entryList({QStringLiteral("card*"), QStringLiteral("renderD*")},
                                                                        QDir::System | QDir::Files);
    if (devices.isEmpty())
        QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
}

void runAfterNextFrame(QObject *context, std::function<void()> work)
{
    QQuickWindow *window = shownWindow();
    if (!window) {
        // A window made meanwhile (the application's, asked for before its window existed) draws
        // its first frame first.
        QMetaObject::invokeMethod(
            context,
            [context, work = std::move(work)]() mutable {
                if (QQuickWindow *made = anyWindow())
                    runAfterFrameOf(made, context, std::move(work));
                else
                    work();
            },
            Qt::QueuedConnection);
        return;
    }
    runAfterFrameOf(window, context, std::move(work));
}

IncubateAfterFrame::IncubateAfterFrame(QObject *parent)
    : QObject(parent)
{
}

void IncubateAfterFrame::incubatingObjectCountChanged(int count)
{
    if (count == 0 || m_running)
        return;
    m_running = true;
    // Before the window is shown, its first frame; without any window, on the next event.
    if (QQuickWindow *window = anyWindow())
        runAfterFrameOf(window, this, [this] { slice(); });
    else
        QMetaObject::invokeMethod(this, &IncubateAfterFrame::slice, Qt::QueuedConnection);
}

void IncubateAfterFrame::slice()
{
    // As Qt's own controller does between frames: about a third of a frame at 60 Hz, twice.
    constexpr int sliceMs = 10;
    incubateFor(sliceMs);
    // Objects that start while the slices go on join them without waiting for another frame.
    m_running = incubatingObjectCount() > 0;
    if (m_running)
        QMetaObject::invokeMethod(this, &IncubateAfterFrame::slice, Qt::QueuedConnection);
}
