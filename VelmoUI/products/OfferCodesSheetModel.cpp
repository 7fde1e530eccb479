/*
 * Runs the making, fetching and saving of codes for one offer. A single-use run creates a batch,
 * polls for its CSV and parks it in m_pendingCSV, which opens the save panel; a download of an
 * earlier batch joins at the same point. m_busy stays set from the start until finish clears it,
 * so it also covers the time the panel is open. The coroutines hold a QPointer to the model and
 * test it after awaiting, before they touch members again. Properties that change share the
 * stateChanged signal.
 */
#include "products/OfferCodesSheetModel.h"

#include "products/CommerceCall.h"

#include "app/AppModel.h"

#include "Clock.h"
#include "Writer.h"

#include <QLocale>
#include <QRegularExpression>
#include <QSaveFile>
#include <QDir>
#include <QStringDecoder>

#include <algorithm>
#include <utility>

namespace {

// The App Store's public page for redeeming codes.
const QString redeemAddress = QStringLiteral("https://apps.apple.com/redeem");

// The locale is fixed because this text is sent with the request as well as shown, and must not
// follow the user's settings.
QString expiryText(QDate date)
{
    return QLocale(QStringLiteral("en_US_POSIX")).toString(date, QStringLiteral("yyyy-MM-dd"));
}

// App Store Connect's CSV, or nothing while the batch is still being generated (no body, or one
// that is not UTF-8 text).
std::optional<QByteArray> codesText(const ASCResult<QByteArray> &answer)
{
    // A failed answer looks the same as an empty one here. runNow relies on that to retry both,
    // while downloadNow reports the error before calling this.
    if (!answer || answer.value().isEmpty())
        return std::nullopt;
    // The decoder works lazily: converting its result to QString does the decoding and sets the
    // error flag. The text itself is dropped and the received bytes are returned unchanged.
    QStringDecoder decoder(QStringDecoder::Utf8);
    (void)QString(decoder(answer.value()));
    if (decoder.hasError())
        return std::nullopt;
    return answer.value();
}

} // namespace

OfferCodesSheetModel::OfferCodesSheetModel(AppModel *app, OfferCode offer, QDateTime now, QObject *parent)
    : QObject(parent), m_app(app), m_offer(std::move(offer)), m_createdAt(std::move(now))
{
    // Starts inside the allowed range, which runs from a day to six months after creation.
    // addMonths falls back to the last day of a shorter month, so November 30 gives the end of
    // February.
    m_expires = m_createdAt.date().addMonths(3);
}

QString OfferCodesSheetModel::title() const
{
    return QStringLiteral("Codes for “") + m_offer.name + QStringLiteral("”");
}

void OfferCodesSheetModel::setOneTime(bool on)
{
    m_oneTime = on;
    Q_EMIT stateChanged();
}

QString OfferCodesSheetModel::countLabel() const
{
    const QString figure = QLocale().toString(m_count);
    return m_oneTime ? figure + QStringLiteral(" codes") : QStringLiteral("Up to ") + figure + QStringLiteral(" redemptions");
}

bool OfferCodesSheetModel::canStepDown() const
{
    return m_count > (m_oneTime ? oneTimeMin : sharedMin);
}

void OfferCodesSheetModel::stepCount(int direction)
{
    const int step = m_oneTime ? oneTimeStep : sharedStep;
    const int lowest = m_oneTime ? oneTimeMin : sharedMin;
    // Only the sign of direction matters, and 0 steps up. The clamp shortens the last step: a
    // shared count of 100 stepped down would be 0 and becomes 1.
    m_count = std::clamp(m_count + (direction < 0 ? -step : step), lowest, maxCount);
    Q_EMIT stateChanged();
}

void OfferCodesSheetModel::setCustom(const QString &text)
{
    // Unchanged text sends no signal, so a field bound both ways does not trigger itself again.
    if (text == m_custom)
        return;
    m_custom = text;
    Q_EMIT stateChanged();
}

bool OfferCodesSheetModel::validCustomCode(const QString &text)
{
    // Anchored to the whole text: "$" alone would let a trailing line break through.
    static const QRegularExpression shape(QRegularExpression::anchoredPattern(QStringLiteral("[A-Za-z0-9]{1,64}")));
    return shape.match(text).hasMatch();
}

QString OfferCodesSheetModel::expiresText() const
{
    return QStringLiteral("Expires ") + expiryText(m_expires);
}

