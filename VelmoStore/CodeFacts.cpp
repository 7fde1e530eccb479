#include "CodeFacts.h"

#include "CodeLink.h"
#include "ImportMapping.h"
#include "ImportedSubmission.h"
#include "LocaleRecord.h"
#include "ProjectRecord.h"

#include <QSet>

#include <algorithm>

namespace {

// "en-US", "EN" and "en" are all "en"; "zh-Hans" and "zh-Hant" both "zh".
QString language(const QString &code)
{
    const QStringList pieces = code.split(QLatin1Char('-'), Qt::SkipEmptyParts);
    return pieces.isEmpty() ? code : pieces.first().toLower();
}

} // namespace

std::optional<AuditInput::Code> codeAuditInput(ProjectRecord &project)
{
    const std::optional<CodeScan> scan = codeScan(project);
    if (!scan)
        return std::nullopt;

    AuditInput::Code code;
    code.deviceFamilies = scan->deviceFamilies;
    code.displayName = scan->displayName;
    for (const CodeScan::Permission &permission : scan->permissionsMissingText())
        code.missingPurpose.append({permission.label, permission.evidence.value(0)});
    for (const CodeScan::Permission &permission : scan->permissionsWithVagueText())
        code.vaguePurpose.append({permission.label, permission.text.value_or(QString())});
    // The map is ordered by category key, which is the order wanted (not the titles').
    const QMap<QString, QStringList> undeclared = scan->undeclaredReasonAPIs();
    for (auto it = undeclared.cbegin(); it != undeclared.cend(); ++it)
        code.undeclaredReasonAPIs.append({CodeScan::apiCategoryTitle(it.key()), it.value().value(0)});
    code.hasPrivacyManifest = scan->privacyManifest.has_value();
    if (!scan->hasUsageText(u"NSUserTrackingUsageDescription"))
        code.trackingSDKsWithoutATT = scan->detectedSDKs();
    const QStringList transparentFamilies{QStringLiteral("iPhone"), QStringLiteral("iPad"), QStringLiteral("Vision")};
    code.iconHasAlpha = scan->iconHasAlpha.value_or(false)
        && std::any_of(scan->deviceFamilies.cbegin(), scan->deviceFamilies.cend(),
                       [&](const QString &family) { return transparentFamilies.contains(family); });

    QSet<QString> storeLanguages;
    for (const LocaleRecord *locale : project.locales())
        storeLanguages.insert(language(locale->code()));
    for (const QString &codeLanguage : scan->languages) {
        if (!storeLanguages.contains(language(codeLanguage)))
            code.languagesMissingFromStore.append(codeLanguage);
    }

    if (project.ascAppID() && project.ascVersionEditable() && scan->marketingVersion
        && *scan->marketingVersion != project.version())
        code.versionMismatch = AuditInput::Code::VersionMismatch{*scan->marketingVersion, project.version()};

    if (project.ascAppID()) {
        QSet<QString> inASC;
        for (const ImportedListing::CommerceItem &item : importedCommerceItems(project))
            inASC.insert(item.productID);
        for (const CodeScan::StoreKitProduct &product : scan->storeKit) {
            if (!inASC.contains(product.id))
                code.storeKitMissingInASC.append(product.id);
        }
    }

    const std::optional<ImportedListing::Submission> submission = importedSubmission(project);
    if (!scan->signInHints.isEmpty() && !(submission && submission->demoAccountRequired.value_or(false))) {
        for (const QString &hint : scan->signInHints.mid(0, 3))
            code.signInWithoutDemo.append(QStringLiteral("Found: ") + hint);
    }
    code.encryptionUndeclared = !scan->encryptionDeclared.value_or(false) && scan->kind != QLatin1String("unknown");
    return code;
}
