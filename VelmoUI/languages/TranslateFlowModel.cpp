/*
 * Holds the choices made in the translation sheet and turns them into one run of
 * runLocaleGeneration. The setters return early when nothing changes; otherwise they send the
 * NOTIFY signals of the properties computed from the new value. generate() checks canGenerate(),
 * sets m_running, waits for the run, stores its outcome, then asks the sheet to close and opens
 * the listing. What it needs after the wait is copied or held by QPointer beforehand, since the
 * sheet, the app model or the project may be gone by then.
 */
#include "languages/TranslateFlowModel.h"

#include "app/AppModel.h"
#include "app/LocaleNames.h"
#include "languages/LocaleGeneration.h"
#include "listing/ListingModel.h"

#include "ProjectRecord.h"

#include <algorithm>

// Every awaited call is started in a statement of its own first: GCC 12 mishandles some
// temporaries of the call that live across a suspension.

const QList<InterviewRow> &TranslateFlowModel::marketQuestions()
{
    // Built once and shared by reference. answerTexts() looks these keys up in m_brief and returns
    // its texts in this order.
    static const QList<InterviewRow> rows{
        {QStringLiteral("competitors"), QStringLiteral("Which local apps compete with you?"), {}, {}},
        {QStringLiteral("audience"), QStringLiteral("Who are you reaching in this market?"), {}, {}},
        {QStringLiteral("tone"), QStringLiteral("How do people there expect apps to sound?"), {}, {}},
        {QStringLiteral("intent"), QStringLiteral("What do they type when looking for an app like yours?"), {}, {}},
    };
    return rows;
}

TranslateFlowModel::TranslateFlowModel(QObject *parent) : QObject(parent) { }

void TranslateFlowModel::setApp(AppModel *app)
{
    if (m_app == app)
        return;
    m_app = app;
    Q_EMIT appChanged();
}

void TranslateFlowModel::setLocale(const QString &locale)
{
    if (m_locale == locale)
        return;
    m_locale = locale;
    // generateTitle contains the locale too but notifies through stateChanged, so appChanged alone
    // would leave the button on the old locale.
    Q_EMIT appChanged();
    Q_EMIT stateChanged();
}

void TranslateFlowModel::setMode(const QString &mode)
{
    if (m_mode == mode)
        return;
    m_mode = mode;
    Q_EMIT inputChanged();
}

void TranslateFlowModel::setLocalQuestions(bool on)
{
    if (m_localQuestions == on)
        return;
    m_localQuestions = on;
    Q_EMIT inputChanged();
}

QStringList TranslateFlowModel::answerTexts() const
{
    QStringList texts;
    // One entry per question, so index i belongs to question i and an unanswered one gives an
    // empty text. With only "tone" answered, the third of the four entries is filled.
    for (const InterviewRow &row : marketQuestions())
        texts.append(m_brief.value(row.key));
    return texts;
}

void TranslateFlowModel::setAnswer(const QString &key, const QString &text)
{
    // value() gives an empty text for a missing key as well, so contains() is what tells an
    // unanswered question from a stored empty answer.
    if (m_brief.contains(key) && m_brief.value(key) == text)
        return;
    m_brief.insert(key, text);
    Q_EMIT inputChanged();
}

QString TranslateFlowModel::title() const
{
    return QStringLiteral("Translate with Nobi · ") + m_locale;
}

QStringList TranslateFlowModel::steps() const
{
    // current() is an index into this list: 0 while choosing, 1 while the run is going.
    return {QStringLiteral("Choose a route"),
            m_mode == LocaleGeneration::adaptMode ? QStringLiteral("Adapt") : QStringLiteral("Market interview"),
            QStringLiteral("Review in Listing")};
}

QString TranslateFlowModel::heading() const
{
    return QStringLiteral("How should I approach ") + LocaleNames::displayName(m_locale) + u'?';
}

QString TranslateFlowModel::adaptTitle() const
{
    ListingModel *listing = m_app ? m_app->listing() : nullptr;
    const QString base = listing && listing->project() ? listing->project()->primaryLocale() : QStringLiteral("base");
    return QStringLiteral("Adapt from ") + base + QStringLiteral(" · recommended");
}

QString TranslateFlowModel::generateTitle() const
{
    // The plus binds tighter than the conditional, so the locale follows only "Generate ", never
    // "Writing…".
    return m_running ? QStringLiteral("Writing…") : QStringLiteral("Generate ") + m_locale;
}

bool TranslateFlowModel::canGenerate() const
{
    if (m_running)
        return false;
    if (m_mode != LocaleGeneration::interviewMode)
        return true;
    // The interview needs at least one answer that is not empty; the adapt route needs no input.
    return std::any_of(m_brief.begin(), m_brief.end(), [](const QString &answer) { return !answer.isEmpty(); });
}

QCoro::Task<> TranslateFlowModel::generate()
{
    if (!canGenerate())
        co_return;
    // Slots of the signals below may delete this object, so each emit is followed by a check of
    // this pointer before a member is touched.
    const QPointer<TranslateFlowModel> self(this);
    const QPointer<AppModel> app = m_app;
    // The sheet's locale can be changed during the wait; the run and the later navigation must use
    // the same one.
    const QString locale = m_locale;
    ListingModel *listing = app ? app->listing() : nullptr;
    const QPointer<ProjectRecord> started = listing ? listing->project() : nullptr;
    // Set before the first suspension, so that a second call finds canGenerate() false and leaves
    // at once.
    m_running = true;
    Q_EMIT stateChanged();
    if (!self)
        co_return;
    // canGenerate depends on m_running but notifies through inputChanged, so both signals are
    // needed here and again after the run.
    Q_EMIT inputChanged();
    if (!self)
        co_return;

    std::optional<QString> failure;
    if (m_mode == LocaleGeneration::adaptMode) {
        QCoro::Task<std::optional<QString>> run = runLocaleGeneration(
            app, locale, LocaleGeneration::adaptTask, LocaleGeneration::adaptMode, {}, std::nullopt);
        failure = co_await run;
    } else {
        QMap<QString, QString> brief = m_brief;
        // Added to a copy of the answers: kept in m_brief, the locale would count as an answer in
        // canGenerate().
        brief.insert(QStringLiteral("question_language"), m_localQuestions ? locale : QString());
        QCoro::Task<std::optional<QString>> run = runLocaleGeneration(
            app, locale, LocaleGeneration::interviewTask, LocaleGeneration::interviewMode, brief, std::nullopt);
        failure = co_await run;
    }
    if (self) {
        // Success assigns nullopt, which also removes the error of an earlier run.
        m_error = failure;
        m_running = false;
        Q_EMIT stateChanged();
        if (self)
            Q_EMIT inputChanged();
    }
    if (failure || !app)
        co_return;
    if (self)
        Q_EMIT self->closeRequested();
    // The locale was written into the project the run started with; the editor shows it only when
    // that project is still the open one.
    if (!started || app->project() != started.data())
        co_return;
    // The locale is set before navigating, so the listing screen opens on the one just written.
    if (ListingModel *open = app->listing())
        open->setLocaleCode(locale);
    app->navigate(Screen::listing);
}
