/*
 * Keeps the unsaved draft of one listing field beside the text saved in the project store, and
 * derives from the two what the editor view shows. Setting a listing or a field starts the editor
 * afresh and loads the saved text; from then on store revisions reach it through followStored, and
 * save, discard or accept bring draft and saved text together again. stateChanged announces
 * everything and passes through announceDraft, while a keystroke takes only the draft signals. The
 * two assistant requests are coroutines that share one loading word and one round number, so an
 * answer for an earlier field or locale is dropped. For What's New, the request carries a brief
 * built from the release kind and the store changes.
 */
#include "listing/TextFieldEditorModel.h"

#include "listing/ListingModel.h"

#include "app/AccountService.h"

#include "ProjectRecord.h"
#include "ProjectStore.h"
#include "URLHealth.h"
#include "VersionLocks.h"
#include "text/Text.h"
#include "audit/Finding.h"

#include <QTimer>

#include <unicode/datefmt.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <memory>

namespace {

// A saved link is healthy when it answered 200 to 399 and ended on https.
bool isGood(const URLHealth &health)
{
    // A missing status counts as not healthy: 204 on https passes, while 404, no answer, or 200 on
    // plain http does not.
    return health.status && *health.status >= 200 && *health.status <= 399 && health.isHTTPS;
}

// The clock time in ICU's default locale and time zone, so it may read 14:05 in one place and 2:05
// PM in another.
QString shortTime(const QDateTime &moment)
{
    // The factory hands over ownership of the format, hence the unique_ptr.
    const std::unique_ptr<icu::DateFormat> format(icu::DateFormat::createTimeInstance(icu::DateFormat::kShort));
    // ICU returns null when it can't build a format; a plain 24-hour local time stands in then.
    if (!format)
        return moment.toLocalTime().time().toString(QStringLiteral("HH:mm"));
    icu::UnicodeString out;
    // UDate counts milliseconds since the epoch as a double, so Qt's value needs no scaling.
    format->format(static_cast<UDate>(moment.toMSecsSinceEpoch()), out);
    // Both sides hold UTF-16, so the buffer is copied as it is. The length is passed because ICU's
    // buffer need not end in a null.
    return QString(reinterpret_cast<const QChar *>(out.getBuffer()), out.length());
}

} // namespace

TextFieldEditorModel::TextFieldEditorModel(QObject *parent)
    : QObject(parent)
{
    // Every stateChanged also brings the draft signals, so code that changes the draft and then
    // emits stateChanged need not call announceDraft itself.
    connect(this, &TextFieldEditorModel::stateChanged, this, &TextFieldEditorModel::announceDraft);
}

void TextFieldEditorModel::announceDraft()
{
    // The text itself is announced only when it changed: the field's binding reads the whole draft,
    // which the script engine copies, and counts towards its next collection, on every read.
    if (m_draft != m_announcedDraft) {
        // Recorded before the signal goes out, so a handler that leads back here doesn't announce
        // the same text twice.
        m_announcedDraft = m_draft;
        Q_EMIT draftTextChanged();
    }
    Q_EMIT draftChanged();
}

TextFieldEditorModel::TextFieldEditorModel(ListingModel *listing, ListingFieldKey key, QObject *parent)
    : TextFieldEditorModel(parent)
{
    // The key goes in first: setListing opens the editor at once and reads the saved text of
    // whatever field is set by then.
    m_key = key;
    setListing(listing);
}

void TextFieldEditorModel::setListing(ListingModel *listing)
{
    if (m_listing == listing)
        return;
    // Without this the previous listing's store and locale would go on driving this editor.
    disconnect(m_storeConnection);
    disconnect(m_localeConnection);
    m_listing = listing;
    if (m_listing) {
        m_storeConnection = connect(&m_listing->store(), &ProjectStore::revisionChanged, this,
                                    &TextFieldEditorModel::followStored);
        m_localeConnection = connect(m_listing, &ListingModel::localeCodeChanged, this,
                                     &TextFieldEditorModel::startAfresh);
        // These two feed the link row. Connecting straight to the signal works because the row
        // keeps nothing here: it is worked out again on each read. The unique flag stops a listing
        // that is set a second time from being connected twice.
        connect(m_listing, &ListingModel::urlHealthChanged, this, &TextFieldEditorModel::stateChanged,
                Qt::UniqueConnection);
        connect(m_listing, &ListingModel::checkingURLsChanged, this, &TextFieldEditorModel::stateChanged,
                Qt::UniqueConnection);
    }
    startAfresh();
}

