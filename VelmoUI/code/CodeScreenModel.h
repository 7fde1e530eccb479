/*
 * Declares the object that QML binds the Xcode project screen to, and the row type that its cards
 * share. Apart from `app`, all properties notify through the one signal `changed`, so a single
 * emit refreshes the whole screen. Little state is held here: the result message, the copied mark
 * and the pending question; the rest is computed from the open project, or asked of the CodeModel
 * member that runs the folder operations. An app has to be set before there is anything to show,
 * and a question is asked with `ask` before `confirm` can run it.
 */
#pragma once

#include "code/CodeModel.h"
#include "components/Confirmation.h"

#include "audit/Finding.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <optional>

// Forward declarations are enough here, since the header only names these types through pointers;
// the .cpp includes the full ones.
class AppModel;
class ProjectRecord;

// One line of a card: a label, its value or detail, and a state word with its tone.
struct CodeLine {
    // A gadget is copied by value into QML, so a row already handed out doesn't change when the
    // scan does. New values arrive as a new list after `changed`.
    Q_GADGET
    QML_VALUE_TYPE(codeLine)
    Q_PROPERTY(QString title MEMBER title CONSTANT)
    Q_PROPERTY(QString detail MEMBER detail CONSTANT)
    Q_PROPERTY(QString extra MEMBER extra CONSTANT)
    Q_PROPERTY(QString state MEMBER state CONSTANT)
    // "good", "bad", "warn" or empty for plain text.
    Q_PROPERTY(QString tone MEMBER tone CONSTANT)

public:
    // The .cpp fills these by name with designated initializers, which C++ requires in the order
    // of declaration. Moving a field breaks those places.
    QString title;
    QString detail;
    // A third text whose meaning depends on the card: the note of a target row, the evidence of a
    // check joined by line breaks, or the terms of a product.
    QString extra;
    // The word shown for the state, already in display form, such as "Blocking" or "Declared".
    // Code that needs to tell good from bad reads `tone`.
    QString state;
    QString tone;

    // Compares all five fields, so two rows are equal only when they would look the same.
    friend bool operator==(const CodeLine &, const CodeLine &) = default;
};

