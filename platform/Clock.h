#pragma once

#include <QCoroTask>
#include <QDateTime>

// "Now" for everything that reads the time; tests hand in a ManualClock.
class Clock
{
public:
    virtual ~Clock() = default;
    [[nodiscard]] virtual QDateTime now() const = 0;
};

class SystemClock final : public Clock
{
public:
    [[nodiscard]] QDateTime now() const override { return QDateTime::currentDateTimeUtc(); }
};

class ManualClock final : public Clock
{
public:
    explicit ManualClock(QDateTime start) : m_now(std::move(start)) {}
    [[nodiscard]] QDateTime now() const override { return m_now; }
    void set(QDateTime now) { m_now = std::move(now); }
    void advance(double seconds) { m_now = m_now.addMSecs(qint64(seconds * 1000.0)); }

private:
    QDateTime m_now;
};

// Waits between retries and on schedules. Tests use RecordingSleeper, which returns at once.
class Sleeper
{
public:
    virtual ~Sleeper() = default;
    virtual QCoro::Task<> sleep(double seconds) = 0;
};

class TimerSleeper final : public Sleeper
{
public:
    QCoro::Task<> sleep(double seconds) override;
};

// Records every requested wait and advances an optional ManualClock by it.
class RecordingSleeper final : public Sleeper
{
public:
    explicit RecordingSleeper(ManualClock *clock = nullptr) : m_clock(clock) {}
    QCoro::Task<> sleep(double seconds) override;
    [[nodiscard]] const QList<double> &waits() const { return m_waits; }

private:
    ManualClock *m_clock;
    QList<double> m_waits;
};
