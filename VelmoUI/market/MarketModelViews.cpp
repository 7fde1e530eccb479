// What the keywords and similar apps screens read from the market model, and their actions.
#include "market/MarketModel.h"

#include "app/AppModel.h"
#include "app/LocaleNames.h"
#include "listing/ListingModel.h"

#include "ProjectRecord.h"
#include "ProjectStore.h"
#include "text/Text.h"
#include "text/Phrase.h"

#include <QLocale>

// Empty pieces are dropped, so "photo,,scan" gives two terms. Text that is empty or holds only
// commas gives an empty list, which researchThenHandBack takes as a request for the seed terms.
QStringList MarketModel::splitTerms(const QString &text)
{
    QStringList terms;
    for (const QString &piece : text.split(QLatin1Char(','), Qt::SkipEmptyParts))
        terms.append(Text::trimmedWhitespace(piece));
    return terms;
}

// The part about names is added from one app upwards, so a term found in no rival's name never
// reads "0 in their name".
QString MarketModel::usageText(const KeywordGaps::Gap &gap)
{
    QString text = Phrase::counted(gap.apps, u"rival") + Phrase::byCount(gap.apps, u" uses it", u" use it");
    if (gap.inNames >= 1)
        text += QStringLiteral(" \u00B7 ") + QString::number(gap.inNames) + QStringLiteral(" in their name");
    return text;
}

void MarketModel::research(const QString &text)
{
    researchThenHandBack(splitTerms(text), text);
}

// Both parameters are taken by value because the coroutine goes on after research() has returned.
// References to the caller's strings could dangle once it is suspended.
QCoro::Task<> MarketModel::researchThenHandBack(QStringList terms, QString text)
{
    // The model can be destroyed while the research is awaited. The guarded pointer turns null in
    // that case, so it is tested before the signal is emitted, and no member is touched after the
    // wait.
    const QPointer<MarketModel> self(this);
    if (terms.isEmpty())
        terms = seedTerms();
    co_await researchKeywords(terms);
    // The signal carries the text as it was entered, not the terms made from it, also when the
    // seed terms were researched in its place.
    if (self)
        Q_EMIT self->researchEnded(text);
}

void MarketModel::researchSeedTerms()
{
    researchKeywords(seedTerms());
}

void MarketModel::researchTerm(const QString &term)
{
    researchKeywords({term});
}

QString MarketModel::addTerm(const QString &term)
{
    // An absent result becomes an empty string, so the caller tests for emptiness and never meets
    // an optional.
    return addToKeywordField(term).value_or(QString());
}

void MarketModel::findSimilarApps()
{
    findSimilar();
}

QString MarketModel::storefrontCaps() const
{
    return Text::uppered(state().storefront);
}

QList<KeywordRow> MarketModel::keywordRows() const
{
    QList<KeywordRow> rows;
    for (const KeywordSignal &signal : state().keywordSignals) {
        KeywordRow row;
        row.term = signal.term;
        // mid() takes what is there when the list is shorter than two, so a signal without apps
        // leaves just "Top: ".
        row.topLine = QStringLiteral("Top: ") + signal.topApps.mid(0, 2).join(QStringLiteral(" \u00B7 "));
        // demand is 0 both for a missing value and for a measured zero. hasDemand is what tells
        // the two apart.
        row.hasDemand = signal.demand.has_value();
        row.demand = static_cast<int>(signal.demand.value_or(0));
        row.competition = static_cast<int>(signal.competition);
        row.rankText = signal.yourRank ? QStringLiteral("#") + QString::number(*signal.yourRank)
                                       : QStringLiteral("not in top 200");
        // The storefront comes from the signal itself, not from the model's current one, so the
        // line names the store the observation belongs to.
        row.observedLine = signal.storefront + QStringLiteral(" \u00B7 ") + LocaleNames::mediumDateTime(signal.observedAt);
        rows.append(row);
    }
    return rows;
}

