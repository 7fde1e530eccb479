/*
 * Gathers what a full audit is given about an app and turns the audit's reply into findings of the
 * kind the rest of the app uses. fullAuditPayload takes the primary locale's texts, the gaps of
 * the other locales, product and pricing lines, screenshots and the titles of the rule findings.
 * Screenshots are read from the vault, scaled down and sent as JPEG data URLs; one that cannot be
 * read is left out without failing the whole. On the way back, values that are not recognised fall
 * to a default instead of being refused.
 */
#include "app/AuditPayload.h"

#include "listing/AppContext.h"

#include "ImportMapping.h"
#include "LocaleRecord.h"
#include "MediaVault.h"
#include "PaintableImage.h"
#include "ProjectRecord.h"
#include "ProjectStore.h"
#include "ScreenshotRecord.h"
#include "StateWording.h"
#include "audit/Scorecard.h"
#include "listing/KeywordField.h"
#include "text/Text.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <QMap>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace AuditPayload {

namespace {

// Sent with their text, for the primary locale only.
const QList<ListingFieldKey> sentFields = {ListingFieldKey::name,     ListingFieldKey::subtitle,
                                           ListingFieldKey::keywords, ListingFieldKey::promotionalText,
                                           ListingFieldKey::description, ListingFieldKey::whatsNew};

// A shorter list than the fields sent: a locale without promotional text or release notes does not
// count as having a gap.
const QList<ListingFieldKey> gapFields = {ListingFieldKey::name, ListingFieldKey::subtitle,
                                          ListingFieldKey::description, ListingFieldKey::keywords};

// In order of preference: the first set that has any screenshot is taken, even if a later one
// holds more.
const QStringList iPhoneSets = {QStringLiteral("APP_IPHONE_67"), QStringLiteral("APP_IPHONE_65"),
                                QStringLiteral("APP_IPHONE_61"), QStringLiteral("APP_IPHONE_55")};

// The fixed order of display types the screenshot screens list; a type outside it comes last.
const QStringList displayTypeOrder = {
    QStringLiteral("APP_IPHONE_67"),        QStringLiteral("APP_IPHONE_65"),      QStringLiteral("APP_IPHONE_61"),
    QStringLiteral("APP_IPHONE_58"),        QStringLiteral("APP_IPHONE_55"),      QStringLiteral("APP_IPHONE_47"),
    QStringLiteral("APP_IPAD_PRO_3GEN_129"), QStringLiteral("APP_IPAD_PRO_129"),  QStringLiteral("APP_IPAD_PRO_3GEN_11"),
    QStringLiteral("APP_IPAD_105"),         QStringLiteral("APP_IPAD_97"),        QStringLiteral("APP_DESKTOP"),
    QStringLiteral("APP_APPLE_TV"),         QStringLiteral("APP_APPLE_VISION_PRO"), QStringLiteral("APP_WATCH_ULTRA"),
    QStringLiteral("APP_WATCH_SERIES_10"),  QStringLiteral("APP_WATCH_SERIES_7"),
};

} // namespace

