/*
 * Takes an App Store Connect key from a file or the Downloads folder through its connection checks
 * into the keychain, then uses it to list apps, import one, link one to a project and fetch
 * screenshots. Key entry fills `m_issuerID`, `m_keyID` and `m_pem`; runConnectionChecks() turns
 * these into `m_credentials`, from which loadApps(), linkApp(), importApp(), client() and
 * makeApplier() build their own clients. The long operations are coroutines on the model's thread
 * that share `m_error`, `m_checks` and `m_importState`. Because a signal handler or a wait can end
 * with the model deleted, they hold it through a QPointer and look at that again before touching
 * members. An import goes on to the screenshot downloads once its reads have been applied to the
 * store.
 */
#include "ConnectionModel.h"

#include "Clock.h"
#include "ImportMapping.h"
#include "MediaDownloader.h"
#include "OwnThread.h"
#include "ProjectRecord.h"
#include "ProjectStore.h"
#include "SecureStore.h"
#include "TokenSigner.h"

#include <QCoroFuture>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QStringDecoder>
#include <QThread>

// Every awaited call is started in a statement of its own first: GCC 12 mishandles some
// temporaries of the call that live across a suspension.

namespace {

QString notAKeyFileSentence()
{
    return QStringLiteral("That file isn't a .p8 key. Download it from Users and Access → Integrations.");
}

// Shown when saving failed but removing the older key worked. keyInUseError() recognises this
// state by comparing the text, so the sentence must come from here wherever it is set or compared.
QString sessionOnlySentence()
{
    return QStringLiteral("The key works, but it couldn't be saved in the keychain, so it's used only until Velmo "
                          "quits. Connect again after the next start.");
}

QString saveRefusedSentence()
{
    return QStringLiteral("The key works, but the keychain refused to save it or to remove the key saved before, so "
                          "nothing was changed. Check that the keychain is unlocked and test again.");
}

// disconnectAwaited() sets this sentence and clears it again by comparing the text, and
// keyInUseError() compares it too. A second copy with other wording would break both.
QString removeRefusedSentence()
{
    return QStringLiteral("The keychain refused to remove the saved key, so it is still connected. Check that the "
                          "keychain is unlocked and try again.");
}

// The scan on a thread of its own, so the event loop never waits on the file system. Its end
// comes through a future: awaiting QThread::finished binds its private-signal tag to null.
QCoro::Task<std::optional<QString>> scanAside(QString folder, QDateTime since, QSet<QString> seen)
{
    // Declared before the future so that the thread object lives in the coroutine's frame across
    // the wait. The parameters are taken by value for the same reason: references could dangle
    // once the caller's statement is over.
    std::unique_ptr<QThread> worker;
    QFuture<std::optional<QString>> scanned = onThreadOfItsOwn(
        [folder, since, seen] { return ConnectionModel::newestKeyFile(folder, since, seen); }, worker);
    const std::optional<QString> found = co_await scanned;
    // The result can be ready while the thread is still finishing, and destroying a QThread that
    // still runs aborts the program, so it is joined before `worker` goes.
    worker->wait();
    co_return found;
}

} // namespace

// One run of the Downloads watch, owned jointly by the model and the loop in runDownloadsWatch().
// The loop keeps its own reference, so it can still read `cancelled` after the model has dropped
// the watch or been destroyed.
struct ConnectionModel::Watch {
    bool cancelled = false;
    // Files dated at or before this moment are ignored by newestKeyFile().
    QDateTime since;
    // Absolute paths already offered in this run, so that a file which would not load is not tried
    // again at each poll.
    QSet<QString> seen;
};

QString rawValue(ConnectionModel::Check::State state)
{
    using State = ConnectionModel::Check::State;
    switch (state) {
    case State::waiting: return QStringLiteral("waiting");
    case State::running: return QStringLiteral("running");
    case State::done: return QStringLiteral("done");
    case State::failed: return QStringLiteral("failed");
    }
    // Reached only by a value outside the enumerators. With no default case above, a compiler can
    // warn when a new state has no name here.
    return {};
}

QString rawValue(ConnectionModel::ImportState::Kind kind)
{
    using Kind = ConnectionModel::ImportState::Kind;
    switch (kind) {
    case Kind::idle: return QStringLiteral("idle");
    case Kind::running: return QStringLiteral("running");
    case Kind::downloading: return QStringLiteral("downloading");
    case Kind::finished: return QStringLiteral("finished");
    case Kind::failed: return QStringLiteral("failed");
    }
    return {};
}

// `services` has been moved from by the time the checks are built, so they read `m_services`; that
// member must stay declared before `m_checks`. Loading the saved key is started without being
// waited for, so the connection may come up after construction, announced by the signals of
// setCredentials().
ConnectionModel::ConnectionModel(Services services, bool loadSavedKey, QObject *parent)
    : QObject(parent), m_services(std::move(services)), m_checks(initialChecks(m_services.apiBase))
{
    if (loadSavedKey)
        (void)readSavedKey();
}

// Connects with the key in the keychain, if there is one. Nothing is reported when none comes
// back: the model just stays disconnected.
QCoro::Task<> ConnectionModel::readSavedKey()
{
    const QPointer<ConnectionModel> self(this);
    std::optional<ASCCredentials> saved = co_await ASCKeychain::load(*m_services.keychain);
    // A key connected while the keychain answered is newer than the saved one.
    if (!self || !saved || m_credentials)
        co_return;
    setCredentials(std::move(saved));
    if (!self)
        co_return;
    // After a restart the connected team's Issuer ID is the one a new key of that team needs.
    if (m_issuerID.isEmpty())
        setIssuerID(m_credentials->issuerID());
}

