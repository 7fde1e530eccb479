#pragma once

#include "BackgroundPool.h"

#include <QSemaphore>
#include <QTest>
#include <QThread>
#include <QThreadPool>

#include <atomic>
#include <memory>

// Holds every thread of the background pool, so that no job given to it meanwhile can start. A
// watchdog lets them go after ten seconds: code that waits for such a job shows as `waited()`
// instead of hanging the test.
class HeldBackground
{
public:
    HeldBackground()
    {
        QThreadPool &pool = Background::pool();
        m_jobs = pool.maxThreadCount();
        for (int i = 0; i < m_jobs; ++i) {
            pool.start([this] {
                m_running.release();
                m_held.acquire();
            });
        }
        m_watchdog.reset(QThread::create([this] {
            for (int waited = 0; waited < 10000 && !m_released; waited += 10)
                QThread::msleep(10);
            m_waited = !m_released;
            m_held.release(m_jobs);
        }));
        m_watchdog->start();
    }
    ~HeldBackground() { release(); }

    // Whether every thread was taken within ten seconds.
    [[nodiscard]] bool holding() { return m_running.tryAcquire(m_jobs, 10000); }

    // Lets the jobs go and waits for the pool to be idle again. Call before checking `waited()`.
    void release()
    {
        if (!m_watchdog)
            return;
        m_released = true;
        m_watchdog->wait();
        m_watchdog.reset();
        Background::pool().waitForDone();
    }

    // Whether the watchdog had to let the jobs go.
    [[nodiscard]] bool waited() const { return m_waited; }

private:
    int m_jobs = 0;
    QSemaphore m_held;
    QSemaphore m_running;
    std::atomic<bool> m_released{false};
    std::atomic<bool> m_waited{false};
    std::unique_ptr<QThread> m_watchdog;
};
