/*
 * Holds the App Review contact and demo account fields while they are edited and turns them into
 * one staged write. load() fills them from an earlier staged write or else from the import, then
 * asks the secure store for the password. saveAwaited() checks the fields, brings the secure store
 * in line with the typed password and only then stages the rest. The secure store answers
 * asynchronously, so both paths check afterwards that the model and the project are still the ones
 * they began with.
 */
#include "listing/ReviewInfoEditorModel.h"

#include "app/AppModel.h"
#include "listing/ListingModel.h"

#include "Clock.h"
#include "ImportedSubmission.h"
#include "ProjectRecord.h"
#include "ProjectStore.h"
#include "SecureStore.h"
#include "StagedWrite.h"
#include "text/Text.h"

#include <QStringDecoder>

ReviewInfoEditorModel::ReviewInfoEditorModel(QObject *parent)
    : QObject(parent)
{
}

void ReviewInfoEditorModel::setListing(ListingModel *listing)
{
    if (m_listing == listing)
        return;
    if (m_listing)
        disconnect(&m_listing->store(), nullptr, this, nullptr);
    m_listing = listing;
    // canSave and lockNote are worked out from the project on each read, so a store revision only
    // has to be passed on as stateChanged.
    if (m_listing)
        connect(&m_listing->store(), &ProjectStore::revisionChanged, this, &ReviewInfoEditorModel::stateChanged);
    Q_EMIT stateChanged();
}

SecureStore *ReviewInfoEditorModel::secrets() const
{
    // A store handed in through setSecrets() wins over the application's; without either the
    // result is null, which callers must test.
    if (m_secrets)
        return m_secrets;
    const AppModel *app = m_listing ? m_listing->appModel() : nullptr;
    return app ? app->services().secrets : nullptr;
}

bool ReviewInfoEditorModel::canSave() const
{
    return m_listing && m_listing->project() && m_listing->project()->ascVersionEditable();
}

QString ReviewInfoEditorModel::lockNote() const
{
    // Also empty when no project is open, so canSave() can be false with no note to explain it.
    if (!m_listing || !m_listing->project() || m_listing->project()->ascVersionEditable())
        return {};
    return QStringLiteral("This version is locked. Review info can be edited on a new, editable version.");
}

void ReviewInfoEditorModel::load()
{
    // m_loaded is set only once a project is there, so a call that comes too early leaves a later
    // one free to fill the fields.
    if (m_loaded || !m_listing || !m_listing->project())
        return;
    m_loaded = true;
    const ProjectRecord &project = *m_listing->project();
    // The staged write comes first because it holds edits that an import does not have.
    if (const std::optional<StagedWrite> staged = StagedWrite::find(project, QStringLiteral("review-info"))) {
        m_first = staged->strings.value(QStringLiteral("contactFirstName"));
        m_last = staged->strings.value(QStringLiteral("contactLastName"));
        m_email = staged->strings.value(QStringLiteral("contactEmail"));
        m_phone = staged->strings.value(QStringLiteral("contactPhone"));
        m_notes = staged->strings.value(QStringLiteral("notes"));
        // Missing after a save with the demo account switched off, since the name is staged only
        // when it is required; the field is then empty.
        m_demoName = staged->strings.value(QStringLiteral("demoAccountName"));
        m_demoRequired = staged->flags.value(QStringLiteral("demoAccountRequired"), false);
    } else if (const std::optional<ImportedListing::Submission> imported = importedSubmission(project)) {
        // "Mary Ann Smith": the first word, then the rest with its spaces.
        const QString name = imported->reviewContactName.value_or(QString());
        // Skipping empty parts keeps doubled spaces from producing empty names. A single word
        // leaves the last name empty, which saveAwaited() refuses until it is filled in.
        const QStringList words = name.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        m_first = words.value(0);
        m_last = words.mid(1).join(QLatin1Char(' '));
        m_email = imported->reviewContactEmail.value_or(QString());
        m_phone = imported->reviewContactPhone.value_or(QString());
        m_notes = imported->reviewNotes.value_or(QString());
        m_demoRequired = imported->demoAccountRequired.value_or(false);
        m_demoName = imported->demoAccountName.value_or(QString());
    }
    // Has to be empty before loadPassword() runs, as that takes a non-empty field for one typed by
    // the user.
    m_demoPassword.clear();
    m_storedPassword.clear();
    Q_EMIT stateChanged();
    (void)loadPassword(project.id());
}

QCoro::Task<> ReviewInfoEditorModel::loadPassword(QUuid projectID)
{
    SecureStore *store = secrets();
    if (!store)
        co_return;
    const QPointer<ReviewInfoEditorModel> self(this);
    QString service = AppModel::demoPasswordService();
    QString account = AppModel::demoPasswordAccount(projectID);
    const std::optional<QByteArray> bytes = co_await store->read(std::move(service), std::move(account));
    // The panel may have gone, shown another project, or had the password typed meanwhile.
    if (!self || !m_listing || !m_listing->project() || m_listing->project()->id() != projectID || !bytes
        || !m_demoPassword.isEmpty())
        co_return;
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8(*bytes);
    // The decoder does its work when the QString is built, so the flag can be read only after
    // that. Bytes that are not valid UTF-8 leave the field empty instead of showing a damaged
    // password.
    if (utf8.hasError())
        co_return;
    m_demoPassword = text;
    // With both copies equal, a save that leaves the password alone has nothing to write or
    // remove.
    m_storedPassword = text;
    Q_EMIT stateChanged();
}