void TextFieldEditorModel::setFieldKeyName(const QString &name)
{
    // A name that matches no field is ignored and the current field stays.
    const std::optional<ListingFieldKey> key = fromRaw<ListingFieldKey>(name);
    if (!key || *key == m_key)
        return;
    m_key = *key;
    startAfresh();
}

// Takes, the score, the failure sentence and the draft belong to one field of one locale: another
// field, locale or listing drops them, and a request still under way lands nowhere.
void TextFieldEditorModel::startAfresh()
{
    ++m_requestRound;
    m_suggestions.reset();
    m_score.reset();
    // The dropped request returns before it reaches its own clearing of this word, so it has to be
    // cleared here; otherwise canSuggest and canScore would stay false.
    m_loading.clear();
    m_error.clear();
    open();
}

void TextFieldEditorModel::setDraft(const QString &draft)
{
    if (draft == m_draft)
        return;
    m_draft = draft;
    // Typing back to exactly the saved text settles the conflict, as nothing of the user's is left
    // to keep.
    if (m_draft == stored())
        m_storedChangedUnderTyping = false;
    // Only the draft signals go out, so a keystroke doesn't evaluate the bindings that follow
    // stateChanged, such as the takes or the link row.
    announceDraft();
}

QString TextFieldEditorModel::stored() const
{
    // Without a project the saved text reads as empty, so an empty draft then counts as unchanged
    // and canSave is false.
    if (!m_listing || !m_listing->project())
        return {};
    return m_listing->store().value(m_listing->project(), m_key, m_listing->localeCode());
}

void TextFieldEditorModel::open()
{
    m_lastStored = stored();
    m_draft = m_lastStored;
    m_storedChangedUnderTyping = false;
    // A release with nothing but new languages needs no question about the app.
    if (m_key == ListingFieldKey::whatsNew && m_releaseKind.isEmpty()) {
        const QStringList lines = storeChangeLines();
        // all_of is true for an empty list, so the emptiness test is needed: no store changes at
        // all must still leave the question open. The prefix has to match the wording of the line
        // that storeChangeLines gives for languages.
        const bool onlyLanguages = !lines.isEmpty() && std::all_of(lines.cbegin(), lines.cend(), [](const QString &line) {
            return line.startsWith(QLatin1String("New languages"));
        });
        // Set directly instead of through setReleaseKind, because stateChanged follows just below.
        // "none" makes whatsNewReady true without an answer from the user.
        if (onlyLanguages)
            m_releaseKind = QStringLiteral("none");
    }
    Q_EMIT stateChanged();
    // Opened to fix a finding on this field: ask for takes at once when the marker says so,
    // otherwise put the cursor in the field once the row has opened.
    if (fixingFinding()) {
        // A finding from fixingFinding means that both the listing and its marker are set, so both
        // can be dereferenced here.
        ListingModel::Fixing fixing = *m_listing->fixing();
        if (fixing.withAssistant && takesField()) {
            // The wish is taken off the marker before the request starts, so opening the field
            // again doesn't ask a second time. The marker itself stays until a save or an accepted
            // take.
            fixing.withAssistant = false;
            m_listing->setFixing(fixing);
            // What's New first needs to know what kind of release this is, so it is left to the
            // user to start that request.
            if (m_key != ListingFieldKey::whatsNew)
                suggest();
        } else {
            // The editor is the timer's context, so nothing fires if it is destroyed within the
            // half second.
            QTimer::singleShot(500, this, &TextFieldEditorModel::focusRequested);
        }
    }
}

// The draft follows the saved text only while it holds no typing of its own: a re-import or an
// undo elsewhere must not wipe what the user typed and has not saved.
void TextFieldEditorModel::followStored()
{
    const QString now = stored();
    if (now != m_lastStored) {
        // With "A" last saved and "B" saved now, an untouched draft "A" becomes "B". A draft "A
        // plus" stays and raises the flag. A draft that already reads "B", as during the editor's
        // own save, counts as in step.
        if (m_draft == m_lastStored || m_draft == now) {
            m_draft = now;
            m_storedChangedUnderTyping = false;
        } else {
            m_storedChangedUnderTyping = true;
        }
        // Moved on in both cases, so the next revision is compared with the newest saved text.
        // Kept typing differs from it and stays protected.
        m_lastStored = now;
    }
    Q_EMIT stateChanged();
}

