#pragma once

#include <QObject>
#include <QQmlIncubationController>

#include <functional>

// Has the windows draw a change at the next turn of the event loop rather than after Qt's wait of
// 5 ms between an update asked for and its frame, which gathers the changes of that time into one
// frame: the window draws only what changed, and a keystroke shows that much sooner. A wait the
// environment names (QT_QPA_UPDATE_IDLE_TIME) stands. Call it before the application object exists.
void drawUpdatesAtOnce();

// Without a graphics device (a virtual machine, a remote or virtual display) OpenGL would be Mesa's
// CPU rasteriser, which loads LLVM (some 60 MB more memory and a slower start) and redraws the
// whole window each frame; Qt Quick's own software renderer draws only what changed, and is chosen
// then. A backend the user names in the environment stands. Call it before the first window is made.
void preferSoftwareWithoutGraphicsDevice();

// Runs `work` once the application's window has shown its next frame, so that work that draws
// nothing (a link check starts a network request) stays off the path of a page being built or of
// the first frame. Without a shown window (tests, no window yet) it is posted to the event loop,
// and waits then for the first frame of a window made meanwhile.
// Never runs after `context` is gone.
void runAfterNextFrame(QObject *context, std::function<void()> work);

// The engine's asynchronous creation (a `Loader` with `asynchronous: true`), held back until the
// window has shown its next frame whenever some starts while none was under way (a window made but
// not shown yet: its first frame): what a page builds later never delays the frame that shows what
// it built at once (a section's first screenful, the application's first frame). It then goes on
// in short slices between events.
// Install it on the engine before the window is made (`QQmlEngine::setIncubationController`) and
// keep it while the engine lives.
class IncubateAfterFrame : public QObject, public QQmlIncubationController
{
public:
    explicit IncubateAfterFrame(QObject *parent = nullptr);

protected:
    void incubatingObjectCountChanged(int count) override;

private:
    void slice();

    // Waiting for the frame, or slices posted.
    bool m_running = false;
};