// The vault may be null, in which case no screenshots are sent. At most 20 product lines and 10
// screenshots go in.
FullAuditInput fullAuditPayload(ProjectStore &store, ProjectRecord *project, const NobiAppContext &context,
                                const Scorecard &card, const MediaVault *vault)
{
    FullAuditInput input;
    input.context = context;
    // Keyed by raw field name. An empty field is still entered, with an empty text.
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

// Products come first and pricing facts after them, so the limit cuts facts before products: 18
// products and 5 facts with a limit of 20 leave 18 products and 2 facts.
QStringList productLines(const ProjectRecord &project, qsizetype limit, bool pricingFacts)
{
    QStringList lines;
    for (const ImportedListing::CommerceItem &item : importedCommerceItems(project))
        lines.append(productLine(item));
    if (pricingFacts) {
        for (const QString &fact : project.facts()) {
            // A fact counts as pricing when it contains "trial" in any letter case or a dollar
            // sign: "$4.99 a month" is taken, "Works offline" is not.
            if (Text::lowered(fact).contains(QLatin1String("trial")) || fact.contains(QLatin1Char('$')))
                lines.append(fact);
        }
    }
    // A negative limit gives no lines; passed on as it is, mid would take a negative length to
    // mean the whole list.
    return lines.mid(0, std::max<qsizetype>(0, limit));
}

// An item "Pro" of kind "AUTO_RENEWABLE" without a period gives "Pro · auto-renewable"; a period
// is added as a third part.
QString productLine(const ImportedListing::CommerceItem &item)
{
    QStringList parts{item.name, Text::lowered(item.kind).replace(QLatin1Char('_'), QLatin1Char('-'))};
    if (item.period)
        parts.append(Text::lowered(StateWording::stateTitle(*item.period)));
    return parts.join(QStringLiteral(" \u00B7 "));
}

// Sends one display type of the primary locale, not a mix: shots are grouped by type, one group is
// chosen, sorted and encoded. Screenshots of other locales are never used as a substitute.
QStringList screenshots(ProjectRecord *project, qsizetype limit, const MediaVault &vault)
{
    QMap<QString, QList<ScreenshotRecord *>> groups;
    for (ScreenshotRecord *shot : project->screenshots()) {
        if (shot->localeCode() == project->primaryLocale())
            groups[shot->displayType()].append(shot);
    }
    if (groups.isEmpty())
        return {};

    QString chosen;
    for (const QString &set : iPhoneSets) {
        if (groups.contains(set)) {
            chosen = set;
            break;
        }
    }
    if (chosen.isEmpty()) {
        // The largest set; among equally large ones the first in the display-type order.
        const auto rank = [](const QString &type) {
            const qsizetype at = displayTypeOrder.indexOf(type);
            return at < 0 ? displayTypeOrder.size() : at;
        };
        // Used only when there is no iPhone set from the list. With 4 iPad and 6 desktop shots the
        // desktop set wins; with 4 each, the iPad set does, as it ranks earlier. The starting size
        // of -1 lets the first group in.
        for (auto it = groups.cbegin(); it != groups.cend(); ++it) {
            const qsizetype size = it.value().size();
            const qsizetype best = chosen.isEmpty() ? -1 : groups.value(chosen).size();
            if (size > best || (size == best && rank(it.key()) < rank(chosen)))
                chosen = it.key();
        }
    }
    QList<ScreenshotRecord *> shots = groups.value(chosen);
    // Stable, so shots with the same order number keep the order the project lists them in.
    std::stable_sort(shots.begin(), shots.end(),
                     [](ScreenshotRecord *a, ScreenshotRecord *b) { return a->order() < b->order(); });

    QStringList urls;
    // The limit is applied before reading, so a failed shot is not replaced by a later one: of 12
    // shots with a limit of 10 and 2 unreadable among the first 10, 8 are sent.
    for (ScreenshotRecord *shot : shots.mid(0, std::max<qsizetype>(0, limit))) {
        // The thumbnail is preferred, with the original used when there is none; a shot with
        // neither is skipped.
        const std::optional<QString> path = shot->thumbnailPath() ? shot->thumbnailPath() : shot->originalPath();
        if (!path)
            continue;
        const auto bytes = vault.read(*path);
        if (!bytes)
            continue;
        if (std::optional<QString> url = jpegDataURL(*bytes, 512, 0.6))
            urls.append(*std::move(url));
    }
    return urls;
}

namespace {

// The size `size` takes scaled down to `maxSide`, cut toward zero (the longer side may come out one
// pixel below the maximum) but never below one pixel.
QSize fitted(QSize size, double maxSide)
{
    const double w = size.width();
    const double h = size.height();
    // Capped at 1, so small pictures are not enlarged. A 4096 by 4 picture with a maximum of 512
    // has a scale of 0.125 and comes out as 512 by 1, since half a pixel is raised to one.
    const double scale = std::min(1.0, maxSide / std::max(w, h));
    return QSize(std::max(1, int(w * scale)), std::max(1, int(h * scale)));
}

// The picture drawn at `size` onto black (no alpha: transparent parts come out black) as a JPEG
// data URL.
std::optional<QString> jpegDataURLAt(const QImage &image, QSize size, double quality)
{
    if (size.width() <= 0 || size.height() <= 0)
        return std::nullopt;
    QImage bitmap(size, QImage::Format_RGB32);
    // A new QImage holds undefined pixels, so it must be filled before transparent parts are drawn
    // over it.
    bitmap.fill(Qt::black);
    {
        // The inner block ends the painter before the bitmap is saved.
        QPainter painter(&bitmap);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(QRectF(QPointF(0, 0), QSizeF(size)), image);
    }
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    // Quality runs from 0 to 1 here and from 0 to 100 in Qt: 0.6 becomes 60, and 1.5 is held at
    // 100.
    if (!bitmap.save(&buffer, "JPEG", int(std::lround(std::clamp(quality, 0.0, 1.0) * 100))))
        return std::nullopt;
    return QStringLiteral("data:image/jpeg;base64,") + QString::fromLatin1(jpeg.toBase64());
}

} // namespace

std::optional<QString> jpegDataURL(const QByteArray &bytes, double maxSide, double quality)
{
    // Declared before the reader, which only points to it, so that it is destroyed after it.
    QBuffer source;
    source.setData(bytes);
    source.open(QIODevice::ReadOnly);
    // Qt's allocation limit is the process's: it stays as it is, and a large picture is scaled
    // while it is read instead.
    QImageReader reader(&source);
    // Asked before decoding. An invalid size only means the format did not tell it, and reading
    // goes on; a valid size with an empty side is refused.
    const QSize full = reader.size();
    if (full.isValid() && full.isEmpty())
        return std::nullopt;
    // A decoder that scales while it reads (JPEG, PNG) never holds the full picture.
    const QImage image = PaintableImage::read(reader, int(maxSide));
    if (image.isNull() || image.width() <= 0 || image.height() <= 0)
        return std::nullopt;
    // The target is worked out from the size given in the file where known, not from the image
    // already reduced while reading, so the rounding happens once.
    return jpegDataURLAt(image, fitted(full.isValid() ? full : image.size(), maxSide), quality);
}

// For a picture already in memory; it gives the same kind of data URL without the reading step.
std::optional<QString> jpegDataURL(const QImage &image, double maxSide, double quality)
{
    if (image.isNull() || image.width() <= 0 || image.height() <= 0)
        return std::nullopt;
    const QSize size = fitted(image.size(), maxSide);
    if (size.isEmpty())
        return std::nullopt;
    // Scaled smoothly first, as a decoder that scales while it reads does.
    return jpegDataURLAt(size == image.size() ? image
                                              : image.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation),
                         size, quality);
}

