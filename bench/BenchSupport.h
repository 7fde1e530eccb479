#pragma once

// What the benchmarks share: the shared test data, the loopback peers, the peer's team key and a
// median timer.

#include "ASCClient.h"
#include "ASCCredentials.h"
#include "Clock.h"
#include "FakeAppStoreConnect.h"
#include "TestData.h"
#include "Writer.h"

#include <QElapsedTimer>
#include <QList>
#include <QNetworkAccessManager>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <type_traits>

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

// The shared test data found, or the benchmark ends saying where it looked.
inline void requireTestData()
{
    if (TestData::root().isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(TestData::missingSentence()));
        std::exit(1);
    }
}

// A loopback peer listening, or the benchmark ends. The App Store Connect peer reads its API
// description from the test data, so that comes first.
template<typename Peer>
inline void start(Peer &peer)
{
    if constexpr (std::is_same_v<Peer, FakeAppStoreConnect>)
        requireTestData();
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
