#include "audit/AuditEngine.h"
#include "audit/RuleFinding.h"

#include "listing/ListingRules.h"
#include "text/Text.h"

#include <QMap>

#include <algorithm>

namespace {

constexpr RuleFinding opportunity{FindingType::opportunity, ScoreCategory::conversion};

void screenshotFindings(const AuditInput &input, QList<Finding> &out)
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
        out << opportunity(QStringLiteral("C-shots-none"), QStringLiteral("Screenshots"), QStringLiteral("No screenshots yet"),
                           10,
                           QStringLiteral("Screenshots are the biggest conversion surface; most people decide on the "
                                          "first three."),
                           {QStringLiteral("0 screenshots")}, QStringLiteral("People look before they read."),
                           QStringLiteral("Add screenshots"), EditTarget::screenshots());
    } else if (count <= 2) {
        out << opportunity(QStringLiteral("C-shots-few"), QStringLiteral("Screenshots"),
                           QStringLiteral("Only ") + n + (count == 1 ? QStringLiteral(" screenshot") : QStringLiteral(" screenshots")),
                           6, QStringLiteral("Most people see the first three; you're showing fewer."), {upToTen},
                           QStringLiteral("An empty carousel slot is lost persuasion."), std::nullopt,
                           EditTarget::screenshots());
    } else if (count <= 4) {
        out << opportunity(QStringLiteral("C-shots-some"), QStringLiteral("Screenshots"),
                           n + QStringLiteral(" screenshots; room for more"), 3,
                           QStringLiteral("Apple allows 10. Five or more lets you cover features after the first three hook."),
                           {upToTen}, QStringLiteral("More frames, more features shown."), std::nullopt,
                           EditTarget::screenshots());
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
                out << opportunity(QStringLiteral("C-shots-rivals"), QStringLiteral("Screenshots"),
                                   QStringLiteral("Similar apps show ") + QString::number(median)
                                       + QStringLiteral(" screenshots; you show ") + n,
                                   3,
                                   QStringLiteral("Your carousel ends before theirs. Extra frames are room to cover "
                                                  "features the first three don't."),
                                   {QStringLiteral("Median of ") + QString::number(counts.size())
                                        + QStringLiteral(" similar apps: ") + QString::number(median),
                                    QStringLiteral("Yours: ") + n},
                                   QStringLiteral("Compared with the similar apps you kept."), std::nullopt,
                                   EditTarget::screenshots());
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
        out << opportunity(QStringLiteral("C-shots-duplicate"), QStringLiteral("Screenshots"),
                           QStringLiteral("Duplicate screenshots"),
                           2, QStringLiteral("The same image appears more than once in the set."),
                           {QStringLiteral("Identical file hashes")}, QStringLiteral("A repeated frame wastes a slot."),
                           std::nullopt, EditTarget::screenshots());
    }
}

} // namespace

QList<Finding> AuditEngine::conversionFindings(const ListingContext &primary, const AuditInput &input)
{
    QList<Finding> out;
    if (input.screenshots)
        screenshotFindings(input, out);

    const QString promo = primary.value(ListingFieldKey::promotionalText);
    const qsizetype promoCount = Text::characterCount(promo);
    if (promoCount < 40) {
        out << opportunity(QStringLiteral("C-promo"), QStringLiteral("Promotional text"),
                           promo.isEmpty() ? QStringLiteral("No promotional text") : QStringLiteral("Promotional text is thin"),
                           2, QStringLiteral("It's the first paragraph people read, and you can change it without review."),
                           {QString::number(promoCount) + QStringLiteral(" / 170 characters")},
                           QStringLiteral("Your most-seen line should carry a benefit."), std::nullopt,
                           EditTarget::field(ListingFieldKey::promotionalText));
    }

    const QString description = primary.value(ListingFieldKey::description);
    const qsizetype descriptionCount = Text::characterCount(description);
    if (!description.isEmpty() && descriptionCount <= 299) {
        const QString c = QString::number(descriptionCount);
        out << opportunity(QStringLiteral("C-description-short"), QStringLiteral("Description"),
                           QStringLiteral("Description is short"), 4,
                           c + QStringLiteral(" characters. There's room to show proof, features and pricing clearly."),
                           {c + QStringLiteral(" / 4,000 characters")},
                           QStringLiteral("Short descriptions leave questions unanswered."), std::nullopt,
                           EditTarget::field(ListingFieldKey::description));
    }

    const QString name = primary.value(ListingFieldKey::name);
    if (!name.isEmpty() && Text::hasPrefix(Text::lowered(description), Text::lowered(name))) {
        out << opportunity(QStringLiteral("C-description-opener"), QStringLiteral("Description"),
                           QStringLiteral("Description opens with the app's name"), 2,
                           QStringLiteral("Only ~170 characters show before \u201Cmore\u201D. Lead with the outcome, "
                                          "not the name."),
                           {QStringLiteral("Opens with \u201C") + name + QStringLiteral("\u201D"),
                            QStringLiteral("Visible before \u201Cmore\u201D: about 170 characters")},
                           QStringLiteral("The description isn't indexed on iOS; its job is conversion."), std::nullopt,
                           EditTarget::field(ListingFieldKey::description));
    }

    const FieldCheck whatsNew = ListingRules::check(ListingFieldKey::whatsNew, primary);
    const bool generic = std::any_of(whatsNew.notes.cbegin(), whatsNew.notes.cend(),
                                     [](const FieldNote &n) { return n.text.startsWith(QLatin1String("Generic")); });
    if (generic) {
        out << opportunity(QStringLiteral("C-whatsnew"), QStringLiteral("What's New"),
                           QStringLiteral("Release notes are generic"), 1,
                           QStringLiteral("\u201CBug fixes and improvements\u201D tells returning users nothing."),
                           {QStringLiteral("Generic wording")},
                           QStringLiteral("Specific notes get people to update and come back."), std::nullopt,
                           EditTarget::field(ListingFieldKey::whatsNew));
    }
    return out;
}
