// Runs of one App Store Connect request per territory or record: concurrent and paced.
#include "Writer.h"

#include "RateLimitRetry.h"

#include <QCoroFuture>
#include <QFuture>
#include <QPromise>

#include <memory>
#include <optional>

namespace {

// The state a concurrent run shares with its steps. QCoro has no task group: each step runs as a
// task of its own, which on completion records its outcome and starts the next item; the run
// waits for the promise that the last of them fulfils.
struct ConcurrentRun {
    int total = 0;
    int next = 0;
    int completed = 0;
    int inFlight = 0;
    bool finished = false;
    QStringList failures;
    Writer::Progress progress;
    Writer::Step<int> step;
    Sleeper *sleeper = nullptr;
    QPromise<void> done;
};

void startNext(const std::shared_ptr<ConcurrentRun> &run);

QCoro::Task<> runStep(std::shared_ptr<ConcurrentRun> run, int index)
{
    const Writer::Step<int> step = run->step;
    const auto outcome = co_await retryingOnRateLimit<int>(step, index, *run->sleeper);
    ++run->completed;
    if (run->progress)
        run->progress(run->completed, run->total);
    if (!outcome)
        run->failures.append(outcome.error());
    --run->inFlight;
    startNext(run);
}

void startNext(const std::shared_ptr<ConcurrentRun> &run)
{
    if (run->next < run->total) {
        const int index = run->next++;
        ++run->inFlight;
        // The task owns its frame from here on; the run waits for it through `done`.
        (void)runStep(run, index);
        return;
    }
    if (run->inFlight == 0 && !run->finished) {
        run->finished = true;
        run->done.finish();
    }
}

// One attempt of a paced step, and after a rate-limit wait the next one in a coroutine of its own:
// the error's sentence, or nothing once it went through. No loop on purpose: GCC 12 at -O2
// corrupts the frame when a retry loop nested in another awaits a call with by-value arguments.
QCoro::Task<std::optional<QString>> pacedAttempt(Writer::Step<QString> step, QString territory, int waits, Sleeper &sleeper)
{
    auto sending = step(territory);
    const ASCResult<void> result = co_await sending;
    if (result)
        co_return std::nullopt;
    if (result.error().code() == ASCError::Code::rateLimited && waits < Writer::pacedRateLimitWaits) {
        auto wait = sleeper.sleep(RateLimitRetry::waitStep * (waits + 1));
        co_await wait;
        auto next = pacedAttempt(std::move(step), std::move(territory), waits + 1, sleeper);
        co_return co_await next;
    }
    const QString sentence = result.error().errorDescription();
    co_return sentence.isEmpty() ? QStringLiteral("failed") : sentence;
}

} // namespace

QCoro::Task<QStringList> Writer::runConcurrentSteps(int count, Progress progress, Step<int> step)
{
    if (count <= 0)
        co_return QStringList();
    auto run = std::make_shared<ConcurrentRun>();
    run->total = count;
    run->progress = std::move(progress);
    run->step = std::move(step);
    run->sleeper = m_sleeper;
    run->done.start();
    QFuture<void> finished = run->done.future();
    for (int started = 0; started < std::min(count, maxStepsInFlight); ++started)
        startNext(run);
    co_await finished;
    co_return run->failures;
}

QCoro::Task<QStringList> Writer::runPaced(QStringList territories, Progress progress, Step<QString> step)
{
    QStringList failures;
    const int total = int(territories.size());
    for (int index = 0; index < total; ++index) {
        auto attempts = pacedAttempt(step, territories.at(index), 0, *m_sleeper);
        const std::optional<QString> failure = co_await attempts;
        if (failure)
            failures.append(territories.at(index) + QStringLiteral(": ") + *failure);
        if (progress)
            progress(index + 1, total);
        auto pause = m_sleeper->sleep(pacedPause);
        co_await pause;
    }
    co_return failures;
}
