#pragma once

#include "ASCClient.h"
#include "ASCCredentials.h"
#include "Applier.h"
#include "ConnectionLink.h"
#include "Expected.h"
#include "ImportedListing.h"
#include "Importer.h"
#include "MediaDownloader.h"
#include "MediaVault.h"

#include <QCoroTask>
#include <QDateTime>
#include <QHash>
#include <QObject>
#include <QQmlEngine>
#include <QSet>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>

class Clock;
class ProjectRecord;
class ProjectStore;
class QNetworkAccessManager;
class SecureStore;
class Sleeper;

// A row of the connection checks as views read it.
struct ConnectionCheckRow {
    Q_GADGET
    QML_VALUE_TYPE(connectionCheckRow)
    Q_PROPERTY(int id MEMBER id CONSTANT)
    Q_PROPERTY(QString label MEMBER label CONSTANT)
    Q_PROPERTY(QString meta MEMBER meta CONSTANT)
    // "waiting", "running", "done" or "failed".
    Q_PROPERTY(QString state MEMBER state CONSTANT)

public:
    int id = 0;
    QString label;
    QString meta;
    QString state;

    friend bool operator==(const ConnectionCheckRow &, const ConnectionCheckRow &) = default;
};

// An app of the connected key as views read it.
struct ConnectionAppRow {
    Q_GADGET
    QML_VALUE_TYPE(connectionAppRow)
    Q_PROPERTY(QString id MEMBER id CONSTANT)
    Q_PROPERTY(QString name MEMBER name CONSTANT)
    Q_PROPERTY(QString bundleID MEMBER bundleID CONSTANT)
    Q_PROPERTY(QString sku MEMBER sku CONSTANT)
    Q_PROPERTY(QString primaryLocale MEMBER primaryLocale CONSTANT)

public:
    QString id;
    QString name;
    QString bundleID;
    QString sku;
    QString primaryLocale;

    friend bool operator==(const ConnectionAppRow &, const ConnectionAppRow &) = default;
};

// Where the import stands, as views read it. Only the fields of its kind carry a value.
struct ImportStateView {
    Q_GADGET
    QML_VALUE_TYPE(importStateView)
    // "idle", "running", "downloading", "finished" or "failed".
    Q_PROPERTY(QString kind MEMBER kind CONSTANT)
    // While running: the importer's stage.
    Q_PROPERTY(QString stage MEMBER stage CONSTANT)
    // While downloading: screenshots done of total.
    Q_PROPERTY(int done MEMBER done CONSTANT)
    Q_PROPERTY(int total MEMBER total CONSTANT)
    // Once finished: the requests the import made.
    Q_PROPERTY(int requests MEMBER requests CONSTANT)
    // Once failed: why; once finished: what failed among the screenshot downloads, if anything.
    Q_PROPERTY(QString message MEMBER message CONSTANT)

public:
    QString kind;
    QString stage;
    int done = 0;
    int total = 0;
    int requests = 0;
    QString message;

    friend bool operator==(const ImportStateView &, const ImportStateView &) = default;
};

// The App Store Connect connection: the team key being entered, its four checks, the saved key,
// the key's apps and the read-only import of one of them. Main thread only. The private key text
// lives here only between loading the file and a successful check run; afterwards only the
// keychain (and the credentials in memory) hold it.
class ConnectionModel : public QObject, public ConnectionLink
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The connection is built at start-up.")

    Q_PROPERTY(Step step READ step WRITE setStep NOTIFY stepChanged)
    Q_PROPERTY(QString issuerID READ issuerID WRITE setIssuerID NOTIFY issuerIDChanged)
    Q_PROPERTY(QString keyID READ keyID WRITE setKeyID NOTIFY keyIDChanged)
    // Empty while no key file is loaded.
    Q_PROPERTY(QString keyFileName READ keyFileNameOrEmpty NOTIFY keyFileNameChanged)
    // A key text is loaded; the text itself is never handed to views.
    Q_PROPERTY(bool hasKeyText READ hasKeyText NOTIFY pemChanged)
    Q_PROPERTY(QString error READ errorOrEmpty NOTIFY errorChanged)
    Q_PROPERTY(QString keyNotice READ keyNoticeOrEmpty NOTIFY keyNoticeChanged)
    Q_PROPERTY(QList<ConnectionCheckRow> checks READ checkRows NOTIFY checksChanged)
    Q_PROPERTY(QList<ConnectionAppRow> apps READ appRows NOTIFY appsChanged)
    Q_PROPERTY(ImportStateView importState READ importStateView NOTIFY importStateChanged)
    Q_PROPERTY(bool isConnected READ isConnected NOTIFY isConnectedChanged)
    Q_PROPERTY(QString connectedKeyID READ connectedKeyIDOrEmpty NOTIFY connectedKeyIDChanged)
    Q_PROPERTY(QString importingAppID READ importingAppIDOrEmpty NOTIFY importingAppIDChanged)
    Q_PROPERTY(bool canTest READ canTest NOTIFY canTestChanged)
    Q_PROPERTY(bool isChecking READ isChecking NOTIFY isCheckingChanged)
    Q_PROPERTY(bool watchingDownloads READ watchingDownloads NOTIFY watchingDownloadsChanged)
    // Another key is being entered to replace the one in use.
    Q_PROPERTY(bool changingKey READ changingKey NOTIFY changingKeyChanged)

