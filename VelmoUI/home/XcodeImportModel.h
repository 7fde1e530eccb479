#pragma once

#include "CodeScan.h"
#include "ProjectReader.h"

#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include <optional>
#include <utility>

class AppModel;

// One line of the import sheet's summary: a label and its value.
struct ImportSummaryRow {
    Q_GADGET
    QML_VALUE_TYPE(importSummaryRow)
    Q_PROPERTY(QString label MEMBER label CONSTANT)
    Q_PROPERTY(QString value MEMBER value CONSTANT)

public:
    QString label;
    QString value;

    friend bool operator==(const ImportSummaryRow &, const ImportSummaryRow &) = default;
};

// The Xcode import sheet: reads the chosen folder off the main thread (the scan and the reader at
// once), prefills the new project from it, shows what it found, drafts the app's story through
// the assistant and creates the project with the folder linked.
class XcodeImportModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(AppModel *app READ app WRITE setApp NOTIFY appChanged)
    // None set: the folder of the application model's pending import.
    Q_PROPERTY(QUrl folder READ folder WRITE setFolder NOTIFY folderChanged)
    // The application model holds a pending import (the shell shows the sheet while it does).
    Q_PROPERTY(bool pending READ pending NOTIFY pendingChanged)
    Q_PROPERTY(QString headerLabel READ headerLabel NOTIFY folderChanged)
    Q_PROPERTY(bool ready READ ready NOTIFY readChanged)
    Q_PROPERTY(QString title READ title NOTIFY readChanged)
    Q_PROPERTY(QString name READ name WRITE setName NOTIFY nameChanged)
    Q_PROPERTY(QString platform READ platform WRITE setPlatform NOTIFY platformChanged)
    Q_PROPERTY(QString category READ category WRITE setCategory NOTIFY categoryChanged)
    Q_PROPERTY(QString locale READ locale WRITE setLocale NOTIFY localeChanged)
    Q_PROPERTY(QString story READ story WRITE setStory NOTIFY storyChanged)
    Q_PROPERTY(QStringList platformChoices READ platformChoices CONSTANT)
    Q_PROPERTY(QStringList categoryChoices READ categoryChoices CONSTANT)
    Q_PROPERTY(QStringList languageChoices READ languageChoices NOTIFY localeChanged)
    Q_PROPERTY(QList<ImportSummaryRow> appRows READ appRows NOTIFY readChanged)
    Q_PROPERTY(QList<ImportSummaryRow> foundRows READ foundRows NOTIFY readChanged)
    Q_PROPERTY(QUrl iconSource READ iconSource NOTIFY readChanged)
    Q_PROPERTY(QStringList openQuestions READ openQuestions NOTIFY draftChanged)
    Q_PROPERTY(bool drafting READ drafting NOTIFY draftChanged)
    Q_PROPERTY(QString draftTitle READ draftTitle NOTIFY draftChanged)
    Q_PROPERTY(QString privacyLine READ privacyLine NOTIFY readChanged)
    // A finished draft the user had typed over meanwhile; empty when none waits.
    Q_PROPERTY(QString offeredDraft READ offeredDraft NOTIFY draftChanged)
    Q_PROPERTY(QString error READ errorText NOTIFY errorChanged)
    Q_PROPERTY(bool creating READ creating NOTIFY creatingChanged)
    Q_PROPERTY(QString createTitle READ createTitle NOTIFY creatingChanged)
    Q_PROPERTY(bool canCreate READ canCreate NOTIFY canCreateChanged)
    // The project was made but its folder could not be linked: `error` says why.
    Q_PROPERTY(bool created READ created NOTIFY createdChanged)
    Q_PROPERTY(QString closeTitle READ closeTitle NOTIFY createdChanged)

