/*
 * Declares the state a QML card shows for one device family, together with the two value types its
 * lists are made of. Apart from app, the properties share the stateChanged signal, so a change to
 * a private field reaches the page only once that signal is emitted. Optional texts stay optional
 * for C++ callers and turn into plain strings at the property boundary. Loading and saving are
 * coroutines, while publishing passes through an ask step that is either confirmed or cancelled.
 */
#pragma once

#include "components/Confirmation.h"

#include "Writer.h"

#include "CodeScan.h"
#include "listing/DeviceFamily.h"

#include <QCoroTask>
#include <QList>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <optional>

class AppModel;
class ProjectRecord;

// A device family of the declarations: its App Store Connect key and its label.
struct AccessibilityFamily {
    // A gadget has no signals, so its properties are CONSTANT: a change reaches QML as a new list
    // of values, announced by the model.
    Q_GADGET
    QML_VALUE_TYPE(accessibilityFamily)
    Q_PROPERTY(QString key MEMBER key CONSTANT)
    Q_PROPERTY(QString label MEMBER label CONSTANT)

public:
    QString key;
    QString label;
    // Compares key and label, so two entries with the same key but different labels are unequal.
    friend bool operator==(const AccessibilityFamily &, const AccessibilityFamily &) = default;
};

// One feature row of the selected family.
struct AccessibilityRow {
    Q_GADGET
    QML_VALUE_TYPE(accessibilityRow)
    Q_PROPERTY(QString key MEMBER key CONSTANT)
    Q_PROPERTY(QString title MEMBER title CONSTANT)
    // The fill's note when there is one, else the feature's detail.
    Q_PROPERTY(QString note MEMBER note CONSTANT)
    Q_PROPERTY(bool fromCode MEMBER fromCode CONSTANT)
    // -1 unanswered, 0 no, 1 yes.
    Q_PROPERTY(int answer MEMBER answer CONSTANT)

public:
    QString key;
    QString title;
    QString note;
    bool fromCode = false;
    // An int because a bool has no room for the third state: a row built without an answer reads
    // as unanswered and not as a no.
    int answer = -1;
    friend bool operator==(const AccessibilityRow &, const AccessibilityRow &) = default;
};

// The accessibility declarations of the open project's app, one device family at a time. Drafts
// and publishing go to App Store Connect at once (they need no review); a published declaration
// is never edited in place, and publishing asks first.
class AccessibilityCardModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(AppModel *app READ app WRITE setApp NOTIFY appChanged)
    Q_PROPERTY(QList<AccessibilityFamily> families READ families NOTIFY stateChanged)
    Q_PROPERTY(QString family READ family WRITE setFamily NOTIFY stateChanged)
    Q_PROPERTY(QStringList familyLabels READ familyLabels NOTIFY stateChanged)
    Q_PROPERTY(int familyIndex READ familyIndex NOTIFY stateChanged)
    Q_PROPERTY(QString status READ status NOTIFY stateChanged)
    Q_PROPERTY(bool published READ isPublished NOTIFY stateChanged)
    Q_PROPERTY(bool canFill READ canFill NOTIFY stateChanged)
    Q_PROPERTY(QList<AccessibilityRow> rows READ rows NOTIFY stateChanged)
    Q_PROPERTY(QString message READ messageOrEmpty NOTIFY stateChanged)
    Q_PROPERTY(QString error READ errorOrEmpty NOTIFY stateChanged)
    Q_PROPERTY(bool busy READ busy NOTIFY stateChanged)
    Q_PROPERTY(bool canSave READ canSave NOTIFY stateChanged)
    Q_PROPERTY(QString publishTitle READ publishTitle NOTIFY stateChanged)
    Q_PROPERTY(bool confirmingPublish READ confirmingPublish NOTIFY stateChanged)
    Q_PROPERTY(QString confirmTitle READ confirmTitle NOTIFY stateChanged)
    Q_PROPERTY(Confirmation publishConfirmation READ publishConfirmation NOTIFY stateChanged)

