/*
 * Renders an app's store listing as JSON, CSV, Markdown or a folder of text files, and writes it
 * to disk. listing() gathers what is needed from the project and its scorecard into one value, and
 * the text functions work from that value without touching the disk. write() picks the renderer
 * and passes the bytes to writeAtomically, which every file goes through. All formats take the
 * locales from sortedLocales, so their order does not depend on the project's. Failures come back
 * as a sentence inside Expected.
 */
#include "settings/ListingExport.h"

#include "ASCCategory.h"
#include "LocaleRecord.h"
#include "ProjectRecord.h"
#include "audit/Scorecard.h"
#include "listing/FieldCatalog.h"
#include "listing/ListingFieldKey.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>

#include <unicode/dtptngen.h>
#include <unicode/locid.h>
#include <unicode/smpdtfmt.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <memory>

namespace {

// --- JSON, written by hand: the layout is fixed byte for byte and QJsonDocument's is not it ---

// Quotes, backslashes and forward slashes escaped, control characters as JSON escapes, everything
// else as UTF-8. Runs are encoded whole, so that surrogate pairs stay together.
void appendJsonText(QByteArray &out, const QString &text)
{
    out += '"';
    // runStart is the first character not yet written. A flush writes up to `end` and then steps
    // over that character, because an escape takes its place. For a"b, flush(1) writes a and sets
    // runStart to 2, and the last flush(3) writes b.
    qsizetype runStart = 0;
    const auto flush = [&](qsizetype end) {
        out += QStringView(text).mid(runStart, end - runStart).toUtf8();
        runStart = end + 1;
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        // Surrogates lie far above the characters tested here, so a run is never cut between the
        // two halves of a pair.
        const char16_t c = text.at(i).unicode();
        const char *escape = c == u'"'    ? "\\\""
                             : c == u'\\' ? "\\\\"
                             : c == u'/'  ? "\\/"
                             : c == u'\b' ? "\\b"
                             : c == u'\f' ? "\\f"
                             : c == u'\n' ? "\\n"
                             : c == u'\r' ? "\\r"
                             : c == u'\t' ? "\\t"
                                          : nullptr;
        if (escape) {
            flush(i);
            out += escape;
        } else if (c < 0x20) {
            flush(i);
            out += "\\u00" + QByteArray::number(int(c), 16).rightJustified(2, '0');
        }
    }
    flush(text.size());
    out += '"';
}

QByteArray indent(int level)
{
    return QByteArray(2 * level, ' ');
}

// Members are written in the order given: callers hand them sorted.
struct JsonMember {
    QString key;
    QByteArray value; // already rendered at its level
};

// `level` is the depth of the closing brace, and members sit one step deeper. The opening brace is
// not indented, because it follows a key or an indent written by the caller. A member that is
// itself an object or array must therefore have been rendered at level + 1, or its lines are out
// of step.
QByteArray jsonObject(const QList<JsonMember> &members, int level)
{
    if (members.isEmpty())
        return "{}";
    QByteArray out = "{\n";
    for (qsizetype i = 0; i < members.size(); ++i) {
        out += indent(level + 1);
        appendJsonText(out, members.at(i).key);
        out += " : ";
        out += members.at(i).value;
        out += i + 1 < members.size() ? ",\n" : "\n";
    }
    out += indent(level) + '}';
    return out;
}

// Follows the same level rule as jsonObject: elements arrive already rendered at level + 1.
QByteArray jsonArray(const QList<QByteArray> &elements, int level)
{
    if (elements.isEmpty())
        return "[]";
    QByteArray out = "[\n";
    for (qsizetype i = 0; i < elements.size(); ++i) {
        out += indent(level + 1) + elements.at(i);
        out += i + 1 < elements.size() ? ",\n" : "\n";
    }
    out += indent(level) + ']';
    return out;
}

QByteArray jsonString(const QString &text)
{
    QByteArray out;
    appendJsonText(out, text);
    return out;
}

// Compares keys by code unit, independent of the user's locale, so the same listing gives the same
// bytes on every system.
QList<JsonMember> sortedMembers(QList<JsonMember> members)
{
    std::stable_sort(members.begin(), members.end(),
                     [](const JsonMember &a, const JsonMember &b) { return a.key < b.key; });
    return members;
}

// --- texts ------------------------------------------------------------------------------------

QList<const FieldSpec *> localizedFields()
{
    // The list holds pointers to the catalogue's own specs, so it relies on them outliving it.
    // Catalogue order is kept and becomes the field order in CSV and Markdown.
    QList<const FieldSpec *> fields;
    for (const FieldSpec &spec : FieldCatalog::all()) {
        if (spec.isLocalized())
            fields.append(&spec);
    }
    return fields;
}

QString capitalised(const QString &word)
{
    return word.isEmpty() ? word : word.left(1).toUpper() + word.mid(1);
}

// Through a temporary file that replaces the destination only once every byte is written.
// Unbuffered, because a buffered QFile that runs out of space part-way through its flush reports
// success and the save would then commit a truncated file.
Expected<void, QString> writeAtomically(const QString &path, const QByteArray &bytes)
{
    QSaveFile file(path);
    // Reads the error text at the moment it is called, so it has to run before anything that
    // replaces that text.
    const auto failure = [&] {
        return QStringLiteral("Can't write “%1”: %2").arg(QFileInfo(path).fileName(), file.errorString());
    };
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return failure();
    qint64 written = 0;
    // One write may take only part of the bytes, so the loop carries on from where the last one
    // stopped. With no bytes it does not run at all, and an empty file is committed.
    while (written < bytes.size()) {
        const qint64 step = file.write(bytes.constData() + written, bytes.size() - written);
        // Zero counts as a failure too; otherwise a device that accepts nothing would keep the
        // loop running for ever.
        if (step <= 0) {
            // Taken before cancelWriting, which sets an error of its own and would hide the real
            // cause.
            const QString sentence = failure();
            file.cancelWriting();
            return sentence;
        }
        written += step;
    }
    // Only here does the destination change; on each earlier return it keeps its old content.
    if (!file.commit())
        return failure();
    return {};
}

Expected<void, QString> makeFolder(const QString &path)
{
    const QFileInfo info(path);
    if (info.isDir())
        return {};
    // Something that exists but is not a folder, such as a file of that name, is an error and is
    // left alone. mkpath also creates missing parents.
    if (info.exists() || !QDir().mkpath(path))
        return QStringLiteral("Can't create the folder “%1”.").arg(info.fileName());
    return {};
}

// Every format walks the locales by code, comparing code units, so "de-DE" comes before "en-US"
// and an upper-case letter before any lower-case one.
QList<ListingExport::Listing::Locale> sortedLocales(const ListingExport::Listing &listing)
{
    QList<ListingExport::Listing::Locale> locales = listing.locales;
    // Stable, so locales with the same code stay in the order the listing has them; jsonText
    // relies on that when it keeps the first.
    std::stable_sort(locales.begin(), locales.end(),
                     [](const auto &a, const auto &b) { return a.code < b.code; });
    return locales;
}

QString fromIcu(const icu::UnicodeString &text)
{
    // Both sides hold UTF-16, so the units are copied without conversion. The length is passed
    // because ICU does not promise a terminating zero in this buffer.
    return QString(reinterpret_cast<const QChar *>(text.getBuffer()), text.length());
}

} // namespace

