#pragma once

#include "autopilot/AutopilotModel.h"
#include "flows/FillWithNobiModel.h"

#include <QImage>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

class AppModel;
class ProductLineupEditorModel;
class ProjectRecord;
Q_MOC_INCLUDE("app/AppModel.h")
Q_MOC_INCLUDE("products/ProductLineupEditorModel.h")

// The guided-launch sheet "Launch with Nobi": the frame's steps and mascot for the launch's stage,
// the intro, the interview's answers and choices, and the file importer. The launch itself is the
// application's (`pilot`), so a run goes on and the answers stay after the sheet closes; what
// belongs to one showing of the sheet (the importer, the push confirmation, the open settings
// block) starts afresh with this model.
class AutopilotFlowModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(AppModel *app READ app WRITE setApp NOTIFY appChanged)
    Q_PROPERTY(AutopilotModel *pilot READ pilot NOTIFY appChanged)

    // --- frame ---
    Q_PROPERTY(QStringList steps READ steps CONSTANT)
    Q_PROPERTY(QStringList guardrails READ guardrails CONSTANT)
    // The stage's place in the steps: intro 0, interview 1, building 2, review 3, pushing 4, done 5.
    Q_PROPERTY(int stage READ stage NOTIFY stageChanged)
    Q_PROPERTY(QString mood READ mood NOTIFY stageChanged)
    Q_PROPERTY(bool confirmPush READ confirmPush WRITE setConfirmPush NOTIFY confirmPushChanged)

    // --- intro ---
    Q_PROPERTY(QStringList nobiBuilds READ nobiBuilds NOTIFY projectFactsChanged)
    Q_PROPERTY(QStringList youStillDo READ youStillDo CONSTANT)
    // Said on the intro, before any interview, in a build without the online service the launch
    // runs on; empty otherwise.
    Q_PROPERTY(QString serviceMissing READ serviceMissing NOTIFY appChanged)

    // --- importer ---
    Q_PROPERTY(bool importing READ importing NOTIFY importingChanged)
    Q_PROPERTY(ImportTarget importTarget READ importTarget NOTIFY importingChanged)
    Q_PROPERTY(bool importsSeveral READ importsSeveral NOTIFY importingChanged)
    Q_PROPERTY(QStringList importFilters READ importFilters NOTIFY importingChanged)

    // --- interview: about the app ---
    Q_PROPERTY(bool byQuestions READ byQuestions WRITE setByQuestions NOTIFY interviewChanged)
    Q_PROPERTY(QString story READ story WRITE setStory NOTIFY interviewChanged)
    Q_PROPERTY(QList<InterviewRow> questions READ questions CONSTANT)
    // The answers of `questions`, in their order.
    Q_PROPERTY(QStringList questionAnswers READ questionAnswers NOTIFY interviewChanged)

    // --- interview: how it makes money ---
    Q_PROPERTY(QStringList monetizationLabels READ monetizationLabels CONSTANT)
    // -1 for a stored value none of the options names.
    Q_PROPERTY(int monetizationIndex READ monetizationIndex WRITE setMonetizationIndex NOTIFY settingsChanged)
    Q_PROPERTY(bool showsPrice READ showsPrice NOTIFY settingsChanged)
    Q_PROPERTY(QString price READ price WRITE setPrice NOTIFY settingsChanged)
    Q_PROPERTY(bool showsProductsToggle READ showsProductsToggle NOTIFY settingsChanged)
    Q_PROPERTY(bool skipProducts READ skipProducts WRITE setSkipProducts NOTIFY settingsChanged)
    Q_PROPERTY(bool includesProducts READ includesProducts NOTIFY settingsChanged)
    Q_PROPERTY(ProductLineupEditorModel *lineup READ lineup CONSTANT)
    Q_PROPERTY(QString paidFeatures READ paidFeatures WRITE setPaidFeatures NOTIFY settingsChanged)
    Q_PROPERTY(QString freeFeatures READ freeFeatures WRITE setFreeFeatures NOTIFY settingsChanged)
    Q_PROPERTY(QString purchaseButtonTitle READ purchaseButtonTitle NOTIFY imagesChanged)

    // --- interview: screenshots ---
    Q_PROPERTY(bool skipScreenshots READ skipScreenshots WRITE setSkipScreenshots NOTIFY settingsChanged)
    Q_PROPERTY(QString screenshotSentence READ screenshotSentence NOTIFY projectFactsChanged)
    Q_PROPERTY(int captureCount READ captureCount NOTIFY imagesChanged)
    Q_PROPERTY(QList<InterviewRow> lookQuestions READ lookQuestions NOTIFY projectFactsChanged)
    Q_PROPERTY(QStringList lookAnswers READ lookAnswers NOTIFY interviewChanged)
    Q_PROPERTY(bool hasMascot READ hasMascot NOTIFY imagesChanged)
    Q_PROPERTY(QImage mascot READ mascot NOTIFY imagesChanged)
    Q_PROPERTY(double mascotAspect READ mascotAspect NOTIFY imagesChanged)
    Q_PROPERTY(int referenceCount READ referenceCount NOTIFY imagesChanged)
    // Empty once three examples are held: the add pill goes.
    Q_PROPERTY(QString referencesButtonTitle READ referencesButtonTitle NOTIFY imagesChanged)

    // --- interview: App Store settings ---
    Q_PROPERTY(bool moreSettings READ moreSettings WRITE setMoreSettings NOTIFY moreSettingsChanged)
    Q_PROPERTY(QStringList ageLevelLabels READ ageLevelLabels CONSTANT)
    Q_PROPERTY(QStringList ageLevelChoices READ ageLevelChoices CONSTANT)
    // Per graded item, the index of its level in `ageLevelChoices`.
    Q_PROPERTY(QList<int> ageLevelIndexes READ ageLevelIndexes NOTIFY settingsChanged)
    Q_PROPERTY(QStringList ageFlagLabels READ ageFlagLabels CONSTANT)
    Q_PROPERTY(QList<bool> ageFlags READ ageFlags NOTIFY settingsChanged)
    Q_PROPERTY(bool thirdPartyContent READ thirdPartyContent WRITE setThirdPartyContent NOTIFY settingsChanged)
    Q_PROPERTY(bool allCountries READ allCountries WRITE setAllCountries NOTIFY settingsChanged)
    Q_PROPERTY(QStringList releaseLabels READ releaseLabels CONSTANT)
    Q_PROPERTY(int releaseIndex READ releaseIndex WRITE setReleaseIndex NOTIFY settingsChanged)

    // --- interview: footer ---
    Q_PROPERTY(QString error READ error NOTIFY errorChanged)
    // The stored launch could not be read: the interview offers to start over.
    Q_PROPERTY(bool resumeFailed READ resumeFailed NOTIFY errorChanged)
    Q_PROPERTY(bool canStartBuild READ canStartBuild NOTIFY readinessChanged)
    Q_PROPERTY(QString footerHint READ footerHint NOTIFY readinessChanged)

