#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

class AppModel;

// The send footer under an editor: the sentence of the last save and how many changes of the
// open project wait to be sent from Preview & apply. Changes held back by a lock do not count.
class SendWithApplyModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_MOC_INCLUDE("app/AppModel.h")

    Q_PROPERTY(AppModel *app READ app WRITE setApp NOTIFY stateChanged)
    // The sentence of the last save; empty when there is none.
    Q_PROPERTY(QString saved READ saved WRITE setSaved NOTIFY stateChanged)
    Q_PROPERTY(bool shown READ shown NOTIFY stateChanged)
    Q_PROPERTY(QString countLine READ countLine NOTIFY stateChanged)
    Q_PROPERTY(bool canGo READ canGo NOTIFY stateChanged)

public:
    explicit SendWithApplyModel(QObject *parent = nullptr);

    [[nodiscard]] AppModel *app() const { return m_app; }
    void setApp(AppModel *app);
    [[nodiscard]] QString saved() const { return m_saved; }
    void setSaved(const QString &saved);

    // The open project's changes that can be sent now.
    [[nodiscard]] int count() const;
    [[nodiscard]] bool shown() const { return !m_saved.isEmpty() || count() > 0; }
    [[nodiscard]] QString countLine() const;
    [[nodiscard]] bool canGo() const { return count() > 0; }

    Q_INVOKABLE void go();

Q_SIGNALS:
    void stateChanged();

private:
    QPointer<AppModel> m_app;
    QString m_saved;
    QMetaObject::Connection m_storeConnection;
};
