#include "SalesDayReport.h"

#include "TabSeparated.h"

using namespace ReportNumber;

SalesDayReport::ProductGroup SalesDayReport::group(QStringView type)
{
    if (type == u"1" || type == u"1F" || type == u"1T" || type == u"F1" || type.startsWith(u"1E"))
        return ProductGroup::firstTimeDownload;
    if (type == u"3" || type == u"3F" || type == u"3T" || type == u"F3")
        return ProductGroup::redownload;
    if (type == u"7" || type == u"7F" || type == u"7T" || type == u"F7")
        return ProductGroup::update;
    if (type.startsWith(u"IA") || type.startsWith(u"FI"))
        return ProductGroup::inAppPurchase;
    return ProductGroup::other;
}

SalesDayReport SalesDayReport::parse(QStringView text, const QString &date, QStringView appID,
                                     const std::optional<QString> &sku)
{
    SalesDayReport report{.date = date};
    TabSeparated table(text);
    const auto type = table.column(u"product type identifier");
    const auto units = table.column(u"units");
    if (!type || !units)
        return report;
    const auto appleID = table.column(u"apple identifier");
    const auto parentID = table.column(u"parent identifier");
    const auto skuColumn = table.column(u"sku");
    const auto country = table.column(u"country code");
    const auto developerProceeds = table.column(u"developer proceeds");
    const auto currency = table.column(u"currency of proceeds");

    std::optional<QString> knownSKU = sku;
    if (!knownSKU && appleID) {
        while (table.next()) {
            if (table.field(appleID) == appID) {
                if (skuColumn)
                    knownSKU = table.field(skuColumn).toString();
                break;
            }
        }
        table.rewind();
    }

    while (table.next()) {
        const ProductGroup kind = group(uppered(table.field(type)));
        const qint64 n = truncatedCount(table.field(units));
        const bool ownLine = appleID && table.field(appleID) == appID;
        bool counted = false;
        if (kind == ProductGroup::inAppPurchase && (!knownSKU || !parentID)) {
            ++report.uncountedInAppLines;
        } else if (kind == ProductGroup::inAppPurchase && table.field(parentID) == *knownSKU) {
            report.iapUnits = add(report.iapUnits, n);
            counted = true;
        }
        if (!counted) {
            if (!ownLine)
                continue;
            switch (kind) {
            case ProductGroup::firstTimeDownload:
                report.downloads = add(report.downloads, n);
                if (const QStringView code = table.field(country); !code.isEmpty()) {
                    qint64 &perCountry = report.countries[code.toString()];
                    perCountry = add(perCountry, n);
                }
                break;
            case ProductGroup::redownload:
                report.redownloads = add(report.redownloads, n);
                break;
            case ProductGroup::update:
                report.updates = add(report.updates, n);
                break;
            case ProductGroup::inAppPurchase:
            case ProductGroup::other:
                break;
            }
        }
        if (!developerProceeds || !currency)
            continue;
        const double perUnit = money(table.field(developerProceeds));
        if (perUnit == 0)
            continue;
        double &sum = report.proceeds[table.field(currency).toString()];
        sum = add(sum, perUnit * double(n));
    }
    return report;
}

SalesDay SalesDayReport::salesDay() const
{
    return SalesDay{.downloads = downloads,
                    .redownloads = redownloads,
                    .updates = updates,
                    .iapUnits = iapUnits,
                    .countries = countries,
                    .proceeds = proceeds};
}