public:
    enum class ImportTarget { captures, purchase, mascot, references };
    Q_ENUM(ImportTarget)

    static constexpr qsizetype maxCaptures = 10;
    static constexpr qsizetype maxReferences = 3;

    explicit AutopilotFlowModel(QObject *parent = nullptr);

    [[nodiscard]] AppModel *app() const { return m_app; }
    void setApp(AppModel *app);
    [[nodiscard]] AutopilotModel *pilot() const { return m_pilot; }

    // The application's launch of its open project: a child of the application model, made on
    // first use and kept while that project stays open, so a build or push goes on, and the
    // interview keeps its answers, after the sheet closes.
    [[nodiscard]] static AutopilotModel *launchOf(AppModel &app);
    // Gives the application this launch in place of the one it held (tests hand in one over fakes).
    static void holdLaunch(AppModel &app, std::unique_ptr<AutopilotModel> launch);

    [[nodiscard]] static QStringList steps();
    [[nodiscard]] static QStringList guardrails();
    [[nodiscard]] int stage() const;
    [[nodiscard]] QString mood() const;
    [[nodiscard]] bool confirmPush() const { return m_confirmPush; }
    void setConfirmPush(bool shown);

    // The six things Nobi drafts: the first names the listing's language, the third the
    // screenshots of the launch's platform.
    [[nodiscard]] QStringList nobiBuilds() const;
    [[nodiscard]] static QStringList youStillDo();
    [[nodiscard]] QString serviceMissing() const;
    // The launch's platform: the first device family of its project, iPhone when it names none.
    [[nodiscard]] int platform() const;

    [[nodiscard]] bool importing() const { return m_importing; }
    [[nodiscard]] ImportTarget importTarget() const { return m_importTarget; }
    [[nodiscard]] bool importsSeveral() const;
    [[nodiscard]] QStringList importFilters() const;

    [[nodiscard]] bool byQuestions() const;
    void setByQuestions(bool byQuestions);
    [[nodiscard]] QString story() const;
    void setStory(const QString &story);
    [[nodiscard]] static QList<InterviewRow> questions();
    [[nodiscard]] QStringList questionAnswers() const;
    // The stored answer under a key, empty when absent; an empty answer is stored, not removed.
    Q_INVOKABLE [[nodiscard]] QString answer(const QString &key) const;
    Q_INVOKABLE void setAnswer(const QString &key, const QString &text);

    [[nodiscard]] static QStringList monetizationLabels();
    [[nodiscard]] static QStringList monetizationValues();
    [[nodiscard]] int monetizationIndex() const;
    void setMonetizationIndex(int index);
    // Sets the business model; a model whose kind of product the line-up lacks gets its starter plan.
    void setMonetization(const QString &value);
    [[nodiscard]] bool showsPrice() const;
    [[nodiscard]] QString price() const;
    void setPrice(const QString &price);
    [[nodiscard]] bool showsProductsToggle() const;
    [[nodiscard]] bool skipProducts() const;
    void setSkipProducts(bool skip);
    [[nodiscard]] bool includesProducts() const;
    [[nodiscard]] ProductLineupEditorModel *lineup() const { return m_lineup; }
    [[nodiscard]] QString paidFeatures() const;
    void setPaidFeatures(const QString &text);
    [[nodiscard]] QString freeFeatures() const;
    void setFreeFeatures(const QString &text);
    [[nodiscard]] QString purchaseButtonTitle() const;

    [[nodiscard]] bool skipScreenshots() const;
    void setSkipScreenshots(bool skip);
    [[nodiscard]] static QString platformWord(int platform);
    [[nodiscard]] QString screenshotSentence() const;
    [[nodiscard]] int captureCount() const;
    Q_INVOKABLE [[nodiscard]] QImage capture(int index) const;
    // Width over height; 1 for none.
    Q_INVOKABLE [[nodiscard]] double captureAspect(int index) const;
    Q_INVOKABLE void removeCapture(int index);
    [[nodiscard]] QList<InterviewRow> lookQuestions() const;
    [[nodiscard]] QStringList lookAnswers() const;
    Q_INVOKABLE void setLookAnswer(const QString &key, const QString &text);
    [[nodiscard]] bool hasMascot() const;
    [[nodiscard]] QImage mascot() const;
    [[nodiscard]] double mascotAspect() const;
    Q_INVOKABLE void removeMascot();
    [[nodiscard]] int referenceCount() const;
    Q_INVOKABLE [[nodiscard]] QImage reference(int index) const;
    Q_INVOKABLE [[nodiscard]] double referenceAspect(int index) const;
    Q_INVOKABLE void removeReference(int index);
    [[nodiscard]] QString referencesButtonTitle() const;

    // The "Decide later" toggle for "products" or "screenshots", and its note while on.
    Q_INVOKABLE [[nodiscard]] static QString decideLaterTitle(const QString &what);
    Q_INVOKABLE [[nodiscard]] static QString decideLaterNote(const QString &what);

    [[nodiscard]] bool moreSettings() const { return m_moreSettings; }
    void setMoreSettings(bool expanded);
    // Attribute of the age-rating declaration and label, in the questionnaire's order.
    [[nodiscard]] static QList<std::pair<QString, QString>> ageLevelItems();
    [[nodiscard]] static QList<std::pair<QString, QString>> ageFlagItems();
    [[nodiscard]] static QStringList ageLevelLabels();
    [[nodiscard]] static QStringList ageLevelChoices();
    [[nodiscard]] QList<int> ageLevelIndexes() const;
    Q_INVOKABLE void setAgeLevel(int row, int choice);
    [[nodiscard]] static QStringList ageFlagLabels();
    [[nodiscard]] QList<bool> ageFlags() const;
    Q_INVOKABLE void setAgeFlag(int row, bool on);
    [[nodiscard]] bool thirdPartyContent() const;
    void setThirdPartyContent(bool on);
    [[nodiscard]] bool allCountries() const;
    void setAllCountries(bool on);
    [[nodiscard]] static QStringList releaseLabels();
    [[nodiscard]] int releaseIndex() const;
    void setReleaseIndex(int index);

    [[nodiscard]] QString error() const;
    [[nodiscard]] bool resumeFailed() const { return m_pilot && m_pilot->resumeFailed(); }
    // A description that can be built on, and a capture unless the screenshots wait.
    [[nodiscard]] bool canStartBuild() const;
    [[nodiscard]] QString footerHint() const;

    // "Start the interview →"
    Q_INVOKABLE void startInterview();
    // "Back" from the interview to the intro; every answer stays.
    Q_INVOKABLE void back();
    // "Build my launch": the settings go into the project, then the build runs on its own.
    Q_INVOKABLE void startBuild();
    // Drops an unreadable stored launch: the next save replaces it with this one.
    Q_INVOKABLE void startOver();
    // "Try again" of the building stage, and the push once confirmed (also its "Try again").
    Q_INVOKABLE void retryBuild();
    Q_INVOKABLE void startPush();
    // Ends the sheet; the launch and any run under way go on.
    Q_INVOKABLE void close();
    // The review's way to set up a new app in App Store Connect: the sheet closes first.
    Q_INVOKABLE void openNewAppSetup();

    void openImporter(ImportTarget target);
    // The same by the target's name: "captures", "purchase", "mascot" or "references".
    Q_INVOKABLE void openImporterFor(const QString &target);
    // The importer's picks, in the order given; files that are not images are skipped.
    Q_INVOKABLE void importFiles(const QList<QUrl> &files);
    // The importer closed, with or without picks.
    Q_INVOKABLE void importClosed();

Q_SIGNALS:
    void appChanged();
    void stageChanged();
    void confirmPushChanged();
    void projectFactsChanged();
    void importingChanged();
    void interviewChanged();
    // The captures, the purchase screen, the mascot or the examples changed.
    void imagesChanged();
    void settingsChanged();
    void moreSettingsChanged();
    void errorChanged();
    void readinessChanged();

private:
    [[nodiscard]] ProjectRecord *project() const;
    void editInterview(const std::function<void(AutopilotModel::Interview &)> &change);
    void editSettings(const std::function<void(AutopilotSettings &)> &change);
    void syncLineup();
    [[nodiscard]] QList<qint64> imageKeys() const;

    QPointer<AppModel> m_app;
    QPointer<AutopilotModel> m_pilot;
    ProductLineupEditorModel *m_lineup = nullptr;
    bool m_importing = false;
    ImportTarget m_importTarget = ImportTarget::captures;
    bool m_confirmPush = false;
    bool m_moreSettings = false;
    bool m_syncing = false;
    QList<qint64> m_imageKeys;
};