// The Xcode project screen: the stored scan of the open project's linked folder as App Store
// checks, the link, rescan and unlink of that folder, and what the code carries into the listing
// and into App Store Connect. Everything is read from the stored scan on every drawing.
class CodeScreenModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(AppModel *app READ app WRITE setApp NOTIFY appChanged)
    Q_PROPERTY(bool available READ available NOTIFY changed)
    Q_PROPERTY(bool hasScan READ hasScan NOTIFY changed)
    Q_PROPERTY(bool busy READ busy NOTIFY changed)
    Q_PROPERTY(QString error READ error NOTIFY changed)
    Q_PROPERTY(QString folderLine READ folderLine NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(QString scanLine READ scanLine NOTIFY changed)
    Q_PROPERTY(QString rescanTitle READ rescanTitle NOTIFY changed)
    Q_PROPERTY(QString chooseTitle READ chooseTitle NOTIFY changed)
    // The app-target card.
    Q_PROPERTY(QString appName READ appName NOTIFY changed)
    Q_PROPERTY(QString icon READ icon NOTIFY changed)
    Q_PROPERTY(QList<CodeLine> targetRows READ targetRows NOTIFY changed)
    Q_PROPERTY(QStringList targets READ targets NOTIFY changed)
    Q_PROPERTY(QString pickedTarget READ pickedTarget NOTIFY changed)
    // The review checks.
    Q_PROPERTY(QList<CodeLine> checks READ checks NOTIFY changed)
    Q_PROPERTY(QString checksLabel READ checksLabel NOTIFY changed)
    // With no finding: what lines up, leaving out what the scan did not find to check.
    Q_PROPERTY(QString allClearLine READ allClearLine NOTIFY changed)
    // Permissions and the privacy manifest.
    Q_PROPERTY(QList<CodeLine> permissions READ permissions NOTIFY changed)
    Q_PROPERTY(QString manifestStatus READ manifestStatus NOTIFY changed)
    Q_PROPERTY(bool manifestMissing READ manifestMissing NOTIFY changed)
    Q_PROPERTY(QList<CodeLine> reasonAPIs READ reasonAPIs NOTIFY changed)
    Q_PROPERTY(QString sdkLine READ sdkLine NOTIFY changed)
    Q_PROPERTY(QString dependencyLine READ dependencyLine NOTIFY changed)
    // The App Privacy draft.
    Q_PROPERTY(QList<CodeLine> privacyRows READ privacyRows NOTIFY changed)
    Q_PROPERTY(QString privacyExplanation READ privacyExplanation NOTIFY changed)
    Q_PROPERTY(QString copyTitle READ copyTitle NOTIFY changed)
    Q_PROPERTY(bool privacyLinkShown READ privacyLinkShown NOTIFY changed)
    // Purchases.
    Q_PROPERTY(bool purchasesShown READ purchasesShown NOTIFY changed)
    Q_PROPERTY(QString storeKitPath READ storeKitPath NOTIFY changed)
    Q_PROPERTY(bool createShown READ createShown NOTIFY changed)
    Q_PROPERTY(bool canCreate READ canCreate NOTIFY changed)
    Q_PROPERTY(QString createTitle READ createTitle NOTIFY changed)
    Q_PROPERTY(QString createQuestion READ createQuestion NOTIFY changed)
    Q_PROPERTY(QString createAction READ createAction NOTIFY changed)
    Q_PROPERTY(QList<CodeLine> products READ products NOTIFY changed)
    Q_PROPERTY(QString subscriptionNote READ subscriptionNote NOTIFY changed)
    // Languages: title the code, state "listed" or not.
    Q_PROPERTY(QList<CodeLine> languages READ languages NOTIFY changed)
    // Fastlane.
    Q_PROPERTY(bool fastlaneShown READ fastlaneShown NOTIFY changed)
    Q_PROPERTY(int fastlaneShots READ fastlaneShots NOTIFY changed)
    Q_PROPERTY(QString fastlaneSummary READ fastlaneSummary NOTIFY changed)
    Q_PROPERTY(bool importTextShown READ importTextShown NOTIFY changed)
    Q_PROPERTY(bool canImportShots READ canImportShots NOTIFY changed)
    Q_PROPERTY(QString fastlaneQuestion READ fastlaneQuestion NOTIFY changed)
    // Facts.
    Q_PROPERTY(bool factsOn READ factsOn NOTIFY changed)
    Q_PROPERTY(QStringList facts READ facts NOTIFY changed)
    // What the app says, its warnings and the result line.
    Q_PROPERTY(QString stringsLabel READ stringsLabel NOTIFY changed)
    Q_PROPERTY(QString strings READ strings NOTIFY changed)
    Q_PROPERTY(QStringList warnings READ warnings NOTIFY changed)
    Q_PROPERTY(QString message READ message NOTIFY changed)
    // The two questions: "create" (products), "fastlane" (listing text) or empty.
    Q_PROPERTY(QString asking READ asking NOTIFY changed)
    Q_PROPERTY(Confirmation confirmation READ confirmation NOTIFY changed)

public:
    explicit CodeScreenModel(QObject *parent = nullptr);

    // Null before setApp, and again once the app has been destroyed, because the member is a
    // QPointer.
    [[nodiscard]] AppModel *app() const { return m_app; }
    void setApp(AppModel *app);

    [[nodiscard]] bool available() const;
    // Fetches the whole scan just to see whether there is one, so it always agrees with what the
    // other getters find at that moment.
    [[nodiscard]] bool hasScan() const { return scan().has_value(); }
    // Covers any operation that CodeModel runs under its flag, not just a rescan; rescanTitle and
    // chooseTitle both switch to "Scanning…" on it.
    [[nodiscard]] bool busy() const { return m_code.busy(); }
    // Empty means no error. The text belongs to CodeModel and is separate from `message`, which
    // carries the results of actions on this screen.
    [[nodiscard]] QString error() const { return m_code.errorText(); }
    [[nodiscard]] QString folderLine() const;
    [[nodiscard]] QString title() const;
    [[nodiscard]] QString scanLine() const;
    [[nodiscard]] QString rescanTitle() const;
    [[nodiscard]] QString chooseTitle() const;
    [[nodiscard]] QString appName() const;
    [[nodiscard]] QString icon() const;
    [[nodiscard]] QList<CodeLine> targetRows() const;
    // Empty when there is nothing to choose between, which hides the picker.
    [[nodiscard]] QStringList targets() const;
    [[nodiscard]] QString pickedTarget() const;
    [[nodiscard]] QList<CodeLine> checks() const;
    [[nodiscard]] QString checksLabel() const;
    [[nodiscard]] QString allClearLine() const;
    [[nodiscard]] QList<CodeLine> permissions() const;
    [[nodiscard]] QString manifestStatus() const;
    [[nodiscard]] bool manifestMissing() const;
    [[nodiscard]] QList<CodeLine> reasonAPIs() const;
    [[nodiscard]] QString sdkLine() const;
    [[nodiscard]] QString dependencyLine() const;
    [[nodiscard]] QList<CodeLine> privacyRows() const;
    [[nodiscard]] QString privacyExplanation() const;
    [[nodiscard]] QString copyTitle() const;
    [[nodiscard]] bool privacyLinkShown() const;
    [[nodiscard]] bool purchasesShown() const;
    [[nodiscard]] QString storeKitPath() const;
    [[nodiscard]] bool createShown() const;
    // Needs everything createShown needs and a live connection as well.
    [[nodiscard]] bool canCreate() const;
    [[nodiscard]] QString createTitle() const;
    [[nodiscard]] QString createQuestion() const;
    [[nodiscard]] QString createAction() const;
    [[nodiscard]] QList<CodeLine> products() const;
    [[nodiscard]] QString subscriptionNote() const;
    [[nodiscard]] QList<CodeLine> languages() const;
    [[nodiscard]] bool fastlaneShown() const;
    [[nodiscard]] int fastlaneShots() const;
    [[nodiscard]] QString fastlaneSummary() const;
    [[nodiscard]] bool importTextShown() const;
    // Tells only whether the version is open for changes; whether there are screenshots to import
    // comes from fastlaneShots.
    [[nodiscard]] bool canImportShots() const;
    [[nodiscard]] QString fastlaneQuestion() const;
    [[nodiscard]] bool factsOn() const;
    [[nodiscard]] QStringList facts() const;
    [[nodiscard]] QString stringsLabel() const;
    [[nodiscard]] QString strings() const;
    [[nodiscard]] QStringList warnings() const;
    // No message yet and an empty message look the same to QML.
    [[nodiscard]] QString message() const { return m_message.value_or(QString()); }
    [[nodiscard]] QString asking() const { return m_asking; }
    [[nodiscard]] Confirmation confirmation() const;

    Q_INVOKABLE void chooseFolder();
    Q_INVOKABLE void rescan();
    Q_INVOKABLE void unlink();
    Q_INVOKABLE void chooseTarget(const QString &target);
    // Takes the index of a row in `checks`; one out of range is ignored.
    Q_INVOKABLE void askWhy(int index);
    Q_INVOKABLE void copyChecklist();
    Q_INVOKABLE void openPrivacy();
    // C++ callers can await this and know when the message is set. The invokable `create` beside
    // it is for QML, which can't await a QCoro task: it starts the work and drops the task, and
    // the coroutine still runs to its end.
    QCoro::Task<> createProducts();
    Q_INVOKABLE void create() { createProducts(); }
    Q_INVOKABLE void importText();
    // Split like createProducts: the task for C++, importScreenshots for QML.
    QCoro::Task<> importShots();
    Q_INVOKABLE void importScreenshots() { importShots(); }
    // Saves the store only when the value really changes.
    Q_INVOKABLE void setFactsOn(bool on);
    Q_INVOKABLE void openLanguages();
    // "create" or "fastlane"; then `confirm` runs it, `cancel` forgets it.
    Q_INVOKABLE void ask(const QString &question);
    // Clears the question before running it, so a repeated call has nothing left to run.
    Q_INVOKABLE void confirm();
    Q_INVOKABLE void cancel();

Q_SIGNALS:
    // Sent only when a different app is set, and followed by `changed`.
    void appChanged();
    // Carries no detail about what changed: QML reads every bound property again. A new property
    // needs no signal of its own, but code that changes its value has to emit this one.
    void changed();

private:
    // Null unless the app has both a store and an open project. The record isn't owned here, so
    // the pointer is fetched for each use and not kept.
    [[nodiscard]] ProjectRecord *project() const;
    [[nodiscard]] std::optional<CodeScan> scan() const;
    // The order matters, because askWhy finds its finding by the row's index.
    [[nodiscard]] QList<Finding> codeFindings() const;
    void setMessage(const QString &message);

    // Not owned. The QPointer turns null when the app is destroyed, which the getters then treat
    // like no app.
    QPointer<AppModel> m_app;
    // Held by value, so it lives exactly as long as the screen, and the connections made to it in
    // the constructor need no handles.
    CodeModel m_code;
    // Handles of the connections to the current app and its store, kept so that setApp can cut
    // them before it takes another app.
    QList<QMetaObject::Connection> m_connections;
    std::optional<QString> m_message;
    bool m_copied = false;
    // The pending question, empty when no dialog is open. It is a plain word and not the dialog's
    // text, which `confirmation` builds from it on each reading.
    QString m_asking;
};
