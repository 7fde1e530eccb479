#pragma once

#include "flows/FillWithNobiModel.h"
#include "listing/DeviceFamily.h"

#include "ShotDirection.h"
#include "ShotRender.h"

#include <QCoroTask>

#include <QImage>
#include <QList>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

class AppModel;
class ProjectRecord;

// The screenshot studio ("Create with Nobi"): the one holder of a studio's state from opening to
// closing — captures, look answers, the platform and size, the step shown, the busy flag and the
// error sentence. Nothing of it is stored: closing the studio discards it, and opening it again
// starts from the project's own screenshots.
class CreateWithNobiFlowModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(AppModel *app READ app WRITE setApp NOTIFY appChanged)
    Q_PROPERTY(int step READ step WRITE setStep NOTIFY stepChanged)
    Q_PROPERTY(QStringList steps READ steps CONSTANT)
    Q_PROPERTY(QStringList guardrails READ guardrails CONSTANT)
    Q_PROPERTY(QString mood READ mood NOTIFY stateChanged)
    Q_PROPERTY(bool running READ running NOTIFY stateChanged)
    Q_PROPERTY(QString error READ errorText NOTIFY stateChanged)
    Q_PROPERTY(bool hasRounds READ hasRounds NOTIFY stateChanged)

    // --- captures ---
    Q_PROPERTY(int captureCount READ captureCount NOTIFY capturesChanged)
    // "Make screenshots for" rows: platform name, " · " and its main size.
    Q_PROPERTY(QStringList deviceLabels READ deviceLabels NOTIFY platformChanged)
    Q_PROPERTY(int deviceIndex READ deviceIndex WRITE setDeviceIndex NOTIFY platformChanged)
    Q_PROPERTY(QStringList sizeLabels READ sizeLabels NOTIFY platformChanged)
    Q_PROPERTY(int sizeIndex READ sizeIndex WRITE setSizeIndex NOTIFY platformChanged)
    Q_PROPERTY(QString sizeNote READ sizeNote NOTIFY platformChanged)
    Q_PROPERTY(QString capturesHeading READ capturesHeading NOTIFY platformChanged)
    Q_PROPERTY(QString capturesHint READ capturesHint NOTIFY platformChanged)
    Q_PROPERTY(QString shapeWarning READ shapeWarning NOTIFY capturesChanged)
    Q_PROPERTY(bool canContinue READ canContinue NOTIFY capturesChanged)

    // --- look ---
    Q_PROPERTY(QList<InterviewRow> questions READ questions NOTIFY platformChanged)
    // The answers in question order, "" where none was given.
    Q_PROPERTY(QStringList answerTexts READ answerTexts NOTIFY prefsChanged)
    Q_PROPERTY(QString directionsTitle READ directionsTitle NOTIFY stateChanged)

    // --- directions ---
    Q_PROPERTY(int round READ round WRITE chooseRound NOTIFY roundsChanged)
    Q_PROPERTY(int chosen READ chosen WRITE choose NOTIFY roundsChanged)
    // "Set 1", "Set 2"…
    Q_PROPERTY(QStringList roundTitles READ roundTitles NOTIFY roundsChanged)
    Q_PROPERTY(QStringList directionNames READ directionNames NOTIFY roundsChanged)
    Q_PROPERTY(QString feedback READ feedback WRITE setFeedback NOTIFY feedbackChanged)
    Q_PROPERTY(int previewCount READ previewCount NOTIFY platformChanged)
    Q_PROPERTY(QString renderTitle READ renderTitle NOTIFY stateChanged)

