#pragma once

#include "components/Confirmation.h"

#include "Expected.h"
#include "PricePoint.h"

#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

// One entry of a pop-up choice: its value and what it reads.
struct PriceChoice {
    QString value;
    QString label;

    friend bool operator==(const PriceChoice &, const PriceChoice &) = default;
};

// One territory of the price preview.
struct PricePreviewRow {
    Q_GADGET
    QML_VALUE_TYPE(pricePreviewRow)
    Q_PROPERTY(QString country MEMBER country CONSTANT)
    Q_PROPERTY(QString price MEMBER price CONSTANT)
    // Empty when App Store Connect sent no proceeds.
    Q_PROPERTY(QString proceeds MEMBER proceeds CONSTANT)
    // The base country's row is tinted.
    Q_PROPERTY(bool base MEMBER base CONSTANT)

public:
    QString country;
    QString price;
    QString proceeds;
    bool base = false;

    friend bool operator==(const PricePreviewRow &, const PricePreviewRow &) = default;
};

// The price sheet: a base country, one of Apple's price points there, what equalization makes of
// it everywhere else, a confirmation, and the caller's save. It knows nothing of what is priced:
// the caller hands it the three loaders. Each load belongs to the choice that started it (the base
// country for the points, the point for the preview); an answer for an older choice is dropped,
// and only a preview of the chosen point can be saved. A preview that came back empty can be
// saved too: the base country's price still goes out, and the sheet says what happens elsewhere.
class PriceSheetModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("A price sheet is opened by a price row.")

    Q_PROPERTY(QString title READ title CONSTANT)
    // Empty: no line.
    Q_PROPERTY(QString currentNote READ currentNote CONSTANT)
    Q_PROPERTY(QString baseLabel READ baseLabel CONSTANT)
    Q_PROPERTY(QString priceLabel READ priceLabel CONSTANT)
    Q_PROPERTY(QStringList baseLabels READ baseLabels CONSTANT)
    Q_PROPERTY(int baseIndex READ baseIndex NOTIFY stateChanged)
    // "Choose" ("Loading…" while the points load, "No prices" after an empty or failed answer),
    // then the points' prices.
    Q_PROPERTY(QStringList priceLabels READ priceLabels NOTIFY stateChanged)
    Q_PROPERTY(int priceIndex READ priceIndex NOTIFY stateChanged)
    Q_PROPERTY(bool loading READ loading NOTIFY stateChanged)
    Q_PROPERTY(QString explanation READ explanation CONSTANT)
    Q_PROPERTY(QList<PricePreviewRow> preview READ previewRows NOTIFY stateChanged)
    Q_PROPERTY(QString countLine READ countLine NOTIFY stateChanged)
    // Why no other country is listed when App Store Connect equalized the chosen point into none,
    // and what a save then does; empty otherwise.
    Q_PROPERTY(QString noEqualizationsNote READ noEqualizationsNote NOTIFY stateChanged)
    Q_PROPERTY(bool showsPreserve READ explainsPerCountry CONSTANT)
    Q_PROPERTY(QString preserveLabel READ preserveLabel CONSTANT)
    Q_PROPERTY(bool preserve READ preserve WRITE setPreserve NOTIFY stateChanged)
    Q_PROPERTY(bool saving READ isSaving NOTIFY stateChanged)
    Q_PROPERTY(int savingDone READ savingDone NOTIFY stateChanged)
    Q_PROPERTY(int savingTotal READ savingTotal NOTIFY stateChanged)
    Q_PROPERTY(QString savingLabel READ savingLabel NOTIFY stateChanged)
    Q_PROPERTY(QString error READ errorOrEmpty NOTIFY stateChanged)
    Q_PROPERTY(QString footnote READ footnote CONSTANT)
    Q_PROPERTY(QString saveTitle READ saveTitle NOTIFY stateChanged)
    Q_PROPERTY(bool canSave READ canSave NOTIFY stateChanged)
    Q_PROPERTY(bool confirming READ confirming NOTIFY stateChanged)
    Q_PROPERTY(Confirmation confirmation READ confirmation NOTIFY stateChanged)

