/*
 * Turns what would stop a submission into findings: empty, overlong or placeholder fields, bad
 * links, a missing category and unsuitable screenshots. readinessFindings is the entry point and
 * hands one output list to the helpers, which append to it, so the order is fields in catalog
 * order, then category, then screenshots. Findings are built through readinessBlocker, which makes
 * them blocking; an unreachable optional link is turned into an opportunity afterwards. Ids end in
 * the field key or device family where a rule can fire for several of them.
 */
#include "audit/AuditEngine.h"
#include "audit/RuleFinding.h"

#include "listing/DeviceFamily.h"
#include "listing/DisplaySizes.h"
#include "listing/FieldCatalog.h"
#include "listing/ListingRules.h"
#include "text/Text.h"
#include "text/Phrase.h"

#include <QSize>

#include <algorithm>

namespace {

const QString kDot = QStringLiteral(" \u00B7 ");

// Joins the two numbers with a multiplication sign and no spaces, so 1290 and 2796 give
// "1290×2796". The size rule removes duplicates by comparing these texts, so equal sizes must
// format identically.
QString sizeText(int width, int height)
{
    return QString::number(width) + QStringLiteral("\u00D7") + QString::number(height);
}

// Fallback for an input without a device list. The comparison is exact and case-sensitive, and a
// platform that matches none of the three names, an empty one included, is treated as iPhone.
// Further families are checked only when input.devices names them.
QList<DeviceFamily> familiesForPlatform(const QString &platform)
{
    if (platform == QLatin1String("macOS"))
        return {DeviceFamily::mac};
    if (platform == QLatin1String("tvOS"))
        return {DeviceFamily::tv};
    if (platform == QLatin1String("visionOS"))
        return {DeviceFamily::vision};
    return {DeviceFamily::iPhone};
}

constexpr RuleFinding readinessBlocker{FindingType::blocking, ScoreCategory::readiness};

// Runs the field rules over the catalog and appends to out. The rules for missing, overlong and
// placeholder text do not exclude one another, so one field can yield several findings; their id
// prefixes keep them apart. The link rules come last because they leave the iteration early with
// continue.
void fieldFindings(const ListingContext &primary, const AuditInput &input, const AuditDateFormat &dates,
                   QList<Finding> &out)
{
    for (const FieldSpec &spec : FieldCatalog::all()) {
        // The category gets its own finding in readinessFindings; checking it here too could
        // report it twice.
        if (spec.key == ListingFieldKey::category)
            continue;
        const FieldCheck check = ListingRules::check(spec.key, primary);
        const QString value = primary.value(spec.key);
        const QString key = rawValue(spec.key);
        const EditTarget target = EditTarget::field(spec.key);

        // whatsNew is let through even if its spec does not mark it required, so whether it is
        // reported depends on the status ListingRules::check gives it. Other optional fields may
        // stay empty without a finding.
        if (check.status == FieldStatus::missing && (spec.required || spec.key == ListingFieldKey::whatsNew)) {
            out << readinessBlocker({.id = QStringLiteral("R-missing-") + key,
                            .area = spec.label,
                            .title = spec.label + QStringLiteral(" is missing"),
                            .points = 3,
                            .detail = QStringLiteral("App Store Connect won't submit without ")
                                      + Phrase::withArticle(Phrase::inSentence(spec.label)) + QStringLiteral("."),
                            .evidence = {input.primaryLocale + kDot + spec.label + QStringLiteral(": empty"),
                                         QStringLiteral("Required for submission")},
                            .why = QStringLiteral("Required fields are objective: App Store Connect blocks "
                                                  "submission until they're filled."),
                            .fixLabel = QStringLiteral("Write it"),
                            .target = target});
        }

        // Fields without a limit are skipped, and the limit itself is still allowed: with a limit
        // of 30, a length of 30 passes and 31 is reported as "31 / 30". The length is the one
        // ListingRules measured, so it should not be recomputed from value here.
        if (spec.limit && check.length > *spec.limit) {
            const QString counts = QString::number(check.length) + QStringLiteral(" / ") + QString::number(*spec.limit);
            out << readinessBlocker({.id = QStringLiteral("R-over-") + key,
                            .area = spec.label,
                            .title = spec.label + QStringLiteral(" is over Apple's limit"),
                            .points = 3,
                            .detail = counts + QStringLiteral(" ") + rawValue(spec.unit)
                                      + QStringLiteral(". App Store Connect rejects it as is."),
                            .evidence = {counts},
                            .why = QStringLiteral("Limits are Apple's, not mine. Trim it and the block clears."),
                            .fixLabel = QStringLiteral("Trim it"),
                            .target = target});
        }

        // Detection rests on the wording of the notes from ListingRules::check: the lowercase word
        // "placeholder" must appear in the text. Rewording that note without changing this test
        // would silently switch the rule off.
        const bool placeholder = std::any_of(check.notes.cbegin(), check.notes.cend(), [](const FieldNote &n) {
            return n.text.contains(QLatin1String("placeholder"));
        });
        if (placeholder) {
            out << readinessBlocker({.id = QStringLiteral("R-placeholder-") + key,
                            .area = spec.label,
                            .title = spec.label + QStringLiteral(" contains placeholder text"),
                            .points = 3,
                            .detail = QStringLiteral("Placeholder content is a Guideline 2.1 rejection."),
                            .evidence = {QStringLiteral("Matched placeholder wording")},
                            .why = QStringLiteral("Reviewers reject unfinished listings."),
                            .fixLabel = QStringLiteral("Replace it"),
                            .target = target});
        }

        // From here on the rules concern links. An empty link has nothing to validate or look up,
        // and if the field is required the missing rule above has already been given its chance to
        // report it.
        if (!spec.isURL || value.isEmpty())
            continue;
        // The first blocking note supplies the detail text, so later blocking notes on the same
        // link are not shown.
        const auto blocking = std::find_if(check.notes.cbegin(), check.notes.cend(),
                                           [](const FieldNote &n) { return n.status == FieldStatus::blocking; });
        if (blocking != check.notes.cend()) {
            out << readinessBlocker({.id = QStringLiteral("R-url-") + key,
                            .area = QStringLiteral("URLs"),
                            .title = spec.label + QStringLiteral(" isn't a valid https link"),
                            .points = 3,
                            .detail = blocking->text,
                            .evidence = {value},
                            .why = QStringLiteral("App Review opens every link."),
                            .fixLabel = QStringLiteral("Fix the link"),
                            .target = target});
            // A malformed link gets no reachability finding as well. Both findings use the id
            // "R-url-" plus the key, so this also keeps that id unique within the run.
            continue;
        }
        // The lookup uses the field's exact text as its key. A link without a health entry has not
        // been shown to be down, so it passes just like a healthy one.
        const auto health = input.urlHealth.constFind(value);
        if (health == input.urlHealth.constEnd() || health->healthy)
            continue;
        const QString &summary = health->summary;
        QString title = spec.label + QStringLiteral(" is unreachable");
        // An HTTP summary puts the status in the title by cutting at the middle dot: "HTTP 404 ·
        // Not Found" gives "returns HTTP 404", with the space before the dot trimmed off. Without
        // a dot the whole summary is used. Summaries that do not start with "HTTP" keep the "is
        // unreachable" title.
        if (summary.startsWith(QLatin1String("HTTP"))) {
            const qsizetype dot = summary.indexOf(QChar(0x00B7));
            const QString status = dot < 0 ? summary : summary.left(dot);
            title = spec.label + QStringLiteral(" returns ") + Text::trimmedWhitespace(status);
        }
        Finding f = readinessBlocker({.id = QStringLiteral("R-url-") + key,
                             .area = QStringLiteral("URLs"),
                             .title = title,
                             .points = spec.required ? 3 : 1,
                             .detail = value + kDot + summary + QStringLiteral("."),
                             .evidence = {summary + QStringLiteral(" \u00B7 checked ")
                                          + dates.abbreviatedDateTime(input.auditedAt)},
                             .why = QStringLiteral("I visited it. App Review will too."),
                             .fixLabel = QStringLiteral("I fixed it, recheck"),
                             .target = target});
        // An optional link that fails costs 1 point instead of 3 and must not block. The change
        // has to follow the readinessBlocker call, since that call overwrites the type and fills
        // in the hold text, which would be wrong on an opportunity. The score category stays
        // readiness.
        if (!spec.required) {
            f.type = FindingType::opportunity;
            f.hold.reset();
        }
        out << f;
    }
}

// Applies three rules in turn: coverage per device family, transparency, and pixel size. Coverage
// and size look at the primary locale, while transparency counts shots from every locale. The size
// rule must stay last, because the function returns early when it finds nothing.
void readinessScreenshotFindings(const AuditInput &input, QList<Finding> &out)
{
    // The caller must have checked that screenshots holds a value. An empty list is valid input
    // and means that none of the families below is covered.
    const QList<AuditInput::Shot> &shots = *input.screenshots;
    QList<AuditInput::Shot> primaryShots;
    for (const AuditInput::Shot &shot : shots)
        if (shot.locale == input.primaryLocale)
            primaryShots << shot;

    // A supplied device list wins over the platform, even when it is empty; in that case no
    // coverage finding is made.
    const QList<DeviceFamily> families = input.devices ? *input.devices : familiesForPlatform(input.platform);
    for (DeviceFamily family : families) {
        const QSet<QString> types = displayTypes(family);
        // One shot with a display type from the family's accepted set is enough. Its pixel size is
        // not considered here but in the size rule further down.
        const bool covered = std::any_of(primaryShots.cbegin(), primaryShots.cend(),
                                         [&](const AuditInput::Shot &s) { return types.contains(s.displayType); });
        if (covered)
            continue;
        // Looks for a shot that belongs to this family although its display type is not in the
        // accepted set, so the detail can name the size the user already has. Without one, the
        // text says that the app runs on the device. A display type with no known family yields an
        // empty optional, which compares unequal to family.
        const auto example = std::find_if(primaryShots.cbegin(), primaryShots.cend(), [&](const AuditInput::Shot &s) {
            return DeviceFamilies::fromDisplayType(s.displayType) == family;
        });
        const QString name = title(family);
        const QString phrase = requiredShotsPhrase(family);
        const QString detail = example != primaryShots.cend()
            ? QStringLiteral("Your ") + name + QStringLiteral(" set is ") + sizeText(example->width, example->height)
                + QStringLiteral(". App Store Connect needs ") + phrase + QStringLiteral(" set before you can submit.")
            : QStringLiteral("The app runs on ") + name + QStringLiteral(", so App Store Connect needs ") + phrase
                + QStringLiteral(" set to submit.");
        // The iPhone heading names two sizes by hand, while other families take the title of their
        // primary display type. If the accepted iPhone display types change, this text has to
        // change with them.
        const QString heading = family == DeviceFamily::iPhone
            ? QStringLiteral("No 6.9\u2033 or 6.5\u2033 iPhone screenshots")
            : QStringLiteral("No ") + DeviceFamilies::displayTypeTitle(primaryDisplayType(family)) + QStringLiteral(" screenshots");
        const QSize size = primarySize(family);
        // The family is part of the id, so an app that lacks sets for two families gets two
        // separate findings.
        out << readinessBlocker({.id = QStringLiteral("R-shots-") + Text::lowered(rawValue(family)),
                        .area = QStringLiteral("Screenshots"),
                        .title = heading,
                        .points = 5,
                        .detail = detail,
                        .evidence = {QStringLiteral("Apple screenshot specifications"),
                                     Phrase::counted(primaryShots.size(), u"screenshot") + QStringLiteral(" found in ")
                                     + input.primaryLocale},
                        .why = QStringLiteral("This one's objective. The upload is required before great copy "
                                              "matters."),
                        .fixLabel = QStringLiteral("Add ") + sizeText(size.width(), size.height())
                                    + QStringLiteral(" set"),
                        .target = EditTarget::screenshots()});
    }

    // Counts over shots rather than primaryShots, so a transparent image in a secondary locale
    // blocks too. There is a single finding however many files are affected, and its points stay
    // at 3.
    const qsizetype alpha = std::count_if(shots.cbegin(), shots.cend(), [](const AuditInput::Shot &s) { return s.hasAlpha; });
    if (alpha > 0) {
        const QString n = QString::number(alpha);
        out << readinessBlocker({.id = QStringLiteral("R-shots-alpha"),
                        .area = QStringLiteral("Screenshots"),
                        .title = alpha == 1 ? n + QStringLiteral(" screenshot has transparency")
                                            : n + QStringLiteral(" screenshots have transparency"),
                        .points = 3,
                        .detail = QStringLiteral("App Store Connect rejects screenshots with an alpha channel. "
                                                 "Flatten them onto a solid background."),
                        .evidence = {QStringLiteral("Alpha channel in ") + n
                                     + (alpha == 1 ? QStringLiteral(" file") : QStringLiteral(" files"))},
                        .why = QStringLiteral("Apple's upload validation rejects these."),
                        .fixLabel = QStringLiteral("Flatten"),
                        .target = EditTarget::screenshots()});
    }

    QList<AuditInput::Shot> wrong;
    for (const AuditInput::Shot &shot : std::as_const(primaryShots)) {
        // Display types without sizes are never judged.
        if (!DisplaySizes::accepts(shot.displayType, shot.width, shot.height).value_or(true))
            wrong << shot;
    }
    if (wrong.isEmpty())
        return;

    // The first rejected shot decides which device is named and whose accepted sizes are listed.
    // The reference points into wrong, so that list must not be changed while it is in use.
    const AuditInput::Shot &reference = wrong.first();
    const std::optional<DeviceFamily> family = DeviceFamilies::fromDisplayType(reference.displayType);
    QString device = DeviceFamilies::displayTypeTitle(reference.displayType);
    // A title equal to the raw display type means there is no readable name for it, so the
    // family's title is used if the family is known. Otherwise the raw type is shown.
    if (device == reference.displayType && family)
        device = title(*family);
    // Several shots often share one size, so each distinct size is listed once.
    QStringList sizeList;
    for (const AuditInput::Shot &shot : std::as_const(wrong)) {
        const QString s = sizeText(shot.width, shot.height);
        if (!sizeList.contains(s))
            sizeList << s;
    }
    // Sorting makes the text independent of the order of the shots. The order is that of text, not
    // of numbers, so "1000×500" comes before "900×500".
    std::sort(sizeList.begin(), sizeList.end());
    const QString sizes = sizeList.join(QStringLiteral(", "));
    QStringList acceptedList;
    for (const QSize &s : DisplaySizes::table().value(reference.displayType))
        acceptedList << sizeText(s.width(), s.height());
    // last() needs a non-empty list. That holds because a shot only reaches wrong when accepts
    // returned false, and types without sizes return no verdict.
    QString accepted = acceptedList.last();
    // Builds a spoken list: sizes A, B and C become "A, B or C", and a single size stands alone.
    if (acceptedList.size() > 1)
        accepted = acceptedList.mid(0, acceptedList.size() - 1).join(QStringLiteral(", ")) + QStringLiteral(" or ")
            + acceptedList.last();
    const QSize design = family ? primarySize(*family) : QSize();
    const qsizetype n = wrong.size();
    const QString count = QString::number(n);
    // One finding covers the wrong shots together, with 4 points regardless of their number. The
    // singular and plural wording is chosen from n in the title, the detail and the evidence, so
    // these must be changed together.
    out << readinessBlocker({.id = QStringLiteral("R-shots-size"),
                    .area = QStringLiteral("Screenshots"),
                    .title = n == 1 ? count + QStringLiteral(" ") + device + QStringLiteral(" screenshot is the wrong size")
                                    : count + QStringLiteral(" ") + device + QStringLiteral(" screenshots are the wrong size"),
                    .points = 4,
                    .detail = (n == 1 ? QStringLiteral("This screenshot is") : QStringLiteral("These are"))
                              + QStringLiteral(" ") + sizes + QStringLiteral(", but Apple only accepts ") + accepted
                              + QStringLiteral(" for ") + device
                              + QStringLiteral(", so this version can't be submitted. Plain app captures also "
                                               "undersell you: the first three screenshots decide most downloads. "
                                               "Design with Nobi turns these captures into captioned screenshots at ")
                              + sizeText(design.width(), design.height())
                              + QStringLiteral(", each leading with a benefit in the words people search for."),
                    .evidence = {QStringLiteral("Measured ") + count
                                 + (n == 1 ? QStringLiteral(" file: ") : QStringLiteral(" files: ")) + sizes,
                                 device + QStringLiteral(" accepts ") + accepted},
                    .why = QStringLiteral("Apple checks pixel sizes on upload and rejects anything else. A designed "
                                          "set fixes the size and sells the app."),
                    .fixLabel = QStringLiteral("Design with Nobi"),
                    .target = EditTarget::screenshots()});
}

} // namespace

QList<Finding> AuditEngine::readinessFindings(const ListingContext &primary, const AuditInput &input,
                                              const AuditDateFormat &dates)
{
    QList<Finding> out;
    fieldFindings(primary, input, dates, out);
    // Tests for an empty value directly, without going through ListingRules, because fieldFindings
    // passes over this field.
    if (primary.value(ListingFieldKey::category).isEmpty()) {
        out << readinessBlocker({.id = QStringLiteral("R-category"),
                        .area = QStringLiteral("Category"),
                        .title = QStringLiteral("No primary category"),
                        .points = 3,
                        .detail = QStringLiteral("Every app needs a primary category before submission."),
                        .evidence = {QStringLiteral("Primary category: not set")},
                        .why = QStringLiteral("Required by App Store Connect."),
                        .fixLabel = QStringLiteral("Pick one"),
                        .target = EditTarget::field(ListingFieldKey::category)});
    }
    // No value means the screenshots are unknown, and unknown is not reported as missing. An empty
    // list does enter the helper and yields a coverage blocker per family.
    if (input.screenshots)
        readinessScreenshotFindings(input, out);
    return out;
}
