#pragma once

#include "ImportMapping.h"
#include "Expected.h"
#include "MediaVault.h"

#include <QCoroTask>
#include <QList>

#include <functional>
#include <memory>

class QNetworkAccessManager;

// Fetches screenshots and their 400-pixel thumbnails from the image host into the vault, at most
// six jobs at a time. Plain GETs: no App Store Connect token or other headers go to the host.
// Each run has a network access of its own: no connection an earlier run left (to a host that was
// down, say) is waited on, and no other traffic queues before its requests.
class MediaDownloader
{
public:
    // The connections Qt opens to one host at most: no request of a run waits for another one.
    static constexpr int maxInFlight = 6;
    // A fetch that receives nothing for this long is given up: a host that never answers ends too.
    // As no request queues behind another, all of that time is the host's (connecting, answering).
    static constexpr int defaultTimeoutMs = 30'000;
    // Fetches that time out one after another with no success between them before the run stops
    // waiting on the host: the rest fail at once, to be fetched at the next refresh.
    static constexpr int timeoutsBeforeGivingUp = 3;
    using Progress = std::function<void(int finished, int total)>;

    explicit MediaDownloader(MediaVault vault, int timeoutMs = defaultTimeoutMs)
        : m_vault(std::move(vault)), m_timeoutMs(timeoutMs)
    {
    }

    // The sentence for a run whose results are these; none when every full-size image arrived.
    // It names the reason most failures had, and the next one too when there were two or more.
    [[nodiscard]] static std::optional<QString> failureSentence(const QList<MediaDownloadResult> &results);

    // One result per job, in the order the jobs finished; a failure only leaves a path absent.
    [[nodiscard]] QCoro::Task<QList<MediaDownloadResult>> run(QList<MediaDownloadJob> jobs, Progress progress);

    // What one run knows of the image host (defined with the run).
    struct Host;

private:
    [[nodiscard]] QCoro::Task<MediaDownloadResult> download(MediaDownloadJob job, std::shared_ptr<Host> host);
    // The body of a 200 answer, else why there is none. A run that gave up on the host sends nothing.
    [[nodiscard]] QCoro::Task<Expected<QByteArray, QString>> fetch(QUrl url, std::shared_ptr<Host> host);
    // The vault's store on a thread of its own; none when it failed.
    [[nodiscard]] QCoro::Task<std::optional<MediaVault::Stored>> storeAside(QByteArray content, QUuid projectID,
                                                                           QString name);

    MediaVault m_vault;
    int m_timeoutMs;
};
