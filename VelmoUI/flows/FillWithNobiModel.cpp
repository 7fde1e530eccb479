#include "flows/FillWithNobiModel.h"

#include "app/AppModel.h"
#include "app/AssistantLink.h"
#include "app/AuditPayload.h"
#include "listing/ListingModel.h"

#include "AppPaths.h"
#include "AuditInputs.h"
#include "MediaVault.h"
#include "NobiClient.h"
#include "ProjectRecord.h"
#include "ProjectStore.h"
#include "ScreenshotRecord.h"
#include "audit/AuditEngine.h"
#include "listing/KeywordField.h"
#include "text/Text.h"
#include "text/Phrase.h"

#include <algorithm>

// Every awaited call is started in a statement of its own first: GCC 12 mishandles some
// temporaries of the call that live across a suspension. After the wait only a guarded `this`
// and the application model are used: the flow may have closed.

namespace {

// The fewest characters of an own-words story the run starts from.
constexpr qsizetype storyMinimum = 20;

constexpr int screenshotLimit = 5;
constexpr qsizetype marketLineLimit = 15;

struct ReviewField {
    ListingFieldKey key;
    int limit;
    bool bytes; // counted in UTF-8 bytes, not characters
};

std::optional<ReviewField> reviewField(const QString &raw)
{
    const std::optional<ListingFieldKey> key = fromRaw<ListingFieldKey>(raw);
    if (!key)
        return std::nullopt;
    switch (*key) {
    case ListingFieldKey::name:
        return ReviewField{*key, 30, false};
    case ListingFieldKey::subtitle:
        return ReviewField{*key, 30, false};
    case ListingFieldKey::keywords:
        return ReviewField{*key, 100, true};
    case ListingFieldKey::promotionalText:
        return ReviewField{*key, 170, false};
    case ListingFieldKey::description:
        return ReviewField{*key, 4000, false};
    default:
        return std::nullopt;
    }
}

} // namespace

const QList<InterviewRow> &FillWithNobiModel::interview()
{
    static const QList<InterviewRow> rows{
        {QStringLiteral("what"), QStringLiteral("What does the app do, and what does someone get from it?"),
         QStringLiteral("Start with the outcome."), {}},
        {QStringLiteral("audience"), QStringLiteral("Who is it for?"),
         QStringLiteral("In your own words: the person and the moment they need it."), {}},
        {QStringLiteral("features"), QStringLiteral("What are the core features?"),
         QStringLiteral("The jobs people actually do in the app."), {}},
        {QStringLiteral("difference"), QStringLiteral("Why pick it over alternatives?"),
         QStringLiteral("The one thing only you do."), {}},
        {QStringLiteral("competitors"), QStringLiteral("Which apps are closest?"), QStringLiteral("Direct and adjacent."), {}},
        {QStringLiteral("voice"), QStringLiteral("How should it sound?"), QString(),
         {QStringLiteral("Friendly"), QStringLiteral("Playful"), QStringLiteral("Premium"), QStringLiteral("Straightforward")}},
        {QStringLiteral("business"), QStringLiteral("How does it make money?"),
         QStringLiteral("Free, trial, subscription, one-time… Nobi won't mention a price you didn't give."),
         {QStringLiteral("Free"), QStringLiteral("Free trial then subscription"), QStringLiteral("One-time purchase")}},
    };
    return rows;
}

FillWithNobiModel::FillWithNobiModel(QObject *parent) : QObject(parent) { }

FillWithNobiModel::FillWithNobiModel(AppModel *app, QObject *parent) : QObject(parent)
{
    setApp(app);
}

void FillWithNobiModel::setApp(AppModel *app)
{
    if (m_app == app)
        return;
    m_app = app;
    Q_EMIT appChanged();
    Q_EMIT inputChanged();
}

ProjectRecord *FillWithNobiModel::openProject() const
{
    ListingModel *listing = m_app ? m_app->listing() : nullptr;
    return listing ? listing->project() : nullptr;
}

QString FillWithNobiModel::mood() const
{
    if (m_running)
        return QStringLiteral("scan");
    return m_step == 2 ? QStringLiteral("clip") : QStringLiteral("wave");
}

void FillWithNobiModel::setState(int step, bool running, const std::optional<QString> &error)
{
    m_step = step;
    m_running = running;
    m_error = error;
    Q_EMIT stateChanged();
}

// --- input -------------------------------------------------------------------------------------------