public:
    enum class Step { createKey = 0, copyIDs = 1, selectKey = 2, test = 3 };
    Q_ENUM(Step)

    struct Check {
        enum class State { waiting, running, done, failed };
        int id = 0;
        QString label;
        QString meta;
        State state = State::waiting;
        bool operator==(const Check &) const = default;
    };

    struct ImportState {
        enum class Kind { idle, running, downloading, finished, failed };
        Kind kind = Kind::idle;
        Importer::Stage stage = Importer::Stage::app; // running
        int done = 0;                                 // downloading
        int total = 0;                                // downloading
        int requests = 0;                             // finished
        QString message;                              // failed; finished: the downloads' failure
        bool operator==(const ImportState &) const = default;

        [[nodiscard]] static ImportState running(Importer::Stage stage) { return {Kind::running, stage, 0, 0, 0, {}}; }
        [[nodiscard]] static ImportState downloading(int done, int total)
        {
            return {Kind::downloading, Importer::Stage::app, done, total, 0, {}};
        }
        // `note`: what failed among the screenshot downloads, when something did.
        [[nodiscard]] static ImportState finished(int requests, QString note = {})
        {
            return {Kind::finished, Importer::Stage::app, 0, 0, requests, std::move(note)};
        }
        [[nodiscard]] static ImportState failed(QString message)
        {
            return {Kind::failed, Importer::Stage::app, 0, 0, 0, std::move(message)};
        }
    };

    using VaultOpener = std::function<Expected<MediaVault, VaultError>()>;

    // What the model is handed; none of it is owned. `store`, `keychain`, `network`, `clock` and
    // `sleeper` are required.
    struct Services {
        ProjectStore *store = nullptr;
        SecureStore *keychain = nullptr;
        QNetworkAccessManager *network = nullptr;
        QUrl apiBase = ASCClient::apiBase();
        VaultOpener openVault;          // none: imports download no screenshots
        QString downloadsFolder;        // empty: the user's download folder
        const Clock *clock = nullptr;
        Sleeper *sleeper = nullptr;
        // How long a screenshot fetch may receive nothing before it is given up.
        int downloadTimeoutMs = MediaDownloader::defaultTimeoutMs;
    };

    // Reads the saved key when `loadSavedKey` is set.
    ConnectionModel(Services services, bool loadSavedKey, QObject *parent = nullptr);
    ~ConnectionModel() override;

    // The four rows, all waiting, as at the start of every run.
    [[nodiscard]] static QList<Check> initialChecks(const QUrl &apiBase);
    static constexpr int downloadsWindowSeconds = 900;
    static constexpr double downloadsPollSeconds = 2.0;

    // --- key entry ----------------------------------------------------------------------------
    [[nodiscard]] Step step() const { return m_step; }
    void setStep(Step step);
    [[nodiscard]] QString issuerID() const { return m_issuerID; }
    void setIssuerID(const QString &text);
    [[nodiscard]] QString keyID() const { return m_keyID; }
    void setKeyID(const QString &text);
    [[nodiscard]] const std::optional<QString> &keyFileName() const { return m_keyFileName; }
    [[nodiscard]] QString keyFileNameOrEmpty() const { return m_keyFileName.value_or(QString()); }
    [[nodiscard]] bool hasKeyText() const { return m_pem.has_value(); }
    [[nodiscard]] const std::optional<QString> &error() const { return m_error; }
    [[nodiscard]] QString errorOrEmpty() const { return m_error.value_or(QString()); }
    [[nodiscard]] const std::optional<QString> &keyNotice() const { return m_keyNotice; }
    [[nodiscard]] QString keyNoticeOrEmpty() const { return m_keyNotice.value_or(QString()); }
    [[nodiscard]] bool canTest() const;

    // Reads a chosen or dropped key file; the outcome shows in the key fields and `error`. An
    // "AuthKey_<ID>.p8" name sets the key ID unless one was typed by hand for this file.
    Q_INVOKABLE void loadKeyFile(const QUrl &url);
    // Loads the file and moves the walkthrough on; `notice` shows when it loaded.
    Q_INVOKABLE void acceptKeyFile(const QUrl &url, const QString &notice = {});
    [[nodiscard]] static std::optional<QString> keyIDFromFileName(const QString &name);

    // Another key is to replace the one in use (a rotated or revoked key): the walkthrough starts
    // over without the file, text and key ID of the old key or of one refused since, without
    // checks, apps, error and import line, and the download folder is watched for the new file
    // although a key is connected. The team's Issuer ID is kept. The key in use stays until the
    // new one passes its checks.
    Q_INVOKABLE void beginKeyChange();
    [[nodiscard]] bool changingKey() const { return m_changingKey; }

    // Polls the download folder for a new key file while none is loaded, and no key is connected
    // unless it is being changed.
    Q_INVOKABLE void watchDownloadsForKey();
    Q_INVOKABLE void stopWatchingDownloads();
    [[nodiscard]] bool watchingDownloads() const { return m_watch != nullptr; }
    [[nodiscard]] QString downloadsFolder() const;
    // One scan: the newest "AuthKey_….p8" regular file dated after `since` and not in `seen`.
    // Safe on any thread.
    [[nodiscard]] static std::optional<QString> newestKeyFile(const QString &folder, const QDateTime &since,
                                                              const QSet<QString> &seen);

    // Forgets the saved key. When the keychain refuses, the key stays connected and `error` says so.
    Q_INVOKABLE void disconnect();

    // --- checks and the connection ------------------------------------------------------------
    [[nodiscard]] const QList<Check> &checks() const { return m_checks; }
    [[nodiscard]] QList<ConnectionCheckRow> checkRows() const;
    [[nodiscard]] bool isChecking() const { return m_checking; }
    // The four checks; a run started while one is under way is refused.
    QCoro::Task<> runConnectionChecks();
    // The key saved in the keychain, unless one was connected before it answered.
    QCoro::Task<> readSavedKey();
    QCoro::Task<> disconnectAwaited();
    Q_INVOKABLE void startConnectionChecks() { runConnectionChecks(); }
    [[nodiscard]] bool isConnected() const override { return m_credentials.has_value(); }
    [[nodiscard]] const std::optional<QString> &connectedKeyID() const { return m_connectedKeyID; }
    [[nodiscard]] QString connectedKeyIDOrEmpty() const { return m_connectedKeyID.value_or(QString()); }
    [[nodiscard]] const std::optional<ASCCredentials> &credentials() const { return m_credentials; }
    // The error line when it is about the key in use (it could not be removed, is kept for this
    // session only, or listing its apps failed); empty when it is about a key being tested.
    [[nodiscard]] QString keyInUseError() const;
    // A new client with its own signer and request log on every call; none while disconnected.
    [[nodiscard]] std::unique_ptr<ASCClient> client() const override;
    // A new applier for one apply over the saved credentials, with the media vault when it opens;
    // none while disconnected.
    [[nodiscard]] std::unique_ptr<Applier> makeApplier() const override;

    // --- apps and the import ------------------------------------------------------------------
    [[nodiscard]] const QList<ImportedListing::App> &apps() const { return m_apps; }
    [[nodiscard]] QList<ConnectionAppRow> appRows() const;
    [[nodiscard]] const ImportState &importState() const { return m_importState; }
    [[nodiscard]] ImportStateView importStateView() const;
    [[nodiscard]] const std::optional<QString> &importingAppID() const { return m_importingAppID; }
    [[nodiscard]] QString importingAppIDOrEmpty() const { return m_importingAppID.value_or(QString()); }

    QCoro::Task<> loadApps();
    Q_INVOKABLE void reloadApps() { loadApps(); }
    // The first listed app with this bundle identifier, any letter case; reloads the list first.
    QCoro::Task<std::optional<ImportedListing::App>> findApp(QString bundleID);
    // Links a local project to an app, keeping its texts.
    QCoro::Task<Expected<void, QString>> linkApp(ProjectRecord *project, ImportedListing::App app);
    // The oldest project linked to the app.
    [[nodiscard]] ProjectRecord *existingProject(const ImportedListing::App &app) const;
    void openExistingProject(const ImportedListing::App &app);
    // Reads the app into its project; `quiet` leaves out the onImported callback. An import
    // started while another runs is refused. It ends with the reads: the screenshot downloads
    // then go on by themselves, with their own progress in `importState`.
    QCoro::Task<> importApp(ImportedListing::App app, bool quiet);
    Q_INVOKABLE void startImport(const QString &appID);
    // Fetches the project's missing screenshots; one run per project at a time.
    QCoro::Task<> downloadScreenshots(ProjectRecord *project);
    [[nodiscard]] bool isDownloading(const ProjectRecord *project) const;

    // ConnectionLink
    [[nodiscard]] bool isImporting(const ProjectRecord *project) const override;
    void reimport(ProjectRecord *project) override;
    [[nodiscard]] QString refreshFailure(const ProjectRecord *project) const override;
    [[nodiscard]] QString downloadFailure(const ProjectRecord *project) const override;
    [[nodiscard]] std::optional<DownloadProgress> downloadProgress(const ProjectRecord *project) const override;
    [[nodiscard]] QCoro::Task<> reimportAndWait(ProjectRecord *project) override;
    void setOnImported(ProjectCallback callback) override { m_onImported = std::move(callback); }
    void setOnOpen(ProjectCallback callback) override { m_onOpen = std::move(callback); }