// Only the flag is set, as the loop may be suspended in a scan or a sleep. It sees the flag when
// it resumes and leaves without using the model.
ConnectionModel::~ConnectionModel()
{
    if (m_watch)
        m_watch->cancelled = true;
}

// The rows as they stand before a test. Each id equals its position in the list, and setCheck() is
// called with that position, so a row added or moved here needs the row numbers in
// runConnectionChecks() changed with it.
QList<ConnectionModel::Check> ConnectionModel::initialChecks(const QUrl &apiBase)
{
    return {
        {0, QStringLiteral("Sign JWT locally"), QStringLiteral("ES256 · 20 min"), Check::State::waiting},
        {1, QStringLiteral("Reach App Store Connect"), apiBase.host(), Check::State::waiting},
        {2, QStringLiteral("Read access"), QStringLiteral("apps, versions, localizations"), Check::State::waiting},
        {3, QStringLiteral("List apps"), QString(), Check::State::waiting},
    };
}

// --- plain setters --------------------------------------------------------------------------

void ConnectionModel::setStep(Step step)
{
    // The setters share one pattern: an equal value returns early, so no signal is sent for
    // nothing, and the member is written before the signal, so a handler reads the new value.
    if (m_step == step)
        return;
    m_step = step;
    Q_EMIT stepChanged();
}

void ConnectionModel::setIssuerID(const QString &text)
{
    if (m_issuerID == text)
        return;
    m_issuerID = text;
    Q_EMIT issuerIDChanged();
    updateCanTest();
}

// Records where the ID came from even when the text stays the same, so retyping the ID taken from
// a file name turns it into a typed one, which loadKeyFile() treats differently.
void ConnectionModel::setKeyID(const QString &text)
{
    // Typed by hand: it belongs to the file loaded now, or to the next one when none is.
    m_keyIDOrigin = text.isEmpty() ? KeyIDOrigin::none : KeyIDOrigin::typed;
    // With no key loaded this is empty, which loadKeyFile() reads as "typed for the next file".
    // The file name alone would not do, since it outlives the key text after a successful
    // connection.
    m_keyIDTypedWith = m_pem ? m_keyFileName : std::nullopt;
    applyKeyID(text);
}

// Changes the ID without touching its origin, for callers such as loadKeyFile() that set the
// origin themselves.
void ConnectionModel::applyKeyID(const QString &text)
{
    if (m_keyID == text)
        return;
    m_keyID = text;
    Q_EMIT keyIDChanged();
    updateCanTest();
}

void ConnectionModel::setPem(std::optional<QString> pem)
{
    if (m_pem == pem)
        return;
    m_pem = std::move(pem);
    Q_EMIT pemChanged();
    updateCanTest();
}

void ConnectionModel::setKeyFileName(std::optional<QString> name)
{
    if (m_keyFileName == name)
        return;
    m_keyFileName = std::move(name);
    Q_EMIT keyFileNameChanged();
}

void ConnectionModel::setError(std::optional<QString> error)
{
    if (m_error == error)
        return;
    m_error = std::move(error);
    Q_EMIT errorChanged();
}

void ConnectionModel::setKeyNotice(std::optional<QString> notice)
{
    if (m_keyNotice == notice)
        return;
    m_keyNotice = std::move(notice);
    Q_EMIT keyNoticeChanged();
}

void ConnectionModel::setChecks(QList<Check> checks)
{
    if (m_checks == checks)
        return;
    m_checks = std::move(checks);
    Q_EMIT checksChanged();
}

// `row` is an index into the four rows and is not range-checked. Without `meta` the row keeps the
// text it had. The change is made on a copy, so that setChecks() can compare old and new and stay
// silent when they are equal.
void ConnectionModel::setCheck(int row, Check::State state, std::optional<QString> meta)
{
    QList<Check> checks = m_checks;
    checks[row].state = state;
    if (meta)
        checks[row].meta = *meta;
    setChecks(std::move(checks));
}

void ConnectionModel::failCheck(int row, const QString &sentence)
{
    setCheck(row, Check::State::failed);
    setError(sentence);
}

void ConnectionModel::setApps(QList<ImportedListing::App> apps)
{
    if (m_apps == apps)
        return;
    m_apps = std::move(apps);
    Q_EMIT appsChanged();
}

void ConnectionModel::setImportState(ImportState state)
{
    if (m_importState == state)
        return;
    m_importState = std::move(state);
    Q_EMIT importStateChanged();
}

void ConnectionModel::setImportingAppID(std::optional<QString> id)
{
    if (m_importingAppID == id)
        return;
    m_importingAppID = std::move(id);
    Q_EMIT importingAppIDChanged();
}

// Compares connected state before and after, so each signal is sent only for its own change.
// Replacing one key with another while connected changes the key ID but not the connection, and
// then only connectedKeyIDChanged() is sent.
void ConnectionModel::setCredentials(std::optional<ASCCredentials> credentials)
{
    const bool wasConnected = isConnected();
    if (m_credentials != credentials)
        m_credentials = std::move(credentials);
    if (wasConnected != isConnected())
        Q_EMIT isConnectedChanged();
    std::optional<QString> keyID;
    if (m_credentials)
        keyID = m_credentials->keyID();
    if (m_connectedKeyID != keyID) {
        m_connectedKeyID = std::move(keyID);
        Q_EMIT connectedKeyIDChanged();
    }
}

