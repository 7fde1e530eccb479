/*
 * Presents the latest customer reviews as a flat list model, with replying, editing and deleting a
 * reply done in the row. Reviews come in through setReviews, while drafts, progress and errors
 * live in m_states under the review's id, so they survive a refresh and a change of order. Posting
 * and deleting send one request and then call the reload function given at construction. Row
 * numbers serve only to find the review at the start of an action; from there on the id is used,
 * because rows can move during an await.
 */
#include "release/ReviewList.h"

#include "app/AppModel.h"
#include "app/ConnectionLink.h"
#include "release/ReleaseRules.h"

#include "text/Text.h"

namespace {
const QString refusedSentence = QStringLiteral("App Store Connect refused the request.");
}

// Every awaited call is started in a statement of its own first: GCC 12 mishandles some
// temporaries of the call that live across a suspension.

ReviewList::ReviewList(AppModel *app, std::function<QCoro::Task<>()> reload, QObject *parent)
    : QAbstractListModel(parent)
    , m_app(app)
    , m_reload(std::move(reload))
{
}

// A list has no children, so any valid parent gets 0, as Qt expects of list models.
int ReviewList::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_reviews.size());
}

bool ReviewList::connected() const
{
    return m_app && m_app->connection() && m_app->connection()->isConnected();
}

// The draft is trimmed only to see whether it is blank; its length is counted untrimmed, and a
// draft of exactly replyLimit characters may be posted.
bool ReviewList::canPost(const RowState &state) const
{
    return !state.working && !Text::trimmedWhitespace(state.draft).isEmpty()
           && Text::characterCount(state.draft) <= replyLimit;
}

QVariant ReviewList::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_reviews.size())
        return {};
    const CustomerReview &review = m_reviews.at(index.row());
    // value() gives a default state for an untouched review without adding an entry.
    const RowState state = m_states.value(review.id);
    switch (role) {
    case ReviewIDRole:
        return review.id;
    case StarsRole:
        return ReleaseRules::starsLine(review);
    case BodyRole:
        return review.body;
    case MetaRole:
        // The first ten characters are the day of an ISO date: "2024-05-01T09:30:00Z" shows as
        // "2024-05-01".
        return review.nickname + QStringLiteral(" · ") + review.territory + QStringLiteral(" · ") + review.date.left(10);
    case ResponseShownRole:
        // The published reply gives way to the editor while it is being edited.
        return review.response.has_value() && !state.replying;
    case ResponseLabelRole:
        return review.responseState == QStringLiteral("PENDING_PUBLISH") ? QStringLiteral("Your reply · publishing")
                                                                         : QStringLiteral("Your reply");
    case ResponseTextRole:
        return review.response.value_or(QString());
    case ActionsShownRole:
        return !state.replying && connected();
    case ReplyTitleRole:
        return review.response ? QStringLiteral("Edit reply") : QStringLiteral("Reply");
    case CanDeleteRole:
        return review.responseID.has_value();
    case ReplyingRole:
        return state.replying;
    case DraftRole:
        return state.draft;
    case CounterRole:
        return QString::number(Text::characterCount(state.draft)) + QStringLiteral("/5970");
    case CounterOverRole:
        return Text::characterCount(state.draft) > replyLimit;
    case CanPostRole:
        return canPost(state);
    case PostTitleRole:
        return state.working ? QStringLiteral("Posting…") : QStringLiteral("Post reply");
    case ErrorRole:
        return state.error.value_or(QString());
    }
    return {};
}

// These names are what QML delegates bind to, so renaming one breaks its bindings without a C++
// error.
QHash<int, QByteArray> ReviewList::roleNames() const
{
    return {{ReviewIDRole, "reviewID"},         {StarsRole, "stars"},
            {BodyRole, "body"},                 {MetaRole, "meta"},
            {ResponseShownRole, "responseShown"}, {ResponseLabelRole, "responseLabel"},
            {ResponseTextRole, "responseText"}, {ActionsShownRole, "actionsShown"},
            {ReplyTitleRole, "replyTitle"},     {CanDeleteRole, "canDelete"},
            {ReplyingRole, "replying"},         {DraftRole, "draft"},
            {CounterRole, "counter"},           {CounterOverRole, "counterOver"},
            {CanPostRole, "canPost"},           {PostTitleRole, "postTitle"},
            {ErrorRole, "error"}};
}

// Keeps the first shownLimit reviews. If ids and order are unchanged, the rows are only refreshed;
// otherwise the model is reset.
void ReviewList::setReviews(const QList<CustomerReview> &reviews)
{
    const QList<CustomerReview> first = reviews.mid(0, shownLimit);
    QStringList oldIDs, newIDs;
    for (const CustomerReview &r : m_reviews)
        oldIDs.append(r.id);
    for (const CustomerReview &r : first)
        newIDs.append(r.id);
    if (oldIDs == newIDs) {
        // The same rows: their delegates, and a draft being typed, stay.
        m_reviews = first;
        // An empty list has no last row to name, so nothing is emitted for it.
        if (!m_reviews.isEmpty())
            Q_EMIT dataChanged(index(0), index(int(m_reviews.size()) - 1));
        return;
    }
    beginResetModel();
    m_reviews = first;
    // Rows that left the list take their state with them.
    for (auto it = m_states.begin(); it != m_states.end();)
        it = newIDs.contains(it.key()) ? std::next(it) : m_states.erase(it);
    endResetModel();
}

// Checks the range on behalf of the row-based methods, so a row number that is out of date gets
// nothing.
std::optional<CustomerReview> ReviewList::review(int row) const
{
    if (row < 0 || row >= m_reviews.size())
        return std::nullopt;
    return m_reviews.at(row);
}

