#pragma once

#include "preview/NextVersionSheetModel.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

class AppModel;
class AssistantModel;
struct NobiOption;

// One proposed field of an option card: its label, the lock note, the counter as the reply gave it.
struct OptionChangeItem {
    Q_GADGET
    QML_VALUE_TYPE(optionChangeItem)
    Q_PROPERTY(QString label MEMBER label CONSTANT)
    Q_PROPERTY(bool locked MEMBER locked CONSTANT)
    Q_PROPERTY(QString counter MEMBER counter CONSTANT)
    Q_PROPERTY(bool overLimit MEMBER overLimit CONSTANT)
    Q_PROPERTY(QString value MEMBER value CONSTANT)

public:
    QString label;
    bool locked = false;
    QString counter;
    bool overLimit = false;
    QString value;
    bool operator==(const OptionChangeItem &) const = default;
};

// One option card under an assistant message.
struct OptionItem {
    Q_GADGET
    QML_VALUE_TYPE(optionItem)
    Q_PROPERTY(int number MEMBER number CONSTANT)
    Q_PROPERTY(QString heading MEMBER heading CONSTANT)
    Q_PROPERTY(QString why MEMBER why CONSTANT)
    Q_PROPERTY(QList<OptionChangeItem> changes MEMBER changes CONSTANT)
    Q_PROPERTY(bool overLimit MEMBER overLimit CONSTANT)
    Q_PROPERTY(bool applied MEMBER applied CONSTANT)
    Q_PROPERTY(bool canApply MEMBER canApply CONSTANT)
    Q_PROPERTY(QString applyTitle MEMBER applyTitle CONSTANT)

public:
    int number = 1;
    QString heading;
    QString why;
    QList<OptionChangeItem> changes;
    bool overLimit = false;
    bool applied = false;
    bool canApply = false;
    QString applyTitle;
    bool operator==(const OptionItem &) const = default;
};

// One message of the conversation as its row draws it; the texts are shown as plain text.
struct MessageItem {
    Q_GADGET
    QML_VALUE_TYPE(messageItem)
    Q_PROPERTY(QString id MEMBER id CONSTANT)
    Q_PROPERTY(bool user MEMBER user CONSTANT)
    Q_PROPERTY(QString text MEMBER text CONSTANT)
    Q_PROPERTY(QStringList evidence MEMBER evidence CONSTANT)
    Q_PROPERTY(QString confidence MEMBER confidence CONSTANT)
    Q_PROPERTY(QString badge MEMBER badge CONSTANT)
    Q_PROPERTY(QList<OptionItem> options MEMBER options CONSTANT)
    Q_PROPERTY(QString error MEMBER error CONSTANT)
    Q_PROPERTY(bool canSendAgain MEMBER canSendAgain CONSTANT)

public:
    QString id;
    bool user = false;
    QString text;
    QStringList evidence; // each behind "↳ "
    QString confidence;   // "●●○ Medium"; empty without one
    QString badge;        // "+3 · re-scored"; empty unless points were won
    QList<OptionItem> options;
    QString error;             // a question that got no answer: why; empty otherwise
    bool canSendAgain = false; // that question can be sent again now
    bool operator==(const MessageItem &) const = default;
};

// The ask-assistant drawer: the open conversation with its header, messages and option cards, the
// composer, and the sheet that starts a version for an option parked by a lock. Every change goes
// to the conversation held by the application model, through the assistant model.
class AskNobiDrawerModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(AppModel *app READ app WRITE setApp NOTIFY appChanged)
    Q_PROPERTY(bool open READ isOpen NOTIFY threadChanged)
    Q_PROPERTY(bool sending READ isSending NOTIFY threadChanged)
    Q_PROPERTY(QString label READ label NOTIFY threadChanged)
    Q_PROPERTY(QString title READ title NOTIFY threadChanged)
    Q_PROPERTY(QString placeholder READ placeholder NOTIFY threadChanged)
    Q_PROPERTY(QStringList suggestions READ suggestions NOTIFY threadChanged)
    Q_PROPERTY(QString draft READ draft WRITE setDraft NOTIFY threadChanged)
    Q_PROPERTY(bool canSend READ canSend NOTIFY threadChanged)
    Q_PROPERTY(QString sendTitle READ sendTitle NOTIFY threadChanged)
    Q_PROPERTY(QList<MessageItem> messages READ messages NOTIFY threadChanged)
    Q_PROPERTY(int messageCount READ messageCount NOTIFY threadChanged)
    // Empty means none.
    Q_PROPERTY(QString error READ error NOTIFY threadChanged)
    // The last question failed and has no reply: it can be sent again as it stands.
    Q_PROPERTY(bool canSendAgain READ canSendAgain NOTIFY threadChanged)
    Q_PROPERTY(QString optionMessage READ optionMessage NOTIFY optionMessageChanged)
    // The new-version sheet while an option waits for a version; null otherwise.
    Q_PROPERTY(NextVersionSheetModel *nextVersionSheet READ nextVersionSheet NOTIFY nextVersionSheetChanged)

public:
    explicit AskNobiDrawerModel(QObject *parent = nullptr);
    explicit AskNobiDrawerModel(AppModel *app, QObject *parent = nullptr);

    [[nodiscard]] AppModel *app() const { return m_app; }
    void setApp(AppModel *app);

    [[nodiscard]] bool isOpen() const;
    [[nodiscard]] bool isSending() const;
    [[nodiscard]] QString label() const;
    [[nodiscard]] QString title() const;
    [[nodiscard]] QString placeholder() const;
    [[nodiscard]] QStringList suggestions() const;
    [[nodiscard]] QString draft() const;
    // Dropped while no conversation is open.
    void setDraft(const QString &draft);
    // Not while a reply is awaited, nor for a draft of spaces and tabs only (line breaks count).
    [[nodiscard]] bool canSend() const;
    [[nodiscard]] QString sendTitle() const;
    [[nodiscard]] QList<MessageItem> messages() const;
    [[nodiscard]] int messageCount() const;
    [[nodiscard]] QString error() const;
    [[nodiscard]] bool canSendAgain() const;
    [[nodiscard]] QString optionMessage() const;
    [[nodiscard]] NextVersionSheetModel *nextVersionSheet() const { return m_nextVersion; }

    // Sends the draft; the send itself refuses what it must (a reply under way, a blank draft).
    Q_INVOKABLE void send();
    Q_INVOKABLE void sendAgain();
    // The failed question of this message id sent once more.
    Q_INVOKABLE void sendAgainAt(const QString &messageID);
    Q_INVOKABLE void close();
    // A suggested question replaces the draft; nothing is sent.
    Q_INVOKABLE void suggest(const QString &question);
    // "Option N, but " replaces the draft, for the user to finish.
    Q_INVOKABLE void refine(int number);
    Q_INVOKABLE void applyOption(int message, int option);
    Q_INVOKABLE void openPreview();

    [[nodiscard]] static OptionItem optionCard(const NobiOption &option, int number, bool applied,
                                                  const AppModel *app);

Q_SIGNALS:
    void appChanged();
    void threadChanged();
    void optionMessageChanged();
    void nextVersionSheetChanged();

private:
    void followParkedOption();

    QPointer<AppModel> m_app;
    AssistantModel *m_assistant;
    QPointer<NextVersionSheetModel> m_nextVersion;
};
