#include "code/CodeCards.h"

#include "StateWording.h"
#include "text/Phrase.h"

#include <QSet>

#include <algorithm>

namespace CodeCards {

namespace {

QString orDash(const std::optional<QString> &text)
{
    return text ? *text : QStringLiteral("—");
}

QString joinedOrDash(const QStringList &list)
{
    return list.isEmpty() ? QStringLiteral("—") : list.join(QStringLiteral(", "));
}

const QString autoRenewable = QStringLiteral("AutoRenewable");

} // namespace

QString appName(const CodeScan &scan)
{
    if (scan.displayName)
        return *scan.displayName;
    if (scan.productName)
        return *scan.productName;
    return QStringLiteral("Unnamed app");
}

QList<TargetRow> targetRows(const CodeScan &scan, const ProjectSide &project)
{
    QList<TargetRow> rows;
    QString bundleNote;
    if (scan.bundleID && project.bundleID && *scan.bundleID != *project.bundleID)
        bundleNote = QStringLiteral("App Store Connect has ") + *project.bundleID;
    rows.append({QStringLiteral("Bundle ID"), orDash(scan.bundleID), bundleNote});

    QString versionNote;
    if (project.versionEditable && scan.marketingVersion && project.version != *scan.marketingVersion)
        versionNote = QStringLiteral("App Store version is ") + project.version;
    rows.append({QStringLiteral("Version"),
                 orDash(scan.marketingVersion) + QStringLiteral(" (") + orDash(scan.buildNumber) + QStringLiteral(")"),
                 versionNote});
    rows.append({QStringLiteral("Runs on"), joinedOrDash(scan.deviceFamilies), QString()});
    rows.append({QStringLiteral("Minimum"), orDash(scan.deploymentTarget), QString()});

    const bool alpha = scan.iconHasAlpha.value_or(false);
    QString icon = scan.iconSize ? QString::number(*scan.iconSize) + QStringLiteral("px") : QStringLiteral("not found");
    if (scan.iconSize && alpha)
        icon += QStringLiteral(" · has transparency");
    const bool beyondMac = std::any_of(scan.deviceFamilies.begin(), scan.deviceFamilies.end(),
                                       [](const QString &family) { return family != QLatin1String("Mac"); });
    rows.append({QStringLiteral("Icon"), icon, alpha && beyondMac ? QStringLiteral("Remove the alpha channel") : QString()});
    rows.append({QStringLiteral("Also ships"), joinedOrDash(scan.extensions), QString()});
    return rows;
}

bool showsTargetPicker(const CodeScan &scan)
{
    return scan.appTargets.size() >= 2;
}

QString pickedTarget(const CodeScan &scan, const std::optional<QString> &chosen)
{
    if (chosen)
        return *chosen;
    return scan.target.value_or(QString());
}

QList<CodeScan::StoreKitProduct> missingProducts(const QList<CodeScan::StoreKitProduct> &products,
                                                 const QList<ImportedListing::CommerceItem> &items)
{
    QSet<QString> known;
    for (const ImportedListing::CommerceItem &item : items)
        known.insert(item.productID);
    QList<CodeScan::StoreKitProduct> missing;
    std::copy_if(products.begin(), products.end(), std::back_inserter(missing),
                 [&known](const CodeScan::StoreKitProduct &product) { return !known.contains(product.id); });
    return missing;
}

QList<CodeScan::StoreKitProduct> creatableProducts(const QList<CodeScan::StoreKitProduct> &missing)
{
    QList<CodeScan::StoreKitProduct> creatable;
    std::copy_if(missing.begin(), missing.end(), std::back_inserter(creatable),
                 [](const CodeScan::StoreKitProduct &product) { return product.type != autoRenewable; });
    return creatable;
}

QString productTerms(const CodeScan::StoreKitProduct &product)
{
    QStringList terms;
    if (product.price)
        terms.append(QStringLiteral("$") + *product.price);
    if (product.period)
        terms.append(CodeScan::StoreKitProduct::periodText(*product.period));
    if (product.introOffer)
        terms.append(*product.introOffer);
    return terms.join(QStringLiteral(" · "));
}

ProductStatus productStatus(const CodeScan::StoreKitProduct &product, const QList<ImportedListing::CommerceItem> &items,
                            bool hasAppID)
{
    const auto item = std::find_if(items.begin(), items.end(), [&product](const ImportedListing::CommerceItem &candidate) {
        return candidate.productID == product.id;
    });
    if (item != items.end())
        return {StateWording::stateTitle(item->state), true};
    return {hasAppID ? QStringLiteral("Missing in App Store Connect") : QStringLiteral("Not connected"), false};
}

QString createTitle(qsizetype creatable)
{
    return QStringLiteral("Create ") + QString::number(creatable) + QStringLiteral(" in App Store Connect");
}

QString createQuestion(qsizetype creatable)
{
    return QStringLiteral("Create ") + Phrase::counted(creatable, u"product") + QStringLiteral(" in App Store Connect?");
}

QString createAction(const QList<CodeScan::StoreKitProduct> &creatable)
{
    QStringList ids;
    for (const CodeScan::StoreKitProduct &product : creatable)
        ids.append(product.id);
    return QStringLiteral("Create ") + ids.join(QStringLiteral(", "));
}

QString createdMessage(const std::optional<QString> &failure)
{
    return failure ? *failure
                   : QStringLiteral("Created. Add price, localization and a review screenshot in In-app purchases.");
}

QString subscriptionNote(const QList<CodeScan::StoreKitProduct> &missing)
{
    const bool subscription = std::any_of(missing.begin(), missing.end(), [](const CodeScan::StoreKitProduct &product) {
        return product.type == autoRenewable;
    });
    return subscription ? QStringLiteral("Subscriptions need a group, so create those in App Store Connect → Subscriptions.")
                        : QString();
}

QString languageKey(const QString &code)
{
    const QStringList pieces = code.split(QLatin1Char('-'), Qt::SkipEmptyParts);
    return pieces.isEmpty() ? code : pieces.first().toLower();
}

bool languageListed(const QString &scanned, const QStringList &localeCodes)
{
    const QString key = languageKey(scanned);
    return std::any_of(localeCodes.begin(), localeCodes.end(),
                       [&key](const QString &code) { return languageKey(code) == key; });
}

qsizetype screenshotCount(const CodeScan::Fastlane &fastlane)
{
    qsizetype count = 0;
    for (const QStringList &paths : fastlane.screenshots)
        count += paths.size();
    return count;
}

QString fastlaneSummary(const CodeScan::Fastlane &fastlane)
{
    const qsizetype locales = fastlane.locales.size();
    QString summary = Phrase::counted(locales, u"locale") + QStringLiteral(" of listing text");
    if (const qsizetype shots = screenshotCount(fastlane); shots >= 1)
        summary += QStringLiteral(" and ") + Phrase::counted(shots, u"screenshot");
    return summary + QStringLiteral(". Imported as local drafts; nothing goes to Apple until Preview & apply.");
}

QString fastlaneQuestionMessage(bool locked, const QString &version)
{
    return locked ? version + QStringLiteral(" is live, so most imported fields stay as drafts until you create the next version.")
                  : QStringLiteral("Your current drafts for the same fields are replaced; History keeps the old text.");
}

QString fastlaneImportedMessage(qint64 fields)
{
    return QStringLiteral("Imported ") + Phrase::counted(fields, u"field") + QStringLiteral(" as drafts. Review them in Listing or Preview & apply.");
}

} // namespace CodeCards