// Counts UTF-8 bytes and not characters: "café" is four characters but five bytes. Without an open
// project the result is 0, the same as for an empty field.
int MarketModel::fieldBytes() const
{
    ProjectRecord *project = openProject();
    return project ? static_cast<int>(Text::utf8Length(field(project, ListingFieldKey::keywords))) : 0;
}

QList<GapRow> MarketModel::gapRows() const
{
    QList<GapRow> rows;
    for (const KeywordGaps::Gap &gap : gaps())
        rows.append(GapRow{.term = gap.term, .usage = usageText(gap)});
    return rows;
}

bool MarketModel::hasVisibleCompetitors() const
{
    return !state().visibleCompetitors().isEmpty();
}

QString MarketModel::gapsHeading() const
{
    // Without rivals there is nothing to count: "0 keywords" would claim a comparison never made.
    if (!hasVisibleCompetitors())
        return QStringLiteral("No rivals to compare with yet.");
    // Rivals without any gap also end here, with a count of zero, which is then the result of a
    // real comparison.
    return Phrase::counted(gaps().size(), u"keyword") + QStringLiteral(" your rivals use. You don't.");
}

// --- the similar apps screen ---

namespace {

// One row for each section of the screen. sections() builds only the groups that have a row here,
// and limit is the most cards such a section may hold.
struct SectionText {
    SimilarApp::Group group;
    const char16_t *title;
    const char16_t *explanation;
    qsizetype limit;
};

// In the order the screen shows them.
const SectionText sectionTexts[] = {
    {SimilarApp::Group::direct, u"Direct competitors", u"Same searches, similar scale: who you have to beat.", 24},
    {SimilarApp::Group::rising, u"Rising", u"Newer apps gaining ratings fast.", 24},
    {SimilarApp::Group::leader, u"Category leaders",
     u"The giants. Benchmarks for screenshots and keywords, not your first rivals.", 12},
};

// Raises the first character and leaves the rest as it is, so "myLabel" becomes "MyLabel".
QString capitalised(const QString &label)
{
    return label.isEmpty() ? label : label.left(1).toUpper() + label.mid(1);
}

// Builds the card for both lists of the screen. A null similar, as competitorCards() passes,
// leaves the evidence and the verdict fields at their empty defaults; label, pin and exclusion are
// looked up in the state by app id either way.
SimilarCard card(const StoreApp &app, const SimilarApp *similar, const MarketState &state)
{
    SimilarCard card;
    card.appID = app.id;
    card.name = app.name;
    // The rating has one decimal and a point in any locale, while the count is grouped by the
    // user's locale: 4.56 and 1234 read "4.6★ (1,234)" in US English.
    card.figures = app.seller + QStringLiteral(" \u00B7 ") + QString::number(app.rating, 'f', 1) + QStringLiteral("\u2605 (")
        + QLocale().toString(app.ratingCount) + QStringLiteral(") \u00B7 ") + app.price;
    card.iconURL = app.iconURL.value_or(QString());
    if (similar) {
        card.evidence = similar->evidence(QLocale()).mid(0, 3).join(QStringLiteral(" \u00B7 "));
        if (similar->nobi) {
            card.verdictKind = similar->nobi->kind;
            card.verdictTitle = card.verdictKind == QLatin1String("direct")     ? QStringLiteral("Direct")
                : card.verdictKind == QLatin1String("adjacent")                 ? QStringLiteral("Adjacent")
                                                                                 : QStringLiteral("Not a competitor");
            card.why = QStringLiteral("Nobi: ") + similar->nobi->why;
            card.notCompetitor = card.verdictKind == QLatin1String("not_competitor");
        }
    }
    // value() returns an empty string for an app without an entry, so a missing label and an empty
    // one both show the placeholder "Label".
    const QString label = state.labels.value(app.id);
    card.labelTitle = label.isEmpty() ? QStringLiteral("Label") : capitalised(label);
    card.pinned = state.pinned.contains(app.id);
    card.excluded = state.excluded.contains(app.id);
    // Exclusion is tested first: an app that is both excluded and not a competitor gets 0.45, not
    // 0.7.
    card.opacity = card.excluded ? 0.45 : (card.notCompetitor ? 0.7 : 1);
    return card;
}

} // namespace

