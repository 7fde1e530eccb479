/*
 * Presents the session's open conversation to a QML drawer and passes the user's actions on. The
 * getters keep no copy: each call reads the thread held by the application model's session, and
 * forwarded session and project signals tell QML to read again. Drafts, sends and applied options
 * go through the owned AssistantModel. An option that waits for a new version is followed
 * separately, by creating or removing a sheet model to match the session.
 */
#include "drawer/AskNobiDrawerModel.h"

#include "app/AppModel.h"
#include "drawer/AssistantModel.h"
#include "listing/ListingModel.h"
#include "preview/NextVersionSheetModel.h"

#include "ProjectRecord.h"
#include "VersionLocks.h"
#include "listing/FieldCatalog.h"

namespace {

using Kind = NobiThread::Subject::Kind;

// Spaces and tabs only: a draft of line breaks may still be sent (the send trims those too).
bool blank(const QString &text)
{
    // Empty text counts as blank too, because all_of is true for an empty range.
    return std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c == u' ' || c == u'\t'; });
}

QString confidenceLabel(const std::optional<Confidence> &confidence)
{
    if (!confidence)
        return {};
    switch (*confidence) {
    case Confidence::high: return QStringLiteral("●●● High");
    case Confidence::medium: return QStringLiteral("●●○ Medium");
    case Confidence::low: return QStringLiteral("●○○ Low");
    }
    return {};
}

} // namespace

// The assistant model is a child of the drawer, so it is destroyed with it and m_assistant is
// never null.
AskNobiDrawerModel::AskNobiDrawerModel(QObject *parent) : QObject(parent), m_assistant(new AssistantModel(this)) {}

// Delegates first so that m_assistant exists when setApp hands it the application model.
AskNobiDrawerModel::AskNobiDrawerModel(AppModel *app, QObject *parent) : AskNobiDrawerModel(parent)
{
    setApp(app);
}

void AskNobiDrawerModel::setApp(AppModel *app)
{
    if (m_app == app)
        return;
    if (m_app) {
        // The session is a sender of its own, so disconnecting from the application model alone
        // would leave its signals attached.
        disconnect(&m_app->assistantSession(), nullptr, this, nullptr);
        disconnect(m_app, nullptr, this, nullptr);
    }
    m_app = app;
    // Done before the signals below, so a slot that reacts to them by acting on the conversation
    // already reaches the new application model.
    m_assistant->setApp(app);
    if (m_app) {
        AssistantSession *session = &m_app->assistantSession();
        connect(session, &AssistantSession::threadChanged, this, &AskNobiDrawerModel::threadChanged);
        connect(session, &AssistantSession::optionMessageChanged, this, &AskNobiDrawerModel::optionMessageChanged);
        connect(session, &AssistantSession::optionNeedingVersionChanged, this, &AskNobiDrawerModel::followParkedOption);
        // The lock notes and the applied marks follow the open listing.
        connect(m_app, &AppModel::projectChanged, this, &AskNobiDrawerModel::threadChanged);
        connect(m_app, &AppModel::projectDataChanged, this, &AskNobiDrawerModel::threadChanged);
        connect(m_app, &AppModel::listingChanged, this, &AskNobiDrawerModel::followParkedOption);
    }
    Q_EMIT appChanged();
    Q_EMIT threadChanged();
    Q_EMIT optionMessageChanged();
    // An option may already be waiting in the session just attached, and no change signal would
    // announce it.
    followParkedOption();
}

// The other getters rely on this check before they dereference the thread, which is an optional.
bool AskNobiDrawerModel::isOpen() const
{
    return m_app && m_app->assistantSession().thread().has_value();
}

bool AskNobiDrawerModel::isSending() const
{
    return isOpen() && m_app->assistantSession().thread()->sending;
}

QString AskNobiDrawerModel::label() const
{
    if (!isOpen())
        return {};
    return m_app->assistantSession().thread()->subject.kind == Kind::general ? QStringLiteral("Ask Nobi")
                                                                             : QStringLiteral("Ask Nobi why");
}

QString AskNobiDrawerModel::title() const
{
    return isOpen() ? m_app->assistantSession().thread()->title : QString();
}

QString AskNobiDrawerModel::placeholder() const
{
    if (!isOpen())
        return {};
    return m_app->assistantSession().thread()->subject.kind == Kind::general
        ? QStringLiteral("Ask anything about this listing…")
        : QStringLiteral("Argue your case. Evidence wins.");
}