// The negative start value means nothing has been counted yet. The key is part of the cache
// because the same text can have another length in a field that counts bytes.
qint64 TextFieldEditorModel::count() const
{
    // Counting walks the draft's graphemes; comparing it with the one counted last is far cheaper.
    if (m_counted.count < 0 || m_counted.key != m_key || m_counted.draft != m_draft)
        m_counted = Counted{.draft = m_draft, .key = m_key, .count = spec().length(m_draft)};
    return m_counted.count;
}

bool TextFieldEditorModel::over() const
{
    const FieldSpec &s = spec();
    return s.limit && count() > *s.limit;
}

QString TextFieldEditorModel::counterText() const
{
    const FieldSpec &s = spec();
    if (!s.limit)
        return {};
    QString text = QString::number(count()) + QStringLiteral(" / ") + QString::number(*s.limit);
    if (s.unit == LengthUnit::bytes)
        text += QStringLiteral(" bytes");
    return text;
}

QString TextFieldEditorModel::overLine() const
{
    if (!over())
        return {};
    // over() is true only for a field with a limit, so the limit can be read here. A count of 31
    // against 30 gives "1 over."
    return QString::number(count() - *spec().limit) + QStringLiteral(" over. App Store Connect won't accept it until it fits.");
}

QString TextFieldEditorModel::placeholder() const
{
    return spec().isURL ? QStringLiteral("https://") : spec().label;
}

bool TextFieldEditorModel::multiline() const
{
    // This also decides what Return does, since submit saves only when this is false.
    return m_key == ListingFieldKey::promotionalText || m_key == ListingFieldKey::description
        || m_key == ListingFieldKey::whatsNew;
}

bool TextFieldEditorModel::monospaced() const
{
    return m_key == ListingFieldKey::keywords || spec().isURL;
}

// Whether the assistant offers takes for this field; a field outside this list gets the cursor in
// open() even when the marker asks for the assistant.
bool TextFieldEditorModel::takesField() const
{
    switch (m_key) {
    case ListingFieldKey::name:
    case ListingFieldKey::subtitle:
    case ListingFieldKey::keywords:
    case ListingFieldKey::promotionalText:
    case ListingFieldKey::description:
    case ListingFieldKey::whatsNew:
        return true;
    default:
        return false;
    }
}

// Filled only for a field without a text per locale, seen from a locale other than the primary
// one. With en-US as primary, the editor in de-DE warns that en-US changes too.
QString TextFieldEditorModel::sharedNote() const
{
    if (spec().isLocalized() || !m_listing || !m_listing->project())
        return {};
    const QString primary = m_listing->project()->primaryLocale();
    if (m_listing->localeCode() == primary)
        return {};
    return QStringLiteral("Shared by every locale. Editing it here changes ") + primary + QStringLiteral(" too.");
}

namespace {

// The first waiting change to this field that concerns the current locale. A change without a
// locale matches whichever locale is shown. The kind is tested before the field key, which is read
// only for field changes.
std::optional<PendingChange> waitingChange(ListingModel *listing, ListingFieldKey key)
{
    if (!listing || !listing->project())
        return std::nullopt;
    for (const PendingChange &change : listing->pendingChanges()) {
        if (change.kind.kindCase() == PendingChange::Kind::Case::field && change.kind.fieldKey() == key
            && (!change.locale || *change.locale == listing->localeCode()))
            return change;
    }
    return std::nullopt;
}

} // namespace

QString TextFieldEditorModel::waitingNote() const
{
    // With unsaved typing in the editor, "Saved on this computer" would be untrue of the text on
    // screen, so the note is hidden.
    if (m_draft != stored())
        return {};
    const std::optional<PendingChange> change = waitingChange(m_listing, m_key);
    if (!change)
        return {};
    if (change->lockedReason)
        return QStringLiteral("Saved on this computer. ") + *change->lockedReason;
    return QStringLiteral("Saved on this computer, not sent to App Store Connect yet.");
}

