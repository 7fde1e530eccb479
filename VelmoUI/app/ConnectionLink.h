#pragma once

#include "ASCClient.h"

#include <functional>
#include <memory>

class ProjectRecord;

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

    // After an import the user started, with the imported project.
    virtual void setOnImported(ProjectCallback callback) = 0;
    // Asked to open the project already linked to the app the user chose.
    virtual void setOnOpen(ProjectCallback callback) = 0;

    // --- code folder ---
    // A new client over the saved key; none while no key is saved.
    [[nodiscard]] virtual std::unique_ptr<ASCClient> client() const { return nullptr; }
};
