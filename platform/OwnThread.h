#pragma once

#include <QFuture>
#include <QPromise>
#include <QThread>

#include <memory>
#include <type_traits>

// Runs `job` on a thread of its own and hands its result back through a future, which a coroutine
// can await (awaiting QThread::finished instead binds its private-signal tag to null). `worker`
// keeps the thread: wait on it once the future has its result.
template<typename Job>
QFuture<std::invoke_result_t<Job &>> onThreadOfItsOwn(Job job, std::unique_ptr<QThread> &worker)
{
    using Result = std::invoke_result_t<Job &>;
    auto promise = std::make_shared<QPromise<Result>>();
    QFuture<Result> future = promise->future();
    promise->start();
    worker.reset(QThread::create([promise, job = std::move(job)]() mutable {
        promise->addResult(job());
        promise->finish();
    }));
    worker->start();
    return future;
}