void FillWithNobiModel::setByQuestions(bool on)
{
    if (m_byQuestions == on)
        return;
    m_byQuestions = on;
    Q_EMIT inputChanged();
}

void FillWithNobiModel::setStory(const QString &story)
{
    if (m_story == story)
        return;
    m_story = story;
    Q_EMIT inputChanged();
}

void FillWithNobiModel::setAnswer(const QString &key, const QString &text)
{
    if (m_answers.contains(key) && m_answers.value(key) == text)
        return;
    m_answers.insert(key, text);
    Q_EMIT inputChanged();
}

QStringList FillWithNobiModel::answerTexts() const
{
    QStringList texts;
    for (const InterviewRow &row : interview())
        texts.append(m_answers.value(row.key));
    return texts;
}

void FillWithNobiModel::setUseScreenshots(bool on)
{
    if (m_useScreenshots == on)
        return;
    m_useScreenshots = on;
    Q_EMIT inputChanged();
}

int FillWithNobiModel::screenshotCount() const
{
    ProjectRecord *project = openProject();
    if (!project)
        return 0;
    const QString primary = project->primaryLocale();
    const QList<ScreenshotRecord *> shots = project->screenshots();
    return int(std::count_if(shots.begin(), shots.end(),
                             [&](const ScreenshotRecord *shot) { return shot->localeCode() == primary; }));
}

QString FillWithNobiModel::screenshotLabel() const
{
    const int n = screenshotCount();
    return QStringLiteral("Also look at my ") + Phrase::counted(n, u"screenshot") + QStringLiteral(" so claims match the real app");
}

bool FillWithNobiModel::canRun() const
{
    if (m_byQuestions)
        return !Text::trimmedWhitespace(m_answers.value(QStringLiteral("what"))).isEmpty();
    return Text::characterCount(Text::trimmed(m_story)) >= storyMinimum;
}

QString FillWithNobiModel::runLine() const
{
    if (canRun())
        return QStringLiteral("You'll get a name, subtitle, keywords, description and promo text to review.");
    if (m_byQuestions)
        return QStringLiteral("Answer the first question to start: what the app does.");
    const qsizetype typed = Text::characterCount(Text::trimmed(m_story));
    return QStringLiteral("Tell Nobi about the app in ") + QString::number(storyMinimum)
        + QStringLiteral(" characters or more to start (") + QString::number(typed) + QStringLiteral(" so far).");
}

void FillWithNobiModel::prefillStory()
{
    if (!m_story.isEmpty())
        return;
    ProjectRecord *project = openProject();
    setStory(project ? project->appStory().value_or(QString()) : QString());
}

QStringList FillWithNobiModel::marketLines(ProjectRecord *project, const QString &listingText) const
{
    const std::optional<AuditInput::Market> market = marketInput(*m_app->store(), project);
    if (!market)
        return {};
    QList<AuditInput::Market::Term> terms;
    for (const AuditInput::Market::Term &term : market->terms) {
        if (term.demand && termAppears(term, listingText))
            terms.append(term);
    }
    std::stable_sort(terms.begin(), terms.end(), [](const auto &a, const auto &b) { return *a.demand > *b.demand; });
    QStringList lines;
    for (const AuditInput::Market::Term &term : terms.mid(0, marketLineLimit))
        lines.append(term.term + QStringLiteral(" (demand ") + QString::number(*term.demand) + u')');
    return lines;
}

