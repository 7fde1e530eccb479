/*
 * Holds the form for one draft, asks the listing's assistant for promotional texts and passes the
 * result to callbacks. Setters change m_draft and send stateChanged only on a real change, and QML
 * then reads the derived checks again. writeWithNobi fills m_takes, and chooseTake copies one of
 * them into the draft through the normal setter. Nothing is stored or created here: saveDraft and
 * create both call m_finish and differ in the flag and in how strict their check is.
 */
#include "pages/ProductPageDraftSheetModel.h"

#include "app/AccountService.h"
#include "app/AppModel.h"
#include "listing/ListingModel.h"

#include "NobiError.h"
#include "text/Text.h"

ProductPageDraftSheetModel::ProductPageDraftSheetModel(AppModel *app, CustomProductPageDraft draft, bool creatable,
                                                       Finish finish, std::function<void()> cancel, QObject *parent)
    : QObject(parent)
    , m_app(app)
    , m_draft(std::move(draft))
    , m_creatable(creatable)
    , m_finish(std::move(finish))
    , m_cancel(std::move(cancel))
{
}

void ProductPageDraftSheetModel::setName(const QString &name)
{
    if (m_draft.name == name)
        return;
    m_draft.name = name;
    Q_EMIT stateChanged();
}

void ProductPageDraftSheetModel::setAudience(const QString &audience)
{
    if (m_draft.audience == audience)
        return;
    m_draft.audience = audience;
    Q_EMIT stateChanged();
}

void ProductPageDraftSheetModel::setPromotionalText(const QString &text)
{
    if (m_draft.promotionalText == text)
        return;
    m_draft.promotionalText = text;
    Q_EMIT stateChanged();
}

void ProductPageDraftSheetModel::setDeepLink(const QString &link)
{
    if (m_draft.deepLink == link)
        return;
    m_draft.deepLink = link;
    Q_EMIT stateChanged();
}

void ProductPageDraftSheetModel::setUseLiveScreenshots(bool use)
{
    if (m_draft.useLiveScreenshots == use)
        return;
    m_draft.useLiveScreenshots = use;
    Q_EMIT stateChanged();
}

QString ProductPageDraftSheetModel::counterText() const
{
    // The 170 in this text has to stay in step with the limit constant.
    return QString::number(Text::characterCount(m_draft.promotionalText))
           + QStringLiteral("/170 · the line above the description on this page");
}

bool ProductPageDraftSheetModel::overLimit() const
{
    return Text::characterCount(m_draft.promotionalText) > limit;
}

bool ProductPageDraftSheetModel::canWrite() const
{
    // Whitespace alone does not count as an audience, because the request to the assistant is
    // built around it.
    return !m_writing && !Text::trimmedWhitespace(m_draft.audience).isEmpty();
}

QString ProductPageDraftSheetModel::writeTitle() const
{
    return m_writing ? QStringLiteral("Writing…") : QStringLiteral("✦ Write it with Nobi");
}

bool ProductPageDraftSheetModel::canSave() const
{
    // A draft needs only a name to be kept. Text over the limit may be saved and shortened later;
    // only canCreate refuses it.
    return !Text::trimmedWhitespace(m_draft.name).isEmpty();
}

bool ProductPageDraftSheetModel::canCreate() const
{
    return m_creatable && canSave() && !overLimit();
}

QString ProductPageDraftSheetModel::createHelp() const
{
    return m_creatable
               ? QStringLiteral("Creates the page in App Store Connect. It isn't shown until Apple approves it and you switch it on.")
               : QStringLiteral("Needs App Store Connect connected and a live version.");
}

QCoro::Task<> ProductPageDraftSheetModel::writeWithNobi()
{
    ListingModel *listing = m_app ? m_app->listing() : nullptr;
    if (!listing || !canWrite())
        co_return;
    // Both the signal and the wait below can end with the sheet destroyed, so this pointer is
    // tested after each.
    const QPointer<ProductPageDraftSheetModel> self(this);
    m_writing = true;
    m_error.clear();
    Q_EMIT stateChanged();
    if (!self)
        co_return;
    const QString issue = QStringLiteral("Write promotional text for a custom product page aimed at: ") + m_draft.audience
                          + QStringLiteral(". Speak to what they care about, using only verified facts.");
    // Held in the coroutine frame, because m_app cannot be read once the sheet is gone.
    const QPointer<AppModel> app = m_app;
    QStringList lockedWords;
    std::optional<QString> asked = issue;
    const ListingModel::TaskResult<FieldSuggestions> result
        = co_await listing->fieldSuggestions(ListingFieldKey::promotionalText, std::move(lockedWords), std::move(asked));
    // The result has two layers: the outer one tells whether the task gave an answer, the inner
    // one whether that is suggestions or an error. This runs before the self test, so the sign-in
    // prompt appears even if the sheet was closed meanwhile.
    if (result && !*result && (*result).error().kind == NobiError::Kind::signInRequired && app)
        app->setShowSignIn(true);
    if (!self)
        co_return;
    if (result && *result) {
        // Old takes are replaced only on success; after an error they stay available.
        m_takes.clear();
        for (const FieldSuggestions::Suggestion &suggestion : (**result).suggestions) {
            // A suggestion of 171 characters or more is dropped, so choosing a take cannot put the
            // draft over the limit.
            if (Text::characterCount(suggestion.text) <= limit)
                m_takes.append(suggestion.text);
        }
    } else if (result) {
        // Without an assistant service the fixed sentence replaces the error's own. If the outer
        // result is empty, neither branch runs and m_error stays cleared.
        m_error = app && !app->services().assistant ? AccountService::missingSentence : (*result).error().sentence();
    }
    m_writing = false;
    Q_EMIT stateChanged();
}

void ProductPageDraftSheetModel::chooseTake(int index)
{
    // The index comes from QML and may refer to an older list, so an index out of range is
    // ignored.
    if (index >= 0 && index < m_takes.size())
        setPromotionalText(m_takes.at(index));
}

void ProductPageDraftSheetModel::saveDraft()
{
    if (canSave() && m_finish)
        m_finish(m_draft, false);
}

void ProductPageDraftSheetModel::create()
{
    if (canCreate() && m_finish)
        m_finish(m_draft, true);
}

void ProductPageDraftSheetModel::cancel()
{
    if (m_cancel)
        m_cancel();
}
