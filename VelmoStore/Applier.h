#pragma once

#include "ASCClient.h"
#include "ASCError.h"
#include "MediaVault.h"
#include "PendingChange.h"
#include "Writer.h"
#include "listing/ListingFieldKey.h"

#include <QCoroTask>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

class ProjectRecord;
class ProjectStore;
class QNetworkAccessManager;
class SecureStore;
class Sleeper;

// Sends a project's selected pending changes to App Store Connect in one run, in a fixed order
// of phases whatever the order of the changes, then reads the listing back as the new baseline.
// One applier per apply; a run never throws and never submits for review. Main thread only.
class Applier
{
public:
    // One row of a run: the pending change it stands for and how far it got.
    struct Step {
        class State
        {
        public:
            enum class Case { failed, skipped, pending, running, done };

            State() = default;
            [[nodiscard]] static State failed(const QString &message) { return {Case::failed, message}; }
            // Failed because App Store Connect could not be reached: nothing was refused.
            [[nodiscard]] static State unreached(const QString &message) { return {Case::failed, message, true}; }
            [[nodiscard]] static State skipped(const QString &reason) { return {Case::skipped, reason}; }
            [[nodiscard]] static State pending() { return {Case::pending, {}}; }
            [[nodiscard]] static State running() { return {Case::running, {}}; }
            [[nodiscard]] static State done() { return {Case::done, {}}; }

            [[nodiscard]] Case stateCase() const { return m_case; }
            // The message of `failed` or the reason of `skipped`; empty otherwise.
            [[nodiscard]] const QString &text() const { return m_text; }
            [[nodiscard]] bool isUnreached() const { return m_unreached; }

            bool operator==(const State &) const = default;

        private:
            State(Case stateCase, QString text, bool unreached = false)
                : m_case(stateCase), m_text(std::move(text)), m_unreached(unreached)
            {
            }

            Case m_case = Case::pending;
            QString m_text;
            bool m_unreached = false;
        };

        QString id;
        QString label;
        QString destination;
        State state = State::pending();

        bool operator==(const Step &) const = default;
    };

    struct Report {
        QList<Step> steps;
        QStringList mismatches;

        // No failure, no mismatch, and no step the run left unfinished.
        [[nodiscard]] bool succeeded() const;
        bool operator==(const Report &) const = default;
    };

    using Progress = std::function<void(const QList<Step> &)>;
    // Makes the App Store Connect client of one applier.
    using ClientFactory = std::function<std::unique_ptr<ASCClient>()>;

    // `secrets` gives staged App Review writes their demo password; `sleeper` paces the checks of
    // an upload's processing (the writer's own when none). Neither is owned.
    Applier(ProjectStore &store, const ClientFactory &makeClient, std::optional<MediaVault> vault, SecureStore &secrets,
            Sleeper *sleeper = nullptr);
    ~Applier();
    Applier(const Applier &) = delete;
    Applier &operator=(const Applier &) = delete;

    // A client over the shared network session for these credentials, signing its tokens with
    // `clock` (the system's clock when none).
    [[nodiscard]] static ClientFactory clientFactory(const ASCCredentials &credentials, QNetworkAccessManager *session,
                                                     const QUrl &base = ASCClient::apiBase(),
                                                     const Clock *clock = nullptr);

    [[nodiscard]] ASCClient &client() const { return *m_client; }

    // Publishes the step list before the first request and after every change of state.
    [[nodiscard]] QCoro::Task<Report> apply(QList<PendingChange> changes, ProjectRecord *project, Progress progress);

    [[nodiscard]] static Step makeStep(const PendingChange &change);
    // Sets the first step with that id (if any) and publishes the whole list in every case.
    static void setState(QList<Step> &steps, const QString &id, const Step::State &state, const Progress &progress);
    // The error's sentence, or `fallback` when it has none.
    [[nodiscard]] static QString failureText(const ASCError &error, const QString &fallback);
    // A failed state with that text, marked unreached when the error is a connection failure.
    [[nodiscard]] static Step::State failure(const ASCError &error, const QString &fallback);

    // The attribute App Store Connect names a field by ("supportURL" goes out as "supportUrl").
    [[nodiscard]] static QString attributeKey(ListingFieldKey key);
    // The non-empty texts a new version localization is created with.
    [[nodiscard]] static Writer::Attributes versionLocalizationAttributes(const QMap<QString, QString> &values);
    // A new app info localization: always a name (the locale's, else `fallbackName`), then the
    // non-empty subtitle and privacy policy address.
    [[nodiscard]] static Writer::Attributes infoLocalizationAttributes(const QMap<QString, QString> &values,
                                                                       const QString &fallbackName);

    // Sentences of steps the run cannot work.
    [[nodiscard]] static QString waitingForLocale(const QString &code);

private:
    struct Run;

    [[nodiscard]] QCoro::Task<> refreshAppInfo(Run &run, Writer &writer);
    [[nodiscard]] QCoro::Task<> addNewLocales(Run &run, Writer &writer);
    [[nodiscard]] QCoro::Task<> writeLocalizedFields(Run &run, Writer &writer);
    [[nodiscard]] QCoro::Task<> writeProjectFields(Run &run, Writer &writer);
    [[nodiscard]] QCoro::Task<> sendStagedWrites(Run &run, Writer &writer);
    [[nodiscard]] QCoro::Task<> sendScreenshots(Run &run, Writer &writer);
    [[nodiscard]] QCoro::Task<> reorderScreenshots(Run &run, Writer &writer);
    [[nodiscard]] QCoro::Task<QStringList> readBack(Run &run);

    ProjectStore &m_store;
    std::unique_ptr<ASCClient> m_client;
    std::optional<MediaVault> m_vault;
    SecureStore &m_secrets;
    Sleeper *m_sleeper;
};
