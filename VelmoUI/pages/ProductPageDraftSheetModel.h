/*
 * Declares the QML-facing model that edits a private copy of one draft. Properties that can change
 * share the single stateChanged signal, so one edit refreshes the counter, the checks and the
 * titles together. The caller supplies the draft and two callbacks, and gets the edited draft back
 * only through Finish.
 */
#pragma once

#include "pages/ProductPageDrafts.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <functional>

class AppModel;

// The new product page sheet: the form of one draft, its checks and the assistant's promotional
// texts. It hands the draft back through `finish` (create or only keep it) or ends with `cancel`.
class ProductPageDraftSheetModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The product pages screen opens it")

    Q_PROPERTY(QString name READ name WRITE setName NOTIFY stateChanged)
    Q_PROPERTY(QString audience READ audience WRITE setAudience NOTIFY stateChanged)
    Q_PROPERTY(QString promotionalText READ promotionalText WRITE setPromotionalText NOTIFY stateChanged)
    Q_PROPERTY(QString deepLink READ deepLink WRITE setDeepLink NOTIFY stateChanged)
    Q_PROPERTY(bool useLiveScreenshots READ useLiveScreenshots WRITE setUseLiveScreenshots NOTIFY stateChanged)
    Q_PROPERTY(QString counterText READ counterText NOTIFY stateChanged)
    Q_PROPERTY(bool overLimit READ overLimit NOTIFY stateChanged)
    Q_PROPERTY(bool canWrite READ canWrite NOTIFY stateChanged)
    Q_PROPERTY(QString writeTitle READ writeTitle NOTIFY stateChanged)
    Q_PROPERTY(QStringList takes READ takes NOTIFY stateChanged)
    Q_PROPERTY(QString error READ error NOTIFY stateChanged)
    Q_PROPERTY(bool canSave READ canSave NOTIFY stateChanged)
    Q_PROPERTY(bool canCreate READ canCreate NOTIFY stateChanged)
    Q_PROPERTY(QString createHelp READ createHelp CONSTANT)

public:
    // Counted with Text::characterCount rather than QString::size, and inclusive: 170 characters
    // are allowed.
    static constexpr qsizetype limit = 170;
    using Finish = std::function<void(CustomProductPageDraft, bool create)>;

    // The draft is taken by value, so edits do not reach the caller's object and cancelling needs
    // no undo.
    ProductPageDraftSheetModel(AppModel *app, CustomProductPageDraft draft, bool creatable, Finish finish,
                               std::function<void()> cancel, QObject *parent = nullptr);

    // The reference points into the model and is valid only while the model lives.
    [[nodiscard]] const CustomProductPageDraft &draft() const { return m_draft; }
    [[nodiscard]] QString name() const { return m_draft.name; }
    void setName(const QString &name);
    [[nodiscard]] QString audience() const { return m_draft.audience; }
    void setAudience(const QString &audience);
    [[nodiscard]] QString promotionalText() const { return m_draft.promotionalText; }
    void setPromotionalText(const QString &text);
    [[nodiscard]] QString deepLink() const { return m_draft.deepLink; }
    void setDeepLink(const QString &link);
    [[nodiscard]] bool useLiveScreenshots() const { return m_draft.useLiveScreenshots; }
    void setUseLiveScreenshots(bool use);

    [[nodiscard]] QString counterText() const;
    [[nodiscard]] bool overLimit() const;
    [[nodiscard]] bool canWrite() const;
    [[nodiscard]] QString writeTitle() const;
    [[nodiscard]] QStringList takes() const { return m_takes; }
    [[nodiscard]] QString error() const { return m_error; }
    [[nodiscard]] bool canSave() const;
    [[nodiscard]] bool canCreate() const;
    [[nodiscard]] QString createHelp() const;
    [[nodiscard]] bool writing() const { return m_writing; }

    // Does nothing while a request is running, without a listing or with a blank audience.
    QCoro::Task<> writeWithNobi();
    // Lets QML start the coroutine without handling its task, which runs on after the task object
    // is dropped.
    Q_INVOKABLE void startWriting() { writeWithNobi(); }
    Q_INVOKABLE void chooseTake(int index);
    Q_INVOKABLE void saveDraft();
    Q_INVOKABLE void create();
    Q_INVOKABLE void cancel();

Q_SIGNALS:
    void stateChanged();

private:
    // Becomes null when the app model is destroyed, so it is tested before each use.
    QPointer<AppModel> m_app;
    CustomProductPageDraft m_draft;
    // Fixed at construction, which is why createHelp can be a CONSTANT property.
    bool m_creatable = false;
    // May be empty; saveDraft and create test it before the call.
    Finish m_finish;
    std::function<void()> m_cancel;
    // True from the start of a request until its result is handled; it keeps canWrite false in
    // between.
    bool m_writing = false;
    // Holds only texts within the limit, in the order the assistant gave them.
    QStringList m_takes;
    QString m_error;
};
