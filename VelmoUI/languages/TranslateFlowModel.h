#pragma once

#include "flows/FillWithNobiModel.h"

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

// The translation sheet of one locale: adapt the primary listing, or a short interview about the
// local market, then the assistant writes the locale (`runLocaleGeneration`). On success the sheet
// closes and the listing editor opens on the locale, unless another project was opened meanwhile:
// the run wrote into its own project and the open one is left where it is.
class TranslateFlowModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(AppModel *app READ app WRITE setApp NOTIFY appChanged)
    Q_PROPERTY(QString locale READ locale WRITE setLocale NOTIFY appChanged)
    // "adapt" or "interview".
    Q_PROPERTY(QString mode READ mode WRITE setMode NOTIFY inputChanged)
    Q_PROPERTY(bool localQuestions READ localQuestions WRITE setLocalQuestions NOTIFY inputChanged)
    Q_PROPERTY(QList<InterviewRow> questions READ questions CONSTANT)
    Q_PROPERTY(QStringList answerTexts READ answerTexts NOTIFY inputChanged)
    Q_PROPERTY(bool running READ running NOTIFY stateChanged)
    Q_PROPERTY(QString error READ errorText NOTIFY stateChanged)

    Q_PROPERTY(QString title READ title NOTIFY appChanged)
    Q_PROPERTY(QStringList steps READ steps NOTIFY inputChanged)
    Q_PROPERTY(int current READ current NOTIFY stateChanged)
    Q_PROPERTY(QString mood READ mood NOTIFY stateChanged)
    Q_PROPERTY(QString heading READ heading NOTIFY appChanged)
    Q_PROPERTY(QString adaptTitle READ adaptTitle NOTIFY appChanged)
    Q_PROPERTY(QString generateTitle READ generateTitle NOTIFY stateChanged)
    Q_PROPERTY(bool canGenerate READ canGenerate NOTIFY inputChanged)

public:
    static const QList<InterviewRow> &marketQuestions();

    explicit TranslateFlowModel(QObject *parent = nullptr);

    [[nodiscard]] AppModel *app() const { return m_app; }
    void setApp(AppModel *app);
    [[nodiscard]] QString locale() const { return m_locale; }
    void setLocale(const QString &locale);

    [[nodiscard]] QString mode() const { return m_mode; }
    void setMode(const QString &mode);
    [[nodiscard]] bool localQuestions() const { return m_localQuestions; }
    void setLocalQuestions(bool on);
    [[nodiscard]] QList<InterviewRow> questions() const { return marketQuestions(); }
    [[nodiscard]] const QMap<QString, QString> &brief() const { return m_brief; }
    [[nodiscard]] QStringList answerTexts() const;
    Q_INVOKABLE void setAnswer(const QString &key, const QString &text);
    [[nodiscard]] bool running() const { return m_running; }
    [[nodiscard]] QString errorText() const { return m_error.value_or(QString()); }

    [[nodiscard]] QString title() const;
    [[nodiscard]] QStringList steps() const;
    [[nodiscard]] int current() const { return m_running ? 1 : 0; }
    [[nodiscard]] QString mood() const { return m_running ? QStringLiteral("scan") : QStringLiteral("clip"); }
    [[nodiscard]] QString heading() const;
    [[nodiscard]] QString adaptTitle() const;
    [[nodiscard]] QString generateTitle() const;
    [[nodiscard]] bool canGenerate() const;

    QCoro::Task<> generate();
    Q_INVOKABLE void startGenerate() { generate(); }

Q_SIGNALS:
    void appChanged();
    void inputChanged();
    void stateChanged();
    // The flow is done: the sheet closes.
    void closeRequested();

private:
    QPointer<AppModel> m_app;
    QString m_locale;
    QString m_mode = QStringLiteral("adapt");
    QMap<QString, QString> m_brief;
    bool m_localQuestions = false;
    bool m_running = false;
    std::optional<QString> m_error;
};
