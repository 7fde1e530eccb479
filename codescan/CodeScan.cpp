/*
 * Writes a CodeScan and its nested parts as JSON and reads them back, then answers questions about
 * a finished scan, such as which permissions lack a text or which API categories are undeclared.
 * Storing goes through encoded and decoded, which wrap toJson and fromJson; each nested type has
 * its own such pair, and the parent's pair calls it. The keys are spelled out separately on the
 * writing and the reading side, so a field has to be added or renamed on both. The derived checks
 * are computed from the fields on each call and change nothing in the scan.
 */
#include "CodeScan.h"

#include "PermissionRules.h"
#include "SDKCatalog.h"
#include "json/StoredJSON.h"
#include "text/Text.h"

#include <QJsonArray>

#include <algorithm>
#include <functional>

using StoredJSON::Reader;
using StoredJSON::Writer;

namespace {

// Works for types with a toJson method. The order of the list is kept, and an empty list becomes
// an empty array. Reader::decodedList with the type's fromJson is the way back.
template<typename T>
QJsonArray arrayOf(const QList<T> &items)
{
    QJsonArray array;
    for (const T &item : items)
        array.append(item.toJson());
    return array;
}

// A key whose list is empty is still written, with an empty array. That matters for accessedAPIs,
// where the presence of the key alone counts as a declaration.
QJsonObject objectOf(const QMap<QString, QStringList> &map)
{
    QJsonObject object;
    for (auto it = map.cbegin(); it != map.cend(); ++it)
        object.insert(it.key(), QJsonArray::fromStringList(it.value()));
    return object;
}

// Used for the texts of a single fastlane locale; textMapOf reads the result back.
QJsonObject objectOf(const QMap<QString, QString> &map)
{
    QJsonObject object;
    for (auto it = map.cbegin(); it != map.cend(); ++it)
        object.insert(it.key(), it.value());
    return object;
}

// All or nothing: a single value that toText turns down makes the whole map nullopt, so no caller
// gets a map with some of its texts silently left out. An empty object is a valid, empty map.
std::optional<QMap<QString, QString>> textMapOf(const QJsonValue &value)
{
    if (!value.isObject())
        return std::nullopt;
    QMap<QString, QString> out;
    const QJsonObject object = value.toObject();
    for (auto it = object.begin(); it != object.end(); ++it) {
        std::optional<QString> text = StoredJSON::toText(it.value());
        if (!text)
            return std::nullopt;
        out.insert(it.key(), *text);
    }
    return out;
}

// Reads what objectOf wrote for a map of text lists. The value type has to be named in the call,
// since it can't be deduced from the key.
QMap<QString, QStringList> textListMap(Reader &r, const QString &key)
{
    return r.map<QStringList>(key, &StoredJSON::toTextList);
}

// Reading side of optionalJson, for a nested object that may be absent. The type must offer a
// static fromJson that returns a Decoded.
template<typename T>
std::optional<T> optionalObject(Reader &r, const QString &key)
{
    return r.optionalDecoded<T>(key, &T::fromJson);
}

// Keeps "nothing there" apart from "there, with default values": nullopt is passed on as nullopt,
// while an AccessibilityHints full of zeros still becomes an object.
template<typename T>
std::optional<QJsonValue> optionalJson(const std::optional<T> &value)
{
    if (!value)
        return std::nullopt;
    return QJsonValue(value->toJson());
}

} // namespace

// --- JSON form ------------------------------------------------------------------------------

QJsonObject AccessibilityHints::toJson() const
{
    Writer w;
    w.integer(QStringLiteral("labels"), labels)
        .integer(QStringLiteral("textStyles"), textStyles)
        .integer(QStringLiteral("fixedSizes"), fixedSizes)
        .integer(QStringLiteral("reduceMotion"), reduceMotion)
        .integer(QStringLiteral("withoutColor"), withoutColor)
        .integer(QStringLiteral("contrast"), contrast)
        .boolean(QStringLiteral("forcesLight"), forcesLight)
        .integer(QStringLiteral("playsVideo"), playsVideo)
        .integer(QStringLiteral("captions"), captions);
    return w.object();
}

