/*
 * Turns a project.pbxproj file into a list of native targets, each with one flat table of build
 * settings, and expands references inside such settings on request. XcodeProject::read parses the
 * property list, wraps its object table in XcodeObjects to follow ids, and layers settings so that
 * a later insert replaces an earlier one. Configuration files reached on the way go through
 * parseXcconfig, whose recursive helper shares one XcconfigParse to bound the work. Values stay
 * unexpanded in the table, because a reference may name a setting that a higher layer replaces;
 * expand therefore needs the finished table of a target.
 */
#include "XcodeProject.h"

#include "ProjectFolder.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QStringDecoder>

namespace {

// The member as a string, or nothing when absent or of another type.
std::optional<QString> stringMember(const PropertyList::Dictionary &dictionary, const QString &key)
{
    const auto it = dictionary.constFind(key);
    if (it == dictionary.cend() || !it->isString())
        return std::nullopt;
    return it->toString();
}

// Null stands for both an absent key and a value of another type, so callers need one check. The
// pointer is borrowed from the dictionary and must not outlive it.
const PropertyList::Array *arrayMember(const PropertyList::Dictionary &dictionary, const QString &key)
{
    const auto it = dictionary.constFind(key);
    return it != dictionary.cend() && it->isArray() ? &it->toArray() : nullptr;
}

const PropertyList::Dictionary *dictionaryMember(const PropertyList::Dictionary &dictionary, const QString &key)
{
    const auto it = dictionary.constFind(key);
    return it != dictionary.cend() && it->isDictionary() ? &it->toDictionary() : nullptr;
}

// Only spaces and tabs at the two ends go; those inside the text stay. A text made of nothing else
// comes back empty, since the second loop stops at begin.
QString trimmedSpacesAndTabs(QStringView text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && (text[begin] == u' ' || text[begin] == u'\t'))
        ++begin;
    while (end > begin && (text[end - 1] == u' ' || text[end - 1] == u'\t'))
        --end;
    return text.mid(begin, end - begin).toString();
}

// An absolute second path wins over the folder. The result is not cleaned, so "a" and "../b" give
// "a/../b".
QString joinedPath(const QString &folder, const QString &relative)
{
    if (QDir::isAbsolutePath(relative))
        return relative;
    return folder + u'/' + relative;
}

// The path is cleaned first so that a trailing slash does not count as a level:
// "/work/App.xcodeproj/" gives "/work". A path with no slash, or with its only slash in front,
// gives "/".
QString parentFolder(const QString &path)
{
    const QString clean = QDir::cleanPath(path);
    const qsizetype slash = clean.lastIndexOf(u'/');
    return slash <= 0 ? QStringLiteral("/") : clean.left(slash);
}

