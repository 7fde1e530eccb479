#include "app/AuditPayload.h"

#include "listing/AppContext.h"

#include "ImportMapping.h"
#include "LocaleRecord.h"
#include "MediaVault.h"
#include "ProjectRecord.h"
#include "ProjectStore.h"
#include "ScreenshotRecord.h"
#include "StateWording.h"
#include "audit/Scorecard.h"
#include "listing/KeywordField.h"
#include "text/Text.h"

#include <QBuffer>
#include <QImage>

#include <algorithm>

namespace AuditPayload {

namespace {

const QList<ListingFieldKey> sentFields = {ListingFieldKey::name,     ListingFieldKey::subtitle,
                                           ListingFieldKey::keywords, ListingFieldKey::promotionalText,
                                           ListingFieldKey::description, ListingFieldKey::whatsNew};

const QList<ListingFieldKey> gapFields = {ListingFieldKey::name, ListingFieldKey::subtitle,
                                          ListingFieldKey::description, ListingFieldKey::keywords};

const QStringList iPhoneSets = {QStringLiteral("APP_IPHONE_67"), QStringLiteral("APP_IPHONE_65"),
                                QStringLiteral("APP_IPHONE_61"), QStringLiteral("APP_IPHONE_55")};

} // namespace

FullAuditInput fullAuditPayload(ProjectStore &store, ProjectRecord *project, const NobiAppContext &context,
                                const Scorecard &card, const MediaVault *vault)
{
    FullAuditInput input;
    input.context = context;
    for (ListingFieldKey key : sentFields)
        input.fields.insert(rawValue(key), store.value(project, key, project->primaryLocale()));
    for (LocaleRecord *locale : project->locales()) {
        if (locale->code() != project->primaryLocale())
            input.locales.append(localeGap(*locale));
    }
    input.pricing = productLines(*project, 20, true);
    if (vault)
        input.screenshots = screenshots(project, 10, *vault);
    for (const Finding &finding : card.findings)
        input.ruleFindings.append(finding.title);
    return input;
}

FullAuditInput::LocaleGap localeGap(LocaleRecord &locale)
{
    FullAuditInput::LocaleGap gap{.code = locale.code(), .missing = {}};
    const auto values = locale.values();
    for (ListingFieldKey key : gapFields) {
        // A text of blanks counts as present.
        if (values.value(rawValue(key)).isEmpty())
            gap.missing.append(rawValue(key));
    }
    return gap;
}

QStringList productLines(const ProjectRecord &project, qsizetype limit, bool pricingFacts)
{
    QStringList lines;
    for (const ImportedListing::CommerceItem &item : importedCommerceItems(project))
        lines.append(productLine(item));
    if (pricingFacts) {
        for (const QString &fact : project.facts()) {
            if (Text::lowered(fact).contains(QLatin1String("trial")) || fact.contains(QLatin1Char('$')))
                lines.append(fact);
        }
    }
    return lines.mid(0, std::max<qsizetype>(0, limit));
}

QString productLine(const ImportedListing::CommerceItem &item)
{
    QStringList parts{item.name, Text::lowered(item.kind).replace(QLatin1Char('_'), QLatin1Char('-'))};
    if (item.period)
        parts.append(Text::lowered(StateWording::stateTitle(*item.period)));
    return parts.join(QStringLiteral(" \u00B7 "));
}

QStringList screenshots(ProjectRecord *project, qsizetype limit, const MediaVault &vault)
{
    QList<ScreenshotRecord *> shots;
    for (ScreenshotRecord *shot : project->screenshots()) {
        if (shot->localeCode() == project->primaryLocale())
            shots.append(shot);
    }
    QString chosen;
    for (const QString &set : iPhoneSets) {
        if (std::any_of(shots.begin(), shots.end(), [&set](ScreenshotRecord *s) { return s->displayType() == set; })) {
            chosen = set;
            break;
        }
    }
    shots.removeIf([&chosen](ScreenshotRecord *s) { return s->displayType() != chosen; });
    std::stable_sort(shots.begin(), shots.end(),
                     [](ScreenshotRecord *a, ScreenshotRecord *b) { return a->order() < b->order(); });

    QStringList urls;
    for (ScreenshotRecord *shot : std::as_const(shots)) {
        if (urls.size() >= limit)
            break;
        if (!shot->originalPath())
            continue;
        const auto bytes = vault.read(*shot->originalPath());
        if (!bytes)
            continue;
        QImage image = QImage::fromData(*bytes);
        if (image.isNull())
            continue;
        if (std::max(image.width(), image.height()) > 512)
            image = image.scaled(512, 512, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        QByteArray jpeg;
        QBuffer buffer(&jpeg);
        buffer.open(QIODevice::WriteOnly);
        if (!image.convertToFormat(QImage::Format_RGB32).save(&buffer, "JPEG", 60))
            continue;
        urls.append(QStringLiteral("data:image/jpeg;base64,") + QString::fromLatin1(jpeg.toBase64()));
    }
    return urls;
}

Finding finding(const FullAuditResult::Finding &reply)
{
    Finding out;
    out.id = QStringLiteral("AI-") + reply.key;
    out.type = reply.type == QLatin1String("blocking")     ? FindingType::blocking
             : reply.type == QLatin1String("experiment") ? FindingType::experiment
                                                          : FindingType::opportunity;
    out.category = fromRaw<ScoreCategory>(reply.category).value_or(ScoreCategory::conversion);
    out.area = reply.area;
    out.title = reply.title;
    out.detail = reply.detail;
    out.evidence = reply.evidence;
    out.why = reply.why;
    out.points = int(std::clamp<qint64>(reply.points, 0, 5));
    out.confidence = reply.confidence == QLatin1String("High") ? Confidence::high
                   : reply.confidence == QLatin1String("Low")  ? Confidence::low
                                                               : Confidence::medium;
    if (!reply.fixLabel.isEmpty())
        out.fixLabel = reply.fixLabel;
    if (!reply.wouldAccept.isEmpty())
        out.concession = Concession{.wouldAccept = reply.wouldAccept};
    if (reply.field == QLatin1String("screenshots"))
        out.target = EditTarget::screenshots();
    else if (const std::optional<ListingFieldKey> key = fromRaw<ListingFieldKey>(reply.field))
        out.target = EditTarget::field(*key);
    return out;
}

QList<Finding> findings(const QList<FullAuditResult::Finding> &reply)
{
    QList<Finding> out;
    for (const FullAuditResult::Finding &item : reply)
        out.append(finding(item));
    return out;
}

NobiAppContext appContext(ProjectStore &store, ProjectRecord *project)
{
    return AppContext::build(store, project, project->primaryLocale());
}

} // namespace AuditPayload
