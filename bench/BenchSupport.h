#pragma once

// What the benchmarks share: the loopback peer's team key and a median timer.

#include "ASCClient.h"
#include "ASCCredentials.h"
#include "Clock.h"
#include "FakeAppStoreConnect.h"
#include "Writer.h"

#include <QElapsedTimer>
#include <QList>
#include <QNetworkAccessManager>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>

namespace Bench {

// The key the peer accepts; a benchmark without it has nothing to measure, so it ends here.
inline ASCCredentials peerCredentials(const FakeAppStoreConnect &peer)
{
    auto credentials =
        ASCCredentials::validated(peer.issuerID(), peer.keyID(), QString::fromLatin1(peer.privateKeyPem()));
    if (!credentials) {
        std::fprintf(stderr, "the peer's key does not validate\n");
        std::exit(1);
    }
    return credentials.value();
}

// The peer listening, or the benchmark ends.
inline void start(FakeAppStoreConnect &peer)
{
    if (!peer.start()) {
        std::fprintf(stderr, "the loopback peer did not start\n");
        std::exit(1);
    }
}

// A writer over a client of the peer's key; its sleeper returns at once.
struct PeerWriter {
    explicit PeerWriter(const FakeAppStoreConnect &peer)
        : client(peerCredentials(peer), &network, peer.baseURL()), writer(client, &sleeper)
    {
    }
    QNetworkAccessManager network;
    ASCClient client;
    RecordingSleeper sleeper;
    Writer writer;
};

// Milliseconds of the middle run of `runs`.
inline double medianMs(const std::function<void()> &work, int runs = 7)
{
    QList<double> times;
    for (int run = 0; run < runs; ++run) {
        QElapsedTimer timer;
        timer.start();
        work();
        times.append(double(timer.nsecsElapsed()) / 1e6);
    }
    std::sort(times.begin(), times.end());
    return times.at(times.size() / 2);
}

} // namespace Bench