bool isAsciiLetterOrDigit(char32_t c)
{
    return (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z') || (c >= U'0' && c <= U'9');
}

// The identifier modifiers, as Xcode applies them; other modifiers leave the value alone.
QString applyModifier(const QString &value, QStringView modifier)
{
    // Works on whole code points, so a character outside the 16-bit range becomes one dash and not
    // two. Non-ASCII letters are replaced as well: "My App_2" becomes "My-App-2".
    if (modifier == u"rfc1034identifier") {
        QString out;
        for (const char32_t c : value.toUcs4())
            out += isAsciiLetterOrDigit(c) || c == U'-' || c == U'.' ? QString::fromUcs4(&c, 1) : QStringLiteral("-");
        return out;
    }
    // Unlike the branch above, letters and digits of any script are kept here, and a dash or dot
    // turns into an underscore.
    if (modifier == u"c99extidentifier" || modifier == u"identifier") {
        QString out;
        const QList<uint> codePoints = value.toUcs4();
        for (const char32_t c : codePoints) {
            const bool keep = QChar::isLetter(c) || QChar::isDigit(c) || c == U'_';
            out += keep ? QString::fromUcs4(&c, 1) : QStringLiteral("_");
        }
        // An identifier cannot start with a digit, so "3D App" becomes "3D_App" and then
        // "_3D_App". The test looks at the original value, which is enough because digits are
        // never replaced.
        if (!codePoints.isEmpty() && QChar::isDigit(codePoints.first()))
            out.prepend(u'_');
        return out;
    }
    return value;
}

// State of one expand call. The memo is valid for this settings table only, and it keeps repeated
// references cheap: with A = $(B)$(B) and B = $(C)$(C), each name is expanded once per depth
// instead of twice as often at each level.
struct ExpandContext
{
    const XcodeProject::Settings &settings;
    QHash<QString, QString> memo; // "depth:name" → expanded value
};

// Replaces the references in the text from left to right and calls itself on the value of each
// setting, one level deeper. A name without a setting becomes empty text. With PRODUCT_NAME = My
// App, "org.$(PRODUCT_NAME:rfc1034identifier)" becomes "org.My-App".
QString expandAt(const QString &text, ExpandContext &context, int depth)
{
    // Digits are allowed in modifiers: rfc1034identifier and c99extidentifier are real ones.
    // One per thread: scans run on worker threads.
    static thread_local const QRegularExpression reference(QStringLiteral("\\$[\\(\\{]([A-Za-z0-9_]+)(:[a-z0-9,]+)?[\\)\\}]"));
    // The depth limit is what ends settings that refer to themselves. With A = x$(A), expanding
    // "$(A)" adds one x at each of the depths 1 to 4, and depth 5 returns "x$(A)" untouched, so
    // the result is "xxxxx$(A)". This early return also leaves the text untrimmed, unlike the
    // returns further down.
    if (depth > 4 || !text.contains(u'$'))
        return text;
    if (!reference.isValid())
        return text;

    QString result;
    qsizetype last = 0;
    QRegularExpressionMatchIterator it = reference.globalMatch(text);
    while (it.hasNext()) {
        const QRegularExpressionMatch match = it.next();
        result += QStringView(text).mid(last, match.capturedStart() - last);
        last = match.capturedEnd();
        const QString name = match.captured(1);
        QString value;
        // The layers below are already overwritten when a table is finished, so there is no
        // inherited value to look up and the reference becomes empty.
        if (name != u"inherited") {
            const auto setting = context.settings.constFind(name);
            if (setting != context.settings.cend()) {
                // The depth is part of the key because the same name can expand differently near
                // the limit: a value first reached at depth 4 keeps its inner references, while at
                // depth 0 they are replaced.
                const QString key = QString::number(depth) + u':' + name;
                auto memo = context.memo.constFind(key);
                // The nested call may insert into the memo and so invalidate this iterator. It is
                // therefore set again from the outer insert, which runs after the nested call has
                // returned.
                if (memo == context.memo.cend())
                    memo = context.memo.insert(key, expandAt(*setting, context, depth + 1));
                value = *memo;
            }
        }
        const QStringView modifiers = match.capturedView(2);
        if (!modifiers.isEmpty()) {
            // The captured group starts with its colon, which mid(1) drops. Modifiers apply in the
            // order written, each to the result of the one before.
            for (const QStringView modifier : modifiers.mid(1).split(u','))
                value = applyModifier(value, modifier);
        }
        result += value;
        // An expansion bomb (A = $(B)$(B)…, several levels deep) stops at the cap.
        if (result.size() > XcodeProject::maxExpandedLength) {
            result.truncate(XcodeProject::maxExpandedLength);
            return trimmedSpacesAndTabs(result);
        }
    }
    result += QStringView(text).mid(last);
    if (result.size() > XcodeProject::maxExpandedLength)
        result.truncate(XcodeProject::maxExpandedLength);
    return trimmedSpacesAndTabs(result);
}

// The "=" that ends the conditions of "NAME[sdk=…][arch=…] = value": the first one after the
// last closing bracket of the run of conditions. -1 when the line is malformed.
qsizetype conditionalEquals(QStringView line, qsizetype firstBracket)
{
    // In "FLAGS[sdk=a*][arch=b] = v" the position moves past the first bracket pair, then past the
    // second and the space behind it, so the search finds the last "=" and not the ones inside the
    // brackets.
    qsizetype position = firstBracket;
    while (position < line.size() && line[position] == u'[') {
        const qsizetype close = line.indexOf(u']', position);
        if (close < 0)
            return -1;
        position = close + 1;
        while (position < line.size() && (line[position] == u' ' || line[position] == u'\t'))
            ++position;
    }
    return line.indexOf(u'=', position);
}

} // namespace

