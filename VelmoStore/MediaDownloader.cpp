#include "MediaDownloader.h"

#include "AppPaths.h"

#include <QCoroFuture>
#include <QCoroNetworkReply>
#include <QCoroSignal>
#include <QLoggingCategory>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QObject>
#include <QPromise>
#include <QThreadPool>

#include <memory>

Q_LOGGING_CATEGORY(lcDownloads, "velmo.store.downloads")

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

// The result of `work`, run on a pooled thread off the event loop, through a future: a thread
// made for each of a run's hundreds of files costs more than writing the file.
template<typename T, typename Work>
QFuture<T> onWorkerThread(Work work)
{
    auto promise = std::make_shared<QPromise<T>>();
    QFuture<T> result = promise->future();
    promise->start();
    QThreadPool::globalInstance()->start([work = std::move(work), promise] {
        promise->addResult(work());
        promise->finish();
    });
    return result;
}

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
    // Sealing and writing stay off the event loop; the vault is safe on any thread. Each file is
    // left to the system's write-back: the run syncs once at its end.
    const QFuture<std::optional<MediaVault::Stored>> storing =
        onWorkerThread<std::optional<MediaVault::Stored>>([vault = m_vault, content, projectID, name] {
            std::optional<MediaVault::Stored> stored;
            if (const auto result = vault.store(content, projectID, name, MediaVault::Durability::refetchable))
                stored = result.value();
            return stored;
        });
    const std::optional<MediaVault::Stored> stored = co_await storing;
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

    // The files are on the disk before anyone records their paths; when that cannot be made sure,
    // no path is handed out and the screenshots are fetched again next time.
    const QFuture<std::optional<QString>> syncing = onWorkerThread<std::optional<QString>>([vault = m_vault] {
        const Expected<void, VaultError> synced = vault.syncAll();
        return synced ? std::nullopt : std::optional(synced.error().detail);
    });
    const std::optional<QString> unsynced = co_await syncing;
    if (unsynced) {
        qCWarning(lcDownloads).noquote() << "[Downloads] The media files could not be synced:" << *unsynced;
        for (MediaDownloadResult &result : run->results)
            result = {result.recordID, std::nullopt, std::nullopt, std::nullopt};
    }
    co_return run->results;
}

#include "MediaDownloader.moc"