// Finds the row by id at the time of the call and names no roles, so the view reads all of them
// again. An id no longer listed emits nothing.
void ReviewList::changeRow(const QString &reviewID)
{
    for (int row = 0; row < m_reviews.size(); ++row) {
        if (m_reviews.at(row).id == reviewID)
            Q_EMIT dataChanged(index(row), index(row));
    }
}

void ReviewList::startReply(int row)
{
    const std::optional<CustomerReview> shown = review(row);
    if (!shown)
        return;
    // The reference is not used after changeRow, whose signal handlers may alter m_states.
    RowState &state = m_states[shown->id];
    // Editing starts from the published reply, or from empty text, and replaces any earlier draft.
    state.draft = shown->response.value_or(QString());
    state.replying = true;
    changeRow(shown->id);
}

void ReviewList::cancelReply(int row)
{
    const std::optional<CustomerReview> shown = review(row);
    if (!shown)
        return;
    m_states[shown->id].replying = false;
    changeRow(shown->id);
}

void ReviewList::setDraft(int row, const QString &text)
{
    const std::optional<CustomerReview> shown = review(row);
    // An unchanged text emits nothing, which stops a text field bound to the draft from triggering
    // itself in a loop.
    if (!shown || m_states.value(shown->id).draft == text)
        return;
    m_states[shown->id].draft = text;
    changeRow(shown->id);
}

// Posts the draft as it stands at the call. The row is marked as working before the request, which
// makes canPost false and holds off a second post until the work is done. On failure the editor
// and its draft stay open for another try.
QCoro::Task<> ReviewList::post(int row)
{
    const std::optional<CustomerReview> shown = review(row);
    if (!shown || !m_app || !m_app->connection() || !canPost(m_states.value(shown->id)))
        co_return;
    std::unique_ptr<ASCClient> client = m_app->connection()->client();
    if (!client)
        co_return;
    const QPointer<ReviewList> self(this);
    const QString id = shown->id;
    // Copied, so typing during the request does not alter what is sent.
    const QString draft = m_states.value(id).draft;
    m_states[id].working = true;
    changeRow(id);
    if (!self)
        co_return;
    Writer writer(*client, m_app->services().sleeper);
    // One request: App Store Connect replaces an existing reply, so an edit never deletes first
    // and a refused edit leaves the old reply public.
    auto replying = writer.replyToReview(id, draft);
    const ASCResult<void> posted = co_await replying;
    if (!self)
        co_return;
    if (!posted) {
        m_states[id].error = failureSentence(posted.error(), refusedSentence);
        m_states[id].working = false;
        changeRow(id);
        co_return;
    }
    // The editor closes now, but `working` stays set until the reload has ended, so the row cannot
    // post again in between.
    m_states[id].replying = false;
    changeRow(id);
    if (!self)
        co_return;
    auto reloading = m_reload();
    co_await reloading;
    if (!self)
        co_return;
    // The reload may have dropped this review along with its state; operator[] would then create
    // an entry for a row that is gone.
    if (m_states.contains(id)) {
        m_states[id].working = false;
        changeRow(id);
    }
}

// Remembers the review's id rather than its row, since the list may be reloaded while the
// confirmation is open. Without a response id there is nothing to delete.
void ReviewList::askDelete(int row)
{
    const std::optional<CustomerReview> shown = review(row);
    if (!shown || !shown->responseID)
        return;
    m_deletingID = shown->id;
    Q_EMIT deletingChanged();
}

void ReviewList::cancelDelete()
{
    m_deletingID.reset();
    Q_EMIT deletingChanged();
}

Confirmation ReviewList::deleteConfirmation() const
{
    QString title;
    for (const CustomerReview &r : m_reviews) {
        if (r.id == m_deletingID)
            title = r.title.isEmpty() ? r.nickname : r.title;
    }
    return Confirmation{
        .title = QStringLiteral("Delete your reply to “") + title + QStringLiteral("”?"),
        .message = QStringLiteral("The public reply is removed from the App Store. The review stays."),
        .confirmTitle = QStringLiteral("Delete reply"),
        .destructive = true,
    };
}

// Takes the pending id and clears it before anything else, so the confirmation closes at once and
// a second call finds nothing to delete.
QCoro::Task<> ReviewList::confirmDelete()
{
    const QPointer<ReviewList> self(this);
    const std::optional<QString> id = m_deletingID;
    m_deletingID.reset();
    Q_EMIT deletingChanged();
    if (!self)
        co_return;
    // Looked up in the current list, not remembered from askDelete: if the review or its reply has
    // gone since, no request is made.
    std::optional<QString> responseID;
    for (const CustomerReview &r : m_reviews) {
        if (r.id == id)
            responseID = r.responseID;
    }
    if (!id || !responseID || !m_app || !m_app->connection())
        co_return;
    std::unique_ptr<ASCClient> client = m_app->connection()->client();
    if (!client)
        co_return;
    Writer writer(*client, m_app->services().sleeper);
    auto deleting = writer.deleteReviewResponse(*responseID);
    const ASCResult<void> deleted = co_await deleting;
    if (!self)
        co_return;
    if (!deleted) {
        // The error goes to the review's own row, and the reply stays shown because nothing is
        // reloaded.
        m_states[*id].error = failureSentence(deleted.error(), refusedSentence);
        changeRow(*id);
        co_return;
    }
    // The row loses its reply through the reloaded reviews; nothing is removed locally.
    auto reloading = m_reload();
    co_await reloading;
}
