#pragma once

#include "ASCError.h"
#include "Clock.h"
#include "Expected.h"

#include <QCoroTask>
#include <QString>

#include <functional>
#include <utility>

// Waits on the boot-time clock, which keeps counting while the computer sleeps, with no timer
// slack: a wait of 75 s ends 75 s later even across a suspend.
class ContinuousSleeper final : public Sleeper
{
public:
    QCoro::Task<> sleep(double seconds) override;
};

namespace RateLimitRetry {
inline constexpr int maxRuns = 6;
inline constexpr double waitStep = 15.0; // seconds, times the run number

// Run number `run`, and after a wait the next run in a coroutine of its own. No loop on purpose:
// GCC 12 at -O2 corrupts the frame of a retry loop that awaits a call with by-value arguments.
template<typename T>
QCoro::Task<Expected<void, QString>> attempt(std::function<QCoro::Task<ASCResult<void>>(T)> operation, T value,
                                             Sleeper &sleeper, int run)
{
    auto sending = operation(value);
    const ASCResult<void> result = co_await sending;
    if (result)
        co_return {};
    if (result.error().code() == ASCError::Code::rateLimited && run < maxRuns) {
        auto wait = sleeper.sleep(run * waitStep);
        co_await wait;
        auto next = attempt<T>(std::move(operation), std::move(value), sleeper, run + 1);
        co_return co_await next;
    }
    co_return result.error().errorDescription();
}
} // namespace RateLimitRetry

// Runs one App Store Connect request of a burst, repeating it while it is refused for its rate
// (waits of 15, 30, 45, 60 and 75 s, six runs at most). Success when a run succeeded, else the
// sentence of the error that ended the attempts. Never fails itself.
template<typename T>
QCoro::Task<Expected<void, QString>> retryingOnRateLimit(std::function<QCoro::Task<ASCResult<void>>(T)> operation,
                                                         T value, Sleeper &sleeper)
{
    auto runs = RateLimitRetry::attempt<T>(std::move(operation), std::move(value), sleeper, 1);
    co_return co_await runs;
}

// The same with its waits on the continuous clock.
template<typename T>
QCoro::Task<Expected<void, QString>> retryingOnRateLimit(std::function<QCoro::Task<ASCResult<void>>(T)> operation,
                                                         T value)
{
    ContinuousSleeper sleeper;
    auto runs = RateLimitRetry::attempt<T>(std::move(operation), std::move(value), sleeper, 1);
    co_return co_await runs;
}