bool TextFieldEditorModel::waitingLinksToPreview() const
{
    if (m_draft != stored())
        return false;
    const std::optional<PendingChange> change = waitingChange(m_listing, m_key);
    // A locked change gets its reason in the note instead of the link.
    return change && !change->lockedReason;
}

QString TextFieldEditorModel::storedChangedNote() const
{
    if (!m_storedChangedUnderTyping || m_draft == stored())
        return {};
    return QStringLiteral("The saved text changed while you were typing. Save keeps your text; Discard takes the saved one.");
}

// The order of the tests matters: a running check hides the earlier result, and a result marked
// unchecked must not fall through to "bad". The lookup uses the saved link, not the draft, since
// that is the address that was checked.
QString TextFieldEditorModel::linkState() const
{
    if (!spec().isURL || !m_listing)
        return {};
    const QString link = stored();
    if (m_listing->checkingURLs().contains(link))
        return QStringLiteral("checking");
    const auto health = m_listing->urlHealth().constFind(link);
    if (health != m_listing->urlHealth().cend() && health->isUnchecked())
        return QStringLiteral("unchecked");
    if (health != m_listing->urlHealth().cend())
        return isGood(*health) ? QStringLiteral("good") : QStringLiteral("bad");
    if (link.isEmpty())
        return QStringLiteral("empty");
    return {};
}

QString TextFieldEditorModel::linkSummary() const
{
    const QString state = linkState();
    if (state == QLatin1String("checking"))
        return QStringLiteral("Checking…");
    if (state == QLatin1String("empty"))
        return QStringLiteral("No link yet.");
    // These three states exist only when a result is held for the saved link, and a state that
    // isn't empty also means the listing is set.
    if (state == QLatin1String("good") || state == QLatin1String("bad") || state == QLatin1String("unchecked"))
        return m_listing->urlHealth().value(stored()).summary();
    return {};
}

QString TextFieldEditorModel::linkTime() const
{
    const QString state = linkState();
    if (state != QLatin1String("good") && state != QLatin1String("bad"))
        return {};
    return QStringLiteral("· ") + shortTime(m_listing->urlHealth().value(stored()).checkedAt);
}

void TextFieldEditorModel::save()
{
    if (!m_listing || !m_listing->project())
        return;
    ProjectRecord *project = m_listing->project();
    // Read before the edit, so the marker in force when the save began decides whether it is
    // cleared below.
    const bool hadFixing = fixingFinding().has_value();
    if (m_draft == stored())
        return;
    // Kept to see afterwards whether the edit moved the store on. When the version is locked no
    // edit is made, the number stays the same and stateChanged has to be emitted here.
    const qint64 revision = m_listing->store().revision();
    // The version may have stopped being editable while the editor was open.
    if (!VersionLocks::lockReason(*project, m_key)) {
        // A copy of its own, because followStored may assign m_draft while the edit is still being
        // carried out.
        const QString text = m_draft;
        m_listing->store().edit(text, m_key, project, m_listing->localeCode(), QStringLiteral("user"));
        // Results are looked up by the link's text, so a changed address has none of its own until
        // it is checked.
        if (spec().isURL)
            m_listing->checkURL(text);
    }
    if (hadFixing)
        m_listing->setFixing(std::nullopt);
    // A save has already announced the new state as the editor followed the stored text: every
    // binding of the editor is evaluated once per keystroke's save, not twice.
    if (hadFixing || m_listing->store().revision() == revision)
        Q_EMIT stateChanged();
}

// Taking the saved text into m_lastStored as well lets the draft follow later store changes again.
void TextFieldEditorModel::discard()
{
    m_draft = stored();
    m_lastStored = m_draft;
    m_storedChangedUnderTyping = false;
    Q_EMIT stateChanged();
}

void TextFieldEditorModel::recheck()
{
    if (m_listing && canRecheck())
        m_listing->checkURL(stored());
}

void TextFieldEditorModel::submit()
{
    if (!multiline())
        save();
}

void TextFieldEditorModel::sendFromPreview()
{
    if (m_listing)
        m_listing->go(Screen::preview);
}

std::optional<Finding> TextFieldEditorModel::fixingFinding() const
{
    // The marker names a row by the field's raw value, so it counts here only when that row is
    // this editor's field.
    if (!m_listing || !m_listing->fixing() || m_listing->fixing()->rowID != rawValue(m_key))
        return std::nullopt;
    return m_listing->fixing()->finding;
}

