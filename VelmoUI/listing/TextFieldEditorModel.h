#pragma once

#include "listing/FieldCatalog.h"
#include "listing/ListingFieldKey.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <optional>

class ListingModel;
struct Finding;

// The editor of one listing text or link field in the listing's current locale. It keeps the
// unsaved draft, counts it in the field's unit, saves it through the store as the user's edit and
// follows the saved text while it is shown. The texts the view shows are ready-made here.
class TextFieldEditorModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(ListingModel *listing READ listing WRITE setListing NOTIFY stateChanged)
    // The field key's raw value ("description").
    Q_PROPERTY(QString fieldKey READ fieldKeyName WRITE setFieldKeyName NOTIFY stateChanged)
    Q_PROPERTY(QString draft READ draft WRITE setDraft NOTIFY stateChanged)
    Q_PROPERTY(QString stored READ stored NOTIFY stateChanged)
    Q_PROPERTY(QString placeholder READ placeholder NOTIFY stateChanged)
    Q_PROPERTY(bool multiline READ multiline NOTIFY stateChanged)
    Q_PROPERTY(bool monospaced READ monospaced NOTIFY stateChanged)
    Q_PROPERTY(bool isURL READ isURL NOTIFY stateChanged)
    Q_PROPERTY(bool takesField READ takesField NOTIFY stateChanged)
    // Empty when the field has no limit.
    Q_PROPERTY(QString counterText READ counterText NOTIFY stateChanged)
    Q_PROPERTY(bool over READ over NOTIFY stateChanged)
    Q_PROPERTY(QString overLine READ overLine NOTIFY stateChanged)
    Q_PROPERTY(QString sharedNote READ sharedNote NOTIFY stateChanged)
    Q_PROPERTY(bool canSave READ canSave NOTIFY stateChanged)
    Q_PROPERTY(bool canDiscard READ canDiscard NOTIFY stateChanged)
    // Empty unless a saved change of this field waits while the draft equals the saved text.
    Q_PROPERTY(QString waitingNote READ waitingNote NOTIFY stateChanged)
    Q_PROPERTY(bool waitingLinksToPreview READ waitingLinksToPreview NOTIFY stateChanged)
    // Set while unsaved typing was kept over a saved text that changed under it.
    Q_PROPERTY(QString storedChangedNote READ storedChangedNote NOTIFY stateChanged)
    // Link row: "checking", "good", "bad", "empty" or "" (a saved link never checked).
    Q_PROPERTY(QString linkState READ linkState NOTIFY stateChanged)
    Q_PROPERTY(QString linkSummary READ linkSummary NOTIFY stateChanged)
    Q_PROPERTY(QString linkTime READ linkTime NOTIFY stateChanged)
    Q_PROPERTY(bool canRecheck READ canRecheck NOTIFY stateChanged)

public:
    explicit TextFieldEditorModel(QObject *parent = nullptr);
    TextFieldEditorModel(ListingModel *listing, ListingFieldKey key, QObject *parent = nullptr);

    [[nodiscard]] ListingModel *listing() const { return m_listing; }
    void setListing(ListingModel *listing);
    [[nodiscard]] ListingFieldKey key() const { return m_key; }
    [[nodiscard]] QString fieldKeyName() const { return rawValue(m_key); }
    void setFieldKeyName(const QString &name);
    [[nodiscard]] const FieldSpec &spec() const { return FieldCatalog::spec(m_key); }

    [[nodiscard]] QString draft() const { return m_draft; }
    void setDraft(const QString &draft);
    [[nodiscard]] QString stored() const;
    [[nodiscard]] qint64 count() const { return spec().length(m_draft); }
    [[nodiscard]] bool over() const;
    [[nodiscard]] QString counterText() const;
    [[nodiscard]] QString overLine() const;
    [[nodiscard]] QString placeholder() const;
    [[nodiscard]] bool multiline() const;
    [[nodiscard]] bool monospaced() const;
    [[nodiscard]] bool isURL() const { return spec().isURL; }
    [[nodiscard]] bool takesField() const;
    [[nodiscard]] QString sharedNote() const;
    [[nodiscard]] bool canSave() const { return m_draft != stored(); }
    [[nodiscard]] bool canDiscard() const { return canSave(); }
    [[nodiscard]] QString waitingNote() const;
    [[nodiscard]] bool waitingLinksToPreview() const;
    [[nodiscard]] QString storedChangedNote() const;
    [[nodiscard]] QString linkState() const;
    [[nodiscard]] QString linkSummary() const;
    [[nodiscard]] QString linkTime() const;
    [[nodiscard]] bool canRecheck() const { return !stored().isEmpty(); }

    // The editor came on screen: the draft takes the saved text.
    Q_INVOKABLE void open();
    Q_INVOKABLE void save();
    Q_INVOKABLE void discard();
    Q_INVOKABLE void recheck();
    // Return in the text field: saves a one-line field, does nothing in a multi-line one.
    Q_INVOKABLE void submit();
    Q_INVOKABLE void sendFromPreview();

    // The finding being fixed when the listing's fixing marker names this field.
    [[nodiscard]] std::optional<Finding> fixingFinding() const;
    // The finding on this field worth the most points, in the primary locale only.
    [[nodiscard]] std::optional<Finding> topFinding() const;

Q_SIGNALS:
    void stateChanged();

private:
    void followStored();

    QPointer<ListingModel> m_listing;
    ListingFieldKey m_key = ListingFieldKey::name;
    QString m_draft;
    // The saved text the draft was last taken from or compared with.
    QString m_lastStored;
    bool m_storedChangedUnderTyping = false;
    QMetaObject::Connection m_storeConnection;
    QMetaObject::Connection m_localeConnection;
};