bool MarketModel::hasSimilar() const
{
    const MarketState current = state();
    // A list that is absent and one that is empty both count as having nothing to show.
    return current.similar && !current.similar->isEmpty();
}

// Two terms, "habit" and "streak", read "From 2 searches: habit · streak", followed by the
// relative date when the time of the search is known. Without terms the line is empty.
QString MarketModel::searchLine() const
{
    const MarketState current = state();
    if (!current.similarTerms || current.similarTerms->isEmpty())
        return {};
    QString line = QStringLiteral("From ") + Phrase::counted(current.similarTerms->size(), u"search", u"searches") + QStringLiteral(": ")
        + current.similarTerms->join(QStringLiteral(" \u00B7 "));
    if (current.similarAt) {
        // The application's clock comes first, so the relative date follows the same time as the
        // application; the system time serves only when there is no such clock.
        const QDateTime now = m_app.clock() ? m_app.clock()->now() : QDateTime::currentDateTimeUtc();
        line += QStringLiteral(" \u00B7 ") + LocaleNames::relativeDate(*current.similarAt, now);
    }
    return line;
}

QList<SimilarSection> MarketModel::sections() const
{
    const MarketState current = state();
    QList<SimilarSection> sections;
    if (!current.similar)
        return sections;
    // The outer loop runs over the table, so the sections keep its order however the groups are
    // mixed in the state. Within a section the cards keep the order of the state's list.
    for (const SectionText &text : sectionTexts) {
        SimilarSection section{.group = rawValue(text.group),
                               .title = QString::fromUtf16(text.title),
                               .explanation = QString::fromUtf16(text.explanation),
                               .cards = {}};
        for (const SimilarApp &similar : *current.similar) {
            // The limit counts the cards of this section only: of 30 rising apps the first 24 are
            // shown, whatever the other groups hold.
            if (similar.group == text.group && section.cards.size() < text.limit)
                section.cards.append(card(similar.app, &similar, current));
        }
        // A group without cards is left out, so no heading stands over an empty section.
        if (!section.cards.isEmpty())
            sections.append(section);
    }
    return sections;
}

// Walks the whole competitors list, so an excluded app in it still gets a card, drawn faded by
// card().
QList<SimilarCard> MarketModel::competitorCards() const
{
    const MarketState current = state();
    QList<SimilarCard> cards;
    for (const StoreApp &app : current.competitors)
        cards.append(card(app, nullptr, current));
    return cards;
}

bool MarketModel::categoryShown() const
{
    return categoryCheck().has_value();
}

QString MarketModel::categoryEvidence() const
{
    const auto check = categoryCheck();
    return check ? check->evidence : QString();
}

QString MarketModel::categoryTitle() const
{
    const auto check = categoryCheck();
    return check ? QStringLiteral("Use ") + check->recommended : QString();
}

void MarketModel::applyCategory()
{
    ProjectRecord *project = openProject();
    const auto check = categoryCheck();
    if (!project || !check)
        return;
    // The recommended category becomes the primary one and the former primary the secondary.
    std::optional<QString> former = project->primaryCategory();
    // A former primary that is empty or already the recommended one is dropped, so the same
    // category is never passed as both primary and secondary. With "Utilities" as primary and
    // "Productivity" recommended, the pair is Productivity, Utilities.
    if (former && (former->isEmpty() || *former == check->recommended))
        former = std::nullopt;
    store()->edit(joinedCategories(check->recommended, former), ListingFieldKey::category, project,
                  project->primaryLocale(), QStringLiteral("nobi"), check->evidence);
}

void MarketModel::chooseLabel(qint64 appID, const QString &label)
{
    // An empty string from the caller stands for no label and is passed on as nullopt, in line
    // with card(), which treats both alike.
    setLabel(appID, label.isEmpty() ? std::nullopt : std::optional<QString>(label));
}

void MarketModel::openRiskChecks()
{
    m_app.navigate(Screen::risk);
}