void OfferCodesSheetModel::stepExpiry(int days)
{
    // The limits come from the creation time, not the current time, so they stay put while the
    // sheet is open. A step past a limit lands on it.
    m_expires = std::clamp(m_expires.addDays(days), earliestExpiry(), latestExpiry());
    Q_EMIT stateChanged();
}

QList<CodeBatchRow> OfferCodesSheetModel::batches() const
{
    QList<CodeBatchRow> rows;
    for (const OneTimeUseCodeBatch &batch : m_batches) {
        QString title = QLocale().toString(batch.numberOfCodes) + QStringLiteral(" codes");
        // Ten characters are the length of a yyyy-MM-dd date, so a time after it is cut off.
        if (batch.createdDate)
            title += QStringLiteral(" · made ") + batch.createdDate->left(10);
        // Collected as a list so that absent parts leave no stray separator.
        QStringList detail;
        if (batch.expirationDate)
            detail.append(QStringLiteral("expires ") + *batch.expirationDate);
        if (batch.environment == QStringLiteral("SANDBOX"))
            detail.append(QStringLiteral("sandbox"));
        if (!batch.active)
            detail.append(QStringLiteral("off"));
        rows.append(CodeBatchRow{.id = batch.id, .title = title, .detail = detail.join(QStringLiteral(" · "))});
    }
    return rows;
}

QString OfferCodesSheetModel::actionTitle() const
{
    if (m_busy)
        return QStringLiteral("Working…");
    return m_oneTime ? QStringLiteral("Generate and save CSV…") : QStringLiteral("Create code");
}

bool OfferCodesSheetModel::canRun() const
{
    return !m_busy && (m_oneTime || validCustomCode(m_custom));
}

QUrl OfferCodesSheetModel::suggestedFile() const
{
    // In the folder the file choosers last used (the home folder at first).
    const QString folder = m_app ? m_app->fileFolder().toLocalFile() : QDir::homePath();
    return QUrl::fromLocalFile(QDir(folder).filePath(suggestedName()));
}

void OfferCodesSheetModel::setNote(std::optional<QString> note)
{
    // An empty optional means "keep the note", not "clear it"; a cancelled save relies on this.
    if (note)
        m_note = std::move(note);
}

void OfferCodesSheetModel::finish(std::optional<QString> note)
{
    setNote(std::move(note));
    // The only place that clears m_busy. A path that sets it must end here, or the sheet can
    // neither run again nor close.
    m_busy = false;
    Q_EMIT stateChanged();
}

void OfferCodesSheetModel::run()
{
    // The shape of a shared code is checked here through canRun; runNow itself tests only m_busy.
    // The returned task is not kept, as a QCoro task starts at once and goes on without its
    // handle.
    if (canRun())
        runNow();
}

void OfferCodesSheetModel::download(const QString &batchID)
{
    if (!m_busy)
        downloadNow(batchID);
}

void OfferCodesSheetModel::close()
{
    if (m_busy)
        return;
    Q_EMIT closeRequested();
}

QCoro::Task<> OfferCodesSheetModel::loadBatches()
{
    std::optional<CommerceCall> call = CommerceCalls::call(m_app);
    if (!call)
        co_return;
    // Taken before the first suspension, because the model can be destroyed while the read is
    // pending. This coroutine leaves m_busy alone, so it can work alongside a run.
    const QPointer<OfferCodesSheetModel> self(this);
    Writer writer(*call->client, call->sleeper);
    const auto read = co_await writer.oneTimeUseCodeBatches(m_offer.id);
    // A list that can't be read leaves the sheet as it was: making codes still works.
    if (!self || !read)
        co_return;
    m_batches = read.value();
    Q_EMIT stateChanged();
}

