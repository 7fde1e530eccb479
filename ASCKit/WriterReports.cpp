// Sales and Trends reports.
#include "Writer.h"

#include "ReportFile.h"

QCoro::Task<ASCResult<std::optional<QString>>> Writer::appSKU(QString appID)
{
    // Path and query are built before the await: GCC 12 rejects a braced query inside a co_await expression.
    const QString path = QStringLiteral("/v1/apps/") + appID;
    const ASCClient::Query query{{QStringLiteral("fields[apps]"), QStringLiteral("sku")}};
    const auto document = co_await get(path, query);
    if (!document)
        co_return document.error();
    if (document->data.isEmpty())
        co_return std::optional<QString>();
    co_return document->data.first().string(QStringLiteral("sku"));
}

namespace {

// The detail of App Store Connect's 404 for a day it has published with no sales: "There were no
// sales for the date specified."
bool isNoSalesAnswer(const QString &detail)
{
    return detail.contains(QLatin1String("no sales for the date"), Qt::CaseInsensitive);
}

} // namespace

QCoro::Task<ASCResult<std::optional<SalesDayReport>>> Writer::salesDayReport(QString vendorNumber, QString reportDate,
                                                                            QString appID, std::optional<QString> sku)
{
    if (!m_client)
        co_return ASCError::offline();
    const ASCClient::Query query{{QStringLiteral("filter[frequency]"), QStringLiteral("DAILY")},
                                 {QStringLiteral("filter[reportDate]"), reportDate},
                                 {QStringLiteral("filter[reportSubType]"), QStringLiteral("SUMMARY")},
                                 {QStringLiteral("filter[reportType]"), QStringLiteral("SALES")},
                                 {QStringLiteral("filter[vendorNumber]"), vendorNumber},
                                 {QStringLiteral("filter[version]"), QStringLiteral("1_1")}};
    const QString path = QStringLiteral("/v1/salesReports");
    const QByteArray accept("application/a-gzip");
    const auto body = co_await m_client->getData(path, query, accept);
    if (!body) {
        if (body.error().code() == ASCError::Code::notFound) {
            // Apple's 404 for a published day without a sale is that day's report: zeros. Any other
            // 404 (a day not published yet) leaves the day to be asked for again.
            if (isNoSalesAnswer(body.error().detail()))
                co_return std::optional<SalesDayReport>(SalesDayReport{.date = reportDate});
            co_return std::optional<SalesDayReport>();
        }
        co_return body.error();
    }
    const auto text = ReportFile::text(body.value());
    if (!text && text.error() == ReportFile::TextError::notUTF8)
        co_return std::optional<SalesDayReport>();
    // A gzip file that does not decode is never "no report": the day stays missing and the failure shows.
    if (!text)
        co_return ASCError::decoding(QStringLiteral("report file could not be read"));
    co_return std::optional<SalesDayReport>(SalesDayReport::parse(text.value(), reportDate, appID, sku));
}