// Keeps a reference to the object table, not a copy. The property list it came from must outlive
// this object and the pointers that its lookups return.
XcodeObjects::XcodeObjects(const PropertyList::Dictionary &objects, QString sourceRoot)
    : m_objects(objects), m_sourceRoot(std::move(sourceRoot))
{
}

const PropertyList::Dictionary *XcodeObjects::object(const QString &id) const
{
    return dictionaryMember(m_objects, id);
}

const PropertyList::Dictionary *XcodeObjects::preferredConfiguration(const QString &listId) const
{
    const PropertyList::Dictionary *list = object(listId);
    const PropertyList::Array *ids = list ? arrayMember(*list, QStringLiteral("buildConfigurations")) : nullptr;
    if (!ids)
        return nullptr;
    const PropertyList::Dictionary *first = nullptr;
    // Ids that are not strings or that name no dictionary are skipped, so "first" means the first
    // usable configuration. The result is null when there is none.
    for (const PropertyList &id : *ids) {
        const PropertyList::Dictionary *configuration = id.isString() ? object(id.toString()) : nullptr;
        if (!configuration)
            continue;
        if (stringMember(*configuration, QStringLiteral("name")) == QStringLiteral("Release"))
            return configuration;
        if (!first)
            first = configuration;
    }
    return first;
}

std::optional<QString> XcodeObjects::resolveFileReference(const QString &id) const
{
    const PropertyList::Dictionary *reference = object(id);
    const std::optional<QString> path = reference ? stringMember(*reference, QStringLiteral("path")) : std::nullopt;
    if (!path)
        return std::nullopt;
    // A reference without a sourceTree is treated as relative to its group. Any value other than
    // the two tested below also takes the group climb.
    const QString sourceTree = stringMember(*reference, QStringLiteral("sourceTree")).value_or(QStringLiteral("<group>"));
    if (sourceTree == u"SOURCE_ROOT")
        return m_sourceRoot + u'/' + *path;
    if (sourceTree == u"<absolute>")
        return *path;

    // The file stores links from group to child only, so climbing needs the reverse index. It is
    // filled inside a const method without a lock, so one object belongs to one thread at a time.
    if (!m_parents) {
        QHash<QString, QString> parents;
        for (auto it = m_objects.cbegin(); it != m_objects.cend(); ++it) {
            const PropertyList::Array *children = it->isDictionary() ? arrayMember(it->toDictionary(), QStringLiteral("children")) : nullptr;
            if (!children)
                continue;
            for (const PropertyList &child : *children) {
                if (child.isString() && !parents.contains(child.toString()))
                    parents.insert(child.toString(), it.key());
            }
        }
        m_parents = std::move(parents);
    }

    // Built from the inside out: a file "App.xcconfig" in a group with path "Config", itself in a
    // group without a path, gives the source root followed by "Config/App.xcconfig". Groups
    // without a path add nothing.
    QStringList parts = {*path};
    QString current = id;
    // A group that is its own ancestor ends the climb after as many steps as there are objects.
    for (qsizetype step = 0; step < m_objects.size(); ++step) {
        const auto parent = m_parents->constFind(current);
        if (parent == m_parents->cend())
            break;
        const PropertyList::Dictionary *group = object(*parent);
        if (!group)
            break;
        if (const std::optional<QString> groupPath = stringMember(*group, QStringLiteral("path")))
            parts.prepend(*groupPath);
        // The path of such a group already starts at the source root, so it is added first and the
        // groups above it must not contribute.
        if (stringMember(*group, QStringLiteral("sourceTree")) == QStringLiteral("SOURCE_ROOT"))
            break;
        current = *parent;
    }
    return m_sourceRoot + u'/' + parts.join(u'/');
}