void ConnectionModel::setChecking(bool checking)
{
    if (m_checking == checking)
        return;
    m_checking = checking;
    Q_EMIT isCheckingChanged();
}

void ConnectionModel::setChangingKey(bool changing)
{
    if (m_changingKey == changing)
        return;
    m_changingKey = changing;
    Q_EMIT changingKeyChanged();
}

bool ConnectionModel::canTest() const
{
    return m_pem.has_value() && !m_issuerID.isEmpty() && !m_keyID.isEmpty();
}

// `m_canTest` holds the last announced answer. Each setter of the three inputs ends here, so
// typing a second letter into a filled field sends nothing, while emptying the field sends one
// signal.
void ConnectionModel::updateCanTest()
{
    if (m_canTest == canTest())
        return;
    m_canTest = canTest();
    Q_EMIT canTestChanged();
}

// --- key entry ------------------------------------------------------------------------------

void ConnectionModel::loadKeyFile(const QUrl &url)
{
    QFile file(url.isLocalFile() ? url.toLocalFile() : url.toString());
    std::optional<QString> text;
    // A key file is a few hundred bytes; anything past this size is no key and is not read whole.
    constexpr qint64 largestKeyFile = 64 * 1024;
    // Opened first, then measured, so the size is that of the open file. Whatever fails here
    // leaves `text` empty and ends in the one "not a key" sentence.
    if (file.open(QIODevice::ReadOnly) && file.size() <= largestKeyFile) {
        const QByteArray bytes = file.read(largestKeyFile);
        // Strict decoding turns away binary files: one invalid UTF-8 sequence sets hasError() and
        // the content is dropped.
        QStringDecoder decoder(QStringDecoder::Utf8);
        QString decoded = decoder.decode(bytes);
        if (!decoder.hasError() && file.error() == QFileDevice::NoError)
            text = std::move(decoded);
    }
    // Only the marker is looked for; whether the key really signs is found out in
    // runConnectionChecks(). A refused file returns before any setter but setError(), so a key
    // loaded earlier stays loaded with its name and ID.
    if (!text || !text->contains(QLatin1String("PRIVATE KEY"))) {
        setError(notAKeyFileSentence());
        return;
    }
    const QString name = QFileInfo(file.fileName()).fileName();
    setPem(std::move(text));
    setKeyFileName(name);
    // The file's name gives the key ID unless one was typed for this file (or before any file came):
    // an ID typed for an earlier file, or taken from its name, says nothing of this one.
    const std::optional<QString> named = keyIDFromFileName(name);
    // Say an ID is typed before any file, and then A.p8 is loaded: the ID is kept and tied to
    // A.p8. Loading A.p8 again keeps it too, but loading AuthKey_2X9R4HXF34.p8 replaces it with
    // 2X9R4HXF34.
    const bool typedForThis =
        m_keyIDOrigin == KeyIDOrigin::typed && (!m_keyIDTypedWith || *m_keyIDTypedWith == name);
    // A typed ID also survives a file whose name gives none, because there is nothing to put in
    // its place. From then on it counts as typed for that file.
    if (typedForThis || (m_keyIDOrigin == KeyIDOrigin::typed && !named)) {
        m_keyIDTypedWith = name;
    } else if (named) {
        m_keyIDOrigin = KeyIDOrigin::fileName;
        applyKeyID(*named);
    } else if (m_keyIDOrigin == KeyIDOrigin::fileName) {
        // The old ID was read from another file's name and this name gives none, so the field is
        // emptied rather than left with an ID of the wrong key.
        m_keyIDOrigin = KeyIDOrigin::none;
        applyKeyID({});
    }
    setKeyNotice(std::nullopt);
    setError(std::nullopt);
}

// Loads the file, then moves the guide on. The notice is set after loadKeyFile(), which clears it
// on success.
void ConnectionModel::acceptKeyFile(const QUrl &url, const QString &notice)
{
    loadKeyFile(url);
    if (!m_pem)
        return;
    setKeyNotice(notice.isEmpty() ? std::nullopt : std::optional<QString>(notice));
    // Someone already at the test step is not sent back by a new file.
    if (m_step == Step::test)
        return;
    // If either ID is still missing, the next step is the one for copying IDs. A file named
    // AuthKey_2X9R4HXF34.p8 with no Issuer ID yet leads there, because the name supplies only the
    // key ID.
    setStep(m_issuerID.isEmpty() || m_keyID.isEmpty() ? Step::copyIDs : Step::selectKey);
}

// Tries the exact name first, then the looser pattern. The word boundary after the ten characters
// keeps longer runs out: AuthKey_2X9R4HXF345.p8 gives no ID here instead of its first ten
// characters.
std::optional<QString> ConnectionModel::keyIDFromFileName(const QString &name)
{
    if (std::optional<QString> found = ASCCredentials::keyID(name))
        return found;
    // A browser's copy: "AuthKey_2X9R4HXF34 (1).p8".
    static const QRegularExpression copied(QStringLiteral("^AuthKey_([A-Z0-9]{10})\\b.*\\.p8$"),
                                           QRegularExpression::UseUnicodePropertiesOption);
    const QRegularExpressionMatch match = copied.match(name);
    if (match.hasMatch())
        return match.captured(1);
    return std::nullopt;
}