public:
    explicit XcodeImportModel(QObject *parent = nullptr);

    [[nodiscard]] AppModel *app() const { return m_app; }
    void setApp(AppModel *app);
    [[nodiscard]] QUrl folder() const { return m_folder; }
    void setFolder(const QUrl &folder);

    [[nodiscard]] bool pending() const;
    // Ends the pending import, which takes the sheet away.
    Q_INVOKABLE void close();

    [[nodiscard]] QString headerLabel() const;
    [[nodiscard]] bool ready() const { return m_scan.has_value() && m_read.has_value(); }
    [[nodiscard]] QString title() const;
    [[nodiscard]] QString name() const { return m_name; }
    void setName(const QString &name);
    [[nodiscard]] QString platform() const { return m_platform; }
    void setPlatform(const QString &platform);
    [[nodiscard]] QString category() const { return m_category; }
    void setCategory(const QString &category);
    [[nodiscard]] QString locale() const { return m_locale; }
    void setLocale(const QString &locale);
    [[nodiscard]] QString story() const { return m_story; }
    void setStory(const QString &story);

    [[nodiscard]] static QStringList platformChoices();
    [[nodiscard]] static QStringList categoryChoices();
    [[nodiscard]] QStringList languageChoices() const;
    [[nodiscard]] QList<ImportSummaryRow> appRows() const;
    [[nodiscard]] QList<ImportSummaryRow> foundRows() const;
    [[nodiscard]] QUrl iconSource() const;

    [[nodiscard]] QStringList openQuestions() const { return m_openQuestions; }
    [[nodiscard]] bool drafting() const { return m_drafting; }
    [[nodiscard]] QString draftTitle() const;
    [[nodiscard]] QString privacyLine() const;
    [[nodiscard]] QString offeredDraft() const { return m_offeredDraft; }
    [[nodiscard]] std::optional<QString> error() const { return m_error; }
    [[nodiscard]] QString errorText() const { return m_error.value_or(QString()); }
    [[nodiscard]] bool creating() const { return m_creating; }
    [[nodiscard]] QString createTitle() const;
    [[nodiscard]] bool canCreate() const;
    [[nodiscard]] bool created() const { return m_created; }
    [[nodiscard]] QString closeTitle() const { return m_created ? QStringLiteral("Close") : QStringLiteral("Cancel"); }

    [[nodiscard]] const std::optional<CodeScan> &scan() const { return m_scan; }
    [[nodiscard]] const std::optional<ProjectReader::Result> &reading() const { return m_read; }

    // The region of a project file as a locale code: "en" reads "en-US"; anything but letters,
    // digits and "-" is refused.
    [[nodiscard]] static std::optional<QString> localeFromRegion(const std::optional<QString> &region);

    // Reads the folder (both reads at once, off the main thread), then prefills; once.
    QCoro::Task<> readFolder();
    Q_INVOKABLE void start();
    // Seeds the sheet with a result read earlier; no read follows.
    void preload(CodeScan scan, ProjectReader::Result read);
    // The fill from a finished read.
    void apply(CodeScan scan, ProjectReader::Result read);

    QCoro::Task<> draft();
    Q_INVOKABLE void startDraft();
    // Takes the offered draft in place of the story.
    Q_INVOKABLE void useOfferedDraft();
    Q_INVOKABLE void dismissOfferedDraft();

    // True when the project was created. A folder that could not be linked keeps the sheet open
    // with the sentence in `error`.
    QCoro::Task<bool> create();
    Q_INVOKABLE void startCreate();

Q_SIGNALS:
    void appChanged();
    void folderChanged();
    void pendingChanged();
    void readChanged();
    void nameChanged();
    void platformChanged();
    void categoryChanged();
    void localeChanged();
    void storyChanged();
    void draftChanged();
    void errorChanged();
    void creatingChanged();
    void canCreateChanged();
    void createdChanged();
    // The sheet is done (created); the presenter clears the pending import.
    void closeRequested();

private:
    void setError(const std::optional<QString> &error);
    void setCreating(bool creating);

    QPointer<AppModel> m_app;
    QMetaObject::Connection m_pendingWatch;
    QUrl m_folder;
    bool m_started = false;
    std::optional<CodeScan> m_scan;
    std::optional<ProjectReader::Result> m_read;
    QString m_name;
    QString m_platform = QStringLiteral("iOS");
    QString m_category = QStringLiteral("Productivity");
    QString m_locale = QStringLiteral("en-US");
    QString m_story;
    QStringList m_openQuestions;
    bool m_drafting = false;
    QString m_offeredDraft;
    std::optional<QString> m_error;
    bool m_creating = false;
    bool m_created = false;
};