namespace {

// Base configuration files already parsed in this project read, by path: a file shared by every
// configuration is parsed once.
using ParsedFiles = QHash<QString, XcodeProject::Settings>;

// Builds one layer of settings: the base configuration file first, then the configuration's own
// buildSettings over it. A null configuration, or a base file that cannot be found, is not an
// error and just leaves that part empty.
XcodeProject::Settings configurationSettings(const PropertyList::Dictionary *configuration, const XcodeObjects &objects,
                                             const ProjectFolder &folder, ParsedFiles &parsed)
{
    XcodeProject::Settings settings;
    if (!configuration)
        return settings;

    std::optional<QString> baseFile;
    // The object must exist for this form to be chosen; an id that leads nowhere falls through to
    // the anchor form.
    if (const std::optional<QString> reference = stringMember(*configuration, QStringLiteral("baseConfigurationReference"));
        reference && objects.object(*reference)) {
        baseFile = objects.resolveFileReference(*reference);
    } else if (const std::optional<QString> anchor = stringMember(*configuration, QStringLiteral("baseConfigurationReferenceAnchor"))) {
        // Xcode 16 names the file by a folder (a synchronized group) and a path inside it.
        const std::optional<QString> relative = stringMember(*configuration, QStringLiteral("baseConfigurationReferenceRelativePath"));
        const std::optional<QString> anchorFolder = objects.object(*anchor) ? objects.resolveFileReference(*anchor) : std::nullopt;
        if (relative && anchorFolder)
            baseFile = joinedPath(*anchorFolder, *relative);
    }
    if (baseFile) {
        auto known = parsed.constFind(*baseFile);
        if (known == parsed.cend())
            known = parsed.insert(*baseFile, XcodeProject::parseXcconfig(*baseFile, 0, folder));
        // This is a copy, so the inserts below change this configuration only and leave the cached
        // entry as parsed for the next one that uses the file.
        settings = *known;
    }

    if (const PropertyList::Dictionary *buildSettings = dictionaryMember(*configuration, QStringLiteral("buildSettings"))) {
        for (auto it = buildSettings->cbegin(); it != buildSettings->cend(); ++it) {
            if (it->isString()) {
                settings.insert(it.key(), it->toString());
            } else if (it->isArray()) {
                // Lists are flattened to one string, so the elements "-a" and "-b" become "-a -b"
                // and the border between elements is no longer marked. Values that are neither
                // string nor array are skipped.
                QStringList elements;
                for (const PropertyList &element : it->toArray())
                    elements.append(element.toString());
                settings.insert(it.key(), elements.join(u' '));
            }
        }
    }
    return settings;
}

} // namespace