namespace ListingExport {

const QList<ExportFormat> &formats()
{
    static const QList<ExportFormat> all{ExportFormat::json, ExportFormat::csv, ExportFormat::markdown,
                                         ExportFormat::fastlane};
    return all;
}

QString title(ExportFormat format)
{
    switch (format) {
    case ExportFormat::json:
        return QStringLiteral("JSON");
    case ExportFormat::csv:
        return QStringLiteral("CSV");
    case ExportFormat::markdown:
        return QStringLiteral("Markdown");
    case ExportFormat::fastlane:
        return QStringLiteral("Fastlane folder");
    }
    return {};
}

QString fileExtension(ExportFormat format)
{
    switch (format) {
    case ExportFormat::json:
        return QStringLiteral("json");
    case ExportFormat::csv:
        return QStringLiteral("csv");
    case ExportFormat::markdown:
        return QStringLiteral("md");
    case ExportFormat::fastlane:
        return QString();
    }
    return {};
}

QString proposedName(ExportFormat format, const QString &projectName)
{
    // The folder format has no extension, so it gets a suffix instead: a project "Nest" gives
    // "Nest metadata", but "Nest.md" for Markdown.
    if (format == ExportFormat::fastlane)
        return projectName + QStringLiteral(" metadata");
    return projectName + QLatin1Char('.') + fileExtension(format);
}

Listing listing(ProjectRecord &project, const Scorecard &scorecard)
{
    // Designated initialisers must follow the order in which the struct declares its members. The
    // locales start out empty, as each record is converted in the loop below.
    Listing listing{
        .name = project.name(),
        .platform = project.platform(),
        .version = project.version(),
        .primaryLocale = project.primaryLocale(),
        .primaryCategory = project.primaryCategory(),
        .secondaryCategory = project.secondaryCategory(),
        .copyright = project.copyright(),
        .locales = {},
        .score = scorecard.score(),
        .findings = scorecard.findings,
    };
    for (LocaleRecord *locale : project.locales())
        listing.locales.append({.code = locale->code(), .values = locale->values()});
    return listing;
}

QString exportMoment(const QDateTime &when)
{
    UErrorCode status = U_ZERO_ERROR;
    const icu::Locale locale = icu::Locale::getDefault();
    const std::unique_ptr<icu::DateTimePatternGenerator> generator(
        icu::DateTimePatternGenerator::createInstance(locale, status));
    // Checked before the generator is used, since after a failure there may be no usable object
    // behind the pointer. The fallback is a fixed numeric form in local time.
    if (U_FAILURE(status))
        return when.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm"));
    // The skeleton names the wanted fields, not their order: ICU arranges them as the locale does,
    // and "j" stands for the locale's own 12-hour or 24-hour clock.
    const icu::UnicodeString pattern = generator->getBestPattern(icu::UnicodeString(u"yMdjmm"), status);
    icu::SimpleDateFormat format(pattern, locale, status);
    // One check covers both calls above, because ICU functions do nothing when handed a status
    // that has already failed.
    if (U_FAILURE(status))
        return when.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm"));
    icu::UnicodeString text;
    // UDate counts milliseconds since the epoch, the same unit QDateTime returns, so no scaling is
    // needed.
    format.format(static_cast<UDate>(when.toMSecsSinceEpoch()), text);
    return fromIcu(text);
}

QByteArray jsonText(const Listing &listing)
{
    QList<QByteArray> findings;
    for (const Finding &finding : listing.findings) {
        // Already in key order, since jsonObject does not sort. The level is 3 because the root is
        // 0, the audit object 1 and its findings array 2.
        findings.append(jsonObject({{QStringLiteral("detail"), jsonString(finding.detail)},
                                    {QStringLiteral("points"), QByteArray::number(finding.points)},
                                    {QStringLiteral("title"), jsonString(finding.title)},
                                    {QStringLiteral("type"), jsonString(rawValue(finding.type))}},
                                   3));
    }
    const QByteArray audit = jsonObject(
        {{QStringLiteral("findings"), jsonArray(findings, 2)}, {QStringLiteral("score"), QByteArray::number(listing.score)}},
        1);

    // A category that is not set is left out instead of written as null, so the array holds none,
    // one or two names, the primary one first.
    QList<QByteArray> categories;
    if (listing.primaryCategory)
        categories.append(jsonString(*listing.primaryCategory));
    if (listing.secondaryCategory)
        categories.append(jsonString(*listing.secondaryCategory));

    // Two locales with one code: the first in locale order keeps it.
    QList<JsonMember> locales;
    // Needed because a repeated key in a JSON object is ambiguous to readers. The CSV and Markdown
    // texts have no such limit and write both locales.
    QStringList seen;
    for (const Listing::Locale &locale : sortedLocales(listing)) {
        if (seen.contains(locale.code))
            continue;
        seen.append(locale.code);
        QList<JsonMember> values;
        for (auto it = locale.values.cbegin(); it != locale.values.cend(); ++it)
            values.append({it.key(), jsonString(it.value())});
        locales.append({locale.code, jsonObject(sortedMembers(values), 2)});
    }

    return jsonObject(sortedMembers({
                          {QStringLiteral("app"), jsonString(listing.name)},
                          {QStringLiteral("platform"), jsonString(listing.platform)},
                          {QStringLiteral("version"), jsonString(listing.version)},
                          {QStringLiteral("primaryLocale"), jsonString(listing.primaryLocale)},
                          {QStringLiteral("category"), jsonArray(categories, 1)},
                          {QStringLiteral("copyright"), jsonString(listing.copyright)},
                          {QStringLiteral("locales"), jsonObject(sortedMembers(locales), 1)},
                          {QStringLiteral("audit"), audit},
                      }),
                      0);
}

namespace {

// One CSV field: enclosed in double quotes, each one inside doubled. Values are always enclosed;
// codes and keys only when they hold a comma, a quote or a line break, so that plain ones read
// as they always have.
QString csvField(const QString &text, bool alwaysQuoted)
{
    static const QRegularExpression special(QStringLiteral("[,\"\r\n]"));
    if (!alwaysQuoted && !text.contains(special))
        return text;
    QString quoted = text;
    // Doubled before the enclosing quotes are added, so that those stay single: say "hi" becomes
    // "say ""hi""".
    quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

} // namespace

QByteArray csvText(const Listing &listing)
{
    QStringList lines{QStringLiteral("locale,field,value")};
    const QList<const FieldSpec *> fields = localizedFields();
    for (const Listing::Locale &locale : sortedLocales(listing)) {
        for (const FieldSpec *spec : fields) {
            // Each locale gets a row for each localised field. A field without a value is written
            // as "", so three locales and four fields would give twelve rows under the header.
            lines.append(csvField(locale.code, false) + QLatin1Char(',') + csvField(rawValue(spec->key), false)
                         + QLatin1Char(',') + csvField(locale.values.value(rawValue(spec->key)), true));
        }
    }
    // There is no line break after the last row. Values may contain line breaks of their own
    // inside their quotes, so a row can span several lines of the file.
    return lines.join(QLatin1Char('\n')).toUtf8();
}

QByteArray markdownText(const Listing &listing, const QString &moment)
{
    QString text = QStringLiteral("# ") + listing.name + QStringLiteral(" · ") + listing.platform + QLatin1Char(' ')
                   + listing.version;
    text += QStringLiteral("\n\nASO score **") + QString::number(listing.score) + QStringLiteral("** · exported ")
            + moment + QLatin1Char('\n');
    const QList<const FieldSpec *> fields = localizedFields();
    for (const Listing::Locale &locale : sortedLocales(listing)) {
        text += QStringLiteral("\n## ") + locale.code + QLatin1Char('\n');
        for (const FieldSpec *spec : fields) {
            // The label is written even when the locale has no value, leaving the space below it
            // blank, so that every locale shows the same fields.
            text += QStringLiteral("\n**") + spec->label + QStringLiteral("**\n\n")
                    + locale.values.value(rawValue(spec->key)) + QLatin1Char('\n');
        }
    }
    text += QStringLiteral("\n## Findings\n");
    // Findings keep the listing's order. They are joined, not each ended with a line break, so the
    // text stops right after the last one.
    QStringList lines;
    for (const Finding &finding : listing.findings) {
        lines.append(QStringLiteral("- [") + capitalised(rawValue(finding.type)) + QStringLiteral("] ") + finding.title
                     + QStringLiteral(" (+") + QString::number(finding.points) + QStringLiteral("): ")
                     + finding.detail);
    }
    text += lines.join(QLatin1Char('\n'));
    return text.toUtf8();
}

const QList<std::pair<QString, QString>> &fastlaneFiles()
{
    // Pairs the key under which a locale stores a value with the file it goes to. The names are
    // not derivable from the keys, as whatsNew and release_notes.txt show, and a key that matches
    // no stored value yields an empty file.
    static const QList<std::pair<QString, QString>> files{
        {QStringLiteral("name"), QStringLiteral("name.txt")},
        {QStringLiteral("subtitle"), QStringLiteral("subtitle.txt")},
        {QStringLiteral("keywords"), QStringLiteral("keywords.txt")},
        {QStringLiteral("promotionalText"), QStringLiteral("promotional_text.txt")},
        {QStringLiteral("description"), QStringLiteral("description.txt")},
        {QStringLiteral("whatsNew"), QStringLiteral("release_notes.txt")},
        {QStringLiteral("supportURL"), QStringLiteral("support_url.txt")},
        {QStringLiteral("privacyPolicyURL"), QStringLiteral("privacy_url.txt")},
        {QStringLiteral("marketingURL"), QStringLiteral("marketing_url.txt")},
    };
    return files;
}

bool isSafeFolderName(const QString &code)
{
    if (code.isEmpty())
        return false;
    // ASCII ranges are spelled out because QChar::isLetter would also let letters of other scripts
    // through. "pt-BR" passes; "pt_BR" fails on the underscore, and a dot or a slash fails as
    // well.
    return std::all_of(code.cbegin(), code.cend(), [](QChar c) {
        return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'-';
    });
}

Expected<Written, QString> write(ExportFormat format, const Listing &listing, const QString &destination,
                                 const QString &moment)
{
    // The three single-file formats return from inside the switch with an empty Written; only the
    // folder format goes on below it.
    switch (format) {
    case ExportFormat::json:
        if (auto done = writeAtomically(destination, jsonText(listing)); !done)
            return done.error();
        return Written{};
    case ExportFormat::csv:
        if (auto done = writeAtomically(destination, csvText(listing)); !done)
            return done.error();
        return Written{};
    case ExportFormat::markdown:
        if (auto done = writeAtomically(destination, markdownText(listing, moment)); !done)
            return done.error();
        return Written{};
    case ExportFormat::fastlane:
        break;
    }

    if (auto made = makeFolder(destination); !made)
        return made.error();
    const QDir root(destination);
    Written written;
    for (const Listing::Locale &locale : sortedLocales(listing)) {
        // A code such as "../x" or "a/b" would write outside the chosen folder, an empty one into it.
        if (!isSafeFolderName(locale.code)) {
            // A refused code does not fail the export: the other locales are still written, and
            // the caller gets the list of those left out.
            written.skippedLocales.append(locale.code);
            continue;
        }
        const QString folder = root.filePath(locale.code);
        // The first failure ends the export. Each file is replaced as a unit but the folder is
        // not, so files written before the failure stay.
        if (auto made = makeFolder(folder); !made)
            return made.error();
        for (const auto &[key, file] : fastlaneFiles()) {
            // Written even when the value is missing, so exporting again into the same folder
            // replaces an old text with an empty file instead of leaving it there.
            if (auto done = writeAtomically(QDir(folder).filePath(file), locale.values.value(key).toUtf8()); !done)
                return done.error();
        }
    }
    // The listing holds category names while these files take the identifier that ASCCategory::id
    // gives. Without a category the file is still written, but empty.
    const auto categoryID = [](const std::optional<QString> &name) {
        return name ? ASCCategory::id(*name).toUtf8() : QByteArray();
    };
    const std::pair<QString, QByteArray> rootFiles[] = {
        {QStringLiteral("copyright.txt"), listing.copyright.toUtf8()},
        {QStringLiteral("primary_category.txt"), categoryID(listing.primaryCategory)},
        {QStringLiteral("secondary_category.txt"), categoryID(listing.secondaryCategory)},
    };
    for (const auto &[file, bytes] : rootFiles) {
        if (auto done = writeAtomically(root.filePath(file), bytes); !done)
            return done.error();
    }
    return written;
}

} // namespace ListingExport
