/*
 * Reads an app's encryption declarations into rows for QML, and attaches an existing or newly
 * created one to the current build. Setting the app or the build id starts a load; the network
 * methods are coroutines that take a client from the app's connection and talk through a local
 * Writer. Attaching and creating share one busy flag, which holds off a second request, and one
 * note, which carries the outcome. Replies land in members that the QML properties read, and
 * stateChanged announces them.
 */
#include "distribution/EncryptionDeclarationsModel.h"

#include "app/AppModel.h"
#include "app/ConnectionLink.h"

#include "ProjectRecord.h"
#include "text/Text.h"

#include <memory>

EncryptionDeclarationsModel::EncryptionDeclarationsModel(QObject *parent)
    : QObject(parent)
{
}

void EncryptionDeclarationsModel::setApp(AppModel *app)
{
    if (m_app == app)
        return;
    m_app = app;
    Q_EMIT appChanged();
    // The returned task is dropped: the coroutine runs on by itself and reports through
    // stateChanged.
    load();
}

void EncryptionDeclarationsModel::setBuildID(const QString &buildID)
{
    if (m_buildID == buildID)
        return;
    m_buildID = buildID;
    Q_EMIT buildIDChanged();
    load();
}

ProjectRecord *EncryptionDeclarationsModel::project() const
{
    // Null without an app or a listing, so callers test the result before they ask for the app id.
    return m_app && m_app->listing() ? m_app->project() : nullptr;
}

QString EncryptionDeclarationsModel::stateLabel(const std::optional<QString> &state)
{
    // An empty optional equals none of these strings, so a declaration without a state falls
    // through to "Created", as does an unlisted state.
    if (state == QLatin1String("APPROVED"))
        return QStringLiteral("Approved");
    if (state == QLatin1String("IN_REVIEW"))
        return QStringLiteral("In review");
    if (state == QLatin1String("REJECTED"))
        return QStringLiteral("Rejected");
    if (state == QLatin1String("EXPIRED"))
        return QStringLiteral("Expired");
    if (state == QLatin1String("INVALID"))
        return QStringLiteral("Invalid");
    return QStringLiteral("Created");
}

QList<EncryptionDeclarationRow> EncryptionDeclarationsModel::rows() const
{
    QList<EncryptionDeclarationRow> rows;
    for (const EncryptionDeclaration &declaration : m_declarations) {
        EncryptionDeclarationRow row;
        row.id = declaration.id;
        row.title = declaration.description.isEmpty() ? QStringLiteral("Declaration") : declaration.description;
        row.status = stateLabel(declaration.state);
        // With state APPROVED and code ABC, the status reads "Approved · code ABC" and the plist
        // line is filled. With REJECTED and the same code, the status still shows the code but the
        // plist line stays empty.
        if (declaration.codeValue) {
            row.status += QStringLiteral(" · code ") + *declaration.codeValue;
            if (declaration.state == QLatin1String("APPROVED"))
                row.plistLine = QStringLiteral("Add ITSEncryptionExportComplianceCode = ") + *declaration.codeValue
                                + QStringLiteral(" to Info.plist and future builds won't ask again.");
        }
        rows.append(row);
    }
    return rows;
}

bool EncryptionDeclarationsModel::canCreate() const
{
    // White space around the text does not count; line breaks do.
    return !m_busy && Text::characterCount(Text::trimmedWhitespace(m_text)) >= 10;
}

QString EncryptionDeclarationsModel::createTitle() const
{
    return m_busy ? QStringLiteral("Sending…") : QStringLiteral("Create and attach");
}

void EncryptionDeclarationsModel::setText(const QString &text)
{
    m_text = text;
    Q_EMIT stateChanged();
}

QCoro::Task<> EncryptionDeclarationsModel::load()
{
    ProjectRecord *open = project();
    if (!open || !open->ascAppID() || !m_app || !m_app->connection())
        co_return;
    std::unique_ptr<ASCClient> client = m_app->connection()->client();
    if (!client)
        co_return;
    // Each load takes the next number. If the build id changes while load 1 waits, load 2 raises
    // the counter to 2, and the late reply of load 1 is dropped instead of overwriting the newer
    // list.
    const quint64 generation = ++m_loadGeneration;
    const QPointer<EncryptionDeclarationsModel> self(this);
    Writer writer(*client, m_app->services().sleeper);
    const ASCResult<QList<EncryptionDeclaration>> read = co_await writer.encryptionDeclarations(*open->ascAppID());
    // The model may have been deleted during the wait, so self is tested first; reading
    // m_loadGeneration before that would touch a dead object.
    if (!self || generation != m_loadGeneration)
        co_return;
    // A failed read empties the list and leaves the note alone.
    m_declarations = read ? *read : QList<EncryptionDeclaration>();
    Q_EMIT stateChanged();
}

QCoro::Task<> EncryptionDeclarationsModel::attach(QString declarationID)
{
    if (!m_app || !m_app->connection() || m_busy)
        co_return;
    std::unique_ptr<ASCClient> client = m_app->connection()->client();
    if (!client)
        co_return;
    const QPointer<EncryptionDeclarationsModel> self(this);
    // Raised before the first wait, so a second click returns at the check above and canCreate
    // turns false.
    m_busy = true;
    Q_EMIT stateChanged();
    // A slot run by the signal may delete the model, so members are used only after this check.
    if (!self)
        co_return;
    Writer writer(*client, m_app->services().sleeper);
    const ASCResult<void> linked = co_await writer.linkEncryptionDeclaration(m_buildID, declarationID);
    if (!self)
        co_return;
    // Success and failure both end in the note, and busy falls either way so that the user can try
    // again.
    m_note = linked ? QStringLiteral("Attached to this build.") : linked.error().errorDescription();
    m_busy = false;
    Q_EMIT stateChanged();
}

QCoro::Task<> EncryptionDeclarationsModel::createAndAttach()
{
    ProjectRecord *open = project();
    if (!open || !open->ascAppID() || !m_app || !m_app->connection() || !canCreate())
        co_return;
    std::unique_ptr<ASCClient> client = m_app->connection()->client();
    if (!client)
        co_return;
    const QPointer<EncryptionDeclarationsModel> self(this);
    // Copied because the build id property can change while the declaration is being created; the
    // link then still goes to the build the user started from.
    const QString buildID = m_buildID;
    m_busy = true;
    Q_EMIT stateChanged();
    if (!self)
        co_return;
    Writer writer(*client, m_app->services().sleeper);
    const ASCResult<QString> created =
        co_await writer.createEncryptionDeclaration(*open->ascAppID(), m_text, m_proprietary, m_thirdParty, m_french);
    if (!self)
        co_return;
    // Without a created id there is nothing to link. The form stays open with its text and
    // answers, since m_creating is lowered only once both steps succeed.
    if (!created) {
        m_note = created.error().errorDescription();
        m_busy = false;
        Q_EMIT stateChanged();
        co_return;
    }
    const ASCResult<void> linked = co_await writer.linkEncryptionDeclaration(buildID, *created);
    if (!self)
        co_return;
    if (!linked) {
        m_note = linked.error().errorDescription();
        m_busy = false;
        Q_EMIT stateChanged();
        co_return;
    }
    m_note = QStringLiteral("Declaration created and attached. Apple reviews it before the build can ship.");
    m_creating = false;
    Q_EMIT stateChanged();
    if (!self)
        co_return;
    // Busy stays up during this refresh, so neither action can start until the list has been read
    // again.
    co_await load();
    if (!self)
        co_return;
    m_busy = false;
    Q_EMIT stateChanged();
}