std::optional<XcodeProject> XcodeProject::read(const QString &bundle, const ProjectFolder &folder)
{
    const std::optional<QByteArray> bytes = folder.read(bundle + QStringLiteral("/project.pbxproj"), ProjectFolder::maxProjectFileBytes);
    if (!bytes)
        return std::nullopt;
    const Expected<PropertyList, PropertyListError> plist = PropertyList::read(*bytes, ProjectFolder::maxProjectFileBytes);
    if (!plist || !plist->isDictionary())
        return std::nullopt;
    const PropertyList::Dictionary *objectTable = dictionaryMember(plist->toDictionary(), QStringLiteral("objects"));
    const std::optional<QString> rootId = stringMember(plist->toDictionary(), QStringLiteral("rootObject"));
    if (!objectTable || !rootId)
        return std::nullopt;

    XcodeProject project;
    project.url = QDir::cleanPath(bundle);
    project.sourceRoot = parentFolder(project.url);
    const XcodeObjects objects(*objectTable, project.sourceRoot);
    const PropertyList::Dictionary *root = objects.object(*rootId);
    if (!root)
        return std::nullopt;

    if (const PropertyList::Array *regions = arrayMember(*root, QStringLiteral("knownRegions"))) {
        for (const PropertyList &region : *regions) {
            if (region.isString() && region.toString() != u"Base")
                project.knownRegions.append(region.toString());
        }
    }
    project.developmentRegion = stringMember(*root, QStringLiteral("developmentRegion"));

    // Shared by the project and its targets, so a base file named by several of them is parsed
    // once for the whole read.
    ParsedFiles parsed;
    Settings projectSettings;
    if (const std::optional<QString> list = stringMember(*root, QStringLiteral("buildConfigurationList")))
        projectSettings = configurationSettings(objects.preferredConfiguration(*list), objects, folder, parsed);

    const PropertyList::Array *targetIds = arrayMember(*root, QStringLiteral("targets"));
    // A project without a target list still reads successfully, with no targets. Ids that lead
    // nowhere and objects of another kind are passed over.
    for (const PropertyList &id : targetIds ? *targetIds : PropertyList::Array()) {
        const PropertyList::Dictionary *object = id.isString() ? objects.object(id.toString()) : nullptr;
        if (!object || stringMember(*object, QStringLiteral("isa")) != QStringLiteral("PBXNativeTarget"))
            continue;
        Target target;
        // From weakest to strongest, the layers are the project's base file, the project's
        // settings, the target's base file and the target's settings. Starting from the project
        // table and inserting the target's on top keeps that order.
        target.settings = projectSettings;
        if (const std::optional<QString> list = stringMember(*object, QStringLiteral("buildConfigurationList"))) {
            const Settings own = configurationSettings(objects.preferredConfiguration(*list), objects, folder, parsed);
            for (auto it = own.cbegin(); it != own.cend(); ++it)
                target.settings.insert(it.key(), it.value());
        }
        target.name = stringMember(*object, QStringLiteral("name")).value_or(QStringLiteral("App"));
        // Set after the layers are merged, so a TARGET_NAME from a configuration never replaces
        // the real name.
        target.settings.insert(QStringLiteral("TARGET_NAME"), target.name);
        const auto productName = target.settings.constFind(QStringLiteral("PRODUCT_NAME"));
        // Only a missing PRODUCT_NAME or this exact text is filled in now. A value such as
        // "$(TARGET_NAME)-Beta" stays as written, and expand resolves it through the TARGET_NAME
        // set above.
        if (productName == target.settings.cend() || *productName == u"$(TARGET_NAME)")
            target.settings.insert(QStringLiteral("PRODUCT_NAME"), target.name);
        target.productType = stringMember(*object, QStringLiteral("productType")).value_or(QString());
        project.targets.append(std::move(target));
    }
    return project;
}

QString XcodeProject::expand(const QString &text, const Settings &settings, int depth)
{
    // The context refers to the caller's settings and lives for this call only, so a change to the
    // table between two calls is seen by the second.
    ExpandContext context{.settings = settings, .memo = {}};
    QString result = expandAt(text, context, depth);
    // A text without references comes back as it is, but no longer than the cap.
    if (result.size() > maxExpandedLength)
        result.truncate(maxExpandedLength);
    return result;
}

namespace {

// One parse of a configuration file and its includes: each file is read once, and the files
// read together stay under a total, so a file that includes itself many times cannot multiply.
struct XcconfigParse
{
    explicit XcconfigParse(const ProjectFolder &scanned) : folder(scanned) {}