QCoro::Task<> FillWithNobiModel::run()
{
    if (!m_app)
        co_return;
    AssistantLink *assistant = m_app->services().assistant;
    ListingModel *listing = m_app->listing();
    if (!assistant || !assistant->hasSession() || !listing || !listing->project()) {
        m_app->setShowSignIn(true);
        co_return;
    }
    const QPointer<ProjectRecord> project = listing->project();
    const QUuid projectID = project->id();
    const QPointer<FillWithNobiModel> self(this);
    setState(1, true, std::nullopt);
    if (!self)
        co_return;

    QStringList screenshots;
    const AppModel::Services &services = m_app->services();
    if (m_useScreenshots && services.paths && services.secrets) {
        if (auto vault = MediaVault::open(services.paths->root(), *services.secrets))
            screenshots = AuditPayload::screenshots(project, screenshotLimit, *vault);
    }
    const QString story = Text::trimmed(m_story);
    ProjectStore *store = m_app->store();
    if (!m_byQuestions && !story.isEmpty() && store) {
        project->setAppStory(story);
        store->save();
    }
    FillInput input{
        .context = listing->nobiContext(),
        .answers = m_byQuestions ? m_answers : QMap<QString, QString>{{QStringLiteral("story"), story}},
        .screenshots = screenshots,
    };
    if (store) {
        const QString primary = project->primaryLocale();
        const QString listingText =
            QStringList{store->value(project, ListingFieldKey::name, primary),
                        store->value(project, ListingFieldKey::subtitle, primary),
                        store->value(project, ListingFieldKey::keywords, primary),
                        store->value(project, ListingFieldKey::description, primary)}
                .join(u' ')
            + u' ' + story;
        const QStringList lines = marketLines(project, listingText);
        if (!lines.isEmpty())
            input.context = input.context.replacing(std::nullopt, lines + input.context.keywords());
    }

    const QPointer<AppModel> app = m_app;
    const QString key = NobiClient::newIdempotencyKey();
    QCoro::Task<Expected<NobiResponse<FillResult>, NobiError>> call =
        assistant->nobi().run<FillResult>(QStringLiteral("fill_with_nobi"), std::move(input), key);
    const Expected<NobiResponse<FillResult>, NobiError> reply = co_await call;
    if (!self || !app)
        co_return;
    if (!reply) {
        app->handleNobiError(reply.error());
        setState(1, false, reply.error().sentence());
        co_return;
    }
    // A draft for a project that is no longer the open one has nowhere to go.
    ProjectRecord *open = openProject();
    if (!project || !open || open->id() != projectID) {
        setState(0, false, m_error);
        co_return;
    }
    const FillResult &result = reply->result;
    m_result = result;
    m_resultProject = projectID;
    const QString name = result.nameOptions.isEmpty() ? QString() : result.nameOptions.first().text;
    m_draft = ListingFields{
        .name = name,
        .subtitle = result.subtitle,
        .keywords = tidyKeywords(result.keywords, name, result.subtitle),
        .description = result.description,
        .promotionalText = result.promotionalText,
        .whatsNew = QString(),
    };
    m_keywordsEdited = false;
    Q_EMIT draftChanged();
    if (!self)
        co_return;
    Q_EMIT reviewChanged();
    if (!self)
        co_return;
    setState(2, false, m_error);
}

void FillWithNobiModel::back()
{
    if (m_step == 1 && !m_running)
        setState(0, false, m_error);
}

void FillWithNobiModel::close()
{
    if (m_app)
        m_app->setFlow(std::nullopt);
}

// --- review ------------------------------------------------------------------------------------------

QList<FillNameRow> FillWithNobiModel::nameRows() const
{
    QList<FillNameRow> rows;
    if (!m_result)
        return rows;
    for (qsizetype i = 0; i < m_result->nameOptions.size(); ++i) {
        const FillResult::NameOption &option = m_result->nameOptions[i];
        const qsizetype n = Text::characterCount(option.text);
        rows.append(FillNameRow{
            .title = option.text + QStringLiteral("  +") + QString::number(option.points),
            .why = option.why,
            .counter = QString::number(n) + QStringLiteral("/30"),
            .over = n > 30,
            .chosen = i == m_chosenName,
        });
    }
    return rows;
}

void FillWithNobiModel::chooseName(int position)
{
    if (!m_result || position < 0 || position >= m_result->nameOptions.size())
        return;
    m_chosenName = position;
    m_draft.name = m_result->nameOptions[position].text;
    // The keyword field is rebuilt for the new name unless the developer has edited it.
    if (!m_keywordsEdited)
        m_draft.keywords = tidyKeywords(m_result->keywords, m_draft.name, m_draft.subtitle);
    Q_EMIT draftChanged();
    Q_EMIT reviewChanged();
}

QString *FillWithNobiModel::draftField(const QString &field)
{
    switch (fromRaw<ListingFieldKey>(field).value_or(ListingFieldKey::category)) {
    case ListingFieldKey::name:
        return &m_draft.name;
    case ListingFieldKey::subtitle:
        return &m_draft.subtitle;
    case ListingFieldKey::keywords:
        return &m_draft.keywords;
    case ListingFieldKey::promotionalText:
        return &m_draft.promotionalText;
    case ListingFieldKey::description:
        return &m_draft.description;
    default:
        return nullptr;
    }
}

QString FillWithNobiModel::draftText(const QString &field) const
{
    QString *text = const_cast<FillWithNobiModel *>(this)->draftField(field);
    return text ? *text : QString();
}

