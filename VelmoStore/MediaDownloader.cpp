#include "MediaDownloader.h"

#include "AppPaths.h"
#include "BackgroundPool.h"
#include "NetworkAccess.h"

#include <QCoroFuture>
#include <QCoroNetworkReply>
#include <QCoroSignal>
#include <QLoggingCategory>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QObject>
#include <QPromise>
#include <QSet>
#include <QThreadPool>

#include <algorithm>
#include <memory>

Q_LOGGING_CATEGORY(lcDownloads, "velmo.store.downloads")

namespace {

QString answeredPrefix()
{
    return QStringLiteral("the image host answered ");
}

QString timedOutSentence()
{
    return QStringLiteral("the image host didn't answer in time");
}

} // namespace

// What a run knows of the image host: its own connections, and how many fetches in a row it left
// unanswered. After a few such in a row the run stops waiting on it: what is under way is cut off
// and nothing more is sent.
struct MediaDownloader::Host {
    // The run's own connections, gone with it.
    NetworkAccess network;
    QSet<QNetworkReply *> inFlight;
    int timeoutsInARow = 0;
    bool givenUp = false;

    void answered() { timeoutsInARow = 0; }
    void timedOut(const std::shared_ptr<Host> &self)
    {
        if (givenUp || ++timeoutsInARow < timeoutsBeforeGivingUp)
            return;
        givenUp = true;
        // Queued: an abort finishes its fetch at once, and that fetch's run may go on from there.
        QMetaObject::invokeMethod(&network, [weak = std::weak_ptr<Host>(self)] {
            const std::shared_ptr<Host> host = weak.lock();
            if (!host)
                return;
            const QList<QNetworkReply *> replies(host->inFlight.cbegin(), host->inFlight.cend());
            for (QNetworkReply *reply : replies) {
                // A fetch that ended meanwhile took its reply out of the set and deleted it.
                if (host->inFlight.contains(reply))
                    reply->abort();
            }
        }, Qt::QueuedConnection);
    }
};

namespace {

// The shared state of one run: finished jobs call back into it and the last one signals the end.
class DownloadRun : public QObject
{
    Q_OBJECT
public:
    std::shared_ptr<MediaDownloader::Host> host;
    QList<MediaDownloadJob> jobs;
    QList<MediaDownloadResult> results;
    MediaDownloader::Progress progress;
    qsizetype started = 0;
    int finished = 0;

    void record(MediaDownloadResult result)
    {
        ++finished;
        results.append(std::move(result));
        if (progress)
            progress(finished, int(jobs.size()));
    }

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
    Background::start([work = std::move(work), promise] {
        promise->addResult(work());
        promise->finish();
    });
    return result;
}

} // namespace

