#include "MediaDownloader.h"

#include "AppPaths.h"

#include <QCoroFuture>
#include <QCoroNetworkReply>
#include <QCoroSignal>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QObject>
#include <QPromise>
#include <QThread>

#include <memory>

namespace {

// The shared state of one run: finished jobs call back into it and the last one signals the end.
class DownloadRun : public QObject
{
    Q_OBJECT
public:
    QList<MediaDownloadJob> jobs;
    QList<MediaDownloadResult> results;
    MediaDownloader::Progress progress;
    qsizetype started = 0;
    int finished = 0;

Q_SIGNALS:
    void done();
};

} // namespace

QCoro::Task<std::optional<QByteArray>> MediaDownloader::fetch(QUrl url)
{
    QNetworkRequest request(url);
    // A redirect could carry the request elsewhere; the image host answers directly.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    std::unique_ptr<QNetworkReply> reply(m_network.get(request));
    co_await qCoro(reply.get()).waitForFinished();
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (reply->error() != QNetworkReply::NoError || !status.isValid() || status.toInt() != 200)
        co_return std::nullopt;
    co_return reply->readAll();
}

QCoro::Task<std::optional<MediaVault::Stored>> MediaDownloader::storeAside(QByteArray content, QUuid projectID,
                                                                           QString name)
{
    // Sealing and the synced write stay off the event loop; the vault is safe on any thread. The
    // end comes through a future: awaiting QThread::finished binds its private-signal tag to null.
    auto promise = std::make_shared<QPromise<std::optional<MediaVault::Stored>>>();
    QFuture<std::optional<MediaVault::Stored>> sealed = promise->future();
    promise->start();
    std::unique_ptr<QThread> worker(QThread::create([vault = m_vault, promise, content, projectID, name] {
        std::optional<MediaVault::Stored> stored;
        if (const auto result = vault.store(content, projectID, name))
            stored = result.value();
        promise->addResult(stored);
        promise->finish();
    }));
    worker->start();
    const std::optional<MediaVault::Stored> stored = co_await sealed;
    worker->wait();
    co_return stored;
}

QCoro::Task<MediaDownloadResult> MediaDownloader::download(MediaDownloadJob job)
{
    MediaDownloadResult result{job.recordID, std::nullopt, std::nullopt, std::nullopt};
    const QString name = uuidText(job.recordID);
    if (job.thumbnailURL) {
        if (const std::optional<QByteArray> body = co_await fetch(*job.thumbnailURL)) {
            if (const auto stored = co_await storeAside(*body, job.projectID, name + QStringLiteral("-thumb")))
                result.thumbnailPath = stored->path;
        }
    }
    if (const std::optional<QByteArray> body = co_await fetch(job.url)) {
        if (const auto stored = co_await storeAside(*body, job.projectID, name)) {
            result.originalPath = stored->path;
            result.sha256 = stored->sha256;
        }
    }
    co_return result;
}

QCoro::Task<QList<MediaDownloadResult>> MediaDownloader::run(QList<MediaDownloadJob> jobs, Progress progress)
{
    if (jobs.isEmpty())
        co_return {};
    auto run = std::make_shared<DownloadRun>();
    run->jobs = std::move(jobs);
    run->progress = std::move(progress);

    // Starts the next job; each one that finishes starts another until none is left.
    auto startNext = std::make_shared<std::function<void()>>();
    *startNext = [this, run, weakNext = std::weak_ptr<std::function<void()>>(startNext)] {
        const MediaDownloadJob job = run->jobs.at(run->started++);
        download(job).then([run, weakNext](MediaDownloadResult result) {
            ++run->finished;
            run->results.append(std::move(result));
            if (run->progress)
                run->progress(run->finished, int(run->jobs.size()));
            if (run->started < run->jobs.size()) {
                if (auto next = weakNext.lock())
                    (*next)();
            } else if (run->finished == run->jobs.size()) {
                Q_EMIT run->done();
            }
        });
    };
    const qsizetype first = std::min<qsizetype>(maxInFlight, run->jobs.size());
    for (qsizetype i = 0; i < first; ++i)
        (*startNext)();
    if (run->finished < run->jobs.size())
        co_await qCoro(run.get(), &DownloadRun::done);
    co_return run->results;
}

#include "MediaDownloader.moc"