// The pattern of every fromJson here: the fields are read one after another with no check in
// between, and only finish turns the Reader and the filled value into a result, which may be a
// failure. Returning the value without finish would pass over what the Reader met on the way.
StoredJSON::Decoded<AccessibilityHints> AccessibilityHints::fromJson(const QJsonValue &value)
{
    Reader r(value, QStringLiteral("accessibility"));
    AccessibilityHints hints;
    hints.labels = r.integer(QStringLiteral("labels"));
    hints.textStyles = r.integer(QStringLiteral("textStyles"));
    hints.fixedSizes = r.integer(QStringLiteral("fixedSizes"));
    hints.reduceMotion = r.integer(QStringLiteral("reduceMotion"));
    hints.withoutColor = r.integer(QStringLiteral("withoutColor"));
    hints.contrast = r.integer(QStringLiteral("contrast"));
    hints.forcesLight = r.boolean(QStringLiteral("forcesLight"));
    hints.playsVideo = r.integer(QStringLiteral("playsVideo"));
    hints.captions = r.integer(QStringLiteral("captions"));
    return r.finish(hints);
}

// The usage text is optional, while key, label and evidence are written as plain fields. Evidence
// is what later decides whether a missing text matters.
QJsonObject CodeScan::Permission::toJson() const
{
    Writer w;
    w.text(QStringLiteral("key"), key)
        .text(QStringLiteral("label"), label)
        .optionalText(QStringLiteral("text"), text)
        .textList(QStringLiteral("evidence"), evidence);
    return w.object();
}

StoredJSON::Decoded<CodeScan::Permission> CodeScan::Permission::fromJson(const QJsonValue &value)
{
    // The name given to the Reader is the key under which the parent stores these objects, here
    // the permissions list of CodeScan.
    Reader r(value, QStringLiteral("permissions"));
    Permission permission;
    permission.key = r.text(QStringLiteral("key"));
    permission.label = r.text(QStringLiteral("label"));
    permission.text = r.optionalText(QStringLiteral("text"));
    permission.evidence = r.textList(QStringLiteral("evidence"));
    return r.finish(permission);
}

// Name and source are also the two fields that qHash below takes in.
QJsonObject CodeScan::Dependency::toJson() const
{
    Writer w;
    w.text(QStringLiteral("name"), name).text(QStringLiteral("source"), source);
    return w.object();
}

StoredJSON::Decoded<CodeScan::Dependency> CodeScan::Dependency::fromJson(const QJsonValue &value)
{
    Reader r(value, QStringLiteral("dependencies"));
    Dependency dependency;
    dependency.name = r.text(QStringLiteral("name"));
    dependency.source = r.text(QStringLiteral("source"));
    return r.finish(dependency);
}

QJsonObject CodeScan::CollectedData::toJson() const
{
    Writer w;
    w.text(QStringLiteral("type"), type)
        .boolean(QStringLiteral("linked"), linked)
        .boolean(QStringLiteral("tracking"), tracking)
        .textList(QStringLiteral("purposes"), purposes);
    return w.object();
}

StoredJSON::Decoded<CodeScan::CollectedData> CodeScan::CollectedData::fromJson(const QJsonValue &value)
{
    Reader r(value, QStringLiteral("collected"));
    CollectedData data;
    data.type = r.text(QStringLiteral("type"));
    data.linked = r.boolean(QStringLiteral("linked"));
    data.tracking = r.boolean(QStringLiteral("tracking"));
    data.purposes = r.textList(QStringLiteral("purposes"));
    return r.finish(data);
}

// The collected entries are written through their own toJson, and accessedAPIs as an object from
// category key to a list of texts. undeclaredReasonAPIs looks only at those keys.
QJsonObject CodeScan::PrivacyManifest::toJson() const
{
    Writer w;
    w.text(QStringLiteral("path"), path)
        .boolean(QStringLiteral("tracking"), tracking)
        .textList(QStringLiteral("trackingDomains"), trackingDomains)
        .value(QStringLiteral("collected"), arrayOf(collected))
        .value(QStringLiteral("accessedAPIs"), objectOf(accessedAPIs));
    return w.object();
}