void ReviewInfoEditorModel::fail(const QString &sentence)
{
    m_failed = true;
    m_message = sentence;
    Q_EMIT stateChanged();
}

// Returns at the first wait inside the coroutine; the outcome reaches the view through message and
// failed.
void ReviewInfoEditorModel::save()
{
    (void)saveAwaited();
}

QCoro::Task<> ReviewInfoEditorModel::saveAwaited()
{
    // m_saving turns away a second save while the secure store is still working on the first.
    if (!canSave() || m_saving)
        co_return;
    m_failed = false;
    ProjectRecord *project = m_listing->project();
    // The trimmed number is both checked and staged, so a leading space does not hide the plus
    // sign; the field itself stays as typed.
    const QString phone = Text::trimmedWhitespace(m_phone);
    if (m_first.isEmpty() || m_last.isEmpty() || !m_email.contains(QLatin1Char('@')) || phone.isEmpty()) {
        fail(QStringLiteral("App Review needs a first and last name, an email and a phone number."));
        co_return;
    }
    if (!phone.startsWith(QLatin1Char('+'))) {
        fail(QStringLiteral("Add the country code to the phone number, e.g. +1 408 555 0100."));
        co_return;
    }

    // The password first: a staged write naming an item that did not take the new password
    // would send the old one, so a refused secure store stops the save and says so.
    const QUuid projectID = project->id();
    const QString account = AppModel::demoPasswordAccount(projectID);
    SecureStore *store = secrets();
    // A copy, because the field can change while the store works, and m_storedPassword must record
    // what was really sent.
    const QString typed = m_demoPassword;
    // With "a" stored, typing "b" writes, an emptied field removes, and "a" again does neither and
    // needs no secure store.
    const bool writes = !typed.isEmpty() && typed != m_storedPassword;
    const bool removes = typed.isEmpty() && !m_storedPassword.isEmpty();
    if (writes || removes) {
        if (!store) {
            fail(writes ? passwordNotSaved() : passwordNotRemoved());
            co_return;
        }
        const QPointer<ReviewInfoEditorModel> self(this);
        m_saving = true;
        QString service = AppModel::demoPasswordService();
        // A second copy, since this one is moved into the call while account is still needed for
        // the staged write.
        QString item = account;
        Expected<void, SecureStore::KeychainError> kept;
        if (writes) {
            QByteArray bytes = typed.toUtf8();
            std::optional<QString> noLabel;
            kept = co_await store->write(std::move(bytes), std::move(service), std::move(item), std::move(noLabel));
        } else {
            kept = co_await store->remove(std::move(service), std::move(item));
        }
        if (!self)
            co_return;
        m_saving = false;
        if (!kept) {
            fail(writes ? passwordNotSaved() : passwordNotRemoved());
            co_return;
        }
        m_storedPassword = typed;
        // The panel may have been handed another project meanwhile.
        if (!m_listing || m_listing->project() != project || project->id() != projectID)
            co_return;
    }

    // The "before" text comes from the import: name and email joined by a dot, whichever of them
    // exists, or "Not set" when there is neither.
    QStringList contact;
    if (const std::optional<ImportedListing::Submission> imported = importedSubmission(*project)) {
        if (imported->reviewContactName)
            contact.append(*imported->reviewContactName);
        if (imported->reviewContactEmail)
            contact.append(*imported->reviewContactEmail);
    }
    StagedWrite write;
    // The same id that load() searches for, so the two must change together.
    write.id = QStringLiteral("review-info");
    write.kind = StagedWrite::Kind::reviewInfo;
    write.label = QStringLiteral("App Review info");
    write.before = contact.isEmpty() ? QStringLiteral("Not set") : contact.join(QStringLiteral(" \u00B7 "));
    write.after = m_first + QLatin1Char(' ') + m_last + QStringLiteral(" \u00B7 ") + m_email;
    write.strings = {
        {QStringLiteral("contactFirstName"), m_first},
        {QStringLiteral("contactLastName"), m_last},
        {QStringLiteral("contactEmail"), m_email},
        {QStringLiteral("contactPhone"), phone},
        {QStringLiteral("notes"), m_notes},
        {QStringLiteral("keychainAccount"), account},
    };
    if (m_demoRequired)
        write.strings.insert(QStringLiteral("demoAccountName"), m_demoName);
    write.flags = {{QStringLiteral("demoAccountRequired"), m_demoRequired}};
    const AppModel *app = m_listing->appModel();
    // The application's clock is preferred; the system's UTC time stands in when there is no app
    // or clock.
    write.savedAt = app && app->clock() ? app->clock()->now() : QDateTime::currentDateTimeUtc();
    m_listing->store().stage(write, project);
    m_message = QStringLiteral("Review info saved on this computer.");
    Q_EMIT stateChanged();
}

// "Nothing was saved" holds because both password failures return before stage() is reached.
QString ReviewInfoEditorModel::passwordNotSaved()
{
    return QStringLiteral("The demo password couldn't be saved in this computer's keychain, so nothing was saved. Try again.");
}

QString ReviewInfoEditorModel::passwordNotRemoved()
{
    return QStringLiteral("The demo password couldn't be removed from this computer's keychain, so nothing was saved. Try again.");
}