void FillWithNobiModel::setDraftText(const QString &field, const QString &text)
{
    QString *target = draftField(field);
    if (!target || *target == text)
        return;
    *target = text;
    if (field == u"keywords")
        m_keywordsEdited = true;
    Q_EMIT draftChanged();
}

int FillWithNobiModel::count(const QString &field) const
{
    const std::optional<ReviewField> spec = reviewField(field);
    if (!spec)
        return 0;
    const QString text = draftText(field);
    return int(spec->bytes ? Text::utf8Length(text) : Text::characterCount(text));
}

int FillWithNobiModel::limit(const QString &field) const
{
    const std::optional<ReviewField> spec = reviewField(field);
    return spec ? spec->limit : 0;
}

QString FillWithNobiModel::counter(const QString &field) const
{
    return QString::number(count(field)) + u'/' + QString::number(limit(field));
}

QList<FillFieldState> FillWithNobiModel::fieldStates() const
{
    QList<FillFieldState> states;
    for (const char *key : {"subtitle", "keywords", "promotionalText", "description"}) {
        const QString field = QString::fromLatin1(key);
        states.append(FillFieldState{field, draftText(field), counter(field), over(field)});
    }
    return states;
}

QList<FillClaimRow> FillWithNobiModel::claimRows() const
{
    QList<FillClaimRow> rows;
    if (!m_result)
        return rows;
    for (const FillResult::Claim &claim : m_result->claims) {
        rows.append(FillClaimRow{
            .text = claim.claim,
            .mark = claim.needsConfirmation ? QStringLiteral("!") : QStringLiteral("✓"),
            .sourceLine = QStringLiteral("· ") + claim.source,
            .removed = m_removed.contains(claim.claim),
            .pending = claim.needsConfirmation && !m_confirmed.contains(claim.claim) && !m_removed.contains(claim.claim),
        });
    }
    return rows;
}

void FillWithNobiModel::confirmClaim(const QString &claim)
{
    m_confirmed.insert(claim);
    Q_EMIT reviewChanged();
}

void FillWithNobiModel::removeClaim(const QString &claim)
{
    m_removed.insert(claim);
    Q_EMIT reviewChanged();
}

QList<FillResult::Claim> FillWithNobiModel::pendingClaims() const
{
    QList<FillResult::Claim> pending;
    if (!m_result)
        return pending;
    for (const FillResult::Claim &claim : m_result->claims) {
        if (claim.needsConfirmation && !m_confirmed.contains(claim.claim) && !m_removed.contains(claim.claim))
            pending.append(claim);
    }
    return pending;
}

QString FillWithNobiModel::pendingSentence() const
{
    const qsizetype n = pendingClaims().size();
    if (n == 0)
        return {};
    return Phrase::counted(n, u"claim") + Phrase::byCount(n, u" needs", u" need") + QStringLiteral(" confirmation first.");
}

void FillWithNobiModel::save(bool upload)
{
    if (!m_app || !canSave())
        return;
    ProjectStore *store = m_app->store();
    ProjectRecord *project = openProject();
    if (!store || !project)
        return;
    // The draft was written for one project; it never goes into another.
    if (m_result && project->id() != m_resultProject)
        return;
    const QString locale = project->primaryLocale();
    store->asOneSave([&] {
        const QList<std::pair<ListingFieldKey, QString>> fields{
            {ListingFieldKey::name, m_draft.name},
            {ListingFieldKey::subtitle, m_draft.subtitle},
            {ListingFieldKey::keywords, m_draft.keywords},
            {ListingFieldKey::promotionalText, m_draft.promotionalText},
            {ListingFieldKey::description, m_draft.description},
        };
        for (const auto &[key, text] : fields) {
            if (!text.isEmpty())
                store->edit(text, key, project, locale, QStringLiteral("nobi"), QStringLiteral("Fill with Nobi"));
        }
        QStringList facts = project->facts();
        if (m_result) {
            for (const FillResult::Claim &claim : m_result->claims) {
                if (!claim.needsConfirmation || m_confirmed.contains(claim.claim))
                    facts.append(claim.claim);
            }
        }
        facts.removeDuplicates();
        std::sort(facts.begin(), facts.end(),
                  [](const QString &a, const QString &b) { return Text::compareCodePoints(a, b) < 0; });
        project->setFacts(facts);
        store->save();
    });
    const QPointer<AppModel> app = m_app;
    close();
    if (app)
        app->navigate(upload ? Screen::preview : Screen::listing);
}