Q_SIGNALS:
    void stepChanged();
    void issuerIDChanged();
    void keyIDChanged();
    void keyFileNameChanged();
    void pemChanged();
    void errorChanged();
    void keyNoticeChanged();
    void checksChanged();
    void appsChanged();
    void importStateChanged();
    void isConnectedChanged();
    void connectedKeyIDChanged();
    void importingAppIDChanged();
    void canTestChanged();
    void isCheckingChanged();
    void watchingDownloadsChanged();
    void changingKeyChanged();
    // A project's screenshot downloads started, moved on or ended.
    void downloadsChanged();

private:
    struct Watch;

    // Where the key ID came from: typed by hand, or a key file's name.
    enum class KeyIDOrigin { none, typed, fileName };

    // Sets the key ID without taking it for typed.
    void applyKeyID(const QString &text);
    void setPem(std::optional<QString> pem);
    void setKeyFileName(std::optional<QString> name);
    void setError(std::optional<QString> error);
    void setKeyNotice(std::optional<QString> notice);
    void setChecks(QList<Check> checks);
    void setCheck(int row, Check::State state, std::optional<QString> meta = std::nullopt);
    void failCheck(int row, const QString &sentence);
    void setApps(QList<ImportedListing::App> apps);
    void setImportState(ImportState state);
    void setImportingAppID(std::optional<QString> id);
    void setCredentials(std::optional<ASCCredentials> credentials);
    void setChecking(bool checking);
    void setChangingKey(bool changing);
    void updateCanTest();
    void clearEarlierReadFailures();
    [[nodiscard]] std::unique_ptr<ASCClient> makeClient(const ASCCredentials &credentials) const;
    QCoro::Task<> runDownloadsWatch(std::shared_ptr<Watch> watch);
    void endWatch(const std::shared_ptr<Watch> &watch);
    // A key file is still wanted: none is loaded, and none is connected or the connected one is
    // being changed.
    [[nodiscard]] bool wantsKeyFile() const { return !m_pem && (!isConnected() || m_changingKey); }

    Services m_services;
    Step m_step = Step::createKey;
    QString m_issuerID;
    QString m_keyID;
    KeyIDOrigin m_keyIDOrigin = KeyIDOrigin::none;
    // The key file loaded when the key ID was typed (or loaded since); none when typed before any.
    std::optional<QString> m_keyIDTypedWith;
    std::optional<QString> m_keyFileName;
    std::optional<QString> m_pem;
    std::optional<QString> m_error;
    std::optional<QString> m_keyNotice;
    QList<Check> m_checks;
    QList<ImportedListing::App> m_apps;
    ImportState m_importState;
    std::optional<QString> m_connectedKeyID;
    std::optional<QString> m_importingAppID;
    // The sentence of each app's last failed read, by app id; gone after a success.
    QHash<QString, QString> m_readFailures;
    // What the last screenshot downloads of each project left missing, by project id.
    QHash<QUuid, QString> m_downloadFailures;
    // The projects whose screenshots are being downloaded, and how far they are.
    QHash<QUuid, DownloadProgress> m_downloading;
    // The error line of a listing of the apps that failed, so that a later listing can take it back.
    std::optional<QString> m_listFailure;
    std::optional<ASCCredentials> m_credentials;
    bool m_checking = false;
    bool m_canTest = false;
    bool m_changingKey = false;
    std::shared_ptr<Watch> m_watch;
    ProjectCallback m_onImported;
    ProjectCallback m_onOpen;
};

[[nodiscard]] QString rawValue(ConnectionModel::Check::State state);
[[nodiscard]] QString rawValue(ConnectionModel::ImportState::Kind kind);
