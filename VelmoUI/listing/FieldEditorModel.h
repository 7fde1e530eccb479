#pragma once

#include "app/Screen.h"
#include "listing/ListingRow.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include <optional>

class ListingModel;

// What the panel under one opened listing row shows: the finding being fixed, the row's check
// notes, and which editor, lock note or pending-row link goes below them. It keeps no state of its
// own; every action goes back through the listing model or the store.
class FieldEditorModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(ListingModel *listing READ listing WRITE setListing NOTIFY stateChanged)
    Q_PROPERTY(ListingRow row READ row WRITE setRow NOTIFY stateChanged)
    // "text", "category", "reviewInfo", "locked" or "pendingLink".
    Q_PROPERTY(QString panel READ panelName NOTIFY stateChanged)
    Q_PROPERTY(QString fieldKey READ fieldKeyName NOTIFY stateChanged)
    Q_PROPERTY(QString lockText READ lockText NOTIFY stateChanged)
    Q_PROPERTY(bool showsFixing READ showsFixing NOTIFY stateChanged)
    Q_PROPERTY(QString fixingTitle READ fixingTitle NOTIFY stateChanged)
    Q_PROPERTY(QString fixingDetail READ fixingDetail NOTIFY stateChanged)
    Q_PROPERTY(QString pendingText READ pendingText NOTIFY stateChanged)
    // Empty when the pending row leads nowhere in the application.
    Q_PROPERTY(QString pendingPillTitle READ pendingPillTitle NOTIFY stateChanged)
    // The App Privacy actions: the web address (empty when none) and whether the label was marked.
    Q_PROPERTY(QUrl privacyAddress READ privacyAddress NOTIFY stateChanged)
    Q_PROPERTY(bool privacyConfirmed READ privacyConfirmed NOTIFY stateChanged)

public:
    enum class Panel { text, category, reviewInfo, locked, pendingLink };

    explicit FieldEditorModel(QObject *parent = nullptr);

    [[nodiscard]] ListingModel *listing() const { return m_listing; }
    void setListing(ListingModel *listing);
    [[nodiscard]] ListingRow row() const { return m_row; }
    void setRow(const ListingRow &row);

    [[nodiscard]] Panel panel() const;
    [[nodiscard]] QString panelName() const;
    [[nodiscard]] QString fieldKeyName() const;
    [[nodiscard]] QString lockText() const;
    [[nodiscard]] bool showsFixing() const;
    [[nodiscard]] QString fixingTitle() const;
    [[nodiscard]] QString fixingDetail() const;
    // Connected: the project has an App Store Connect app and a writer can be made.
    [[nodiscard]] bool connected() const;
    [[nodiscard]] QString pendingText() const;
    [[nodiscard]] std::optional<Screen> pendingTarget() const;
    [[nodiscard]] QString pendingPillTitle() const;
    [[nodiscard]] QUrl privacyAddress() const;
    [[nodiscard]] bool privacyConfirmed() const;

    // The App Store Connect web site's origin; the App Privacy page is a path under it.
    static constexpr const char *webOrigin = "https://appstoreconnect.apple.com";

    Q_INVOKABLE void dismissFixing();
    Q_INVOKABLE void openPendingTarget();
    Q_INVOKABLE void createVersion();
    Q_INVOKABLE void markPrivacyPublished();
    Q_INVOKABLE void undoPrivacyPublished();

Q_SIGNALS:
    void stateChanged();

private:
    // The lock sentence of the row's field (the category row counts as the app-info name).
    [[nodiscard]] std::optional<QString> rowLockReason() const;

    QPointer<ListingModel> m_listing;
    ListingRow m_row;
};