QString ConnectionModel::downloadsFolder() const
{
    if (!m_services.downloadsFolder.isEmpty())
        return m_services.downloadsFolder;
    // The XDG download folder, which falls back to ~/Downloads.
    return QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
}

// Returns the absolute path of the newest AuthKey_ file with a p8 suffix that is later than
// `since` and not in `seen`, or nothing. It uses only its arguments and no model state, which is
// what lets scanAside() run it on another thread.
std::optional<QString> ConnectionModel::newestKeyFile(const QString &folder, const QDateTime &since,
                                                      const QSet<QString> &seen)
{
    const QDir dir(folder);
    if (!dir.exists())
        return std::nullopt;
    QSet<QString> seenResolved;
    // Compared by canonical path, so a link to a file that was already offered counts as that
    // file.
    for (const QString &path : seen)
        seenResolved.insert(QFileInfo(path).canonicalFilePath());

    std::optional<QString> best;
    QDateTime bestDate;
    const QFileInfoList entries =
        dir.entryInfoList(QDir::Files | QDir::Dirs | QDir::System | QDir::NoDotAndDotDot, QDir::NoSort);
    for (const QFileInfo &entry : entries) {
        if (entry.isHidden() || entry.suffix().toLower() != QLatin1String("p8")
            || !entry.fileName().startsWith(QLatin1String("AuthKey_")))
            continue;
        if (seenResolved.contains(entry.canonicalFilePath()))
            continue;
        // Directories are listed as well, so one named like a key has to be dropped here; a link
        // to a regular file passes.
        if (!entry.isFile())
            continue;
        const QDateTime created = entry.birthTime();
        const QDateTime modified = entry.lastModified();
        QDateTime date = modified.isValid() ? modified : QDateTime::fromMSecsSinceEpoch(0, Qt::UTC);
        // The later of the two dates counts. A key last modified at 9:00 but copied into the
        // folder at 10:20 is dated 10:20, so it is still found with `since` at 10:00. Where no
        // birth time is known, the modification time decides.
        if (created.isValid() && created > date)
            date = created;
        if (date <= since)
            continue;
        if (!best || date > bestDate) {
            best = entry.absoluteFilePath();
            bestDate = date;
        }
    }
    return best;
}

// Clears the form and the test step for a new key. `m_credentials` is left alone, so the old key
// stays connected until the new one has passed its checks.
void ConnectionModel::beginKeyChange()
{
    setChangingKey(true);
    // Nothing of an earlier key stays: neither the key in use nor one that was refused (whose text
    // would also keep Downloads from being watched). The team's Issuer ID stays, as it is the new
    // key's too.
    m_keyIDOrigin = KeyIDOrigin::none;
    m_keyIDTypedWith.reset();
    applyKeyID({});
    if (m_issuerID.isEmpty() && m_credentials)
        setIssuerID(m_credentials->issuerID());
    setPem(std::nullopt);
    setKeyFileName(std::nullopt);
    setKeyNotice(std::nullopt);
    setError(std::nullopt);
    // The test step is the new key's: what the old key's checks, list and import left says nothing of it.
    setChecks(initialChecks(m_services.apiBase));
    setApps({});
    // A running import or download keeps its state, since its coroutine is still going to update
    // it.
    if (m_importState.kind == ImportState::Kind::finished || m_importState.kind == ImportState::Kind::failed)
        setImportState(ImportState{});
    setStep(Step::createKey);
}

void ConnectionModel::watchDownloadsForKey()
{
    if (m_watch || !wantsKeyFile())
        return;
    m_watch = std::make_shared<Watch>();
    // Starts the window in the past, so a key downloaded shortly before the watch began is found
    // as well.
    m_watch->since = m_services.clock->now().addSecs(-downloadsWindowSeconds);
    Q_EMIT watchingDownloadsChanged();
    runDownloadsWatch(m_watch);
}

void ConnectionModel::stopWatchingDownloads()
{
    if (!m_watch)
        return;
    // The flag goes first: after the reset the model can no longer reach the watch, while the loop
    // still holds it.
    m_watch->cancelled = true;
    m_watch.reset();
    Q_EMIT watchingDownloadsChanged();
}

// Called by a loop as it leaves. If the watch was stopped and started again meanwhile, `m_watch`
// is the newer one, and the older loop must not end it.
void ConnectionModel::endWatch(const std::shared_ptr<Watch> &watch)
{
    if (m_watch != watch)
        return;
    m_watch.reset();
    Q_EMIT watchingDownloadsChanged();
}

