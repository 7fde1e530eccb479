#include "CodeScanner.h"

#include "FolderWalk.h"
#include "ImageHeader.h"
#include "PaintableImage.h"
#include "PermissionRules.h"
#include "ProjectFolder.h"
#include "text/Text.h"

#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>

#include <algorithm>

namespace CodeScanner {

namespace {

const QString applicationType = QStringLiteral("com.apple.product-type.application");

QString entryLimitWarning()
{
    return QStringLiteral("Stopped after ") + QString::number(maxEntries)
           + QStringLiteral(" files; pick the folder that holds your .xcodeproj for a complete scan.");
}

QString noProjectWarning()
{
    return QStringLiteral("No Xcode project found. Choose the folder that contains your .xcodeproj (for Flutter or React "
                          "Native, the project root works).");
}

QString folderOf(const QString &path)
{
    const qsizetype slash = path.lastIndexOf(u'/');
    return slash <= 0 ? QStringLiteral("/") : path.left(slash);
}

QString withoutExtension(const QString &name)
{
    const qsizetype dot = name.lastIndexOf(u'.');
    return dot > 0 ? name.left(dot) : name;
}

bool lessByCodePoints(const QString &a, const QString &b)
{
    return Text::compareCodePoints(a, b) < 0;
}

double leadingNumber(const QJsonValue &value, double fallback, bool beforeX)
{
    if (!value.isString())
        return fallback;
    QString text = value.toString();
    if (beforeX)
        text = text.section(u'x', 0, 0);
    else
        text.remove(u'x');
    bool ok = false;
    const double number = text.toDouble(&ok);
    return ok ? number : fallback;
}

// The working state of one scan: the chosen target's settings and its Info values.
struct TargetValues
{
    XcodeProject::Settings settings;
    PropertyList::Dictionary info;