public:
    enum class ImportTarget { captures, mascot, references };
    Q_ENUM(ImportTarget)

    static constexpr int maxCaptures = 10;
    static constexpr int maxReferences = 3;

    explicit CreateWithNobiFlowModel(QObject *parent = nullptr);

    // The project's own screenshots to start from: the primary locale's, without the sets the
    // studio, the creative sheet and the guided launch rendered ("nobi-", "launch-"), of the group
    // for the project's first platform (else the largest group), by order, at most ten.
    [[nodiscard]] static QList<QImage> loadScreens(AppModel *app);
    // The seven look questions worded for a platform.
    [[nodiscard]] static QList<InterviewRow> lookQuestions(DeviceFamily family);
    [[nodiscard]] static QString platformName(DeviceFamily family);
    [[nodiscard]] static QString singularNoun(DeviceFamily family);
    [[nodiscard]] static QString pluralNoun(DeviceFamily family);
    // "1320×2868"
    [[nodiscard]] static QString pixelSizeText(const QImage &image);
    // Within 20 % of the target's width-to-height ratio.
    [[nodiscard]] static bool fits(QSize image, const ScreenshotTarget &target);

    [[nodiscard]] AppModel *app() const { return m_app; }
    void setApp(AppModel *app);

    [[nodiscard]] int step() const { return m_step; }
    Q_INVOKABLE void setStep(int step);
    [[nodiscard]] QStringList steps() const;
    [[nodiscard]] QStringList guardrails() const;
    [[nodiscard]] QString mood() const;
    [[nodiscard]] bool running() const { return m_running; }
    [[nodiscard]] QString errorText() const { return m_error.value_or(QString()); }
    [[nodiscard]] bool hasRounds() const { return !m_rounds.isEmpty(); }

    // --- platform and size ---
    [[nodiscard]] QList<DeviceFamily> devices() const;
    [[nodiscard]] DeviceFamily device() const;
    [[nodiscard]] ScreenshotTarget size() const;
    void pickDevice(DeviceFamily family);
    [[nodiscard]] QStringList deviceLabels() const;
    [[nodiscard]] int deviceIndex() const;
    void setDeviceIndex(int index);
    [[nodiscard]] QStringList sizeLabels() const;
    [[nodiscard]] int sizeIndex() const { return m_sizeIndex; }
    void setSizeIndex(int index);
    [[nodiscard]] QString sizeNote() const;

    // --- captures ---
    [[nodiscard]] const QList<QImage> &captures() const { return m_captures; }
    [[nodiscard]] int captureCount() const { return int(m_captures.size()); }
    Q_INVOKABLE QImage capture(int index) const;
    Q_INVOKABLE void moveCapture(int index, int offset);
    Q_INVOKABLE void removeCapture(int index);
    Q_INVOKABLE void clearCaptures();
    [[nodiscard]] QString capturesHeading() const;
    [[nodiscard]] QString capturesHint() const;
    // The first capture, in strip order, that does not fit the chosen size.
    [[nodiscard]] std::optional<int> firstMisfit() const;
    [[nodiscard]] QString shapeWarning() const;
    [[nodiscard]] bool canContinue() const;

    // --- importer ---
    [[nodiscard]] ImportTarget importTarget() const { return m_importTarget; }
    [[nodiscard]] bool importing() const { return m_importing; }
    Q_INVOKABLE void startImport(CreateWithNobiFlowModel::ImportTarget target);
    // The importer's files, in the order it gave them; unreadable files are skipped and what passes
    // the limits (ten captures, three examples) is dropped.
    Q_INVOKABLE void importFiles(const QList<QUrl> &files);
    Q_INVOKABLE void importClosed();
    [[nodiscard]] const std::optional<QImage> &mascot() const { return m_mascot; }
    [[nodiscard]] const QList<QImage> &references() const { return m_references; }

    // --- look ---
    [[nodiscard]] QList<InterviewRow> questions() const { return lookQuestions(device()); }
    [[nodiscard]] const QMap<QString, QString> &prefs() const { return m_prefs; }
    [[nodiscard]] QStringList answerTexts() const;
    Q_INVOKABLE void setAnswer(const QString &key, const QString &text);
    [[nodiscard]] QString directionsTitle() const;

    // --- directions ---
    // The picture as "data:image/png;base64,…" at most `maxSide` on its longer side (never
    // enlarged), transparency kept; none when it comes out empty.
    [[nodiscard]] static std::optional<QString> pngDataURL(const QImage &image, double maxSide);
    // pngDataURL at 384, 288 or 192, the first under 270,000 characters; none when none is.
    [[nodiscard]] static std::optional<QString> pngDataURLUnderLimit(const QImage &image);
    [[nodiscard]] const QList<QList<ShotDirection>> &rounds() const { return m_rounds; }
    [[nodiscard]] const QList<QList<ShotDirection>> &generated() const { return m_generated; }
    [[nodiscard]] int round() const { return m_round; }
    [[nodiscard]] int chosen() const { return m_chosen; }
    [[nodiscard]] QList<ShotDirection> directions() const;
    [[nodiscard]] std::optional<ShotDirection> direction() const;
    [[nodiscard]] std::optional<int> selectedShot() const { return m_selectedShot; }
    // The names of every round's directions, oldest first, the last twelve.
    [[nodiscard]] QStringList previousNames() const;
    [[nodiscard]] ShotPreviewsInput previewsInput(const NobiAppContext &context) const;
    [[nodiscard]] QStringList roundTitles() const;
    [[nodiscard]] QStringList directionNames() const;
    // Shows that round with its recommended direction chosen.
    void chooseRound(int index);
    void choose(int index);
    [[nodiscard]] const QString &feedback() const { return m_feedback; }
    void setFeedback(const QString &feedback);
    // Previews per direction card: as many as fit 210 points, one to three, no more than captures.
    [[nodiscard]] int previewCount() const;
    [[nodiscard]] QString renderTitle() const;
    // Asks the assistant for a round of directions; the sign-in sheet opens instead when there is
    // no session. Does nothing while a request runs.
    Q_INVOKABLE void requestDirections();

    // --- shot editor ---
    // Changes the chosen direction in place; dropped when no direction is chosen.
    void editChosen(const std::function<void(ShotDirection &)> &change);
    void setSelectedShot(std::optional<int> shot);
    // Selects the shot, or returns to all shots when it is the selected one.
    Q_INVOKABLE void toggleSelectedShot(int shot);
    // The mascot and example pictures the look step shows.
    void removeMascot();
    Q_INVOKABLE void removeReference(int index);

    // --- finished set ---
    // The rendered finals in capture order: the PNG file's bytes and an image of the same pixels.
    [[nodiscard]] const QList<RenderedPNG> &finals() const { return m_finals; }
    void setFinals(const QList<RenderedPNG> &finals);
    [[nodiscard]] const std::optional<ShotFinalResult> &checks() const { return m_checks; }
    void setChecks(const std::optional<ShotFinalResult> &checks);
    [[nodiscard]] const std::optional<QString> &saveError() const { return m_saveError; }
    void setSaveError(const std::optional<QString> &error);
    // The names of the open project's in-app purchases and subscriptions as last imported, which
    // lead the final check's pricing lines; empty without a store or an open listing.
    [[nodiscard]] static QStringList finalCheckPricing(AppModel *app);
    // Ends the studio: the presenting shell clears the flow.
    Q_INVOKABLE void close();