// Scans, loads what it finds, sleeps and repeats until a key is loaded, none is wanted any more or
// the watch is cancelled. Both waits are followed by a look at `cancelled` and `self`, since
// either may have changed during them.
QCoro::Task<> ConnectionModel::runDownloadsWatch(std::shared_ptr<Watch> watch)
{
    // Holds the model weakly: the watch never keeps it alive.
    const QPointer<ConnectionModel> self(this);
    const QString folder = downloadsFolder();
    Sleeper *const sleeper = m_services.sleeper;
    while (!watch->cancelled) {
        auto scan = scanAside(folder, watch->since, watch->seen);
        const std::optional<QString> found = co_await scan;
        if (watch->cancelled || !self)
            break;
        if (found) {
            // A key was loaded by other means during the scan; the found file must not replace it.
            if (self->m_pem)
                break;
            // A file that fails to load is not offered again; its failure shows in `error`.
            watch->seen.insert(*found);
            const QString name = QFileInfo(*found).fileName();
            self->acceptKeyFile(QUrl::fromLocalFile(*found), QStringLiteral("Found ") + name
                                                                 + QStringLiteral(" in Downloads"));
            if (!self)
                co_return;
            if (self->m_pem)
                break;
        }
        auto pause = sleeper->sleep(downloadsPollSeconds);
        co_await pause;
        if (watch->cancelled || !self || !self->wantsKeyFile())
            break;
    }
    if (self)
        self->endWatch(watch);
}

void ConnectionModel::disconnect()
{
    (void)disconnectAwaited();
}

// The keychain comes first and the state in memory follows only when the removal succeeded, so a
// refusal leaves the key connected and usable.
QCoro::Task<> ConnectionModel::disconnectAwaited()
{
    const QPointer<ConnectionModel> self(this);
    const auto removed = co_await ASCKeychain::remove(*m_services.keychain);
    if (!self)
        co_return;
    if (!removed) {
        // Saying "disconnected" here would be untrue: the key would come back at the next start.
        setError(removeRefusedSentence());
        co_return;
    }
    // Only its own earlier refusal is withdrawn; an error about something else stays visible.
    if (m_error == removeRefusedSentence())
        setError(std::nullopt);
    if (!self)
        co_return;
    setCredentials(std::nullopt);
    if (!self)
        co_return;
    setChangingKey(false);
    if (!self)
        co_return;
    setApps({});
    if (!self)
        co_return;
    setChecks(initialChecks(m_services.apiBase));
    if (!self)
        co_return;
    setStep(Step::createKey);
    if (!self)
        co_return;
    m_readFailures.clear();
    setImportState(ImportState{});
}

// --- checks ---------------------------------------------------------------------------------

QCoro::Task<> ConnectionModel::runConnectionChecks()
{
    if (m_checking)
        co_return;
    // The repeated looks at `self` are needed even where nothing is awaited: each setter can emit
    // a signal, and a handler of it may delete the model.
    const QPointer<ConnectionModel> self(this);
    setChecking(true);
    if (!self)
        co_return;
    setError(std::nullopt);
    if (!self)
        co_return;
    m_listFailure.reset();
    setChecks(initialChecks(m_services.apiBase));
    if (!self)
        co_return;
    setApps({});
    if (!self)
        co_return;

    setCheck(0, Check::State::running);
    if (!self)
        co_return;
    const auto validated = ASCCredentials::validated(m_issuerID, m_keyID, m_pem.value_or(QString()));
    if (!validated) {
        failCheck(0, errorDescription(validated.error()));
        if (!self)
            co_return;
        setChecking(false);
        co_return;
    }
    // A copy of what was validated. The fields can be edited while the requests run, and the key
    // that is saved and connected must be the one that was tested.
    const ASCCredentials credentials = validated.value();
    {
        // Only proves that the key signs; the token is thrown away.
        TokenSigner signer(credentials);
        if (!signer.token(m_services.clock->now())) {
            failCheck(0, QStringLiteral("Couldn't sign a token with that key."));
            if (!self)
                co_return;
            setChecking(false);
            co_return;
        }
    }
    setCheck(0, Check::State::done);
    if (!self)
        co_return;
    setCheck(1, Check::State::running);
    if (!self)
        co_return;

    // The importer works on this client by reference, so both stay in the coroutine's frame until
    // the listing is back.
    const std::unique_ptr<ASCClient> client = makeClient(credentials);
    Importer importer(*client, m_services.clock);
    auto listing = importer.listApps();
    const ASCResult<QList<ImportedListing::App>> listed = co_await listing;
    if (!self)
        co_return;
    if (!listed) {
        const ASCError &failure = listed.error();
        // Any answer, a refused key's too, shows that App Store Connect was reached: only no answer
        // at all fails the row that says so.
        const int row = failure.code() == ASCError::Code::offline ? 1 : 2;
        const QString sentence = failureSentence(failure, QStringLiteral("App Store Connect refused the request."));
        // A failure in row 2 still proves the connection, so row 1 is marked done before the error
        // is shown.
        if (row == 2)
            setCheck(1, Check::State::done);
        if (!self)
            co_return;
        failCheck(row, sentence);
        if (!self)
            co_return;
        setChecking(false);
        co_return;
    }
    const QList<ImportedListing::App> &apps = listed.value();
    setCheck(1, Check::State::done);
    if (!self)
        co_return;
    setCheck(2, Check::State::done);
    if (!self)
        co_return;
    setCheck(3, Check::State::done, QString::number(apps.size()) + QStringLiteral(" found"));
    if (!self)
        co_return;
    clearEarlierReadFailures();
    if (!self)
        co_return;
    setApps(apps);
    if (!self)
        co_return;

    // A key that is not saved must not leave an older saved key to come back at the next start.
    bool sessionOnly = false;
    // save() is given a copy to consume, because `credentials` is still needed for
    // setCredentials() below.
    ASCCredentials saving = credentials;
    const auto saved = co_await ASCKeychain::save(*m_services.keychain, std::move(saving));
    if (!self)
        co_return;
    if (!saved) {
        // Three outcomes: saved, and the key is connected for good; not saved but the older one
        // removed, and it is connected for this session; neither, and nothing is connected anew.
        // In the last case `m_pem` stays, so the test can be repeated without loading the file
        // again.
        const auto removed = co_await ASCKeychain::remove(*m_services.keychain);
        if (!self)
            co_return;
        if (!removed) {
            setApps({});
            if (!self)
                co_return;
            setError(saveRefusedSentence());
            if (!self)
                co_return;
            setChecking(false);
            co_return;
        }
        sessionOnly = true;
    }
    setCredentials(credentials);
    if (!self)
        co_return;
    // Once connected, the credentials carry the key and the form gives up its text. canTest()
    // turns false until another file is loaded.
    setPem(std::nullopt);
    if (!self)
        co_return;
    setChangingKey(false);
    if (!self)
        co_return;
    if (sessionOnly)
        setError(sessionOnlySentence());
    if (!self)
        co_return;
    setChecking(false);
}