StoredJSON::Decoded<CodeScan::PrivacyManifest> CodeScan::PrivacyManifest::fromJson(const QJsonValue &value)
{
    Reader r(value, QStringLiteral("privacyManifest"));
    PrivacyManifest manifest;
    manifest.path = r.text(QStringLiteral("path"));
    manifest.tracking = r.boolean(QStringLiteral("tracking"));
    manifest.trackingDomains = r.textList(QStringLiteral("trackingDomains"));
    // An entry is decoded by CollectedData::fromJson, the counterpart of arrayOf on the writing
    // side.
    manifest.collected = r.decodedList<CollectedData>(QStringLiteral("collected"), &CollectedData::fromJson);
    manifest.accessedAPIs = textListMap(r, QStringLiteral("accessedAPIs"));
    return r.finish(manifest);
}

// Price, period and introductory offer are kept as optional texts, with no number parsed from
// them. The type is stored as it was found; ascType translates it on demand.
QJsonObject CodeScan::StoreKitProduct::toJson() const
{
    Writer w;
    w.text(QStringLiteral("id"), id)
        .text(QStringLiteral("type"), type)
        .text(QStringLiteral("displayName"), displayName)
        .optionalText(QStringLiteral("price"), price)
        .optionalText(QStringLiteral("period"), period)
        .optionalText(QStringLiteral("introOffer"), introOffer);
    return w.object();
}

StoredJSON::Decoded<CodeScan::StoreKitProduct> CodeScan::StoreKitProduct::fromJson(const QJsonValue &value)
{
    Reader r(value, QStringLiteral("storeKit"));
    StoreKitProduct product;
    product.id = r.text(QStringLiteral("id"));
    product.type = r.text(QStringLiteral("type"));
    product.displayName = r.text(QStringLiteral("displayName"));
    product.price = r.optionalText(QStringLiteral("price"));
    product.period = r.optionalText(QStringLiteral("period"));
    product.introOffer = r.optionalText(QStringLiteral("introOffer"));
    return r.finish(product);
}

QJsonObject CodeScan::Fastlane::toJson() const
{
    // Locales nest two maps, locale to field to text, for which no objectOf fits, so the outer
    // object is built here and the inner ones by objectOf.
    QJsonObject localeTexts;
    for (auto it = locales.cbegin(); it != locales.cend(); ++it)
        localeTexts.insert(it.key(), objectOf(it.value()));
    Writer w;
    w.text(QStringLiteral("path"), path)
        .value(QStringLiteral("locales"), localeTexts)
        .optionalText(QStringLiteral("copyright"), copyright)
        .optionalText(QStringLiteral("primaryCategory"), primaryCategory)
        .optionalText(QStringLiteral("secondaryCategory"), secondaryCategory)
        .value(QStringLiteral("screenshots"), objectOf(screenshots));
    return w.object();
}

StoredJSON::Decoded<CodeScan::Fastlane> CodeScan::Fastlane::fromJson(const QJsonValue &value)
{
    Reader r(value, QStringLiteral("fastlane"));
    Fastlane fastlane;
    fastlane.path = r.text(QStringLiteral("path"));
    // textMapOf decodes the inner map of each locale, so one value that is no text spoils that
    // locale's whole map.
    fastlane.locales = r.map<QMap<QString, QString>>(QStringLiteral("locales"), textMapOf);
    fastlane.copyright = r.optionalText(QStringLiteral("copyright"));
    fastlane.primaryCategory = r.optionalText(QStringLiteral("primaryCategory"));
    fastlane.secondaryCategory = r.optionalText(QStringLiteral("secondaryCategory"));
    fastlane.screenshots = textListMap(r, QStringLiteral("screenshots"));
    return r.finish(fastlane);
}