public:
    using Progress = std::function<void(int done, int total)>;
    // Failures come back as the sentence to show after "Couldn't load …: ".
    using PointsLoader = std::function<QCoro::Task<Expected<QList<PricePoint>, QString>>(QString territoryID)>;
    using EqualizationsLoader = std::function<QCoro::Task<Expected<QList<TerritoryPrice>, QString>>(PricePoint point)>;
    // None when the price was saved, else the sentence to show.
    using Save = std::function<QCoro::Task<std::optional<QString>>(QString baseTerritoryID, PricePoint point,
                                                                   QList<TerritoryPrice> preview, bool preserve,
                                                                   Progress progress)>;
    struct Source {
        PointsLoader loadPoints;
        EqualizationsLoader loadEqualizations;
        Save save;
    };

    // The base countries offered, in their order.
    [[nodiscard]] static const QStringList &baseTerritories();

    PriceSheetModel(QString title, std::optional<QString> currentNote, bool explainsPerCountry, Source source,
                    QObject *parent = nullptr);

    [[nodiscard]] QString title() const { return m_title; }
    [[nodiscard]] QString currentNote() const { return m_currentNote.value_or(QString()); }
    [[nodiscard]] static QString baseLabel() { return QStringLiteral("Base country"); }
    [[nodiscard]] static QString priceLabel() { return QStringLiteral("Price"); }
    [[nodiscard]] static QList<PriceChoice> baseChoices();
    [[nodiscard]] int baseIndex() const { return int(baseTerritories().indexOf(m_base)); }
    [[nodiscard]] QList<PriceChoice> priceChoices() const;
    [[nodiscard]] static QStringList baseLabels();
    [[nodiscard]] QStringList priceLabels() const;
    [[nodiscard]] int priceIndex() const;
    [[nodiscard]] bool loading() const { return m_loadingPoints || m_loadingPreview; }
    [[nodiscard]] QString explanation() const;
    [[nodiscard]] QList<PricePreviewRow> previewRows() const;
    [[nodiscard]] QString countLine() const;
    [[nodiscard]] QString noEqualizationsNote() const;
    [[nodiscard]] bool explainsPerCountry() const { return m_explainsPerCountry; }
    [[nodiscard]] static QString preserveLabel() { return QStringLiteral("Keep existing subscribers on their current price"); }
    [[nodiscard]] bool preserve() const { return m_preserve; }
    void setPreserve(bool preserve);
    [[nodiscard]] bool isSaving() const { return m_saving.has_value(); }
    [[nodiscard]] int savingDone() const { return m_saving ? m_saving->first : 0; }
    [[nodiscard]] int savingTotal() const { return m_saving ? m_saving->second : 0; }
    [[nodiscard]] QString savingLabel() const;
    [[nodiscard]] const std::optional<QString> &error() const { return m_error; }
    [[nodiscard]] QString errorOrEmpty() const { return m_error.value_or(QString()); }
    [[nodiscard]] static QString footnote() { return QStringLiteral("Prices take effect right away. They don't need App Review."); }
    [[nodiscard]] QString saveTitle() const;
    [[nodiscard]] bool canSave() const;
    [[nodiscard]] bool confirming() const { return m_confirm; }
    [[nodiscard]] Confirmation confirmation() const;

    [[nodiscard]] QString base() const { return m_base; }
    [[nodiscard]] QString pointID() const { return m_pointID; }
    [[nodiscard]] const QList<PricePoint> &points() const { return m_points; }
    [[nodiscard]] const QList<TerritoryPrice> &preview() const { return m_preview; }
    [[nodiscard]] std::optional<PricePoint> selectedPoint() const;
    // The chosen point's preview has been read, and holds no other country.
    [[nodiscard]] bool equalizedIntoNone() const;

    // Starts both loads; the presenter calls it once.
    Q_INVOKABLE void open();
    // A base country of the list; anything else is ignored.
    Q_INVOKABLE void chooseBase(const QString &territoryID);
    // A point of the list, or "" for none.
    Q_INVOKABLE void choosePoint(const QString &pointID);
    // By row of the two choices.
    Q_INVOKABLE void chooseBaseAt(int index);
    Q_INVOKABLE void choosePointAt(int index);
    Q_INVOKABLE void askToSave();
    Q_INVOKABLE void cancelConfirmation();
    // "Save price": the save runs on its own; the sheet closes when it succeeds.
    Q_INVOKABLE void confirmSave();
    Q_INVOKABLE void cancel() { Q_EMIT closeRequested(); }

    // The loads and the save, awaitable for tests.
    QCoro::Task<> loadPoints();
    QCoro::Task<> loadPreview();
    QCoro::Task<> save();

Q_SIGNALS:
    void stateChanged();
    // Cancel, or a save that succeeded.
    void closeRequested();

private:
    QString m_title;
    std::optional<QString> m_currentNote;
    bool m_explainsPerCountry = false;
    Source m_source;

    QString m_base = QStringLiteral("USA");
    QList<PricePoint> m_points;
    QString m_pointID;
    QList<TerritoryPrice> m_preview;
    // The point the preview was loaded for.
    QString m_previewPointID;
    bool m_loadingPoints = false;
    bool m_loadingPreview = false;
    quint64 m_pointsGeneration = 0;
    quint64 m_previewGeneration = 0;
    quint64 m_saveGeneration = 0;
    std::optional<std::pair<int, int>> m_saving;
    bool m_preserve = true;
    std::optional<QString> m_error;
    // The error is the points' own: a new load of them takes it away.
    bool m_pointsFailed = false;
    bool m_confirm = false;
};