// Picks out the errors that concern the connected key: a refused removal, a key held for this
// session only, or a failed app listing. Others, such as an unreadable file during a key change,
// give an empty string.
QString ConnectionModel::keyInUseError() const
{
    if (!isConnected() || !m_error)
        return {};
    const QString &error = *m_error;
    if (error == removeRefusedSentence() || error == sessionOnlySentence() || (m_listFailure && error == *m_listFailure))
        return error;
    return {};
}

std::unique_ptr<ASCClient> ConnectionModel::makeClient(const ASCCredentials &credentials) const
{
    auto client = std::make_unique<ASCClient>(credentials, m_services.network, m_services.apiBase);
    client->setClock(m_services.clock);
    return client;
}

std::unique_ptr<ASCClient> ConnectionModel::client() const
{
    if (!m_credentials)
        return nullptr;
    return makeClient(*m_credentials);
}

std::unique_ptr<Applier> ConnectionModel::makeApplier() const
{
    if (!m_credentials)
        return nullptr;
    // A vault that is not configured or fails to open does not stop the applier from being made;
    // it is handed none.
    std::optional<MediaVault> vault;
    if (m_services.openVault) {
        if (Expected<MediaVault, VaultError> opened = m_services.openVault())
            vault = std::move(opened).value();
    }
    return std::make_unique<Applier>(*m_services.store,
                                     Applier::clientFactory(*m_credentials, m_services.network, m_services.apiBase,
                                                                            m_services.clock),
                                     std::move(vault), *m_services.keychain, m_services.sleeper);
}

QList<ConnectionCheckRow> ConnectionModel::checkRows() const
{
    QList<ConnectionCheckRow> rows;
    for (const Check &check : m_checks)
        rows.append({.id = check.id, .label = check.label, .meta = check.meta, .state = rawValue(check.state)});
    return rows;
}

// --- apps and the import --------------------------------------------------------------------

QList<ConnectionAppRow> ConnectionModel::appRows() const
{
    QList<ConnectionAppRow> rows;
    for (const ImportedListing::App &app : m_apps) {
        rows.append({.id = app.id,
                     .name = app.name,
                     .bundleID = app.bundleID,
                     .sku = app.sku,
                     .primaryLocale = app.primaryLocale});
    }
    return rows;
}

// Fills only the fields that belong to the current kind; the others keep their defaults, so `kind`
// has to be read first.
ImportStateView ConnectionModel::importStateView() const
{
    ImportStateView view;
    view.kind = rawValue(m_importState.kind);
    switch (m_importState.kind) {
    case ImportState::Kind::idle: break;
    case ImportState::Kind::running: view.stage = Importer::rawValue(m_importState.stage); break;
    case ImportState::Kind::downloading:
        view.done = m_importState.done;
        view.total = m_importState.total;
        break;
    case ImportState::Kind::finished: view.requests = m_importState.requests; break;
    case ImportState::Kind::failed: view.message = m_importState.message; break;
    }
    return view;
}

// Refreshes the app list with the connected key. A failure leaves the earlier list in place and
// remembers its sentence in `m_listFailure`, so that a later success can withdraw exactly that
// error.
QCoro::Task<> ConnectionModel::loadApps()
{
    if (!m_credentials)
        co_return;
    const QPointer<ConnectionModel> self(this);
    const std::unique_ptr<ASCClient> client = makeClient(*m_credentials);
    Importer importer(*client, m_services.clock);
    auto listing = importer.listApps();
    const ASCResult<QList<ImportedListing::App>> listed = co_await listing;
    if (!self)
        co_return;
    if (listed) {
        setApps(listed.value());
        if (!self)
            co_return;
        clearEarlierReadFailures();
    } else {
        m_listFailure = listed.error().errorDescription();
        setError(m_listFailure);
    }
}

// Called after a successful listing, by a test or by loadApps(). Errors are matched by text, so
// one that did not come from a failed listing stays.
void ConnectionModel::clearEarlierReadFailures()
{
    // The key works now: a sentence saying it was refused would contradict the check beside it.
    if (m_listFailure && m_error == m_listFailure)
        setError(std::nullopt);
    m_listFailure.reset();
    if (m_importState.kind == ImportState::Kind::failed)
        setImportState(ImportState{});
    m_readFailures.clear();
}