public:
    explicit AccessibilityCardModel(QObject *parent = nullptr);

    [[nodiscard]] AppModel *app() const { return m_app; }
    void setApp(AppModel *app);

    // Static, so a key or label can be looked up without a model instance.
    [[nodiscard]] static QString familyKey(DeviceFamily family);
    [[nodiscard]] static QString familyLabel(DeviceFamily family);
    [[nodiscard]] QList<AccessibilityFamily> families() const;
    [[nodiscard]] QString family() const { return m_family; }
    void setFamily(const QString &family);
    [[nodiscard]] QStringList familyLabels() const;
    [[nodiscard]] int familyIndex() const;
    // Takes a position, the counterpart of familyIndex; setFamily takes the key itself.
    Q_INVOKABLE void chooseFamily(int index);

    [[nodiscard]] const QList<AccessibilityDeclaration> &declarations() const { return m_declarations; }
    // Empty when there is no such declaration, so test it before dereferencing.
    [[nodiscard]] std::optional<AccessibilityDeclaration> current() const;
    [[nodiscard]] std::optional<AccessibilityDeclaration> publishedDeclaration() const;
    // A reference into the model: it follows later edits and ends with the model, so copy the map
    // to keep a snapshot.
    [[nodiscard]] const QMap<QString, bool> &values() const { return m_values; }
    [[nodiscard]] const QMap<QString, QString> &fromCode() const { return m_fromCode; }
    [[nodiscard]] QString status() const;
    // Worked out from the declarations at each call, so there is no separate flag to keep in step.
    [[nodiscard]] bool isPublished() const { return publishedDeclaration().has_value(); }
    [[nodiscard]] bool canFill() const;
    [[nodiscard]] QList<AccessibilityRow> rows() const;
    [[nodiscard]] std::optional<QString> message() const { return m_message; }
    // QML gets an empty string for an unset message, so there an unset and an empty message look
    // the same.
    [[nodiscard]] QString messageOrEmpty() const { return m_message.value_or(QString()); }
    [[nodiscard]] std::optional<QString> error() const { return m_error; }
    [[nodiscard]] QString errorOrEmpty() const { return m_error.value_or(QString()); }
    [[nodiscard]] bool busy() const { return m_busy; }
    [[nodiscard]] bool canSave() const;
    [[nodiscard]] QString publishTitle() const;
    [[nodiscard]] bool confirmingPublish() const { return m_confirmPublish; }
    [[nodiscard]] QString confirmTitle() const;
    [[nodiscard]] Confirmation publishConfirmation() const;

    // Sets the answers the scan's hints speak for, with a note on each.
    void fillFromCode(const AccessibilityHints &hints);
    // The form QML can call; fillFromCode is the C++ entry and takes the hints as its argument.
    Q_INVOKABLE void fill();
    // A picker's value: below 0 changes nothing.
    Q_INVOKABLE void answer(const QString &key, int value);
    QCoro::Task<> load();
    QCoro::Task<> save(bool publish);
    // Drops the returned task. The coroutine still runs to its end, but nobody waits for it, so
    // the page learns the outcome through busy, message and error.
    Q_INVOKABLE void saveDraft() { save(false); }
    Q_INVOKABLE void askPublish();
    Q_INVOKABLE void confirmPublish();
    Q_INVOKABLE void cancelPublish();

Q_SIGNALS:
    void appChanged();
    void stateChanged();

private:
    [[nodiscard]] ProjectRecord *project() const;
    void followProject();
    void takeValuesOfFamily();

    QPointer<AppModel> m_app;
    // Becomes null by itself when the record is deleted, so it needs a null check before use.
    QPointer<ProjectRecord> m_project;
    QList<AccessibilityDeclaration> m_declarations;
    // A family is selected from the start, before anything has been loaded.
    QString m_family = QStringLiteral("IPHONE");
    // A missing key can stand for "unanswered" beside a stored false. Look it up with contains or
    // find, because value() returns false for both.
    QMap<QString, bool> m_values;
    QMap<QString, QString> m_fromCode;
    bool m_busy = false;
    std::optional<QString> m_message;
    std::optional<QString> m_error;
    bool m_confirmPublish = false;
    quint64 m_loadGeneration = 0;
};
