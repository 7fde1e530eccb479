#pragma once

#include <QCoroTask>
#include <QJsonObject>
#include <QString>
#include <QUrl>

#include <optional>

#include "BundleInfo.h"
class QNetworkAccessManager;

// The newest release of the direct-download build, as the update manifest describes it.
struct AvailableUpdate {
    QString version;
    qint64 build = 0;
    QUrl url;
    std::optional<QUrl> notes;

    // Nothing when a required key is missing or of the wrong type, or when an address is not https:
    // the application offers both to be opened.
    [[nodiscard]] static std::optional<AvailableUpdate> fromJson(const QJsonObject &json);

    bool operator==(const AvailableUpdate &) const = default;
};

namespace UpdateCheck {

// "/latest.json" on the download host, set with the build.
[[nodiscard]] QUrl manifestURL();
static constexpr int timeoutMs = 15'000;

// The manifest's release when it is newer than the running one; nothing in the store build, on any
// failure and when up to date. `manifest` is for tests.
[[nodiscard]] QCoro::Task<std::optional<AvailableUpdate>> fetch(BundleInfo bundle, QNetworkAccessManager &network,
                                                               QUrl manifest = manifestURL());

// Version pieces first (a missing or unreadable piece is 0); only equal versions compare builds.
[[nodiscard]] bool isNewer(const AvailableUpdate &manifest, const QString &runningVersion, qint64 runningBuild);

} // namespace UpdateCheck
