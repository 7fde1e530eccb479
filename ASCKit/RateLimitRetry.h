#pragma once

#include "ASCError.h"
#include "Clock.h"
#include "Expected.h"

#include <QCoroTask>
#include <QString>

#include <functional>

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
} // namespace RateLimitRetry

// Runs one App Store Connect request of a burst, repeating it while it is refused for its rate
// (waits of 15, 30, 45, 60 and 75 s, six runs at most). Success when a run succeeded, else the
// sentence of the error that ended the attempts. Never fails itself.
template<typename T>
QCoro::Task<Expected<void, QString>> retryingOnRateLimit(std::function<QCoro::Task<ASCResult<void>>(T)> operation,
                                                         T value, Sleeper &sleeper)
{
    for (int run = 1;; ++run) {
        const ASCResult<void> result = co_await operation(value);
        if (result)
            co_return {};
        if (result.error().code() == ASCError::Code::rateLimited && run < RateLimitRetry::maxRuns) {
            co_await sleeper.sleep(run * RateLimitRetry::waitStep);
            continue;
        }
        co_return result.error().errorDescription();
    }
}

// The same with its waits on the continuous clock.
template<typename T>
QCoro::Task<Expected<void, QString>> retryingOnRateLimit(std::function<QCoro::Task<ASCResult<void>>(T)> operation,
                                                         T value)
{
    ContinuousSleeper sleeper;
    co_return co_await retryingOnRateLimit<T>(std::move(operation), std::move(value), sleeper);
}