QCoro::Task<> OfferCodesSheetModel::runNow()
{
    std::optional<CommerceCall> call = CommerceCalls::call(m_app);
    if (!call || m_busy)
        co_return;
    const QPointer<OfferCodesSheetModel> self(this);
    m_busy = true;
    Q_EMIT stateChanged();
    // A slot connected to stateChanged may have destroyed the model, and members are read next.
    if (!self)
        co_return;
    // The run sends what the inputs held when it started.
    const qint64 count = m_count;
    // The upper-case form is both sent and quoted in the note: "spring25" becomes "SPRING25".
    const QString code = m_custom.toUpper();
    const QString expiry = expiryText(m_expires);
    const QString offerID = m_offer.id;
    Writer writer(*call->client, call->sleeper);

    if (!m_oneTime) {
        std::optional<QString> expirationDate = expiry;
        const ASCResult<void> made = co_await writer.createCustomCode(offerID, code, count, std::move(expirationDate));
        if (!self)
            co_return;
        finish(made ? QStringLiteral("“") + code + QStringLiteral("” is ready to share. Redeem at ") + redeemAddress
                          + QStringLiteral(" or in the App Store.")
                    : made.error().errorDescription());
        co_return;
    }

    const ASCResult<QString> batch = co_await writer.createOneTimeUseCodes(offerID, count, expiry, false);
    if (!self)
        co_return;
    if (!batch) {
        finish(batch.error().errorDescription());
        co_return;
    }
    std::optional<QByteArray> csv;
    // The pause after a failed read is 5 seconds at attempt 0, 10 at attempt 1, and so on. The
    // loop uses only locals and a constant, so it may outlive the model; the check for that
    // follows it.
    for (int attempt = 0; attempt < fetchAttempts && !csv; ++attempt) {
        csv = codesText(co_await writer.oneTimeUseCodeValues(batch.value()));
        if (!csv && call->sleeper)
            co_await call->sleeper->sleep(5 + 5 * attempt);
    }
    if (!self)
        co_return;
    // The new batch is listed either way, so its codes can be fetched later.
    loadBatches();
    // The reload is not awaited, so the save panel does not wait for the list. It can still signal
    // before returning, hence another check.
    if (!self)
        co_return;
    if (!csv) {
        finish(QStringLiteral("Apple is still generating the codes. Open this again in a few minutes to download them."));
        co_return;
    }
    // m_busy deliberately stays set: the run ends only when fileChosen or fileCancelled calls
    // finish. The count comes from the start of the run, since the stepper may have moved m_count
    // meanwhile.
    m_pendingCSV = std::move(csv);
    m_pendingCount = count;
    Q_EMIT stateChanged();
}

// The id is taken by value so that the coroutine owns it across suspension.
QCoro::Task<> OfferCodesSheetModel::downloadNow(QString batchID)
{
    std::optional<CommerceCall> call = CommerceCalls::call(m_app);
    if (!call || m_busy)
        co_return;
    const auto listed = std::find_if(m_batches.cbegin(), m_batches.cend(),
                                     [&batchID](const OneTimeUseCodeBatch &batch) { return batch.id == batchID; });
    // An unknown id leaves before m_busy is set, so there is nothing to undo.
    if (listed == m_batches.cend())
        co_return;
    // Copied before the await, because a reload can replace m_batches and invalidate the iterator.
    const qint64 count = listed->numberOfCodes;
    const QPointer<OfferCodesSheetModel> self(this);
    m_busy = true;
    Q_EMIT stateChanged();
    Writer writer(*call->client, call->sleeper);
    const ASCResult<QByteArray> answer = co_await writer.oneTimeUseCodeValues(batchID);
    if (!self)
        co_return;
    // Unlike a new batch, an earlier one is read once, and a failure is shown as it is.
    if (!answer) {
        finish(answer.error().errorDescription());
        co_return;
    }
    std::optional<QByteArray> csv = codesText(answer);
    if (!csv) {
        finish(QStringLiteral("Apple is still generating the codes. Open this again in a few minutes to download them."));
        co_return;
    }
    m_pendingCSV = std::move(csv);
    m_pendingCount = count;
    Q_EMIT stateChanged();
}

void OfferCodesSheetModel::fileChosen(const QUrl &file)
{
    if (!m_pendingCSV)
        return;
    // Emptying the pending codes first closes the panel state and makes a second answer a no-op. A
    // failed save drops them too, so they have to be downloaded again.
    const QByteArray csv = *std::exchange(m_pendingCSV, std::nullopt);
    QSaveFile out(file.toLocalFile());
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed or
    // short write leaves an existing file as it was.
    if (!out.open(QIODevice::WriteOnly) || out.write(csv) != csv.size() || !out.commit()) {
        finish(out.errorString());
        return;
    }
    finish(QStringLiteral("Saved ") + QLocale().toString(m_pendingCount) + QStringLiteral(" codes."));
}

void OfferCodesSheetModel::fileCancelled()
{
    // Without pending codes there is no save to cancel, and calling finish would clear m_busy
    // under a run that is still going.
    if (!m_pendingCSV)
        return;
    m_pendingCSV.reset();
    finish(std::nullopt);
}
