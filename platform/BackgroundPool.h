#pragma once

#include <functional>

class QThreadPool;

namespace Background {

// The threads for the application's own work off the event loop: decoding, parsing, files.
// Qt's raster painter hands the pieces of a large fill or copy to QThreadPool::globalInstance()
// and waits for them, so a job left running there holds up any frame drawn meanwhile. The global
// pool is left to painting.
QThreadPool &pool();

// Runs `job` on the pool, on a thread that yields to the window's: while both want the same core,
// the kernel gives the job about a tenth of it, so a start or a frame on a busy or single core is
// not slowed by work it doesn't show. A job is never starved: it gets the whole core once the
// window's thread sleeps, as when it waits for the job.
void start(std::function<void()> job);

} // namespace Background
