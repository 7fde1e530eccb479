// The readers a scan calls last: extension kinds, dependencies, privacy manifests, StoreKit
// configuration and fastlane metadata.
#include "CodeScanner.h"

#include "FolderWalk.h"
#include "ProjectFolder.h"
#include "SDKCatalog.h"
#include "text/Text.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>

#include <algorithm>

namespace CodeScanner {

namespace {

// The second walk for lock files and each fastlane listing stop after this many entries.
constexpr qsizetype maxLockFileSearchEntries = 200000;
constexpr int lockFileDepthLimit = 8;
constexpr qsizetype maxFastlaneItems = 2000;

std::optional<QJsonObject> readJsonObject(const QString &path, const ProjectFolder &folder)
{
    const std::optional<QByteArray> bytes = folder.read(path, ProjectFolder::maxJsonBytes);
    if (!bytes)
        return std::nullopt;
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(*bytes, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    return document.object();
}

// The array as objects; nothing when it is no array or holds anything else.
std::optional<QList<QJsonObject>> objectArray(const QJsonValue &value)
{
    if (!value.isArray())
        return std::nullopt;
    QList<QJsonObject> objects;
    for (const QJsonValue &element : value.toArray()) {
        if (!element.isObject())
            return std::nullopt;
        objects.append(element.toObject());
    }
    return objects;
}

std::optional<QString> jsonString(const QJsonObject &object, const QString &key)
{
    const QJsonValue value = object.value(key);
    return value.isString() ? std::optional<QString>(value.toString()) : std::nullopt;
}

// Lines split at line feeds, with one carriage return before each line feed dropped.
QStringList textLines(QString text, Qt::SplitBehavior behavior)
{
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return text.split(u'\n', behavior);
}

// `depth` is that of the folder's children: 1 directly inside the project folder.
void searchLockFiles(const QByteArray &folderBytes, const QString &folderPath, const QString &relativeFolder, int depth,
                     const ProjectFolder &folder, QStringList &found, QSet<QString> &known, qsizetype &visited)
{
    if (depth >= lockFileDepthLimit)
        return;
    for (const FolderWalk::Child &child : FolderWalk::children(folderBytes)) {
        if (++visited > maxLockFileSearchEntries)
            return;
        const QString name = QString::fromUtf8(child.name);
        const QString relative = relativeFolder.isEmpty() ? name : relativeFolder + u'/' + name;
        if (name != u".swiftpm" && FolderWalk::isSkipped(name, relative))
            continue;
        const QString path = folderPath + u'/' + name;
        FolderWalk::Child::Kind kind = child.kind;
        if (kind == FolderWalk::Child::Kind::link)
            kind = FolderWalk::linkTarget(folderBytes + '/' + child.name, folder);
        if (kind == FolderWalk::Child::Kind::file && name == u"Package.resolved" && !known.contains(path)) {
            known.insert(path);
            found.append(path);
        }
        if (kind == FolderWalk::Child::Kind::folder)
            searchLockFiles(folderBytes + '/' + child.name, path, relative, depth + 1, folder, found, known, visited);
    }
}

} // namespace

std::optional<QString> extensionKind(const QString &name, const QString &productType)
{
    const QString lower = Text::lowered(name);
    const QString &type = productType;
    if (type.contains(u"watchapp") || type.contains(u"watchkit") || (lower.contains(u"watch") && type.contains(u"application")))
        return QStringLiteral("Apple Watch app");
    if (type.contains(u"on-demand-install-capable"))
        return QStringLiteral("App Clip");
    if (type.contains(u"unit-test") || type.contains(u"ui-testing") || !type.contains(u"extension"))
        return std::nullopt;
    if (lower.contains(u"widget"))
        return QStringLiteral("Home Screen widget");
    if (lower.contains(u"intent"))
        return QStringLiteral("Siri & Shortcuts");
    if (lower.contains(u"share"))
        return QStringLiteral("Share extension");
    if (lower.contains(u"notification"))
        return QStringLiteral("Rich notifications");
    if (lower.contains(u"keyboard"))
        return QStringLiteral("Custom keyboard");
    if (lower.contains(u"sticker") || lower.contains(u"imessage"))
        return QStringLiteral("iMessage stickers");
    if (lower.contains(u"safari"))
        return QStringLiteral("Safari extension");
    if (lower.contains(u"live") || lower.contains(u"activity"))
        return QStringLiteral("Live Activities");
    return QStringLiteral("App extension (") + name + u')';
}

QStringList extensionKinds(const QList<XcodeProject::Target> &targets)
{
    QStringList kinds;
    for (const XcodeProject::Target &target : targets) {
        if (const std::optional<QString> kind = extensionKind(target.name, target.productType))
            kinds.append(*kind);
    }
    return kinds;
}

QList<CodeScan::Dependency> dependencies(const QString &root, const QStringList &entries)
{
    const ProjectFolder folder(root);
    QList<CodeScan::Dependency> found;

    // Swift package lock files: listed ones first, then those of a second walk that enters hidden
    // folders and packages (lock files live inside .xcodeproj and .xcworkspace bundles).
    QStringList lockFiles;
    QSet<QString> known;
    for (const QString &entry : entries) {
        if (lastComponent(entry) == u"Package.resolved" && !known.contains(entry)) {
            known.insert(entry);
            lockFiles.append(entry);
        }
    }
    if (!folder.root().isEmpty()) {
        qsizetype visited = 0;
        searchLockFiles(QFile::encodeName(root), root, QString(), 1, folder, lockFiles, known, visited);
    }
    for (const QString &lockFile : std::as_const(lockFiles)) {
        const std::optional<QJsonObject> object = readJsonObject(lockFile, folder);
        if (!object)
            continue;
        std::optional<QList<QJsonObject>> pins = objectArray(object->value(QStringLiteral("pins")));
        if (!pins)
            pins = objectArray(object->value(QStringLiteral("object")).toObject().value(QStringLiteral("pins")));
        for (const QJsonObject &pin : pins.value_or(QList<QJsonObject>())) {
            for (const QString &key : {QStringLiteral("identity"), QStringLiteral("package"), QStringLiteral("location"),
                                      QStringLiteral("repositoryURL")}) {
                if (const std::optional<QString> name = jsonString(pin, key)) {
                    if (!name->isEmpty())
                        found.append({.name = *name, .source = QStringLiteral("SwiftPM")});
                    break;
                }
            }
        }
    }

    if (const std::optional<QString> podfileLock = folder.readText(root + QStringLiteral("/Podfile.lock"), ProjectFolder::maxTextBytes)) {
        for (const QString &line : textLines(*podfileLock, Qt::SkipEmptyParts)) {
            if (!line.startsWith(u"  - "))
                continue;
            const QStringList pieces = line.mid(4).split(u' ', Qt::SkipEmptyParts);
            if (pieces.isEmpty())
                continue;
            QString name = pieces.first();
            name.remove(u'"');
            if (!name.isEmpty())
                found.append({.name = name, .source = QStringLiteral("CocoaPods")});
        }
    }

    if (const std::optional<QString> pubspec = folder.readText(root + QStringLiteral("/pubspec.yaml"), ProjectFolder::maxTextBytes)) {
        bool inDependencies = false;
        for (const QString &line : textLines(*pubspec, Qt::KeepEmptyParts)) {
            if (line.startsWith(u"dependencies:")) {
                inDependencies = true;
                continue;
            }
            if (!inDependencies)
                continue;
            if (!line.isEmpty() && !line.startsWith(u' ')) {
                inDependencies = false;
                continue;
            }
            if (line.startsWith(u"  ") && !line.startsWith(u"    ")) {
                const QStringList pieces = line.split(u':', Qt::SkipEmptyParts);
                const QString name = pieces.isEmpty() ? QString() : Text::trimmedWhitespace(pieces.first());
                if (!name.isEmpty())
                    found.append({.name = name, .source = QStringLiteral("Flutter")});
            }
        }
    }

    if (const std::optional<QJsonObject> package = readJsonObject(root + QStringLiteral("/package.json"), folder)) {
        const QJsonValue members = package->value(QStringLiteral("dependencies"));
        if (members.isObject()) {
            for (const QString &name : members.toObject().keys())
                found.append({.name = name, .source = QStringLiteral("npm")});
        }
    }

    QList<CodeScan::Dependency> unique;
    QSet<CodeScan::Dependency> seen;
    for (const CodeScan::Dependency &dependency : std::as_const(found)) {
        if (!seen.contains(dependency)) {
            seen.insert(dependency);
            unique.append(dependency);
        }
    }
    std::stable_sort(unique.begin(), unique.end(), [](const CodeScan::Dependency &a, const CodeScan::Dependency &b) {
        return Text::compareCodePoints(a.name, b.name) < 0;
    });
    return unique;
}

namespace {

QString purposeTitle(const QString &code)
{
    static const QMap<QString, QString> titles = {
        {QStringLiteral("NSPrivacyCollectedDataTypePurposeThirdPartyAdvertising"), QStringLiteral("Third-Party Advertising")},
        {QStringLiteral("NSPrivacyCollectedDataTypePurposeDeveloperAdvertising"), QStringLiteral("Developer's Advertising or Marketing")},
        {QStringLiteral("NSPrivacyCollectedDataTypePurposeAnalytics"), QStringLiteral("Analytics")},
        {QStringLiteral("NSPrivacyCollectedDataTypePurposeProductPersonalization"), QStringLiteral("Product Personalization")},
        {QStringLiteral("NSPrivacyCollectedDataTypePurposeAppFunctionality"), QStringLiteral("App Functionality")},
        {QStringLiteral("NSPrivacyCollectedDataTypePurposeOther"), QStringLiteral("Other Purposes")},
    };
    return titles.value(code, code);
}

// The array's strings; nothing when it is no array of strings.
std::optional<QStringList> stringArray(const PropertyList *value)
{
    if (!value || !value->isArray())
        return std::nullopt;
    QStringList strings;
    for (const PropertyList &element : value->toArray()) {
        if (!element.isString())
            return std::nullopt;
        strings.append(element.toString());
    }
    return strings;
}

std::optional<QList<PropertyList::Dictionary>> dictionaryArray(const PropertyList *value)
{
    if (!value || !value->isArray())
        return std::nullopt;
    QList<PropertyList::Dictionary> dictionaries;
    for (const PropertyList &element : value->toArray()) {
        if (!element.isDictionary())
            return std::nullopt;
        dictionaries.append(element.toDictionary());
    }
    return dictionaries;
}

const PropertyList *member(const PropertyList::Dictionary &dictionary, const QString &key)
{
    const auto it = dictionary.constFind(key);
    return it == dictionary.cend() ? nullptr : &*it;
}

bool booleanMember(const PropertyList::Dictionary &dictionary, const QString &key)
{
    const PropertyList *value = member(dictionary, key);
    return value && value->isBoolean() && value->toBoolean();
}

} // namespace

std::optional<CodeScan::PrivacyManifest> privacyManifest(const QStringList &entries, const ProjectFolder &folder)
{
    std::optional<CodeScan::PrivacyManifest> merged;
    for (const QString &entry : entries) {
        if (FolderWalk::extension(entry) != u"xcprivacy")
            continue;
        if (!merged)
            merged = CodeScan::PrivacyManifest{.path = entry, .tracking = false, .trackingDomains = {}, .collected = {}, .accessedAPIs = {}};
        const std::optional<PropertyList::Dictionary> manifest = readPropertyList(entry, folder);
        if (!manifest)
            continue;
        if (booleanMember(*manifest, QStringLiteral("NSPrivacyTracking")))
            merged->tracking = true;
        if (const std::optional<QStringList> domains = stringArray(member(*manifest, QStringLiteral("NSPrivacyTrackingDomains"))))
            merged->trackingDomains += *domains;
        for (const PropertyList::Dictionary &type :
             dictionaryArray(member(*manifest, QStringLiteral("NSPrivacyCollectedDataTypes"))).value_or(QList<PropertyList::Dictionary>())) {
            const PropertyList *key = member(type, QStringLiteral("NSPrivacyCollectedDataType"));
            CodeScan::CollectedData data{
                .type = collectedDataTypeTitle(key && key->isString() ? key->toString() : QString()),
                .linked = booleanMember(type, QStringLiteral("NSPrivacyCollectedDataTypeLinked")),
                .tracking = booleanMember(type, QStringLiteral("NSPrivacyCollectedDataTypeTracking")),
                .purposes = {},
            };
            for (const QString &purpose :
                 stringArray(member(type, QStringLiteral("NSPrivacyCollectedDataTypePurposes"))).value_or(QStringList()))
                data.purposes.append(purposeTitle(purpose));
            merged->collected.append(data);
        }
        for (const PropertyList::Dictionary &api :
             dictionaryArray(member(*manifest, QStringLiteral("NSPrivacyAccessedAPITypes"))).value_or(QList<PropertyList::Dictionary>())) {
            const PropertyList *category = member(api, QStringLiteral("NSPrivacyAccessedAPIType"));
            if (!category || !category->isString())
                continue;
            merged->accessedAPIs[category->toString()] +=
                stringArray(member(api, QStringLiteral("NSPrivacyAccessedAPITypeReasons"))).value_or(QStringList());
        }
    }
    return merged;
}

namespace {

CodeScan::StoreKitProduct product(const QJsonObject &object)
{
    // An empty display name would create a product without a name: fall back to the reference name.
    QString displayName;
    const std::optional<QList<QJsonObject>> localizations = objectArray(object.value(QStringLiteral("localizations")));
    if (localizations && !localizations->isEmpty())
        displayName = jsonString(localizations->first(), QStringLiteral("displayName")).value_or(QString());
    if (displayName.isEmpty())
        displayName = jsonString(object, QStringLiteral("referenceName")).value_or(QString());
    return {
        .id = jsonString(object, QStringLiteral("productID")).value_or(QString()),
        .type = QString(),
        .displayName = displayName,
        .price = jsonString(object, QStringLiteral("displayPrice")),
        .period = std::nullopt,
        .introOffer = std::nullopt,
    };
}

} // namespace

StoreKitConfiguration storeKitProducts(const QStringList &entries, const QString &root)
{
    const auto file = std::find_if(entries.cbegin(), entries.cend(), [](const QString &entry) {
        return FolderWalk::extension(entry) == u"storekit";
    });
    if (file == entries.cend())
        return {};
    const std::optional<QJsonObject> object = readJsonObject(*file, ProjectFolder(root));
    if (!object)
        return {};

    StoreKitConfiguration configuration{.products = {}, .path = relativePath(*file, root)};
    QList<CodeScan::StoreKitProduct> &products = configuration.products;
    for (const QJsonObject &entry : objectArray(object->value(QStringLiteral("products"))).value_or(QList<QJsonObject>())) {
        CodeScan::StoreKitProduct item = product(entry);
        item.type = jsonString(entry, QStringLiteral("type")).value_or(QStringLiteral("NonConsumable"));
        products.append(item);
    }
    for (const QJsonObject &entry :
         objectArray(object->value(QStringLiteral("nonRenewingSubscriptions"))).value_or(QList<QJsonObject>())) {
        CodeScan::StoreKitProduct item = product(entry);
        item.type = QStringLiteral("NonRenewing");
        products.append(item);
    }
    for (const QJsonObject &group : objectArray(object->value(QStringLiteral("subscriptionGroups"))).value_or(QList<QJsonObject>())) {
        for (const QJsonObject &entry : objectArray(group.value(QStringLiteral("subscriptions"))).value_or(QList<QJsonObject>())) {
            CodeScan::StoreKitProduct item = product(entry);
            item.type = QStringLiteral("AutoRenewable");
            item.period = jsonString(entry, QStringLiteral("recurringSubscriptionPeriod"));
            // A null offer is no offer.
            const QJsonValue offer = entry.value(QStringLiteral("introductoryOffer"));
            if (offer.isObject()) {
                item.introOffer = jsonString(offer.toObject(), QStringLiteral("paymentMode")).value_or(QStringLiteral("offer"))
                                  + QStringLiteral(" · ")
                                  + jsonString(offer.toObject(), QStringLiteral("subscriptionPeriod")).value_or(QString());
            }
            products.append(item);
        }
    }
    products.removeIf([](const CodeScan::StoreKitProduct &item) { return item.id.isEmpty(); });
    return configuration;
}

std::optional<CodeScan::Fastlane> fastlaneMetadata(const QString &root)
{
    const ProjectFolder folder(root);
    if (folder.root().isEmpty())
        return std::nullopt;
    QString fastlanePath;
    for (const QString &candidate : {QStringLiteral("fastlane"), QStringLiteral("ios/fastlane")}) {
        if (folder.resolve(root + u'/' + candidate + QStringLiteral("/metadata"))) {
            fastlanePath = root + u'/' + candidate;
            break;
        }
    }
    if (fastlanePath.isEmpty())
        return std::nullopt;

    auto readText = [&folder](const QString &path) -> std::optional<QString> {
        const std::optional<QString> text = folder.readText(path, ProjectFolder::maxTextBytes);
        if (!text)
            return std::nullopt;
        QString trimmed = Text::trimmed(*text);
        return trimmed.isEmpty() ? std::nullopt : std::optional<QString>(trimmed);
    };
    // Real folders only: a linked folder is not followed.
    auto subfolders = [&folder](const QString &path) {
        QStringList names;
        const std::optional<QString> canonical = folder.resolve(path);
        if (!canonical)
            return names;
        for (const FolderWalk::Child &child : FolderWalk::children(QFile::encodeName(*canonical))) {
            if (names.size() >= maxFastlaneItems)
                break;
            if (child.kind == FolderWalk::Child::Kind::folder)
                names.append(QString::fromUtf8(child.name));
        }
        return names;
    };

    CodeScan::Fastlane fastlane{.path = fastlanePath, .locales = {}, .copyright = {}, .primaryCategory = {},
                                .secondaryCategory = {}, .screenshots = {}};
    const QString metadata = fastlanePath + QStringLiteral("/metadata");
    fastlane.copyright = readText(metadata + QStringLiteral("/copyright.txt"));
    fastlane.primaryCategory = readText(metadata + QStringLiteral("/primary_category.txt"));
    fastlane.secondaryCategory = readText(metadata + QStringLiteral("/secondary_category.txt"));

    static const QList<std::pair<QString, QString>> files = {
        {QStringLiteral("name.txt"), QStringLiteral("name")},
        {QStringLiteral("subtitle.txt"), QStringLiteral("subtitle")},
        {QStringLiteral("keywords.txt"), QStringLiteral("keywords")},
        {QStringLiteral("description.txt"), QStringLiteral("description")},
        {QStringLiteral("promotional_text.txt"), QStringLiteral("promotionalText")},
        {QStringLiteral("release_notes.txt"), QStringLiteral("whatsNew")},
        {QStringLiteral("support_url.txt"), QStringLiteral("supportURL")},
        {QStringLiteral("marketing_url.txt"), QStringLiteral("marketingURL")},
        {QStringLiteral("privacy_url.txt"), QStringLiteral("privacyPolicyURL")},
    };
    for (const QString &locale : subfolders(metadata)) {
        if (locale == u"review_information")
            continue;
        QMap<QString, QString> texts;
        for (const auto &[file, key] : files) {
            if (const std::optional<QString> text = readText(metadata + u'/' + locale + u'/' + file))
                texts.insert(key, *text);
        }
        if (!texts.isEmpty())
            fastlane.locales.insert(locale, texts);
    }

    const QString screenshots = fastlanePath + QStringLiteral("/screenshots");
    for (const QString &name : subfolders(screenshots)) {
        const QString set = screenshots + u'/' + name;
        QStringList images;
        for (const FolderWalk::Child &child : FolderWalk::children(QFile::encodeName(set))) {
            if (images.size() >= maxFastlaneItems)
                break;
            const QString file = QString::fromUtf8(child.name);
            const QString ext = Text::lowered(FolderWalk::extension(file));
            if (ext != u"png" && ext != u"jpg" && ext != u"jpeg")
                continue;
            FolderWalk::Child::Kind kind = child.kind;
            if (kind == FolderWalk::Child::Kind::link)
                kind = FolderWalk::linkTarget(QFile::encodeName(set + u'/' + file), folder);
            if (kind == FolderWalk::Child::Kind::file)
                images.append(set + u'/' + file);
        }
        std::sort(images.begin(), images.end(), [](const QString &a, const QString &b) { return Text::compareCodePoints(a, b) < 0; });
        if (!images.isEmpty())
            fastlane.screenshots.insert(name, images);
    }

    if (fastlane.locales.isEmpty() && fastlane.screenshots.isEmpty())
        return std::nullopt;
    return fastlane;
}

} // namespace CodeScanner