// Failures are kept by app ID, not by project, so a project without a linked app has none.
QString ConnectionModel::refreshFailure(const ProjectRecord *project) const
{
    return project && project->ascAppID() ? m_readFailures.value(*project->ascAppID()) : QString();
}

// Bundle IDs are compared without regard to case. If the refresh fails, the search still runs over
// the list loaded before, so a match can come from there.
QCoro::Task<std::optional<ImportedListing::App>> ConnectionModel::findApp(QString bundleID)
{
    const QPointer<ConnectionModel> self(this);
    auto loading = loadApps();
    co_await loading;
    if (!self)
        co_return std::nullopt;
    for (const ImportedListing::App &app : m_apps) {
        if (app.bundleID.compare(bundleID, Qt::CaseInsensitive) == 0)
            co_return app;
    }
    co_return std::nullopt;
}

// Reads the app's listing and has the store link it to the project; success is an empty result,
// failure a sentence to show. It does not touch the import state or `m_importingAppID`, so it can
// run beside an import.
QCoro::Task<Expected<void, QString>> ConnectionModel::linkApp(ProjectRecord *project, ImportedListing::App app)
{
    using Result = Expected<void, QString>;
    if (!m_credentials)
        co_return Result(ASCError::unauthorized().errorDescription());
    const QPointer<ConnectionModel> self(this);
    const QPointer<ProjectRecord> target(project);
    const std::unique_ptr<ASCClient> client = makeClient(*m_credentials);
    Importer importer(*client, m_services.clock);
    const Importer::Progress silent = [](Importer::Stage) {};
    auto reading = importer.run(app.id, silent);
    const ASCResult<ImportedListing> read = co_await reading;
    if (!read)
        co_return Result(read.error().errorDescription());
    // The project can be deleted while the listing is read, hence the second QPointer.
    if (!self || !target)
        co_return Result(QStringLiteral("The project was closed before it could be linked."));
    if (const auto linked = self->m_services.store->linkApp(target, read.value()); !linked)
        co_return Result(linked.error().message());
    co_return Result();
}

ProjectRecord *ConnectionModel::existingProject(const ImportedListing::App &app) const
{
    const QList<ProjectRecord *> projects = m_services.store->projects();
    for (ProjectRecord *project : projects) {
        if (project->ascAppID() && *project->ascAppID() == app.id)
            return project;
    }
    return nullptr;
}

void ConnectionModel::openExistingProject(const ImportedListing::App &app)
{
    if (ProjectRecord *project = existingProject(app); project && m_onOpen)
        m_onOpen(project);
}

// An ID that is not in the loaded list does nothing. importApp() takes the app by value, so its
// copy survives when `m_apps` is replaced during the import.
void ConnectionModel::startImport(const QString &appID)
{
    for (const ImportedListing::App &app : m_apps) {
        if (app.id == appID) {
            importApp(app, false);
            return;
        }
    }
}

// Reads one app, applies it to the store and starts its screenshot downloads. With `quiet`, used
// for refreshes, the `m_onImported` callback is left out; state and failures are recorded either
// way.
QCoro::Task<> ConnectionModel::importApp(ImportedListing::App app, bool quiet)
{
    // One import at a time: a second one would share the one state and could map half a read.
    if (!m_credentials || m_importingAppID)
        co_return;
    const QPointer<ConnectionModel> self(this);
    setImportingAppID(app.id);
    if (!self)
        co_return;
    setImportState(ImportState::running(Importer::Stage::app));
    if (!self)
        co_return;

    const std::unique_ptr<ASCClient> client = makeClient(*m_credentials);
    Importer importer(*client, m_services.clock);
    const QString appID = app.id;
    const auto report = [self, appID](Importer::Stage stage) {
        const auto apply = [self, appID, stage] {
            // A stage queued from another thread may arrive late. If the import has finished by
            // then, or another app is being read, it is dropped instead of turning the state back
            // to running.
            if (self && self->m_importingAppID == appID && self->m_importState.kind == ImportState::Kind::running)
                self->setImportState(ImportState::running(stage));
        };
        if (self && QThread::currentThread() == self->thread())
            apply();
        else if (self)
            QMetaObject::invokeMethod(self.data(), apply, Qt::QueuedConnection);
    };
    auto reading = importer.run(appID, report);
    const ASCResult<ImportedListing> read = co_await reading;
    if (!self)
        co_return;
    if (!read) {
        const QString sentence = failureSentence(read.error(), QStringLiteral("Import failed."));
        // Kept beside the import state because that state is shared: the next import overwrites
        // it, while refreshFailure() can still answer for this app.
        m_readFailures.insert(appID, sentence);
        setImportState(ImportState::failed(sentence));
        if (!self)
            co_return;
        setImportingAppID(std::nullopt);
        co_return;
    }
    m_readFailures.remove(appID);
    const int requests = read.value().requestCount;
    // Held weakly, since the signal and the callback that follow may delete the project before its
    // downloads start.
    const QPointer<ProjectRecord> project = m_services.store->applyImport(read.value(), std::nullopt,
                                                                          QStringLiteral("baseline"))
                                                .project;
    setImportState(ImportState::finished(requests));
    if (!self)
        co_return;
    if (!quiet && m_onImported && project)
        m_onImported(project);
    if (!self)
        co_return;
    // The reads are over, so the refresh is: whoever waits for it goes on, and a read-back may
    // start while the screenshots still arrive.
    setImportingAppID(std::nullopt);
    if (!self)
        co_return;
    if (project)
        downloadScreenshots(project.data());
}