    [[nodiscard]] std::optional<QString> setting(const QString &name) const
    {
        const auto it = settings.constFind(name);
        if (it == settings.cend())
            return std::nullopt;
        QString value = XcodeProject::expand(*it, settings);
        return value.isEmpty() ? std::nullopt : std::optional<QString>(std::move(value));
    }
    [[nodiscard]] std::optional<QString> infoString(const QString &key) const
    {
        const auto it = info.constFind(key);
        if (it == info.cend() || !it->isString())
            return std::nullopt;
        QString value = XcodeProject::expand(it->toString(), settings);
        return value.isEmpty() ? std::nullopt : std::optional<QString>(std::move(value));
    }
};

// A path a setting names: taken as absolute when it begins with "/", else below the source root.
QString projectPath(const QString &value, const QString &sourceRoot)
{
    return value.startsWith(u'/') ? value : sourceRoot + u'/' + value;
}

void readIcon(CodeScan &scan, const QString &path, const ProjectFolder &folder)
{
    scan.iconPath = path;
    const std::optional<QString> canonical = folder.resolve(path);
    if (!canonical || QFileInfo(*canonical).size() > ProjectFolder::maxPropertyListBytes)
        return;
    // Through the header check: a damaged icon (a JPEG cut after its first bytes) leaves its size
    // and alpha unknown, as any unreadable one does.
    QImageReader reader(*canonical);
    const ImageHeader header = ImageHeader::read(reader);
    if (!header.readable())
        return;
    scan.iconSize = header.size.width();
    if (header.alpha)
        scan.iconHasAlpha = *header.alpha;
    else if (const QImage pixels = PaintableImage::readAtItsOwnDepth(reader, header); !pixels.isNull())
        scan.iconHasAlpha = pixels.hasAlphaChannel();
}

} // namespace

std::optional<QString> appIcon(const QString &setName, const QStringList &entries, const ProjectFolder &folder,
                               const QString &preferredFolder)
{
    const QString setFolderName = setName + QStringLiteral(".appiconset");
    QStringList sets;
    for (const QString &entry : entries) {
        if (lastComponent(entry) == setFolderName)
            sets.append(entry);
    }
    // Another target's set of the same name often comes first: the chosen target's folder wins.
    if (!preferredFolder.isEmpty()) {
        std::stable_partition(sets.begin(), sets.end(), [&preferredFolder](const QString &set) {
            return set.startsWith(preferredFolder + u'/');
        });
    }
    for (const QString &set : std::as_const(sets)) {
        const std::optional<QByteArray> bytes = folder.read(set + QStringLiteral("/Contents.json"), ProjectFolder::maxJsonBytes);
        if (!bytes)
            continue;
        const QJsonDocument document = QJsonDocument::fromJson(*bytes);
        const QJsonValue images = document.object().value(QStringLiteral("images"));
        if (!document.isObject() || !images.isArray())
            continue;
        std::optional<QJsonObject> best;
        double bestMeasure = -1;
        bool allObjects = true;
        for (const QJsonValue &image : images.toArray()) {
            if (!image.isObject()) {
                allObjects = false;
                break;
            }
            const QJsonObject object = image.toObject();
            if (!object.contains(QStringLiteral("filename")))
                continue;
            const double measure = leadingNumber(object.value(QStringLiteral("size")), 0, true)
                                   * leadingNumber(object.value(QStringLiteral("scale")), 1, false);
            if (measure > bestMeasure) {
                bestMeasure = measure;
                best = object;
            }
        }
        if (!allObjects || !best || !best->value(QStringLiteral("filename")).isString())
            continue;
        const QString path = set + u'/' + best->value(QStringLiteral("filename")).toString();
        // A set whose chosen image has no file is passed over.
        const std::optional<QString> canonical = folder.resolve(path);
        if (canonical && QFileInfo(*canonical).isFile())
            return path;
    }
    return std::nullopt;
}

CodeScan scan(const QString &root, const std::optional<QString> &targetName)
{
    return scan(root, targetName, QDateTime::currentDateTimeUtc());
}

CodeScan scan(const QString &givenRoot, const std::optional<QString> &targetName, const QDateTime &now)
{
    CodeScan result;
    result.scannedAt = now;
    result.rootPath = QDir::cleanPath(QDir(givenRoot).absolutePath());
    result.kind = QStringLiteral("unknown");
    result.accessibility = AccessibilityHints();

    const ProjectFolder folder(givenRoot);
    // Every path below is built on the canonical root, so that confinement checks and relative
    // paths agree.
    const QString root = folder.root().isEmpty() ? result.rootPath : folder.root();

    const QStringList entries = walkFolder(root);
    result.filesScanned = entries.size();
    if (result.filesScanned >= maxEntries)
        result.warnings.append(entryLimitWarning());

    bool pubspec = false;
    bool packageJson = false;
    bool iosFolder = false;
    for (const QString &entry : entries) {
        const QString name = lastComponent(entry);
        pubspec = pubspec || name == u"pubspec.yaml";
        packageJson = packageJson || name == u"package.json";
        // The path inside the root: a root that itself sits in a folder named ios does not count.
        iosFolder = iosFolder || (u'/' + relativePath(entry, root)).contains(u"/ios/");
    }
    if (pubspec)
        result.kind = QStringLiteral("Flutter");
    else if (packageJson && iosFolder)
        result.kind = QStringLiteral("React Native");

    std::optional<XcodeProject> project;
    for (const QString &bundle : findProjects(root)) {
        std::optional<XcodeProject> read = XcodeProject::read(bundle, folder);
        if (!read)
            continue;
        const bool hasApp = std::any_of(read->targets.cbegin(), read->targets.cend(),
                                        [](const XcodeProject::Target &target) { return target.productType == applicationType; });
        if (hasApp) {
            project = std::move(read);
            break;
        }
        if (!project)
            project = std::move(read);
    }

    QSet<QString> languages;
    TargetValues values;

    if (!project) {
        result.warnings.append(noProjectWarning());
    } else {
        if (result.kind != u"Flutter" && result.kind != u"React Native")
            result.kind = QStringLiteral("Xcode");
        result.projectFile = relativePath(project->url, root);
        const XcodeProject::Target *chosen = nullptr;
        for (const XcodeProject::Target &target : project->targets) {
            if (target.productType != applicationType)
                continue;
            result.appTargets.append(target.name);
            if (!chosen || (targetName && target.name == *targetName && chosen->name != *targetName))
                chosen = &target;
        }
        if (chosen) {
            result.target = chosen->name;
            values.settings = chosen->settings;
        }
        values.settings.insert(QStringLiteral("SRCROOT"), project->sourceRoot);
        values.settings.insert(QStringLiteral("PROJECT_DIR"), project->sourceRoot);

        std::optional<QString> infoPlistPath;
        if (const std::optional<QString> infoPlist = values.setting(QStringLiteral("INFOPLIST_FILE"))) {
            infoPlistPath = projectPath(*infoPlist, project->sourceRoot);
            values.info = readPropertyList(*infoPlistPath, folder).value_or(PropertyList::Dictionary());
        }
        const QString infoKeyPrefix = QStringLiteral("INFOPLIST_KEY_");
        for (auto it = values.settings.cbegin(); it != values.settings.cend(); ++it) {
            if (it.key().startsWith(infoKeyPrefix))
                values.info.insert(it.key().mid(infoKeyPrefix.size()), PropertyList::fromString(XcodeProject::expand(*it, values.settings)));
        }

        result.productName = values.setting(QStringLiteral("PRODUCT_NAME"));
        result.displayName = values.infoString(QStringLiteral("CFBundleDisplayName"));
        if (!result.displayName) {
            const std::optional<QString> bundleName = values.infoString(QStringLiteral("CFBundleName"));
            if (bundleName && *bundleName != u"$(PRODUCT_NAME)")
                result.displayName = bundleName;
        }
        result.bundleID = values.setting(QStringLiteral("PRODUCT_BUNDLE_IDENTIFIER"));
        if (!result.bundleID)
            result.bundleID = values.infoString(QStringLiteral("CFBundleIdentifier"));
        result.marketingVersion = values.setting(QStringLiteral("MARKETING_VERSION"));
        if (!result.marketingVersion)
            result.marketingVersion = values.infoString(QStringLiteral("CFBundleShortVersionString"));
        result.buildNumber = values.setting(QStringLiteral("CURRENT_PROJECT_VERSION"));
        if (!result.buildNumber)
            result.buildNumber = values.infoString(QStringLiteral("CFBundleVersion"));
        result.categoryType = values.infoString(QStringLiteral("LSApplicationCategoryType"));
        result.developmentRegion = project->developmentRegion;
        if (values.info.contains(QStringLiteral("ITSAppUsesNonExemptEncryption")))
            result.encryptionDeclared = true;

        const QString sdk = Text::lowered(values.setting(QStringLiteral("SDKROOT")).value_or(QStringLiteral("iphoneos")));
        const std::optional<QString> supportedSetting = values.setting(QStringLiteral("SUPPORTED_PLATFORMS"));
        const QString supported = supportedSetting ? Text::lowered(*supportedSetting) : sdk;
        if (supported.contains(u"iphoneos") || sdk.contains(u"iphoneos"))
            result.platforms.append(QStringLiteral("iOS"));
        if (supported.contains(u"macosx") || sdk.contains(u"macosx") || values.setting(QStringLiteral("SUPPORTS_MACCATALYST")) == u"YES")
            result.platforms.append(QStringLiteral("macOS"));
        if (supported.contains(u"xros"))
            result.platforms.append(QStringLiteral("visionOS"));
        if (supported.contains(u"appletvos"))
            result.platforms.append(QStringLiteral("tvOS"));
        const bool iOS = result.platforms.contains(u"iOS");

        std::optional<QString> families = values.setting(QStringLiteral("TARGETED_DEVICE_FAMILY"));
        if (!families && iOS)
            families = QStringLiteral("1");
        static const QMap<QString, QString> familyNames = {
            {QStringLiteral("1"), QStringLiteral("iPhone")}, {QStringLiteral("2"), QStringLiteral("iPad")},
            {QStringLiteral("3"), QStringLiteral("TV")},     {QStringLiteral("6"), QStringLiteral("Mac")},
            {QStringLiteral("7"), QStringLiteral("Vision")},
        };
        for (const QString &code : families.value_or(QString()).split(u',', Qt::SkipEmptyParts)) {
            const auto name = familyNames.constFind(Text::trimmedWhitespace(code));
            if (name != familyNames.cend())
                result.deviceFamilies.append(*name);
        }
        if (result.platforms.contains(u"macOS") && !result.deviceFamilies.contains(u"Mac"))
            result.deviceFamilies.append(QStringLiteral("Mac"));

        // A Mac-only app may set both deployment targets: it is labelled iOS only when it runs there.
        const std::optional<QString> iOSTarget = values.setting(QStringLiteral("IPHONEOS_DEPLOYMENT_TARGET"));
        const std::optional<QString> macOSTarget = values.setting(QStringLiteral("MACOSX_DEPLOYMENT_TARGET"));
        if (iOSTarget && iOS)
            result.deploymentTarget = QStringLiteral("iOS ") + *iOSTarget;
        else if (macOSTarget)
            result.deploymentTarget = QStringLiteral("macOS ") + *macOSTarget;

        if (const std::optional<QString> entitlements = values.setting(QStringLiteral("CODE_SIGN_ENTITLEMENTS"))) {
            if (const std::optional<PropertyList::Dictionary> dictionary =
                    readPropertyList(projectPath(*entitlements, project->sourceRoot), folder)) {
                result.entitlements = dictionary->keys();
                std::sort(result.entitlements.begin(), result.entitlements.end(), lessByCodePoints);
            }
        }

        QList<XcodeProject::Target> extras;
        for (const XcodeProject::Target &target : project->targets) {
            if (target.productType != applicationType)
                extras.append(target);
        }
        result.extensions = extensionKinds(extras);
        result.extensions.removeDuplicates();

        for (const QString &region : project->knownRegions)
            languages.insert(region);

        const QString setName = values.setting(QStringLiteral("ASSETCATALOG_COMPILER_APPICON_NAME")).value_or(QStringLiteral("AppIcon"));
        QString preferredFolder;
        if (infoPlistPath)
            preferredFolder = folderOf(QDir::cleanPath(*infoPlistPath));
        else if (chosen)
            preferredFolder = project->sourceRoot + u'/' + chosen->name;
        if (const std::optional<QString> icon = appIcon(setName, entries, folder, preferredFolder))
            readIcon(result, *icon, folder);
    }

    QStringList uiCandidates;
    for (const QString &entry : entries) {
        const QString ext = FolderWalk::extension(entry);
        if (ext == u"lproj" || FolderWalk::extension(folderOf(entry)) == u"lproj") {
            const QString lproj = ext == u"lproj" ? lastComponent(entry) : lastComponent(folderOf(entry));
            const QString language = withoutExtension(lproj);
            if (language != u"Base")
                languages.insert(language);
        }
        if (ext != u"xcstrings")
            continue;
        const std::optional<QByteArray> bytes = folder.read(entry, ProjectFolder::maxJsonBytes);
        if (!bytes)
            continue;
        const QJsonDocument document = QJsonDocument::fromJson(*bytes);
        const QJsonValue strings = document.object().value(QStringLiteral("strings"));
        if (!document.isObject() || !strings.isObject())
            continue;
        const QJsonValue sourceLanguage = document.object().value(QStringLiteral("sourceLanguage"));
        if (sourceLanguage.isString())
            languages.insert(sourceLanguage.toString());
        const QJsonObject catalogue = strings.toObject();
        for (auto it = catalogue.begin(); it != catalogue.end(); ++it) {
            uiCandidates.append(it.key());
            const QJsonValue localizations = it.value().toObject().value(QStringLiteral("localizations"));
            if (it.value().isObject() && localizations.isObject()) {
                for (const QString &language : localizations.toObject().keys())
                    languages.insert(language);
            }
        }
    }
    // Empty texts and codes of no language a customer reads ("mul", "und"…) are left out.
    result.languages.clear();
    for (const QString &language : std::as_const(languages)) {
        if (CodeScan::namesLanguage(language))
            result.languages.append(language);
    }
    std::sort(result.languages.begin(), result.languages.end(), lessByCodePoints);

    const SourceSignals signals_ = readSources(entries, uiCandidates, folder);
    result.accessibility = signals_.accessibility;
    if (const auto style = values.info.constFind(QStringLiteral("UIUserInterfaceStyle"));
        style != values.info.cend() && style->isString() && Text::lowered(style->toString()) == u"light")
        result.accessibility->forcesLight = true;
    result.requiredReasonAPIs = signals_.reasonEvidence;
    result.signInHints = signals_.signInHints;
    result.uiStrings = signals_.uiStrings;

    for (auto it = values.info.begin(); it != values.info.end(); ++it) {
        if (it.key().endsWith(u"UsageDescription") && it->isString())
            *it = PropertyList::fromString(XcodeProject::expand(it->toString(), values.settings));
    }
    QSet<QString> ruleKeys;
    for (const PermissionRules::Rule &rule : PermissionRules::rules()) {
        ruleKeys.insert(rule.key);
        for (const QString &key : rule.accepts)
            ruleKeys.insert(key);
        std::optional<QString> text;
        for (const QString &key : QStringList{rule.key} + rule.accepts) {
            const auto value = values.info.constFind(key);
            if (value != values.info.cend() && value->isString() && !value->toString().isEmpty()) {
                text = value->toString();
                break;
            }
        }
        const QStringList evidence = signals_.permissionEvidence.value(rule.key);
        if (text || !evidence.isEmpty())
            result.permissions.append({.key = rule.key, .label = rule.label, .text = text, .evidence = evidence});
    }
    for (auto it = values.info.cbegin(); it != values.info.cend(); ++it) {
        if (!it.key().endsWith(u"UsageDescription") || ruleKeys.contains(it.key()) || !it->isString())
            continue;
        QString label = it.key();
        label.remove(QStringLiteral("NS"));
        label.remove(QStringLiteral("UsageDescription"));
        result.permissions.append({.key = it.key(), .label = label, .text = it->toString(), .evidence = {}});
    }
    std::stable_sort(result.permissions.begin(), result.permissions.end(),
                     [](const CodeScan::Permission &a, const CodeScan::Permission &b) { return lessByCodePoints(a.label, b.label); });

    result.dependencies = dependencies(root, entries);
    result.privacyManifest = privacyManifest(entries, folder);
    StoreKitConfiguration storeKit = storeKitProducts(entries, root);
    result.storeKit = std::move(storeKit.products);
    result.storeKitPath = std::move(storeKit.path);
    result.fastlane = fastlaneMetadata(root);
    return result;
}

QString lastComponent(const QString &path)
{
    return path.mid(path.lastIndexOf(u'/') + 1);
}

} // namespace CodeScanner
