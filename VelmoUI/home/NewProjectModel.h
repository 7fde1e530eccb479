#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

class AppModel;

// The new project sheet: a working name, a platform, a category and a primary language, handed to
// the application model. Every showing starts from the first values.
class NewProjectModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(AppModel *app READ app WRITE setApp NOTIFY appChanged)
    Q_PROPERTY(QString name READ name WRITE setName NOTIFY nameChanged)
    Q_PROPERTY(QString platform MEMBER m_platform NOTIFY choicesChanged)
    Q_PROPERTY(QString category MEMBER m_category NOTIFY choicesChanged)
    Q_PROPERTY(QString locale MEMBER m_locale NOTIFY choicesChanged)
    Q_PROPERTY(QStringList platformChoices READ platformChoices CONSTANT)
    Q_PROPERTY(QStringList categoryChoices READ categoryChoices CONSTANT)
    Q_PROPERTY(QStringList languageChoices READ languageChoices CONSTANT)
    // What the language picker shows for each choice, in the same order: the language's name.
    Q_PROPERTY(QStringList languageNames READ languageNames CONSTANT)
    Q_PROPERTY(bool canCreate READ canCreate NOTIFY nameChanged)

public:
    explicit NewProjectModel(QObject *parent = nullptr);

    [[nodiscard]] AppModel *app() const { return m_app; }
    void setApp(AppModel *app);
    [[nodiscard]] QString name() const { return m_name; }
    void setName(const QString &name);
    [[nodiscard]] QString platform() const { return m_platform; }
    [[nodiscard]] QString category() const { return m_category; }
    [[nodiscard]] QString locale() const { return m_locale; }
    void setChoices(const QString &platform, const QString &category, const QString &locale);

    [[nodiscard]] static QStringList platformChoices();
    [[nodiscard]] static QStringList categoryChoices();
    [[nodiscard]] static QStringList languageChoices();
    [[nodiscard]] static QStringList languageNames();
    // The name without white space or line breaks around it.
    [[nodiscard]] QString trimmedName() const;
    [[nodiscard]] bool canCreate() const { return !trimmedName().isEmpty(); }

    Q_INVOKABLE void create();
    Q_INVOKABLE void cancel();

Q_SIGNALS:
    void appChanged();
    void nameChanged();
    void choicesChanged();

private:
    QPointer<AppModel> m_app;
    QString m_name;
    QString m_platform = QStringLiteral("iOS");
    QString m_category = QStringLiteral("Productivity");
    QString m_locale = QStringLiteral("en-US");
};