std::optional<Finding> TextFieldEditorModel::topFinding() const
{
    if (!m_listing || !m_listing->project() || m_listing->localeCode() != m_listing->project()->primaryLocale())
        return std::nullopt;
    std::optional<Finding> top;
    for (const Finding &finding : m_listing->findings()) {
        if (!finding.target || finding.target->kind() != EditTarget::Kind::field || finding.target->fieldKey() != m_key
            || finding.points <= 0)
            continue;
        // A strict comparison keeps the first of equals: with 5, 8 and 8 points the first 8 wins.
        if (!top || finding.points > top->points)
            top = finding;
    }
    return top;
}

// --- the assistant -------------------------------------------------------------------------------

QStringList TextFieldEditorModel::lockedWords() const
{
    QStringList words;
    // Skipping empty parts drops "a,,b" gaps, but a piece of blanks alone gets through and is
    // dropped after trimming. "a, , b c" gives "a" and "b c".
    for (const QString &piece : m_locked.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const QString word = Text::trimmedWhitespace(piece);
        if (!word.isEmpty())
            words.append(word);
    }
    return words;
}

QString TextFieldEditorModel::suggestTitle() const
{
    if (m_loading == QLatin1String("suggest"))
        return QStringLiteral("Thinking…");
    return m_suggestions ? QStringLiteral("↻ Again") : QStringLiteral("✦ Suggest");
}

bool TextFieldEditorModel::canSuggest() const
{
    // Either request fills m_loading, so a running score also holds back suggestions, and the
    // reverse.
    return m_loading.isEmpty() && (m_key != ListingFieldKey::whatsNew || whatsNewReady());
}

QString TextFieldEditorModel::progressText() const
{
    if (m_loading != QLatin1String("suggest") || !spec().limit)
        return {};
    return QStringLiteral("Writing three takes that fit ") + QString::number(*spec().limit)
        + (spec().unit == LengthUnit::bytes ? QStringLiteral(" bytes") : QStringLiteral(" characters")) + QStringLiteral("…");
}

QString TextFieldEditorModel::scoreTitle() const
{
    return m_loading == QLatin1String("score") ? QStringLiteral("Scoring…") : QStringLiteral("Ask Nobi to score it");
}

bool TextFieldEditorModel::canScore() const
{
    return m_loading.isEmpty() && !Text::trimmedWhitespace(m_draft).isEmpty();
}

// The cards keep the order of the suggestions, because accept() takes a card's position as its
// index.
QList<TakeCard> TextFieldEditorModel::takes() const
{
    QList<TakeCard> list;
    if (!m_suggestions)
        return list;
    const QString saved = stored();
    for (const FieldSuggestions::Suggestion &take : m_suggestions->suggestions) {
        // Added keywords first, then removed ones, each list in its own order.
        QStringList chips;
        for (const QString &word : take.keywordsAdded)
            chips.append(QStringLiteral("+") + word);
        for (const QString &word : take.keywordsRemoved)
            chips.append(QStringLiteral("\u2212") + word);
        // Compared with the saved text, not the draft: typing doesn't change which take is marked
        // as current.
        const bool isCurrent = take.text == saved;
        list.append(TakeCard{
            .style = take.style,
            .styleTitle = styleTitle(take.style),
            .text = take.text,
            .points = take.points,
            .counter = QString::number(take.length) + QStringLiteral(" / ") + QString::number(take.limit),
            .chips = chips,
            .addedCount = int(take.keywordsAdded.size()),
            .reasons = take.reasons.mid(0, 3),
            .claimsLine = take.unverifiedClaims.isEmpty()
                ? QString() : QStringLiteral("Needs confirmation: ") + take.unverifiedClaims.join(QStringLiteral("; ")),
            .lockedLine = take.missingLocked.isEmpty()
                ? QString() : QStringLiteral("Drops locked: ") + take.missingLocked.join(QStringLiteral(", ")),
            .overLimit = take.overLimit,
            .isCurrent = isCurrent,
            .canAccept = !isCurrent && !take.overLimit,
        });
    }
    return list;
}

