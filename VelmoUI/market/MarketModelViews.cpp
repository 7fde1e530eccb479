// What the keywords and similar apps screens read from the market model, and their actions.
#include "market/MarketModel.h"

#include "app/AppModel.h"
#include "app/LocaleNames.h"
#include "listing/ListingModel.h"

#include "ProjectRecord.h"
#include "ProjectStore.h"
#include "text/Text.h"

QStringList MarketModel::splitTerms(const QString &text)
{
    QStringList terms;
    for (const QString &piece : text.split(QLatin1Char(','), Qt::SkipEmptyParts))
        terms.append(Text::trimmedWhitespace(piece));
    return terms;
}

QString MarketModel::usageText(const KeywordGaps::Gap &gap)
{
    QString text = QString::number(gap.apps) + QStringLiteral(" rival");
    if (gap.apps != 1)
        text += QLatin1Char('s');
    text += QStringLiteral(" use it");
    if (gap.inNames >= 1)
        text += QStringLiteral(" \u00B7 ") + QString::number(gap.inNames) + QStringLiteral(" in their name");
    return text;
}

void MarketModel::research(const QString &text)
{
    researchThenHandBack(splitTerms(text), text);
}

QCoro::Task<> MarketModel::researchThenHandBack(QStringList terms, QString text)
{
    const QPointer<MarketModel> self(this);
    if (terms.isEmpty())
        terms = seedTerms();
    co_await researchKeywords(terms);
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
        row.topLine = QStringLiteral("Top: ") + signal.topApps.mid(0, 2).join(QStringLiteral(" \u00B7 "));
        row.hasDemand = signal.demand.has_value();
        row.demand = static_cast<int>(signal.demand.value_or(0));
        row.competition = static_cast<int>(signal.competition);
        row.rankText = signal.yourRank ? QStringLiteral("#") + QString::number(*signal.yourRank)
                                       : QStringLiteral("not in top 200");
        row.observedLine = signal.storefront + QStringLiteral(" \u00B7 ") + LocaleNames::mediumDateTime(signal.observedAt);
        rows.append(row);
    }
    return rows;
}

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
