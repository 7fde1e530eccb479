#pragma once

#include <functional>

class QObject;

// Runs `work` once the application's window has shown its next frame, so that work that draws
// nothing (a link check starts a network request) stays off the path of a page being built or of
// the first frame. Without a shown window (tests, no window yet) it is posted to the event loop.
// Never runs after `context` is gone.
void runAfterNextFrame(QObject *context, std::function<void()> work);