QString TextFieldEditorModel::styleTitle(const QString &style)
{
    // Empty parts are kept, so double spaces survive the join. Only the first letter of a word is
    // raised; the rest stays as it came.
    QStringList words = style.split(QLatin1Char(' '));
    for (QString &word : words) {
        if (!word.isEmpty())
            word = word.left(1).toUpper() + word.mid(1);
    }
    return words.join(QLatin1Char(' '));
}

QString TextFieldEditorModel::confidenceLine(const QString &confidence)
{
    // An unknown word, or one in another case, reads as medium.
    const QString gauge = confidence == QLatin1String("High") ? QStringLiteral("\u25CF\u25CF\u25CF")
                        : confidence == QLatin1String("Low")  ? QStringLiteral("\u25CF\u25CB\u25CB")
                                                              : QStringLiteral("\u25CF\u25CF\u25CB");
    return gauge + QLatin1Char(' ') + confidence;
}

QString TextFieldEditorModel::issueText(const Finding &finding)
{
    QString text = finding.title + QStringLiteral(". ") + finding.detail;
    if (!finding.evidence.isEmpty())
        text += QStringLiteral(" Evidence: ") + finding.evidence.join(QStringLiteral("; "));
    return text;
}

QCoro::Task<> TextFieldEditorModel::suggest()
{
    if (!m_listing)
        co_return;
    // The coroutine can outlive the editor while it waits. This pointer lives in the coroutine and
    // turns null when the editor is destroyed, so it is tested after each wait or signal before a
    // member is touched.
    const QPointer<TextFieldEditorModel> self(this);
    m_loading = QStringLiteral("suggest");
    m_error.clear();
    Q_EMIT stateChanged();
    if (!self)
        co_return;
    std::optional<QString> issue;
    if (m_key == ListingFieldKey::whatsNew) {
        issue = whatsNewBrief();
    } else {
        // The finding the user came to fix goes first; otherwise the one on this field worth the
        // most points gives the request its aim.
        std::optional<Finding> finding = fixingFinding();
        if (!finding)
            finding = topFinding();
        if (finding)
            issue = issueText(*finding);
    }
    const int round = m_requestRound;
    QStringList locked = lockedWords();
    const ListingModel::TaskResult<FieldSuggestions> result
        = co_await m_listing->fieldSuggestions(m_key, std::move(locked), issue);
    // After a fresh start the loading word may already belong to a newer request, so a late answer
    // leaves without clearing it.
    if (!self || round != m_requestRound)
        co_return;
    // The outer result can be empty, which is neither an answer nor an error: then only the
    // loading word is cleared. A failure leaves earlier takes in place.
    if (result && *result)
        m_suggestions = **result;
    else if (result)
        showError(result->error());
    // showError emits signals, and a handler may have destroyed the editor.
    if (!self)
        co_return;
    m_loading.clear();
    Q_EMIT stateChanged();
}

QCoro::Task<> TextFieldEditorModel::rescore()
{
    if (!m_listing)
        co_return;
    const QPointer<TextFieldEditorModel> self(this);
    m_loading = QStringLiteral("score");
    m_error.clear();
    Q_EMIT stateChanged();
    if (!self)
        co_return;
    const int round = m_requestRound;
    // The draft is what gets scored, so text can be judged before it is saved.
    const ListingModel::TaskResult<FieldScore> result = co_await m_listing->rescoreField(m_key, m_draft);
    if (!self || round != m_requestRound)
        co_return;
    if (result && *result)
        m_score = **result;
    else if (result)
        showError(result->error());
    if (!self)
        co_return;
    m_loading.clear();
    Q_EMIT stateChanged();
}

void TextFieldEditorModel::accept(int take)
{
    // The index comes from the view, so a value outside the current takes is ignored.
    if (!m_listing || !m_listing->project() || !m_suggestions || take < 0 || take >= m_suggestions->suggestions.size())
        return;
    // A copy, since signals raised by the edit could start the editor afresh and drop the takes
    // while this one is still in use.
    const FieldSuggestions::Suggestion chosen = m_suggestions->suggestions.at(take);
    const bool hadFixing = fixingFinding().has_value();
    ProjectRecord *project = m_listing->project();
    if (!VersionLocks::lockReason(*project, m_key)) {
        // The edit is entered under "nobi" where save() uses "user", with a note that names the
        // accepted style.
        m_listing->store().edit(chosen.text, m_key, project, m_listing->localeCode(), QStringLiteral("nobi"),
                                QStringLiteral("Accepted ") + chosen.style + QStringLiteral(" suggestion"));
        // The take is saved text now, not typing: the draft shows it even over earlier typing.
        m_draft = stored();
        m_lastStored = m_draft;
        m_storedChangedUnderTyping = false;
    }
    if (hadFixing)
        m_listing->setFixing(std::nullopt);
    Q_EMIT stateChanged();
}

