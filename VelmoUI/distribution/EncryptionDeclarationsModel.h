/*
 * Declares the row type and the model behind a list of encryption declarations and a form for a
 * new one. QML writes the form fields straight into members, while the app and build id go through
 * setters that reload the list. Rows, button title and permission to create are computed from
 * those members on each read, so a single stateChanged refreshes them all.
 */
#pragma once

#include "Writer.h"

#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <optional>

class AppModel;
class ProjectRecord;

// One declaration row as QML reads it.
struct EncryptionDeclarationRow {
    Q_GADGET
    QML_VALUE_TYPE(encryptionDeclarationRow)
    Q_PROPERTY(QString id MEMBER id CONSTANT)
    Q_PROPERTY(QString title MEMBER title CONSTANT)
    Q_PROPERTY(QString status MEMBER status CONSTANT)
    // The Info.plist line of an approved declaration with a code; empty otherwise.
    Q_PROPERTY(QString plistLine MEMBER plistLine CONSTANT)

public:
    QString id;
    QString title;
    QString status;
    QString plistLine;
    friend bool operator==(const EncryptionDeclarationRow &, const EncryptionDeclarationRow &) = default;
};

// The app's encryption declarations for the build attached to the version: each can be attached
// to the build, and a new one is created and attached in one step. Everything goes to App Store
// Connect at once.
class EncryptionDeclarationsModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(AppModel *app READ app WRITE setApp NOTIFY appChanged)
    Q_PROPERTY(QString buildID READ buildID WRITE setBuildID NOTIFY buildIDChanged)
    Q_PROPERTY(QList<EncryptionDeclarationRow> rows READ rows NOTIFY stateChanged)
    Q_PROPERTY(bool creating MEMBER m_creating NOTIFY stateChanged)
    Q_PROPERTY(QString text MEMBER m_text NOTIFY stateChanged)
    Q_PROPERTY(bool proprietary MEMBER m_proprietary NOTIFY stateChanged)
    Q_PROPERTY(bool thirdParty MEMBER m_thirdParty NOTIFY stateChanged)
    Q_PROPERTY(bool french MEMBER m_french NOTIFY stateChanged)
    Q_PROPERTY(bool busy READ busy NOTIFY stateChanged)
    Q_PROPERTY(bool canCreate READ canCreate NOTIFY stateChanged)
    Q_PROPERTY(QString createTitle READ createTitle NOTIFY stateChanged)
    Q_PROPERTY(QString note READ noteOrEmpty NOTIFY stateChanged)

public:
    explicit EncryptionDeclarationsModel(QObject *parent = nullptr);

    [[nodiscard]] AppModel *app() const { return m_app; }
    void setApp(AppModel *app);
    [[nodiscard]] QString buildID() const { return m_buildID; }
    void setBuildID(const QString &buildID);

    // Turns the raw state into display text; static because it depends on nothing but its
    // argument.
    [[nodiscard]] static QString stateLabel(const std::optional<QString> &state);
    [[nodiscard]] const QList<EncryptionDeclaration> &declarations() const { return m_declarations; }
    [[nodiscard]] QList<EncryptionDeclarationRow> rows() const;
    [[nodiscard]] bool busy() const { return m_busy; }
    [[nodiscard]] bool canCreate() const;
    [[nodiscard]] QString createTitle() const;
    [[nodiscard]] std::optional<QString> note() const { return m_note; }
    [[nodiscard]] QString noteOrEmpty() const { return m_note.value_or(QString()); }
    // Emits even when the text is unchanged, unlike a write through the text property, which
    // signals only a real change.
    void setText(const QString &text);

    QCoro::Task<> load();
    // The id is taken by value so that the coroutine owns it across its waits; a reference could
    // dangle once the caller returns.
    QCoro::Task<> attach(QString declarationID);
    QCoro::Task<> createAndAttach();
    // Lets QML start the coroutine without handling its task; progress shows through busy and
    // note.
    Q_INVOKABLE void startAttach(const QString &declarationID) { attach(declarationID); }
    Q_INVOKABLE void startCreate() { createAndAttach(); }

Q_SIGNALS:
    void appChanged();
    void buildIDChanged();
    void stateChanged();

private:
    [[nodiscard]] ProjectRecord *project() const;

    // A QPointer turns null when the app model is destroyed, which the methods test before use.
    QPointer<AppModel> m_app;
    QString m_buildID;
    QList<EncryptionDeclaration> m_declarations;
    // True while the form is open; a successful create lowers it.
    bool m_creating = false;
    QString m_text;
    bool m_proprietary = false;
    // This answer and the French one start as yes, the proprietary one as no; they are sent as
    // they stand unless the user changes them.
    bool m_thirdParty = true;
    bool m_french = true;
    bool m_busy = false;
    // Empty until an attach or create has finished; a later load does not clear it.
    std::optional<QString> m_note;
    // Number of the latest load, compared after the wait to discard outdated replies.
    quint64 m_loadGeneration = 0;
};