    const ProjectFolder &folder;
    QSet<QString> read; // canonical paths
    qint64 bytesLeft = XcodeProject::maxXcconfigParseBytes;
    // Every path looked up, as named, with what it resolved to (nothing for a missing file), and
    // how many more may be looked up.
    QHash<QString, std::optional<QString>> lookedUp;
    int lookupsLeft = XcodeProject::maxXcconfigLookups;
    ProjectFolder::Listings listings;
};

XcodeProject::Settings parseXcconfigFile(const QString &file, int depth, XcconfigParse &parse)
{
    XcodeProject::Settings settings;
    // The first file has depth 0, so its includes are followed down to depth 3. The test comes
    // before the lookup, so an include that is too deep uses up none of the lookups.
    if (depth > 3)
        return settings;
    auto lookup = parse.lookedUp.constFind(file);
    if (lookup == parse.lookedUp.cend()) {
        if (parse.lookupsLeft <= 0)
            return settings;
        --parse.lookupsLeft;
        lookup = parse.lookedUp.insert(file, parse.folder.resolve(file, &parse.listings));
    }
    const std::optional<QString> canonical = *lookup;
    if (!canonical || parse.read.contains(*canonical))
        return settings;
    // Recorded before the contents are parsed, so a file that includes itself, directly or through
    // another, finds its own entry and adds nothing. Using the canonical path also catches the
    // same file named in two ways.
    parse.read.insert(*canonical);
    const std::optional<QByteArray> bytes =
        parse.folder.read(*canonical, std::min(ProjectFolder::maxXcconfigBytes, parse.bytesLeft));
    if (!bytes)
        return settings;
    parse.bytesLeft -= bytes->size();
    QStringDecoder decoder(QStringDecoder::Utf8);
    const QString text = decoder.decode(*bytes);
    // One invalid UTF-8 sequence drops the whole file, not just its line. The file still counts as
    // read, and its bytes stay deducted from the total.
    if (decoder.hasError())
        return settings;
    // Includes are relative to the folder of the file as named (a link's own folder).
    const QString directory = parentFolder(QDir::isAbsolutePath(file) ? file : parse.folder.root() + u'/' + file);

    for (const QStringView rawLine : QStringView(text).split(u'\n', Qt::SkipEmptyParts)) {
        QStringView line = rawLine;
        // The comment is cut before the line is examined, so an include or a setting that follows
        // the slashes has no effect.
        if (const qsizetype comment = line.indexOf(u"//"); comment >= 0)
            line = line.left(comment);
        const QString trimmed = trimmedSpacesAndTabs(line);
        if (trimmed.startsWith(u"#include")) {
            QString path = trimmed;
            // The optional form must go first; removing "#include" from "#include?" would leave
            // the question mark in the path. Both forms are then handled alike, and a missing file
            // simply yields no settings.
            path.remove(QStringLiteral("#include?"));
            path.remove(QStringLiteral("#include"));
            qsizetype begin = 0;
            qsizetype end = path.size();
            while (begin < end && (path[begin] == u' ' || path[begin] == u'"'))
                ++begin;
            while (end > begin && (path[end - 1] == u' ' || path[end - 1] == u'"'))
                --end;
            const XcodeProject::Settings included =
                parseXcconfigFile(joinedPath(directory, path.mid(begin, end - begin)), depth + 1, parse);
            // The included settings go in at the place of the include line: they replace what
            // stands above it, and lines below replace them in turn.
            for (auto it = included.cbegin(); it != included.cend(); ++it)
                settings.insert(it.key(), it.value());
            continue;
        }
        const qsizetype equals = trimmed.indexOf(u'=');
        if (equals < 0)
            continue;
        QString name = trimmedSpacesAndTabs(QStringView(trimmed).left(equals));
        qsizetype valueStart = equals + 1;
        // The first "=" may lie inside a condition. For "FLAGS[sdk=a*] = v" the name so far is
        // "FLAGS[sdk", and the bracket in it shows that the real "=" must be searched for. A
        // bracket in the value alone does not get here.
        if (const qsizetype bracket = name.indexOf(u'['); bracket >= 0) {
            const qsizetype conditionEquals = conditionalEquals(trimmed, trimmed.indexOf(u'['));
            if (conditionEquals < 0)
                continue;
            // The condition is dropped, not evaluated. Conditional and plain lines for one setting
            // share a key, and the last of them wins.
            name.truncate(bracket);
            valueStart = conditionEquals + 1;
        }
        QString value = trimmedSpacesAndTabs(QStringView(trimmed).mid(valueStart));
        value.remove(u';');
        settings.insert(name, value);
    }
    return settings;
}

} // namespace

// Each call starts with fresh limits and an empty set of read files. A depth above 0 leaves fewer
// levels of includes: starting at 2, only the file and its direct includes are read.
XcodeProject::Settings XcodeProject::parseXcconfig(const QString &file, int depth, const ProjectFolder &folder)
{
    XcconfigParse parse(folder);
    return parseXcconfigFile(file, depth, parse);
}
