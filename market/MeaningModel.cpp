#include "MeaningModel.h"

#include "text/Text.h"

#include <algorithm>

namespace {

QStringList textsOf(const QList<std::pair<qint64, QString>> &documents)
{
    QStringList texts;
    texts.reserve(documents.size());
    for (const auto &[id, text] : documents)
        texts.append(text);
    return texts;
}

} // namespace

MeaningModel::MeaningModel(const QString &ownText, const QStringList &documents)
{
    QList<TextOverlap::TermBag> bags;
    bags.reserve(documents.size() + 1);
    for (const QString &text : documents)
        bags.append(TextOverlap::terms(text));
    const TextOverlap::TermBag ownBag = TextOverlap::terms(ownText);
    bags.append(ownBag);
    idf = TextOverlap::IDF::fromBags(bags);
    if (Text::characterCount(ownText) >= 20 && !ownBag.empty())
        own = idf.weigh(ownBag);
}

MeaningModel::MeaningModel(const QString &ownText, const QList<std::pair<qint64, QString>> &documents)
    : MeaningModel(ownText, textsOf(documents))
{
}

std::optional<double> MeaningModel::meaning(QStringView text) const
{
    if (!own)
        return std::nullopt;
    const TextOverlap::TermBag bag = TextOverlap::terms(text);
    if (bag.empty())
        return std::nullopt;
    const double cosine = TextOverlap::similarity(*own, idf.weigh(bag));
    // A cosine of 0.03 or less means nothing in common, 0.15 or more the same subject.
    return std::clamp((cosine - 0.03) / 0.12, 0.0, 1.0);
}
