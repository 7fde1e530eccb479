#pragma once

#include "Territory.h"

#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

// One country of the picker's grid.
struct CountryRow {
    Q_GADGET
    QML_VALUE_TYPE(countryRow)
    Q_PROPERTY(QString id MEMBER id CONSTANT)
    Q_PROPERTY(QString name MEMBER name CONSTANT)
    Q_PROPERTY(bool selected MEMBER selected CONSTANT)

public:
    QString id;
    QString name;
    bool selected = false;

    friend bool operator==(const CountryRow &, const CountryRow &) = default;
};

// The country picker: which territories something sells in, and whether new ones are added.
// It edits a copy of the caller's choice; Save hands the copy to the caller's save, which keeps
// it once it is sent, and Cancel drops it, so an unsent edit never shows as the current choice.
class CountryPickerModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("A country picker is opened by its caller.")

    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(QString searchPlaceholder READ searchPlaceholder CONSTANT)
    Q_PROPERTY(QString search READ search WRITE setSearch NOTIFY stateChanged)
    Q_PROPERTY(QString countText READ countText NOTIFY stateChanged)
    Q_PROPERTY(QList<CountryRow> rows READ rows NOTIFY stateChanged)
    Q_PROPERTY(QString newTerritoriesLabel READ newTerritoriesLabel CONSTANT)
    Q_PROPERTY(bool newTerritories READ newTerritories WRITE setNewTerritories NOTIFY stateChanged)
    Q_PROPERTY(QString error READ errorOrEmpty NOTIFY stateChanged)
    Q_PROPERTY(bool saving READ isSaving NOTIFY stateChanged)
    Q_PROPERTY(QString saveTitle READ saveTitle NOTIFY stateChanged)
    Q_PROPERTY(bool canSave READ canSave NOTIFY stateChanged)

public:
    // None when the choice was sent, else the sentence to show.
    using Save = std::function<QCoro::Task<std::optional<QString>>(QSet<QString> selected, bool newTerritories)>;

    CountryPickerModel(QString title, QList<Territory> territories, QSet<QString> selected, bool newTerritories,
                       Save save, QObject *parent = nullptr);

    [[nodiscard]] QString title() const { return m_title; }
    [[nodiscard]] static QString searchPlaceholder() { return QStringLiteral("Search countries"); }
    [[nodiscard]] QString search() const { return m_search; }
    void setSearch(const QString &search);
    [[nodiscard]] QString countText() const;
    // The territories the search matches, in the given order.
    [[nodiscard]] QList<CountryRow> rows() const;
    [[nodiscard]] static QString newTerritoriesLabel() { return QStringLiteral("Add new App Store countries automatically"); }
    [[nodiscard]] bool newTerritories() const { return m_newTerritories; }
    void setNewTerritories(bool on);
    [[nodiscard]] const std::optional<QString> &error() const { return m_error; }
    [[nodiscard]] QString errorOrEmpty() const { return m_error.value_or(QString()); }
    [[nodiscard]] bool isSaving() const { return m_saving; }
    [[nodiscard]] QString saveTitle() const;
    [[nodiscard]] bool canSave() const { return !m_selected.isEmpty() && !m_saving; }
    [[nodiscard]] const QSet<QString> &selected() const { return m_selected; }

    Q_INVOKABLE void toggle(const QString &territoryID);
    // Both act on every territory, whatever the search shows.
    Q_INVOKABLE void selectAll();
    Q_INVOKABLE void selectNone();
    Q_INVOKABLE void cancel() { Q_EMIT closeRequested(); }
    Q_INVOKABLE void startSave() { save(); }
    QCoro::Task<> save();

Q_SIGNALS:
    void stateChanged();
    // Cancel, or a save that succeeded.
    void closeRequested();

private:
    QString m_title;
    QList<Territory> m_territories;
    QSet<QString> m_selected;
    bool m_newTerritories = true;
    Save m_save;
    QString m_search;
    std::optional<QString> m_error;
    bool m_saving = false;
};
