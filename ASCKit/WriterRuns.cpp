// Runs of one App Store Connect request per territory or record: concurrent and paced.
#include "Writer.h"

#include "RateLimitRetry.h"

#include <QCoroFuture>
#include <QFuture>
#include <QPromise>

#include <memory>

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
        const QString territory = territories.at(index);
        for (int attempt = 0;; ++attempt) {
            const ASCResult<void> result = co_await step(territory);
            if (result)
                break;
            if (result.error().code() == ASCError::Code::rateLimited && attempt < pacedRateLimitWaits) {
                co_await m_sleeper->sleep(RateLimitRetry::waitStep * (attempt + 1));
                continue;
            }
            const QString sentence = result.error().errorDescription();
            failures.append(territory + QStringLiteral(": ") + (sentence.isEmpty() ? QStringLiteral("failed") : sentence));
            break;
        }
        if (progress)
            progress(index + 1, total);
        co_await m_sleeper->sleep(pacedPause);
    }
    co_return failures;
}