// Writes scannedAt without checking it. Go through encoded for storage, which turns down an
// invalid time first.
QJsonObject CodeScan::toJson() const
{
    Writer w;
    w.date(QStringLiteral("scannedAt"), scannedAt)
        .text(QStringLiteral("rootPath"), rootPath)
        .optionalText(QStringLiteral("projectFile"), projectFile)
        .text(QStringLiteral("kind"), kind)
        .textList(QStringLiteral("appTargets"), appTargets)
        .optionalText(QStringLiteral("target"), target)
        .optionalText(QStringLiteral("displayName"), displayName)
        .optionalText(QStringLiteral("productName"), productName)
        .optionalText(QStringLiteral("bundleID"), bundleID)
        .optionalText(QStringLiteral("marketingVersion"), marketingVersion)
        .optionalText(QStringLiteral("buildNumber"), buildNumber)
        .textList(QStringLiteral("platforms"), platforms)
        .textList(QStringLiteral("deviceFamilies"), deviceFamilies)
        .optionalText(QStringLiteral("deploymentTarget"), deploymentTarget)
        .optionalText(QStringLiteral("developmentRegion"), developmentRegion)
        .optionalText(QStringLiteral("categoryType"), categoryType)
        .optionalText(QStringLiteral("iconPath"), iconPath)
        .optionalBoolean(QStringLiteral("iconHasAlpha"), iconHasAlpha)
        .optionalInteger(QStringLiteral("iconSize"), iconSize)
        .textList(QStringLiteral("languages"), languages)
        .value(QStringLiteral("permissions"), arrayOf(permissions))
        .optionalBoolean(QStringLiteral("encryptionDeclared"), encryptionDeclared)
        .textList(QStringLiteral("entitlements"), entitlements)
        .textList(QStringLiteral("extensions"), extensions)
        .value(QStringLiteral("dependencies"), arrayOf(dependencies))
        .optionalValue(QStringLiteral("privacyManifest"), optionalJson(privacyManifest))
        .value(QStringLiteral("requiredReasonAPIs"), objectOf(requiredReasonAPIs))
        .value(QStringLiteral("storeKit"), arrayOf(storeKit))
        .optionalText(QStringLiteral("storeKitPath"), storeKitPath)
        .textList(QStringLiteral("signInHints"), signInHints)
        .textList(QStringLiteral("uiStrings"), uiStrings)
        .optionalValue(QStringLiteral("fastlane"), optionalJson(fastlane))
        .integer(QStringLiteral("filesScanned"), filesScanned)
        .textList(QStringLiteral("warnings"), warnings)
        .optionalValue(QStringLiteral("accessibility"), optionalJson(accessibility));
    return w.object();
}

// Mirrors toJson key by key, and the optional or plain kind of each read must match the write. The
// languages are filtered after reading, so a scan read and stored again can hold fewer of them
// than before.
StoredJSON::Decoded<CodeScan> CodeScan::fromJson(const QJsonValue &value)
{
    Reader r(value, QStringLiteral("codeScan"));
    CodeScan scan;
    scan.scannedAt = r.date(QStringLiteral("scannedAt"));
    scan.rootPath = r.text(QStringLiteral("rootPath"));
    scan.projectFile = r.optionalText(QStringLiteral("projectFile"));
    scan.kind = r.text(QStringLiteral("kind"));
    scan.appTargets = r.textList(QStringLiteral("appTargets"));
    scan.target = r.optionalText(QStringLiteral("target"));
    scan.displayName = r.optionalText(QStringLiteral("displayName"));
    scan.productName = r.optionalText(QStringLiteral("productName"));
    scan.bundleID = r.optionalText(QStringLiteral("bundleID"));
    scan.marketingVersion = r.optionalText(QStringLiteral("marketingVersion"));
    scan.buildNumber = r.optionalText(QStringLiteral("buildNumber"));
    scan.platforms = r.textList(QStringLiteral("platforms"));
    scan.deviceFamilies = r.textList(QStringLiteral("deviceFamilies"));
    scan.deploymentTarget = r.optionalText(QStringLiteral("deploymentTarget"));
    scan.developmentRegion = r.optionalText(QStringLiteral("developmentRegion"));
    scan.categoryType = r.optionalText(QStringLiteral("categoryType"));
    scan.iconPath = r.optionalText(QStringLiteral("iconPath"));
    scan.iconHasAlpha = r.optionalBoolean(QStringLiteral("iconHasAlpha"));
    scan.iconSize = r.optionalInteger(QStringLiteral("iconSize"));
    scan.languages = r.textList(QStringLiteral("languages"));
    // Scans stored before codes of no language were left out keep them out too.
    scan.languages.removeIf([](const QString &code) { return !namesLanguage(code); });
    scan.permissions = r.decodedList<Permission>(QStringLiteral("permissions"), &Permission::fromJson);
    scan.encryptionDeclared = r.optionalBoolean(QStringLiteral("encryptionDeclared"));
    scan.entitlements = r.textList(QStringLiteral("entitlements"));
    scan.extensions = r.textList(QStringLiteral("extensions"));
    scan.dependencies = r.decodedList<Dependency>(QStringLiteral("dependencies"), &Dependency::fromJson);
    scan.privacyManifest = optionalObject<PrivacyManifest>(r, QStringLiteral("privacyManifest"));
    scan.requiredReasonAPIs = textListMap(r, QStringLiteral("requiredReasonAPIs"));
    scan.storeKit = r.decodedList<StoreKitProduct>(QStringLiteral("storeKit"), &StoreKitProduct::fromJson);
    scan.storeKitPath = r.optionalText(QStringLiteral("storeKitPath"));
    scan.signInHints = r.textList(QStringLiteral("signInHints"));
    scan.uiStrings = r.textList(QStringLiteral("uiStrings"));
    scan.fastlane = optionalObject<Fastlane>(r, QStringLiteral("fastlane"));
    scan.filesScanned = r.integer(QStringLiteral("filesScanned"));
    scan.warnings = r.textList(QStringLiteral("warnings"));
    scan.accessibility = optionalObject<AccessibilityHints>(r, QStringLiteral("accessibility"));
    // Moved, because the scan carries many lists and maps that would otherwise be copied into the
    // result.
    return r.finish(std::move(scan));
}