QStringList AskNobiDrawerModel::suggestions() const
{
    if (!isOpen())
        return {};
    switch (m_app->assistantSession().thread()->subject.kind) {
    case Kind::finding: return {QStringLiteral("How do I fix this?"), QStringLiteral("Why does this matter?")};
    case Kind::category:
        return {QStringLiteral("Give me fixes I can apply"), QStringLiteral("What should I fix first?")};
    case Kind::note: return {QStringLiteral("Why?")};
    case Kind::general:
        return {QStringLiteral("Give me fixes I can apply"), QStringLiteral("Improve my subtitle"),
                QStringLiteral("What should I fix first?")};
    }
    return {};
}

QString AskNobiDrawerModel::draft() const
{
    return isOpen() ? m_app->assistantSession().thread()->draft : QString();
}

void AskNobiDrawerModel::setDraft(const QString &draft)
{
    // Setting the same text again stops here, so a text field bound both ways does not keep
    // echoing its own value.
    if (!isOpen() || m_app->assistantSession().thread()->draft == draft)
        return;
    m_assistant->setThreadDraft(draft);
}

bool AskNobiDrawerModel::canSend() const
{
    return isOpen() && !isSending() && !blank(draft());
}

QString AskNobiDrawerModel::sendTitle() const
{
    return isSending() ? QStringLiteral("…") : QStringLiteral("Send");
}

// Rebuilds every row from the thread on each call, so a row is a snapshot and changing it does not
// reach the conversation.
QList<MessageItem> AskNobiDrawerModel::messages() const
{
    QList<MessageItem> rows;
    if (!isOpen())
        return rows;
    const NobiThread &thread = *m_app->assistantSession().thread();
    for (qsizetype index = 0; index < thread.messages.size(); ++index) {
        const NobiThread::Message &message = thread.messages.at(index);
        MessageItem row;
        row.id = message.id.toString(QUuid::WithoutBraces);
        row.user = message.role == NobiThread::Message::Role::user;
        row.text = message.text;
        // The failure is looked up by position in the thread, so index must be the message's own
        // index there. Only a row with a failure offers to send again.
        if (const std::optional<QString> failure = AssistantModel::failureOf(thread, index)) {
            row.error = *failure;
            row.canSendAgain = true;
        }
        // A user's own words are only their text.
        if (!row.user) {
            for (const QString &evidence : message.evidence)
                row.evidence.append(QStringLiteral("↳ ") + evidence);
            row.confidence = confidenceLabel(message.confidence);
            // Only a gain earns a badge: 3 gives "+3 · re-scored", while 0, a loss or no value
            // gives none.
            if (message.delta && *message.delta > 0)
                row.badge = QStringLiteral("+") + QString::number(*message.delta) + QStringLiteral(" · re-scored");
            for (qsizetype i = 0; i < message.options.size(); ++i) {
                const NobiOption &option = message.options.at(i);
                // The card number counts from 1 although the list counts from 0, so the first
                // option reads "Option 1". The applied mark is found by option id, not by
                // position.
                row.options.append(optionCard(option, int(i + 1), thread.applied.contains(option.id()), m_app));
            }
        }
        rows.append(row);
    }
    return rows;
}

int AskNobiDrawerModel::messageCount() const
{
    return isOpen() ? int(m_app->assistantSession().thread()->messages.size()) : 0;
}

QString AskNobiDrawerModel::error() const
{
    return isOpen() ? m_app->assistantSession().thread()->error.value_or(QString()) : QString();
}

bool AskNobiDrawerModel::canSendAgain() const
{
    return isOpen() && AssistantModel::failedQuestion(*m_app->assistantSession().thread()).has_value();
}

// Needs only an application model, not an open conversation, so the message can still be read
// after the drawer is closed.
QString AskNobiDrawerModel::optionMessage() const
{
    return m_app ? m_app->assistantSession().optionMessage().value_or(QString()) : QString();
}

OptionItem AskNobiDrawerModel::optionCard(const NobiOption &option, int number, bool applied, const AppModel *app)
{
    OptionItem card;
    card.number = number;
    card.heading = QStringLiteral("Option ") + QString::number(number) + QStringLiteral(" · ") + option.title;
    card.why = option.why;
    // Without an open listing the project is left null, and then no field is marked as locked.
    const ProjectRecord *project = app && app->listing() ? app->project() : nullptr;
    for (const NobiOption::Change &change : option.changes) {
        OptionChangeItem row;
        // A field name that matches no listing key is shown as it came and is never marked as
        // locked.
        const std::optional<ListingFieldKey> key = fromRaw<ListingFieldKey>(change.field);
        row.label = key ? FieldCatalog::spec(*key).label : change.field;
        row.locked = key && project && VersionLocks::lockReason(*project, *key).has_value();
        // Length and limit are taken from the change, not measured here: 34 against 30 reads
        // "34/30". The overLimit flag is likewise copied, not worked out from the two.
        row.counter = QString::number(change.length) + u'/' + QString::number(change.limit);
        row.overLimit = change.overLimit;
        row.value = change.value;
        // One change over its limit marks the whole card, and later changes within theirs do not
        // clear it.
        card.overLimit = card.overLimit || change.overLimit;
        card.changes.append(row);
    }
    card.applied = applied;
    // Locked rows play no part in this check, so a lock alone does not turn the button off here;
    // an option that needs a new version is handled through followParkedOption.
    card.canApply = !applied && option.isApplicable();
    card.applyTitle = applied ? QStringLiteral("Applied ✓") : QStringLiteral("Apply to draft");
    return card;
}

