// Replaces an App Review screenshot of 8 MB, sent in 4 parts, on the loopback App Store Connect,
// and measures the work beside the transfer: the MD5 of the file, the four slices and the bodies.
// Then changes the availability of 20 of an app's 175 territories with every answer held back
// 20 ms: one read of the availability and its territories, then one PATCH per changed territory.

#include "ASCClient.h"
#include "BenchSupport.h"
#include "AssetFile.h"
#include "Clock.h"
#include "Crypto.h"
#include "FakeASCAppModel.h"
#include "FakeAppStoreConnect.h"
#include "RequestBody.h"
#include "Writer.h"

#include <QCoreApplication>
#include <QCoroTask>
#include <QElapsedTimer>
#include <QJsonDocument>
#include <QNetworkAccessManager>

#include <cstdio>

namespace {

constexpr qint64 imageSize = 8 * 1024 * 1024;
constexpr int parts = 4;
constexpr int delayMs = 20;
// Kept so the bodies are not optimised away.
volatile qsizetype bodyBytes = 0;

// The client's share of an upload without the network: hash the file once, cut the parts and
// write the reservation and commit bodies.
double besideTheTransferMs(const QByteArray &image)
{
    return Bench::medianMs([&image] {
        const AssetFile file(image);
        Crypto::MD5Stream md5;
        qint64 sliced = 0;
        for (int part = 0; part < parts; ++part) {
            const auto bytes = file.read(part * (imageSize / parts), imageSize / parts);
            md5.add(*bytes);
            sliced += bytes->size();
        }
        const QJsonObject reserve = RequestBody::document(
            QStringLiteral("inAppPurchaseAppStoreReviewScreenshots"), std::nullopt,
            QJsonObject{{QStringLiteral("fileName"), QStringLiteral("review-screenshot.png")}, {QStringLiteral("fileSize"), sliced}},
            QJsonObject{{QStringLiteral("inAppPurchaseV2"), RequestBody::toOne(QStringLiteral("inAppPurchases"), QStringLiteral("iap-1"))}});
        const QJsonObject commit = RequestBody::document(
            QStringLiteral("inAppPurchaseAppStoreReviewScreenshots"), QStringLiteral("shot"),
            QJsonObject{{QStringLiteral("uploaded"), true}, {QStringLiteral("sourceFileChecksum"), md5.finishHex()}});
        bodyBytes = QJsonDocument(reserve).toJson().size() + QJsonDocument(commit).toJson().size();
    });
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    QByteArray image(int(imageSize), Qt::Uninitialized);
    for (qsizetype i = 0; i < image.size(); ++i)
        image[i] = char((i * 131 + 7) % 251);
    const double besideMs = besideTheTransferMs(image);

    FakeAppStoreConnect peer;
    Bench::start(peer);
    peer.server().setBodyRecordLimit(64 * 1024);
    FakeASCAppModel model;
    model.install(peer);
    const QStringList territories = model.addTerritories();
    model.addApp(QStringLiteral("app-1"), QJsonObject{{QStringLiteral("name"), QStringLiteral("Squares")}});
    model.addInAppPurchase(QStringLiteral("app-1"), QStringLiteral("iap-1"), QJsonObject{{QStringLiteral("name"), QStringLiteral("Gems")}});
    model.setReviewScreenshot(FakeASCAppModel::Key{QStringLiteral("inAppPurchases"), QStringLiteral("iap-1")},
                              QStringLiteral("old"), QStringLiteral("old.png"), 1290, 2796);
    model.setUploadPlan({.partSize = imageSize / parts});
    QList<std::pair<QString, bool>> available;
    for (const QString &territory : territories)
        available.append({territory, true});
    model.setAvailability(QStringLiteral("app-1"), QStringLiteral("aa-1"), available);

    Bench::PeerWriter rig(peer);
    Writer &writer = rig.writer;

    QElapsedTimer wall;
    wall.start();
    const auto uploaded = QCoro::waitFor(writer.uploadReviewScreenshot(QStringLiteral("iap-1"), Writer::CommerceKind::inAppPurchase,
                                                                       image, QStringLiteral("review-screenshot.png"),
                                                                       QStringLiteral("old")));
    const qint64 uploadMs = wall.elapsed();
    if (!uploaded) {
        std::fprintf(stderr, "upload failed: %s\n", qPrintable(uploaded.error().error.errorDescription()));
        return 1;
    }
    const qsizetype uploadRequests = rig.client.requestLog().size();

    model.setAnswerDelay(delayMs);
    QList<Territory> listed;
    QSet<QString> wanted;
    for (int i = 0; i < territories.size(); ++i) {
        listed.append(Territory{territories.at(i), QString()});
        if (i % 9 != 0) // every ninth territory goes off sale: 20 of 175
            wanted.insert(territories.at(i));
    }
    const qsizetype changes = territories.size() - wanted.size();
    wall.restart();
    const auto changed = QCoro::waitFor(writer.setAppAvailability(QStringLiteral("app-1"), listed, wanted, false));
    const qint64 availabilityMs = wall.elapsed();
    if (!changed) {
        std::fprintf(stderr, "availability change failed: %s\n", qPrintable(changed.error().errorDescription()));
        return 1;
    }
    const qsizetype availabilityRequests = rig.client.requestLog().size() - uploadRequests;

    std::printf("review screenshot of %lld MB in %d parts: beside the transfer %.2f ms (median of 7, limit 40 ms); "
                "end to end %lld ms on loopback, %lld requests\n",
                static_cast<long long>(imageSize / (1024 * 1024)), parts, besideMs, static_cast<long long>(uploadMs),
                static_cast<long long>(uploadRequests));
    std::printf("availability change of %lld of %lld territories: %lld requests, wall %lld ms at %d ms per answer\n",
                static_cast<long long>(changes), static_cast<long long>(territories.size()),
                static_cast<long long>(availabilityRequests), static_cast<long long>(availabilityMs), delayMs);
    if (besideMs > 40.0) {
        std::fprintf(stderr, "the work beside the transfer took more than 40 ms\n");
        return 1;
    }
    return 0;
}