std::optional<QByteArray> CodeScan::encoded() const
{
    // An invalid time would be written as some other, valid one.
    if (!scannedAt.isValid())
        return std::nullopt;
    return StoredJSON::encode(toJson());
}

// Gives nullopt for no data, empty data, bytes that are no JSON object and an object that fromJson
// turns down. The caller can't tell these apart and has to treat them all as having no stored
// scan.
std::optional<CodeScan> CodeScan::decoded(const std::optional<QByteArray> &data)
{
    if (!data || data->isEmpty())
        return std::nullopt;
    const std::optional<QJsonObject> object = StoredJSON::decodeObject(*data);
    if (!object)
        return std::nullopt;
    StoredJSON::Decoded<CodeScan> scan = fromJson(*object);
    if (!scan)
        return std::nullopt;
    return std::move(scan).value();
}

// Lets a Dependency be an element of a QSet or a key of a QHash. Both fields go in, so one name
// from two sources counts as two different values. Equal dependencies must hash alike, so a field
// that equality ignores must not be added here.
size_t qHash(const CodeScan::Dependency &dependency, size_t seed)
{
    return qHashMulti(seed, dependency.name, dependency.source);
}

// --- derived checks -------------------------------------------------------------------------

QString CodeScan::StoreKitProduct::ascType() const
{
    // The comparison is exact, letter case included. Whatever is none of the three named types, an
    // empty or unknown text too, falls through to AUTO_RENEWABLE.
    if (type == u"Consumable")
        return QStringLiteral("CONSUMABLE");
    if (type == u"NonConsumable")
        return QStringLiteral("NON_CONSUMABLE");
    if (type == u"NonRenewing")
        return QStringLiteral("NON_RENEWING_SUBSCRIPTION");
    return QStringLiteral("AUTO_RENEWABLE");
}

// Lists a permission only when the scan has evidence for it; one without evidence is passed over
// even if it has no text. A missing text and an empty one count the same.
QList<CodeScan::Permission> CodeScan::permissionsMissingText() const
{
    QList<Permission> out;
    for (const Permission &permission : permissions) {
        if (!permission.evidence.isEmpty() && (!permission.text || permission.text->isEmpty()))
            out.append(permission);
    }
    return out;
}