void AskNobiDrawerModel::send()
{
    m_assistant->askNobi();
}

void AskNobiDrawerModel::sendAgain()
{
    m_assistant->askAgain();
}

void AskNobiDrawerModel::sendAgainAt(const QString &messageID)
{
    const QUuid id = QUuid::fromString(messageID);
    // Text that is not a UUID parses to a null id, which is dropped here. The ids given out by
    // messages() have no braces, a form fromString accepts.
    if (!id.isNull())
        m_assistant->askAgain(id);
}

void AskNobiDrawerModel::close()
{
    // Removing the thread is what closes the drawer, since isOpen only asks whether there is one.
    // Its draft goes with it.
    if (m_app)
        m_app->assistantSession().setThread(std::nullopt);
}

void AskNobiDrawerModel::suggest(const QString &question)
{
    setDraft(question);
}

// Takes the number shown on the card, counted from 1, unlike the positions applyOption takes:
// refine(2) drafts "Option 2, but ".
void AskNobiDrawerModel::refine(int number)
{
    setDraft(QStringLiteral("Option ") + QString::number(number) + QStringLiteral(", but "));
}

// Both arguments are positions counted from 0 in the thread's messages and in that message's
// options.
void AskNobiDrawerModel::applyOption(int message, int option)
{
    if (!isOpen())
        return;
    const QList<NobiThread::Message> &messages = m_app->assistantSession().thread()->messages;
    // The positions come from QML and may be older than the thread, so both are checked before
    // at(), which requires a valid index. The message is checked first because the option check
    // reads it.
    if (message < 0 || message >= messages.size() || option < 0 || option >= messages.at(message).options.size())
        return;
    // A copy: applying changes the conversation the option is read from.
    const NobiOption chosen = messages.at(message).options.at(option);
    m_assistant->applyOption(chosen);
}

void AskNobiDrawerModel::openPreview()
{
    if (m_app)
        m_app->navigate(Screen::preview);
}

// Brings the sheet in line with the session and can be called at any time: it compares whether a
// sheet is wanted with whether one exists, and acts only when they differ. Repeated signals
// therefore neither replace an open sheet nor announce a change.
void AskNobiDrawerModel::followParkedOption()
{
    const bool wanted = m_app && m_app->assistantSession().optionNeedingVersion() && m_app->listing()
        && m_app->project();
    if (wanted == !m_nextVersion.isNull())
        return;
    if (!wanted) {
        // Later: the sheet's own create run may still be on the stack.
        m_nextVersion->deleteLater();
        // Cleared by hand because the QPointer would become null only when the deferred deletion
        // happens, and QML must read null on the signal below.
        m_nextVersion = nullptr;
        Q_EMIT nextVersionSheetChanged();
        return;
    }
    const ProjectRecord *project = m_app->project();
    // The callback is handed to the sheet and may run when the drawer is gone, so it holds a
    // guarded pointer and gives nullopt in that case.
    const QPointer<AskNobiDrawerModel> self(this);
    auto onCreate = [self](QString version) -> QCoro::Task<std::optional<QString>> {
        if (!self)
            co_return std::nullopt;
        co_return self->m_assistant->startVersionForOption(version);
    };
    // The project can be dereferenced because wanted requires one. Its name and version are read
    // once, when the sheet is created. The drawer is the parent, so a sheet still open is
    // destroyed with it.
    m_nextVersion = new NextVersionSheetModel(
        project->name(), project->version(),
        QStringLiteral("to apply this change (Apple locks these fields on a live version)"),
        QStringLiteral("Start and apply"), std::nullopt, onCreate, this);
    // Cancelled or dismissed: the waiting option is dropped unapplied.
    connect(m_nextVersion, &NextVersionSheetModel::cancelled, this, [this] {
        if (m_app)
            m_app->assistantSession().setOptionNeedingVersion(std::nullopt);
    });
    Q_EMIT nextVersionSheetChanged();
}