QCoro::Task<Expected<QByteArray, QString>> MediaDownloader::fetch(QUrl url, std::shared_ptr<Host> host)
{
    using Result = Expected<QByteArray, QString>;
    if (host->givenUp)
        co_return Result(timedOutSentence());
    QNetworkRequest request(url);
    // A redirect could carry the request elsewhere; the image host answers directly.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    request.setTransferTimeout(m_timeoutMs);
    std::unique_ptr<QNetworkReply> reply(host->network.get(request));
    host->inFlight.insert(reply.get());
    co_await qCoro(reply.get()).waitForFinished();
    host->inFlight.remove(reply.get());
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    // Qt reports a transfer timeout (and the run's own cut-off) as an operation it cancelled.
    const QNetworkReply::NetworkError error = reply->error();
    if (error == QNetworkReply::OperationCanceledError || error == QNetworkReply::TimeoutError) {
        host->timedOut(host);
        co_return Result(timedOutSentence());
    }
    if (!status.isValid())
        co_return Result(QStringLiteral("the image host can't be reached"));
    host->answered();
    if (status.toInt() != 200)
        co_return Result(answeredPrefix() + QString::number(status.toInt()));
    co_return Result(reply->readAll());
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

QCoro::Task<MediaDownloadResult> MediaDownloader::download(MediaDownloadJob job, std::shared_ptr<Host> host)
{
    MediaDownloadResult result{job.recordID, std::nullopt, std::nullopt, std::nullopt};
    const QString name = uuidText(job.recordID);
    if (job.thumbnailURL) {
        auto fetchingThumbnail = fetch(*job.thumbnailURL, host);
        const Expected<QByteArray, QString> body = co_await fetchingThumbnail;
        if (body) {
            QString thumbnailName = name + QStringLiteral("-thumb");
            if (const auto stored = co_await storeAside(body.value(), job.projectID, std::move(thumbnailName)))
                result.thumbnailPath = stored->path;
        } else if (!body.error().startsWith(answeredPrefix())) {
            // The full-size image is on the same host: one that can't be reached is not waited for twice.
            result.failure = body.error();
            co_return result;
        }
    }
    auto fetching = fetch(job.url, host);
    const Expected<QByteArray, QString> body = co_await fetching;
    if (!body) {
        result.failure = body.error();
        co_return result;
    }
    if (const auto stored = co_await storeAside(body.value(), job.projectID, name)) {
        result.originalPath = stored->path;
        result.sha256 = stored->sha256;
    } else {
        result.failure = QStringLiteral("saving on this computer failed");
    }
    co_return result;
}

QCoro::Task<QList<MediaDownloadResult>> MediaDownloader::run(QList<MediaDownloadJob> jobs, Progress progress)
{
    if (jobs.isEmpty())
        co_return {};
    auto run = std::make_shared<DownloadRun>();
    run->host = std::make_shared<Host>();
    run->jobs = std::move(jobs);
    run->progress = std::move(progress);

    // Starts the next job; each one that finishes starts another until none is left.
    auto startNext = std::make_shared<std::function<void()>>();
    *startNext = [this, run, weakNext = std::weak_ptr<std::function<void()>>(startNext)] {
        const MediaDownloadJob job = run->jobs.at(run->started++);
        download(job, run->host).then([run, weakNext](MediaDownloadResult result) {
            run->record(std::move(result));
            // Once the host is given up on, what was not started fails at once, for the next refresh.
            while (run->host->givenUp && run->started < run->jobs.size()) {
                const MediaDownloadJob &skipped = run->jobs.at(run->started++);
                run->record({skipped.recordID, std::nullopt, std::nullopt, std::nullopt, timedOutSentence()});
            }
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
    // no path is handed out and the screenshots are fetched again next time. A run that stored
    // nothing has nothing to sync.
    const bool storedAny = std::any_of(run->results.cbegin(), run->results.cend(), [](const MediaDownloadResult &r) {
        return r.thumbnailPath || r.originalPath;
    });
    if (!storedAny)
        co_return run->results;
    const QFuture<std::optional<QString>> syncing = onWorkerThread<std::optional<QString>>([vault = m_vault] {
        const Expected<void, VaultError> synced = vault.syncAll();
        return synced ? std::nullopt : std::optional(synced.error().detail);
    });
    const std::optional<QString> unsynced = co_await syncing;
    if (unsynced) {
        qCWarning(lcDownloads).noquote() << "[Downloads] The media files could not be synced:" << *unsynced;
        for (MediaDownloadResult &result : run->results)
            result = {result.recordID, std::nullopt, std::nullopt, std::nullopt,
                      QStringLiteral("saving on this computer failed")};
    }
    co_return run->results;
}

std::optional<QString> MediaDownloader::failureSentence(const QList<MediaDownloadResult> &results)
{
    // Each reason with how many failures had it, in the order they first came.
    QList<std::pair<QString, qsizetype>> reasons;
    qsizetype failed = 0;
    for (const MediaDownloadResult &result : results) {
        if (result.originalPath)
            continue;
        ++failed;
        const QString reason = result.failure.value_or(QStringLiteral("the image host can't be reached"));
        auto found = std::find_if(reasons.begin(), reasons.end(), [&](const auto &entry) { return entry.first == reason; });
        if (found == reasons.end())
            reasons.append({reason, 1});
        else
            ++found->second;
    }
    if (failed == 0)
        return std::nullopt;
    std::stable_sort(reasons.begin(), reasons.end(), [](const auto &a, const auto &b) { return a.second > b.second; });
    const qsizetype total = results.size();
    QString head;
    if (total == 1)
        head = QStringLiteral("The screenshot couldn't be downloaded");
    else if (failed == total)
        head = QStringLiteral("None of the %1 screenshots could be downloaded").arg(total);
    else
        head = QStringLiteral("%1 of %2 screenshots couldn't be downloaded").arg(failed).arg(total);
    QString why;
    if (reasons.size() == 1) {
        why = reasons.first().first;
    } else {
        // The two commonest reasons with their counts; any others are only counted.
        const auto part = [](const std::pair<QString, qsizetype> &entry) {
            return QStringLiteral("%1 because %2").arg(entry.second).arg(entry.first);
        };
        const qsizetype others = failed - reasons.at(0).second - reasons.at(1).second;
        why = part(reasons.at(0)) + (others > 0 ? QStringLiteral(", ") : QStringLiteral(" and ")) + part(reasons.at(1));
        if (others > 0)
            why += QStringLiteral(" and %1 for other reasons").arg(others);
    }
    return head + QStringLiteral(": ") + why
        + (failed == 1 ? QStringLiteral(". It's fetched again at the next refresh.")
                       : QStringLiteral(". They're fetched again at the next refresh."));
}

#include "MediaDownloader.moc"