Q_SIGNALS:
    void appChanged();
    void stepChanged();
    void stateChanged();
    void capturesChanged();
    void platformChanged();
    void prefsChanged();
    void importingChanged();
    void roundsChanged();
    void feedbackChanged();
    void selectedShotChanged();
    void mascotChanged();
    void referencesChanged();
    void finalsChanged();
    void saveErrorChanged();

private:
    [[nodiscard]] ProjectRecord *project() const;
    QCoro::Task<void> runDirections();
    void acceptRound(const QList<ShotDirection> &round);

    QPointer<AppModel> m_app;
    int m_step = 0;
    QList<QImage> m_captures;
    bool m_importing = false;
    ImportTarget m_importTarget = ImportTarget::captures;
    QMap<QString, QString> m_prefs;
    QList<QList<ShotDirection>> m_rounds;
    QList<QList<ShotDirection>> m_generated;
    int m_round = 0;
    int m_chosen = 0;
    QString m_feedback;
    std::optional<int> m_selectedShot;
    std::optional<QImage> m_mascot;
    QList<QImage> m_references;
    int m_sizeIndex = 0;
    bool m_running = false;
    std::optional<QString> m_error;
    std::optional<DeviceFamily> m_pickedDevice;
    QList<RenderedPNG> m_finals;
    std::optional<ShotFinalResult> m_checks;
    std::optional<QString> m_saveError;
};
