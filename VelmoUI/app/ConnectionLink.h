#pragma once

#include "ASCClient.h"
#include "Applier.h"
#include "ASCError.h"
#include "DownloadProgress.h"

#include <QCoroTask>

#include <functional>
#include <memory>
#include <optional>

class ProjectRecord;

// The sentence shown for an App Store Connect failure; the fallback when the error has none.
[[nodiscard]] inline QString failureSentence(const ASCError &error, const QString &fallback)
{
    const QString sentence = error.errorDescription();
    return sentence.isEmpty() ? fallback : sentence;
}

// What the application model asks of the App Store Connect connection.
class ConnectionLink
{
public:
    using ProjectCallback = std::function<void(ProjectRecord *)>;

    virtual ~ConnectionLink() = default;

    // A key is saved and passed its checks.
    [[nodiscard]] virtual bool isConnected() const = 0;
    [[nodiscard]] virtual bool isImporting(const ProjectRecord *project) const = 0;
    // Reads the project's app again, quietly; runs on its own.
    virtual void reimport(ProjectRecord *project) = 0;
    // Why the last read of the project's app failed (a rejected key, say); empty when it did not,
    // or when a later read or key check succeeded.
    [[nodiscard]] virtual QString refreshFailure(const ProjectRecord * /*project*/) const { return {}; }
    // How far the project's screenshot downloads are while they run; none otherwise.
    [[nodiscard]] virtual std::optional<DownloadProgress> downloadProgress(const ProjectRecord * /*project*/) const
    {
        return std::nullopt;
    }
    // What the project's last screenshot downloads could not fetch, and why; empty when nothing.
    [[nodiscard]] virtual QString downloadFailure(const ProjectRecord * /*project*/) const { return {}; }
    // The same read, finished when it is.
    [[nodiscard]] virtual QCoro::Task<> reimportAndWait(ProjectRecord *project)
    {
        reimport(project);
        co_return;
    }
    // A new client for the saved key; none while disconnected.
    [[nodiscard]] virtual std::unique_ptr<ASCClient> client() const { return nullptr; }
    // A new applier for one apply; none while disconnected.
    [[nodiscard]] virtual std::unique_ptr<Applier> makeApplier() const { return nullptr; }

    // After an import the user started, with the imported project.
    virtual void setOnImported(ProjectCallback callback) = 0;
    // Asked to open the project already linked to the app the user chose.
    virtual void setOnOpen(ProjectCallback callback) = 0;
};