// The reply's texts are matched exactly. An unknown type becomes an opportunity, an unknown
// category conversion and an unknown confidence medium, so an odd reply still gives a usable
// finding.
Finding finding(const FullAuditResult::Finding &reply)
{
    Finding out;
    // The prefix keeps these IDs apart from those of rule findings: a reply key "gaps" becomes
    // "AI-gaps" and is not taken for "D-gaps".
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
    // Clamped before it is narrowed to int, so a huge number cannot wrap: 9 gives 5 and -3 gives
    // 0.
    out.points = int(std::clamp<qint64>(reply.points, 0, 5));
    out.confidence = reply.confidence == QLatin1String("High") ? Confidence::high
                   : reply.confidence == QLatin1String("Low")  ? Confidence::low
                                                               : Confidence::medium;
    // An empty label leaves the one a new Finding starts with.
    if (!reply.fixLabel.isEmpty())
        out.fixLabel = reply.fixLabel;
    if (!reply.wouldAccept.isEmpty())
        out.concession = Concession{.wouldAccept = reply.wouldAccept};
    // Any other text that is not a listing field leaves the finding without a target, and
    // AppModel::openFix then does nothing for it.
    if (reply.field == QLatin1String("screenshots"))
        out.target = EditTarget::screenshots();
    else if (const std::optional<ListingFieldKey> key = fromRaw<ListingFieldKey>(reply.field))
        out.target = EditTarget::field(*key);
    return out;
}

// Keeps the reply's order and length: nothing is filtered or merged, so two items with the same
// key give two findings with the same ID.
QList<Finding> findings(const QList<FullAuditResult::Finding> &reply)
{
    QList<Finding> out;
    for (const FullAuditResult::Finding &item : reply)
        out.append(finding(item));
    return out;
}

// Built for the primary locale, the same one fullAuditPayload takes its texts and screenshots
// from.
NobiAppContext appContext(ProjectStore &store, ProjectRecord *project)
{
    return AppContext::build(store, project, project->primaryLocale());
}

} // namespace AuditPayload
