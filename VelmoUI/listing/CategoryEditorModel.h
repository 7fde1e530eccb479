#pragma once

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <optional>

class ListingModel;

// The two category pickers of the listing. Each choice is saved at once as the user's edit of the
// category field; the pickers read the project afresh after every save.
class CategoryEditorModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(ListingModel *listing READ listing WRITE setListing NOTIFY stateChanged)
    Q_PROPERTY(QStringList primaryOptions READ primaryOptions NOTIFY stateChanged)
    Q_PROPERTY(QStringList secondaryOptions READ secondaryOptions NOTIFY stateChanged)
    // The option shown: a category name, or "None".
    Q_PROPERTY(QString primary READ primary NOTIFY stateChanged)
    Q_PROPERTY(QString secondary READ secondary NOTIFY stateChanged)

public:
    explicit CategoryEditorModel(QObject *parent = nullptr);

    [[nodiscard]] ListingModel *listing() const { return m_listing; }
    void setListing(ListingModel *listing);

    [[nodiscard]] QStringList primaryOptions() const;
    // The primary category is left out: App Store Connect refuses the same category twice.
    [[nodiscard]] QStringList secondaryOptions() const;
    [[nodiscard]] QString primary() const;
    [[nodiscard]] QString secondary() const;

    Q_INVOKABLE void choosePrimary(const QString &option);
    Q_INVOKABLE void chooseSecondary(const QString &option);

    static constexpr const char *none = "None";

Q_SIGNALS:
    void stateChanged();

private:
    void store(const std::optional<QString> &primary, std::optional<QString> secondary);

    QPointer<ListingModel> m_listing;
};