// Turns a failure into the sentence the view shows. It leaves m_loading alone; suggest() and
// rescore() clear that after it returns.
void TextFieldEditorModel::showError(const NobiError &error)
{
    const QPointer<TextFieldEditorModel> self(this);
    switch (error.kind) {
    case NobiError::Kind::signInRequired:
        // A build without the online service has nobody to sign in with.
        m_error = m_listing && !m_listing->assistant() ? AccountService::missingSentence : QStringLiteral("Sign in to ask Nobi.");
        onSignIn();
        Q_EMIT signInRequested();
        // The sign-in handlers may have closed the editor, so the closing signal must not be sent
        // from a destroyed object.
        if (!self)
            return;
        break;
    case NobiError::Kind::duplicate:
        m_error = QStringLiteral("That request was already sent.");
        break;
    case NobiError::Kind::offline:
        m_error = QStringLiteral("Can't reach Velmo right now. Check your connection.");
        break;
    case NobiError::Kind::provider:
        m_error = QStringLiteral("Nobi couldn't answer just now.");
        break;
    case NobiError::Kind::other:
        m_error = error.text;
        break;
    }
    Q_EMIT stateChanged();
}

// --- What's New ----------------------------------------------------------------------------------

void TextFieldEditorModel::setReleaseKind(const QString &kind)
{
    // An empty kind is ignored, so an answer once given can be changed but not taken back here.
    if (kind.isEmpty() || kind == m_releaseKind)
        return;
    m_releaseKind = kind;
    Q_EMIT stateChanged();
}

bool TextFieldEditorModel::whatsNewReady() const
{
    if (m_releaseKind.isEmpty())
        return false;
    // "features" needs words that aren't just blanks, since the brief quotes them; the other kinds
    // are enough by themselves.
    return m_releaseKind != QLatin1String("features") || !Text::trimmedWhitespace(m_releaseFeatures).isEmpty();
}

QString TextFieldEditorModel::whatsNewTitle() const
{
    if (!m_listing || !m_listing->project())
        return {};
    return QStringLiteral("What's in ") + VersionLocks::workingVersion(*m_listing->project()) + QStringLiteral("?");
}

QStringList TextFieldEditorModel::storeChangeLines() const
{
    // The field is checked first, so the listing is asked for these lines only by the What's New
    // editor.
    return m_listing && m_key == ListingFieldKey::whatsNew ? m_listing->storeChangeLines() : QStringList();
}

// The order of the sentences matters: the one for an unchanged app says "listed above" and so has
// to come after the store changes. Two store lines a and b read "Store changes in this version: a;
// b."
QString TextFieldEditorModel::whatsNewBrief() const
{
    if (!m_listing || !m_listing->project())
        return {};
    const ProjectRecord &project = *m_listing->project();
    QStringList sentences{QStringLiteral("Write release notes (What's New) for version ") + VersionLocks::workingVersion(project)
                          + QStringLiteral(" of ") + project.name() + QStringLiteral(".")};
    const QStringList lines = storeChangeLines();
    if (!lines.isEmpty())
        sentences.append(QStringLiteral("Store changes in this version: ") + lines.join(QStringLiteral("; ")) + QStringLiteral("."));
    if (m_releaseKind == QLatin1String("fixes"))
        sentences.append(QStringLiteral("In the app: bug fixes and performance improvements (no new features)."));
    else if (m_releaseKind == QLatin1String("features"))
        sentences.append(QStringLiteral("New in the app, in the developer's words: ") + Text::trimmedWhitespace(m_releaseFeatures)
                         + QStringLiteral("."));
    else
        sentences.append(QStringLiteral("The app itself didn't change; only what's listed above."));
    sentences.append(QStringLiteral("Describe only these changes, for users, in the listing's language. Never describe the app in general and never invent changes."));
    return sentences.join(QLatin1Char(' '));
}