bool ConnectionModel::isDownloading(const ProjectRecord *project) const
{
    return project && m_downloading.contains(project->id());
}

std::optional<DownloadProgress> ConnectionModel::downloadProgress(const ProjectRecord *project) const
{
    if (!project)
        return std::nullopt;
    const auto found = m_downloading.constFind(project->id());
    return found == m_downloading.constEnd() ? std::nullopt : std::optional(*found);
}

QString ConnectionModel::downloadFailure(const ProjectRecord *project) const
{
    return project ? m_downloadFailures.value(project->id()) : QString();
}

// Fetches the screenshots the project still needs and gives them to the store. Only one run per
// project is allowed, guarded by `m_downloading`; without a vault to keep the pictures in, nothing
// starts.
QCoro::Task<> ConnectionModel::downloadScreenshots(ProjectRecord *project)
{
    if (!m_services.openVault || !project || m_downloading.contains(project->id()))
        co_return;
    Expected<MediaVault, VaultError> vault = m_services.openVault();
    if (!vault)
        co_return;
    const QList<MediaDownloadJob> jobs = screenshotDownloadJobs(project, &vault.value());
    if (jobs.isEmpty()) {
        // Nothing is left to fetch, so an earlier failure no longer holds. importStateChanged() is
        // sent only if there was one to remove.
        if (m_downloadFailures.remove(project->id()) > 0)
            Q_EMIT importStateChanged();
        co_return;
    }
    const QPointer<ConnectionModel> self(this);
    const QPointer<ProjectRecord> target(project);
    // Progress and failures are stored under the ID, which stays usable when the project object is
    // deleted during the downloads.
    const QUuid projectID = project->id();
    // The state to return to. After an import with 12 requests it goes from finished(12) through
    // downloading(0, 5) and on, then back to finished(12) with any failure sentence added.
    const ImportState before = m_importState;
    m_downloading.insert(projectID, {0, int(jobs.size())});
    Q_EMIT downloadsChanged();
    if (!self)
        co_return;
    setImportState(ImportState::downloading(0, int(jobs.size())));
    if (!self)
        co_return;
    const auto report = [self, projectID](int done, int total) {
        const auto apply = [self, projectID, done, total] {
            if (!self)
                return;
            // Updates an existing entry only. A report delivered after the run has removed its
            // entry must not make the project look busy again.
            if (const auto found = self->m_downloading.find(projectID); found != self->m_downloading.end()) {
                *found = {done, total};
                Q_EMIT self->downloadsChanged();
            }
            if (!self)
                return;
            if (self->m_importState.kind == ImportState::Kind::downloading)
                self->setImportState(ImportState::downloading(done, total));
        };
        if (self && QThread::currentThread() == self->thread())
            apply();
        else if (self)
            QMetaObject::invokeMethod(self.data(), apply, Qt::QueuedConnection);
    };
    MediaDownloader downloader(vault.value(), m_services.downloadTimeoutMs);
    auto downloading = downloader.run(jobs, report);
    const QList<MediaDownloadResult> results = co_await downloading;
    if (!self)
        co_return;
    // Removed before downloadsChanged() is sent, so a handler that asks isDownloading() already
    // gets false.
    self->m_downloading.remove(projectID);
    const std::optional<QString> failure = MediaDownloader::failureSentence(results);
    if (failure)
        self->m_downloadFailures.insert(projectID, *failure);
    else
        self->m_downloadFailures.remove(projectID);
    Q_EMIT self->downloadsChanged();
    if (!self)
        co_return;
    // If the project is gone, the results have nowhere to go and are dropped; the state below is
    // still brought to its end.
    if (target)
        self->m_services.store->applyDownloads(results, target);
    // A later import's reads may have taken the state over meanwhile; they keep it.
    if (self->m_importState.kind == ImportState::Kind::downloading) {
        if (before.kind == ImportState::Kind::finished)
            self->setImportState(ImportState::finished(before.requests, failure.value_or(QString())));
        else
            self->setImportState(ImportState::downloading(int(results.size()), int(jobs.size())));
    }
    if (!self)
        co_return;
    // The failure line may have changed under an unchanged state.
    Q_EMIT self->importStateChanged();
}

// True only during the reads. importApp() clears `m_importingAppID` before the downloads start, so
// those are told by isDownloading() instead.
bool ConnectionModel::isImporting(const ProjectRecord *project) const
{
    return project && project->ascAppID() && m_importingAppID && *project->ascAppID() == *m_importingAppID;
}

void ConnectionModel::reimport(ProjectRecord *project)
{
    // The task is dropped on purpose: a QCoro task starts at once and runs on without its handle.
    reimportAndWait(project);
}

QCoro::Task<> ConnectionModel::reimportAndWait(ProjectRecord *project)
{
    if (!project || !project->ascAppID())
        co_return;
    // The app is built from the project's own fields, so a refresh works without a loaded app
    // list. The SKU is left empty; importApp() reads only the ID from it.
    const ImportedListing::App app{*project->ascAppID(), project->name(), project->bundleID().value_or(QString()),
                                   QString(), project->primaryLocale()};
    auto importing = importApp(app, true);
    co_await importing;
}
