#include "RateLimitRetry.h"

#include <QCoroSignal>
#include <QCoroTimer>
#include <QSocketNotifier>
#include <QTimer>

#include <chrono>
#include <cmath>

#include <sys/timerfd.h>
#include <unistd.h>

QCoro::Task<> ContinuousSleeper::sleep(double seconds)
{
    if (!(seconds > 0))
        co_return;
    const int fd = ::timerfd_create(CLOCK_BOOTTIME, TFD_NONBLOCK | TFD_CLOEXEC);
    if (fd < 0) {
        QTimer timer;
        timer.setTimerType(Qt::PreciseTimer);
        timer.setSingleShot(true);
        timer.start(std::chrono::milliseconds(qint64(std::ceil(seconds * 1000.0))));
        co_await timer;
        co_return;
    }
    const double whole = std::floor(seconds);
    itimerspec when{};
    when.it_value.tv_sec = time_t(whole);
    when.it_value.tv_nsec = long((seconds - whole) * 1e9);
    if (when.it_value.tv_sec == 0 && when.it_value.tv_nsec == 0)
        when.it_value.tv_nsec = 1;
    if (::timerfd_settime(fd, 0, &when, nullptr) == 0) {
        QSocketNotifier notifier(qintptr(fd), QSocketNotifier::Read);
        co_await qCoro(&notifier, &QSocketNotifier::activated);
    }
    ::close(fd);
}
