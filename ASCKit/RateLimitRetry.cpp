#include "RateLimitRetry.h"

#include <QCoroTimer>
#include <QSocketNotifier>
#include <QTimer>

#include <chrono>
#include <cmath>
#include <coroutine>

#include <sys/timerfd.h>
#include <unistd.h>

namespace {

// Resumes the waiting coroutine on the notifier's first activation. A plain lambda that takes no
// arguments: QCoro's signal awaiter would bind a reference to the signal's null private tag.
class Activation
{
public:
    explicit Activation(QSocketNotifier &notifier) : m_notifier(notifier) {}

    [[nodiscard]] bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> waiter)
    {
        // Queued, so the coroutine goes on (and destroys the notifier) after the signal's emission.
        m_connection = QObject::connect(
            &m_notifier, &QSocketNotifier::activated, &m_notifier,
            [this, waiter] {
                QObject::disconnect(m_connection);
                m_notifier.setEnabled(false);
                waiter.resume();
            },
            Qt::QueuedConnection);
    }
    void await_resume() const noexcept {}

private:
    QSocketNotifier &m_notifier;
    QMetaObject::Connection m_connection;
};

} // namespace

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
        co_await Activation(notifier);
    }
    ::close(fd);
}
