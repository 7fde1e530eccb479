#pragma once

#include "products/CountryPickerModel.h"

#include "ImportedListing.h"
#include "Territory.h"

#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <optional>

class AppModel;

// The availability row of a product: where it sells, read from App Store Connect, and the country
// picker that changes it there at once. Everything starts afresh for each product, and a read
// that ends after another product was chosen is dropped. The row keeps a choice only once it was
// sent; the picker's unsent edits go with it. A read that fails says so and leaves nothing to
// edit until a read succeeds: proposing every country then would put the product on sale
// everywhere.
class ProductCountriesModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The availability row belongs to the product panel.")

    Q_PROPERTY(QString label READ label CONSTANT)
    Q_PROPERTY(bool known READ known NOTIFY stateChanged)
    // The count, that availability is still missing, or why it could not be read.
    Q_PROPERTY(QString summary READ summary NOTIFY stateChanged)
    Q_PROPERTY(bool failed READ failed NOTIFY stateChanged)
    Q_PROPERTY(QString buttonTitle READ buttonTitle CONSTANT)
    Q_PROPERTY(bool canEdit READ canEdit NOTIFY stateChanged)
    Q_PROPERTY(bool editing READ editing NOTIFY stateChanged)
    Q_PROPERTY(CountryPickerModel *picker READ picker NOTIFY stateChanged)

public:
    explicit ProductCountriesModel(QObject *parent = nullptr);

    void setApp(AppModel *app);
    // Another product resets the row and reads it.
    void setItem(const ImportedListing::CommerceItem &item);

    [[nodiscard]] static QString label() { return QStringLiteral("Countries"); }
    [[nodiscard]] bool known() const { return m_known; }
    [[nodiscard]] QString summary() const;
    [[nodiscard]] bool failed() const { return m_readFailure.has_value(); }
    [[nodiscard]] static QString buttonTitle() { return QStringLiteral("Choose countries…"); }
    [[nodiscard]] bool canEdit() const;
    [[nodiscard]] bool editing() const { return m_picker != nullptr; }
    [[nodiscard]] CountryPickerModel *picker() const { return m_picker; }
    [[nodiscard]] const QList<Territory> &territories() const { return m_territories; }
    [[nodiscard]] const QSet<QString> &selected() const { return m_selected; }
    [[nodiscard]] bool newTerritories() const { return m_newTerritories; }

    QCoro::Task<> load();
    Q_INVOKABLE void edit();
    // Reads again after a failed read.
    Q_INVOKABLE void retry();
    Q_INVOKABLE void closePicker();
    // What the picker's save does: sends the choice and keeps it once App Store Connect took it.
    QCoro::Task<std::optional<QString>> save(QSet<QString> selected, bool newTerritories);

Q_SIGNALS:
    void stateChanged();
    // App Store Connect took a new choice of countries for the product shown.
    void saved();

private:
    void reset();

    QPointer<AppModel> m_app;
    ImportedListing::CommerceItem m_item;
    QList<Territory> m_territories;
    QSet<QString> m_selected;
    bool m_newTerritories = true;
    bool m_known = false;
    std::optional<QString> m_readFailure;
    quint64 m_generation = 0;
    QPointer<CountryPickerModel> m_picker;
    QMetaObject::Connection m_connectionWatch;
};
