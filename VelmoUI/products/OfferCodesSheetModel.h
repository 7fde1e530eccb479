#pragma once

#include "SubscriptionOffers.h"

#include <QByteArray>
#include <QCoroTask>
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include <optional>

class AppModel;

// One earlier batch of single-use codes as the sheet lists it.
struct CodeBatchRow {
    Q_GADGET
    QML_VALUE_TYPE(codeBatchRow)
    Q_PROPERTY(QString id MEMBER id CONSTANT)
    // "1,500 codes · made 2026-12-16"
    Q_PROPERTY(QString title MEMBER title CONSTANT)
    // "expires 2027-03-17 · sandbox"
    Q_PROPERTY(QString detail MEMBER detail CONSTANT)

public:
    QString id;
    QString title;
    QString detail;

    friend bool operator==(const CodeBatchRow &, const CodeBatchRow &) = default;
};

// The offer codes sheet of one offer code: a batch of single-use codes generated, fetched once
// Apple has made them and saved as the CSV it sends, or one shared code people type. Earlier
// batches are listed and can be downloaded again, so a batch that took too long is not lost.
// The sheet stays open while a run is under way: closing it would leave a save panel with no
// sheet, or hide a run that goes on.
class OfferCodesSheetModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The offer codes sheet is opened by the subscription offers editor.")

    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(QStringList modeLabels READ modeLabels CONSTANT)
    Q_PROPERTY(bool oneTime READ oneTime WRITE setOneTime NOTIFY stateChanged)
    Q_PROPERTY(QString countLabel READ countLabel NOTIFY stateChanged)
    Q_PROPERTY(bool canStepDown READ canStepDown NOTIFY stateChanged)
    Q_PROPERTY(bool canStepUp READ canStepUp NOTIFY stateChanged)
    Q_PROPERTY(QString oneTimeNote READ oneTimeNote CONSTANT)
    Q_PROPERTY(QString customPlaceholder READ customPlaceholder CONSTANT)
    Q_PROPERTY(QString custom READ custom WRITE setCustom NOTIFY stateChanged)
    Q_PROPERTY(QString expiresText READ expiresText NOTIFY stateChanged)
    Q_PROPERTY(bool canExpireEarlier READ canExpireEarlier NOTIFY stateChanged)
    Q_PROPERTY(bool canExpireLater READ canExpireLater NOTIFY stateChanged)
    Q_PROPERTY(QList<CodeBatchRow> batches READ batches NOTIFY stateChanged)
    Q_PROPERTY(bool busy READ busy NOTIFY stateChanged)
    Q_PROPERTY(QString note READ noteOrEmpty NOTIFY stateChanged)
    Q_PROPERTY(QString actionTitle READ actionTitle NOTIFY stateChanged)
    Q_PROPERTY(bool canRun READ canRun NOTIFY stateChanged)
    Q_PROPERTY(bool canClose READ canClose NOTIFY stateChanged)
    // The save panel: open while codes wait for a place.
    Q_PROPERTY(bool choosingFile READ choosingFile NOTIFY stateChanged)
    Q_PROPERTY(QUrl suggestedFile READ suggestedFile CONSTANT)

public:
    static constexpr int oneTimeMin = 500;
    static constexpr int oneTimeStep = 500;
    static constexpr int sharedMin = 1;
    static constexpr int sharedStep = 100;
    static constexpr int maxCount = 25000;
    // Reads of a new batch's codes before giving up; the waits grow by five seconds.
    static constexpr int fetchAttempts = 6;

    // `now` is the moment the sheet is created.
    OfferCodesSheetModel(AppModel *app, OfferCode offer, QDateTime now, QObject *parent = nullptr);

    [[nodiscard]] const OfferCode &offer() const { return m_offer; }
    [[nodiscard]] QString title() const;
    [[nodiscard]] static QStringList modeLabels() { return {QStringLiteral("Single-use codes"), QStringLiteral("One shared code")}; }
    [[nodiscard]] bool oneTime() const { return m_oneTime; }
    void setOneTime(bool on);
    [[nodiscard]] int count() const { return m_count; }
    [[nodiscard]] QString countLabel() const;
    [[nodiscard]] bool canStepDown() const;
    [[nodiscard]] bool canStepUp() const { return m_count < maxCount; }
    // One step of the mode's stepper, kept within its range.
    Q_INVOKABLE void stepCount(int direction);
    [[nodiscard]] static QString oneTimeNote()
    {
        return QStringLiteral("Each code works once. You get a CSV to send out; they can take up to an hour to work.");
    }
    [[nodiscard]] static QString customPlaceholder()
    {
        return QStringLiteral("Code people type, e.g. SPRING25 (letters and numbers)");
    }
    [[nodiscard]] QString custom() const { return m_custom; }
    void setCustom(const QString &text);
    // 1 to 64 ASCII letters and digits.
    [[nodiscard]] static bool validCustomCode(const QString &text);
    [[nodiscard]] QDate expires() const { return m_expires; }
    [[nodiscard]] QString expiresText() const;
    [[nodiscard]] QDate earliestExpiry() const { return m_createdAt.addSecs(86400).date(); }
    [[nodiscard]] QDate latestExpiry() const { return m_createdAt.date().addMonths(6); }
    [[nodiscard]] bool canExpireEarlier() const { return m_expires > earliestExpiry(); }
    [[nodiscard]] bool canExpireLater() const { return m_expires < latestExpiry(); }
    Q_INVOKABLE void stepExpiry(int days);

    [[nodiscard]] QList<CodeBatchRow> batches() const;
    [[nodiscard]] const QList<OneTimeUseCodeBatch> &batchList() const { return m_batches; }
    [[nodiscard]] bool busy() const { return m_busy; }
    [[nodiscard]] const std::optional<QString> &note() const { return m_note; }
    [[nodiscard]] QString noteOrEmpty() const { return m_note.value_or(QString()); }
    [[nodiscard]] QString actionTitle() const;
    [[nodiscard]] bool canRun() const;
    [[nodiscard]] bool canClose() const { return !m_busy; }
    [[nodiscard]] bool choosingFile() const { return m_pendingCSV.has_value(); }
    [[nodiscard]] QUrl suggestedFile() const;
    [[nodiscard]] QString suggestedName() const { return m_offer.name + QStringLiteral("-codes.csv"); }

    // The action button.
    Q_INVOKABLE void run();
    // "Download…" on an earlier batch.
    Q_INVOKABLE void download(const QString &batchID);
    // The save panel's answer.
    Q_INVOKABLE void fileChosen(const QUrl &file);
    Q_INVOKABLE void fileCancelled();
    // "Done", Escape or a click outside: ignored while a run is under way.
    Q_INVOKABLE void close();

    // Awaitable for tests.
    QCoro::Task<> loadBatches();
    QCoro::Task<> runNow();
    QCoro::Task<> downloadNow(QString batchID);

Q_SIGNALS:
    void stateChanged();
    void closeRequested();

private:
    void finish(std::optional<QString> note);
    void setNote(std::optional<QString> note);

    QPointer<AppModel> m_app;
    OfferCode m_offer;
    QDateTime m_createdAt;
    bool m_oneTime = true;
    int m_count = oneTimeMin;
    QString m_custom;
    QDate m_expires;
    QList<OneTimeUseCodeBatch> m_batches;
    bool m_busy = false;
    std::optional<QString> m_note;
    // Codes fetched and waiting for the save panel, with the count the note names.
    std::optional<QByteArray> m_pendingCSV;
    qint64 m_pendingCount = 0;
};
