#pragma once

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUuid>
#include <QtQml/qqmlregistration.h>

class ListingModel;
class SecureStore;

// The App Review details of the version being prepared: filled once from the staged write or the
// last import, saved on this computer as the "review-info" staged write. The demo password goes
// only into the secure store; the staged write names its item.
class ReviewInfoEditorModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(ListingModel *listing READ listing WRITE setListing NOTIFY stateChanged)
    Q_PROPERTY(QString first MEMBER m_first NOTIFY stateChanged)
    Q_PROPERTY(QString last MEMBER m_last NOTIFY stateChanged)
    Q_PROPERTY(QString email MEMBER m_email NOTIFY stateChanged)
    Q_PROPERTY(QString phone MEMBER m_phone NOTIFY stateChanged)
    Q_PROPERTY(QString notes MEMBER m_notes NOTIFY stateChanged)
    Q_PROPERTY(bool demoRequired MEMBER m_demoRequired NOTIFY stateChanged)
    Q_PROPERTY(QString demoName MEMBER m_demoName NOTIFY stateChanged)
    Q_PROPERTY(QString demoPassword MEMBER m_demoPassword NOTIFY stateChanged)
    Q_PROPERTY(QString message READ message NOTIFY stateChanged)
    Q_PROPERTY(bool failed READ failed NOTIFY stateChanged)
    Q_PROPERTY(bool canSave READ canSave NOTIFY stateChanged)
    // Empty while the version may be edited.
    Q_PROPERTY(QString lockNote READ lockNote NOTIFY stateChanged)

public:
    explicit ReviewInfoEditorModel(QObject *parent = nullptr);

    [[nodiscard]] ListingModel *listing() const { return m_listing; }
    void setListing(ListingModel *listing);
    // The application's secure store unless a test hands in its own.
    void setSecrets(SecureStore *secrets) { m_secrets = secrets; }


    [[nodiscard]] QString message() const { return m_message; }
    [[nodiscard]] bool failed() const { return m_failed; }
    [[nodiscard]] bool canSave() const;
    [[nodiscard]] QString lockNote() const;

    // Fills the fields once per panel, so that typing is never overwritten when it reappears.
    Q_INVOKABLE void load();
    Q_INVOKABLE void save();

Q_SIGNALS:
    void stateChanged();

private:
    [[nodiscard]] SecureStore *secrets() const;
    void fail(const QString &sentence);
    // The stored password, unless one was typed before the keychain answered.
    QCoro::Task<> loadPassword(QUuid projectID);
    QCoro::Task<> saveAwaited();
    [[nodiscard]] static QString passwordNotSaved();
    [[nodiscard]] static QString passwordNotRemoved();

    QPointer<ListingModel> m_listing;
    // The fields as typed.
    QString m_first, m_last, m_email, m_phone, m_notes, m_demoName, m_demoPassword;
    bool m_demoRequired = false;
    SecureStore *m_secrets = nullptr;
    QString m_message;
    bool m_failed = false;
    bool m_loaded = false;
    bool m_saving = false; // the keychain has the password and has not answered yet
    // The password as the secure store held it at load or at the last save.
    QString m_storedPassword;
};
