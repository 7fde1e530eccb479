#include "audit/AuditEngine.h"
#include "audit/RuleFinding.h"

#include "listing/ListingRules.h"
#include "text/Text.h"

#include <QMap>

#include <algorithm>

namespace {

constexpr RuleFinding conversionOpportunity{FindingType::opportunity, ScoreCategory::conversion};

void conversionScreenshotFindings(const AuditInput &input, QList<Finding> &out)
{
    // The main set: the primary locale's largest display-type group; ties go to the type that sorts last.
    QMap<QString, QList<const AuditInput::Shot *>> groups;
    for (const AuditInput::Shot &shot : *input.screenshots)
        if (shot.locale == input.primaryLocale)
            groups[shot.displayType] << &shot;
    QList<const AuditInput::Shot *> main;
    for (auto it = groups.cbegin(); it != groups.cend(); ++it)
        if (it->size() >= main.size())
            main = *it;
    const qsizetype count = main.size();
    const QString n = QString::number(count);
    const QString upToTen = n + QStringLiteral(" of up to 10");

    if (count == 0) {
        out << conversionOpportunity({.id = QStringLiteral("C-shots-none"),
                            .area = QStringLiteral("Screenshots"),
                            .title = QStringLiteral("No screenshots yet"),
                            .points = 10,
                            .detail = QStringLiteral("Screenshots are the biggest conversion surface; most people "
                                                     "decide on the first three."),
                            .evidence = {QStringLiteral("0 screenshots")},
                            .why = QStringLiteral("People look before they read."),
                            .fixLabel = QStringLiteral("Add screenshots"),
                            .target = EditTarget::screenshots()});
    } else if (count <= 2) {
        out << conversionOpportunity({.id = QStringLiteral("C-shots-few"),
                            .area = QStringLiteral("Screenshots"),
                            .title = QStringLiteral("Only ") + n
                                     + (count == 1 ? QStringLiteral(" screenshot") : QStringLiteral(" screenshots")),
                            .points = 6,
                            .detail = QStringLiteral("Most people see the first three; you're showing fewer."),
                            .evidence = {upToTen},
                            .why = QStringLiteral("An empty carousel slot is lost persuasion."),
                            .target = EditTarget::screenshots()});
    } else if (count <= 4) {
        out << conversionOpportunity({.id = QStringLiteral("C-shots-some"),
                            .area = QStringLiteral("Screenshots"),
                            .title = n + QStringLiteral(" screenshots; room for more"),
                            .points = 3,
                            .detail = QStringLiteral("Apple allows 10. Five or more lets you cover features after "
                                                     "the first three hook."),
                            .evidence = {upToTen},
                            .why = QStringLiteral("More frames, more features shown."),
                            .target = EditTarget::screenshots()});
    }

    if (input.market && count > 0) {
        QList<int> counts;
        for (int c : input.market->competitorScreenshotCounts)
            if (c > 0)
                counts << c;
        std::sort(counts.begin(), counts.end());
        if (counts.size() >= 5) {
            const int median = counts.at(counts.size() / 2);
            if (median - count >= 3) {
                out << conversionOpportunity({.id = QStringLiteral("C-shots-rivals"),
                                    .area = QStringLiteral("Screenshots"),
                                    .title = QStringLiteral("Similar apps show ") + QString::number(median)
                                             + QStringLiteral(" screenshots; you show ") + n,
                                    .points = 3,
                                    .detail = QStringLiteral("Your carousel ends before theirs. Extra frames are "
                                                             "room to cover features the first three don't."),
                                    .evidence = {QStringLiteral("Median of ") + QString::number(counts.size())
                                                 + QStringLiteral(" similar apps: ") + QString::number(median),
                                                 QStringLiteral("Yours: ") + n},
                                    .why = QStringLiteral("Compared with the similar apps you kept."),
                                    .target = EditTarget::screenshots()});
            }
        }
    }

    QSet<QString> hashes;
    bool duplicate = false;
    for (const AuditInput::Shot *shot : std::as_const(main)) {
        if (!shot->sha256)
            continue;
        if (hashes.contains(*shot->sha256))
            duplicate = true;
        hashes.insert(*shot->sha256);
    }
    if (duplicate) {
        out << conversionOpportunity({.id = QStringLiteral("C-shots-duplicate"),
                            .area = QStringLiteral("Screenshots"),
                            .title = QStringLiteral("Duplicate screenshots"),
                            .points = 2,
                            .detail = QStringLiteral("The same image appears more than once in the set."),
                            .evidence = {QStringLiteral("Identical file hashes")},
                            .why = QStringLiteral("A repeated frame wastes a slot."),
                            .target = EditTarget::screenshots()});
    }
}

} // namespace