QList<CodeScan::Permission> CodeScan::permissionsWithVagueText() const
{
    // Phrases must be in lower case, since they are looked for in the lowered text; one with a
    // capital letter would never match.
    static const QStringList boilerplate = {
        QStringLiteral("this app needs"),     QStringLiteral("app needs access"), QStringLiteral("for app functionality"),
        QStringLiteral("required for the app"), QStringLiteral("needs access to"), QStringLiteral("we need"),
        QStringLiteral("to work properly"),   QStringLiteral("app requires"),     QStringLiteral("access required"),
    };
    QList<Permission> out;
    for (const Permission &permission : permissions) {
        if (!permission.text)
            continue;
        const QString text = Text::trimmed(*permission.text);
        if (text.isEmpty())
            continue;
        // Counted by Text::characterCount and not by QString::size, which counts UTF-16 units and
        // gives an emoji two or more.
        const qsizetype length = Text::characterCount(text);
        // Three ranges: under 25 characters is vague whatever it says, 25 to 59 only with a stock
        // phrase in it, and 60 or more never. "Used to scan receipts" (21) is vague by length,
        // "Needs access to your camera" (27) by its phrase, and "Scans receipts with the camera"
        // (30) passes.
        bool vague = length < 25;
        if (!vague && length < 60) {
            const QString lowered = Text::lowered(text);
            vague = std::any_of(boilerplate.cbegin(), boilerplate.cend(),
                                [&](const QString &phrase) { return lowered.contains(phrase); });
        }
        if (vague)
            out.append(permission);
    }
    return out;
}

// Without a privacy manifest every category found is undeclared. With one, only the category key
// is compared, so a declared category is left out whatever its list holds, even if that list is
// empty.
QMap<QString, QStringList> CodeScan::undeclaredReasonAPIs() const
{
    QMap<QString, QStringList> out;
    for (auto it = requiredReasonAPIs.cbegin(); it != requiredReasonAPIs.cend(); ++it) {
        if (!privacyManifest || !privacyManifest->accessedAPIs.contains(it.key()))
            out.insert(it.key(), it.value());
    }
    return out;
}

QStringList CodeScan::detectedSDKs() const
{
    QStringList out;
    for (const Dependency &dependency : dependencies) {
        const std::optional<SDKCatalog::Entry> sdk = SDKCatalog::entry(dependency.name);
        // Dependencies unknown to the catalog, or not marked there as tracking, are left out.
        // Duplicates are judged by the catalog's name, so two packages that lead to the same name
        // give one entry, at the place of the first.
        if (sdk && sdk->tracking && !out.contains(sdk->name))
            out.append(sdk->name);
    }
    return out;
}

// One entry with the key and a text that is not empty is enough, and evidence plays no part. False
// when there are no permissions at all.
bool CodeScan::hasUsageText(QStringView key) const
{
    return std::any_of(permissions.cbegin(), permissions.cend(), [&](const Permission &permission) {
        return permission.key == key && permission.text && !permission.text->isEmpty();
    });
}

// Rules out codes that stand for no particular language and accepts the rest without looking them
// up, so "xx" passes. Only the part before the first hyphen or underscore counts: "pt-BR" is
// judged as "pt", and "-US" has an empty language and fails.
bool CodeScan::namesLanguage(QStringView code)
{
    qsizetype end = 0;
    while (end < code.size() && code.at(end) != u'-' && code.at(end) != u'_')
        ++end;
    // Lowered before the comparisons, so that "UND" is caught like "und".
    const QString language = code.first(end).toString().toLower();
    if (language.isEmpty())
        return false;
    // ISO 639 codes for several languages, an undetermined one, no linguistic content and a
    // language without a code of its own.
    static const QStringList special{QStringLiteral("mul"), QStringLiteral("und"), QStringLiteral("zxx"),
                                     QStringLiteral("mis")};
    if (special.contains(language))
        return false;
    // ISO 639 reserves qaa to qtz for local use. "qab" falls in that range, while "que" (Quechua)
    // does not, as its second letter is past t. The length is tested first, which keeps the access
    // to the second and third letter within the text.
    const bool localUse = language.size() == 3 && language.front() == u'q' && language.at(1) >= u'a'
                          && language.at(1) <= u't' && language.at(2).isLetter();
    return !localUse;
}

// Takes the title from the permission rules. A key they don't know still gets a readable name by
// losing its prefix: NSPrivacyAccessedAPICategoryExample would become "Example".
QString CodeScan::apiCategoryTitle(QStringView key)
{
    for (const PermissionRules::ReasonAPI &api : PermissionRules::reasonAPIs()) {
        if (api.key == key)
            return api.title;
    }
    return key.toString().remove(QStringLiteral("NSPrivacyAccessedAPICategory"));
}
