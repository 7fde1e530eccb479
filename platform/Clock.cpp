#include "Clock.h"

#include <QCoroTimer>
#include <QTimer>

#include <chrono>

QCoro::Task<> TimerSleeper::sleep(double seconds)
{
    if (seconds <= 0)
        co_return;
    QTimer timer;
    timer.setSingleShot(true);
    timer.start(std::chrono::milliseconds(qint64(seconds * 1000.0)));
    co_await timer;
}

QCoro::Task<> RecordingSleeper::sleep(double seconds)
{
    m_waits.append(seconds);
    if (m_clock)
        m_clock->advance(seconds);
    co_return;
}
