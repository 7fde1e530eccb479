#include "ProjectReader.h"

#include "CodeScan.h"
#include "text/Text.h"

namespace ProjectReader {

namespace {

constexpr qsizetype maxLineCharacters = 300;

QString joined(const QStringList &items, qsizetype count, const QString &separator)
{
    return items.mid(0, count).join(separator);
}

} // namespace

QStringList summary(const CodeScan &scan)
{
    QStringList lines;
    const QString comma = QStringLiteral(", ");

    if (const std::optional<QString> name = scan.displayName ? scan.displayName : scan.productName)
        lines.append(QStringLiteral("Name: ") + *name);
    if (scan.bundleID)
        lines.append(QStringLiteral("Bundle ID: ") + *scan.bundleID);
    if (!scan.platforms.isEmpty()) {
        lines.append(QStringLiteral("Platforms: ") + scan.platforms.join(comma) + QStringLiteral(" · devices: ")
                     + scan.deviceFamilies.join(comma));
    }
    if (scan.categoryType)
        lines.append(QStringLiteral("Category key: ") + *scan.categoryType);
    if (!scan.languages.isEmpty())
        lines.append(QStringLiteral("UI languages: ") + scan.languages.join(comma));
    for (const CodeScan::Permission &permission : scan.permissions.mid(0, 12)) {
        QString line = QStringLiteral("Permission ") + permission.label;
        if (permission.text)
            line += QStringLiteral(": “") + *permission.text + QStringLiteral("”");
        lines.append(line);
    }
    for (const CodeScan::StoreKitProduct &product : scan.storeKit.mid(0, 10)) {
        lines.append(QStringLiteral("In-app product: ") + (product.displayName.isEmpty() ? product.id : product.displayName)
                     + QStringLiteral(" (") + product.type + (product.price ? comma + *product.price : QString())
                     + u')');
    }
    if (!scan.signInHints.isEmpty())
        lines.append(QStringLiteral("Sign-in: ") + scan.signInHints.join(comma));
    if (!scan.extensions.isEmpty())
        lines.append(QStringLiteral("Extensions: ") + scan.extensions.join(comma));
    if (!scan.dependencies.isEmpty()) {
        QStringList names;
        for (const CodeScan::Dependency &dependency : scan.dependencies.mid(0, 20))
            names.append(dependency.name);
        lines.append(QStringLiteral("Libraries: ") + names.join(comma));
    }
    if (!scan.entitlements.isEmpty())
        lines.append(QStringLiteral("Capabilities: ") + joined(scan.entitlements, 12, comma));
    if (!scan.uiStrings.isEmpty())
        lines.append(QStringLiteral("Some UI text: ") + joined(scan.uiStrings, 40, QStringLiteral(" · ")));

    // The assistant reads these; a cut never splits an emoji or a combining sequence.
    for (QString &line : lines)
        line = Text::prefix(line, maxLineCharacters);
    return lines;
}

} // namespace ProjectReader
