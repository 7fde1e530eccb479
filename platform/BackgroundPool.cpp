#include "BackgroundPool.h"

#include <QThreadPool>

#include <cerrno>
#include <sys/resource.h>
#include <unistd.h>

namespace Background {

namespace {

// Nice 10 weighs about a tenth of nice 0. Raising a thread's own niceness needs no privilege; where
// it fails all the same, the thread keeps its weight.
void yieldToTheWindow()
{
    thread_local const bool lowered = [] {
        const auto thread = static_cast<id_t>(gettid());
        errno = 0;
        const int nice = getpriority(PRIO_PROCESS, thread);
        if (errno != 0 || nice >= 10)
            return false;
        return setpriority(PRIO_PROCESS, thread, 10) == 0;
    }();
    (void)lowered;
}

} // namespace

QThreadPool &pool()
{
    // Never destroyed: a job may still be finishing while the process exits.
    static QThreadPool *const threads = new QThreadPool;
    return *threads;
}

void start(std::function<void()> job)
{
    pool().start([job = std::move(job)] {
        yieldToTheWindow();
        job();
    });
}

} // namespace Background