QList<Finding> AuditEngine::conversionFindings(const ListingContext &primary, const AuditInput &input)
{
    QList<Finding> out;
    if (input.screenshots)
        conversionScreenshotFindings(input, out);

    const QString promo = primary.value(ListingFieldKey::promotionalText);
    const qsizetype promoCount = Text::characterCount(promo);
    if (promoCount < 40) {
        out << conversionOpportunity({.id = QStringLiteral("C-promo"),
                            .area = QStringLiteral("Promotional text"),
                            .title = promo.isEmpty() ? QStringLiteral("No promotional text")
                                                     : QStringLiteral("Promotional text is thin"),
                            .points = 2,
                            .detail = QStringLiteral("It's the first paragraph people read, and you can change it "
                                                     "without review."),
                            .evidence = {QString::number(promoCount) + QStringLiteral(" / 170 characters")},
                            .why = QStringLiteral("Your most-seen line should carry a benefit."),
                            .target = EditTarget::field(ListingFieldKey::promotionalText)});
    }

    const QString description = primary.value(ListingFieldKey::description);
    const qsizetype descriptionCount = Text::characterCount(description);
    // An empty description is the shortest of all: writing a first one must not lower the score.
    if (descriptionCount <= 299) {
        const QString c = QString::number(descriptionCount);
        out << conversionOpportunity({.id = QStringLiteral("C-description-short"),
                            .area = QStringLiteral("Description"),
                            .title = description.isEmpty() ? QStringLiteral("No description")
                                                           : QStringLiteral("Description is short"),
                            .points = 4,
                            .detail = c
                                      + QStringLiteral(" characters. There's room to show proof, features and "
                                                       "pricing clearly."),
                            .evidence = {c + QStringLiteral(" / 4,000 characters")},
                            .why = QStringLiteral("Short descriptions leave questions unanswered."),
                            .target = EditTarget::field(ListingFieldKey::description)});
    }

    const QString name = primary.value(ListingFieldKey::name);
    if (!name.isEmpty() && Text::hasPrefix(Text::lowered(description), Text::lowered(name))) {
        out << conversionOpportunity({.id = QStringLiteral("C-description-opener"),
                            .area = QStringLiteral("Description"),
                            .title = QStringLiteral("Description opens with the app's name"),
                            .points = 2,
                            .detail = QStringLiteral("Only ~170 characters show before \u201Cmore\u201D. Lead with "
                                                     "the outcome, not the name."),
                            .evidence = {QStringLiteral("Opens with \u201C") + name + QStringLiteral("\u201D"),
                                         QStringLiteral("Visible before \u201Cmore\u201D: about 170 characters")},
                            .why = QStringLiteral("The description isn't indexed on iOS; its job is conversion."),
                            .target = EditTarget::field(ListingFieldKey::description)});
    }

    const FieldCheck whatsNew = ListingRules::check(ListingFieldKey::whatsNew, primary);
    const bool generic = std::any_of(whatsNew.notes.cbegin(), whatsNew.notes.cend(),
                                     [](const FieldNote &n) { return n.text.startsWith(QLatin1String("Generic")); });
    if (generic) {
        out << conversionOpportunity({.id = QStringLiteral("C-whatsnew"),
                            .area = QStringLiteral("What's New"),
                            .title = QStringLiteral("Release notes are generic"),
                            .points = 1,
                            .detail = QStringLiteral("\u201CBug fixes and improvements\u201D tells returning users "
                                                     "nothing."),
                            .evidence = {QStringLiteral("Generic wording")},
                            .why = QStringLiteral("Specific notes get people to update and come back."),
                            .target = EditTarget::field(ListingFieldKey::whatsNew)});
    }
    return out;
}
