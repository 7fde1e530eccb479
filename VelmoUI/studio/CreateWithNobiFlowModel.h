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
class AssistantLink;
class ListingModel;
class ProjectRecord;
class ShotComposition;
struct NobiError;

// What the studio and the creative sheet share when they talk to the assistant and show sizes.
namespace StudioShared {
// Pictures go out as JPEG at most this many pixels on the long side, at this quality.
inline constexpr double sentSide = 768;
inline constexpr double sentQuality = 0.6;
// How many names of earlier directions or looks a new request sends back.
inline constexpr qsizetype previousLimit = 12;
// "1290×2796".
inline const QString times = QStringLiteral("\u00D7");
} // namespace StudioShared

// One rendered final: the PNG file, a picture of the same pixels, and the capture it was drawn from.
struct StudioFinal {
    QByteArray png;
    QImage preview;
    int shot = 0;

    friend bool operator==(const StudioFinal &, const StudioFinal &) = default;
};

// A direction's card in the directions step.
struct StudioDirectionCard {
    Q_GADGET
    QML_VALUE_TYPE(studioDirectionCard)
    Q_PROPERTY(QString name MEMBER name CONSTANT)
    Q_PROPERTY(QString summary MEMBER summary CONSTANT)
    Q_PROPERTY(bool recommended MEMBER recommended CONSTANT)

public:
    QString name;
    QString summary;
    bool recommended = false;
};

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
    Q_PROPERTY(bool importing READ importing NOTIFY importingChanged)
    // The open importer takes one PNG (the mascot) rather than several pictures.
    Q_PROPERTY(bool importsOne READ importsOne NOTIFY importingChanged)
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
    // Why "Continue →" is disabled, in one sentence; empty while it is enabled.
    Q_PROPERTY(QString continueReason READ continueReason NOTIFY capturesChanged)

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
    Q_PROPERTY(QList<StudioDirectionCard> directionCards READ directionCards NOTIFY roundsChanged)
    Q_PROPERTY(QString feedback READ feedback WRITE setFeedback NOTIFY feedbackChanged)
    Q_PROPERTY(int previewCount READ previewCount NOTIFY platformChanged)
    Q_PROPERTY(QString renderTitle READ renderTitle NOTIFY stateChanged)
    Q_PROPERTY(bool canRender READ canRender NOTIFY stateChanged)
    // Target width ÷ height, for drawing the shots of a direction.
    Q_PROPERTY(double targetAspect READ targetAspect NOTIFY platformChanged)

    // --- finals ---
    Q_PROPERTY(int finalCount READ finalCount NOTIFY finalsChanged)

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
    // Ends the studio: the shell takes the sheet away.
    Q_INVOKABLE void close();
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
    // Width ÷ height of a capture, 1 for none.
    Q_INVOKABLE double captureAspect(int index) const;
    Q_INVOKABLE void moveCapture(int index, int offset);
    Q_INVOKABLE void removeCapture(int index);
    Q_INVOKABLE void clearCaptures();
    [[nodiscard]] QString capturesHeading() const;
    [[nodiscard]] QString capturesHint() const;
    // The first capture, in strip order, that does not fit the chosen size.
    [[nodiscard]] std::optional<int> firstMisfit() const;
    [[nodiscard]] QString shapeWarning() const;
    [[nodiscard]] bool canContinue() const;
    [[nodiscard]] QString continueReason() const;

    // --- importer ---
    [[nodiscard]] ImportTarget importTarget() const { return m_importTarget; }
    [[nodiscard]] bool importing() const { return m_importing; }
    [[nodiscard]] bool importsOne() const { return m_importTarget == ImportTarget::mascot; }
    Q_INVOKABLE void startImport(CreateWithNobiFlowModel::ImportTarget target);
    Q_INVOKABLE void chooseCaptures() { startImport(ImportTarget::captures); }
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
    [[nodiscard]] QList<StudioDirectionCard> directionCards() const;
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
    // The shot of a direction of a round as the studio draws it, at a canvas of `size` points.
    [[nodiscard]] std::optional<ShotComposition> composition(int round, int direction, int shot, QSizeF size) const;

    // --- finals and the visual check ---
    using FinalRenderer = std::function<std::optional<RenderedPNG>(const ShotComposition &, double, double)>;
    // A stand-in for the off-screen renderer (ShotComposition::renderPNG when none is set).
    void setRenderer(FinalRenderer renderer) { m_renderer = std::move(renderer); }
    [[nodiscard]] bool canRender() const { return !m_running && direction().has_value(); }
    [[nodiscard]] double targetAspect() const;
    // The names of the imported in-app products of the open project, in import order.
    [[nodiscard]] static QStringList finalCheckPricing(AppModel *app);
    // Those names, then the project's facts; what the check weighs the set's claims against.
    [[nodiscard]] QStringList pricingLines() const;
    // Renders one final per capture at the target's exact size and has the assistant check them;
    // the finished step follows when the check arrives. Does nothing while a request runs.
    Q_INVOKABLE void renderFinals();
    [[nodiscard]] const QList<StudioFinal> &finals() const { return m_finals; }
    [[nodiscard]] int finalCount() const { return int(m_finals.size()); }
    [[nodiscard]] const std::optional<ShotFinalResult> &checks() const { return m_checks; }
    // The check of the final's own screenshot: the first check whose index names the picture sent
    // for it. None when no check names it.
    [[nodiscard]] std::optional<ShotFinalResult::Check> verdict(int finalIndex) const;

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
    // Test setters: the finals as rendered, and a check as if every final's picture had been sent.
    void setFinals(const QList<StudioFinal> &finals);
    void setChecks(const std::optional<ShotFinalResult> &checks);
    [[nodiscard]] const std::optional<QString> &saveError() const { return m_saveError; }
    void setSaveError(const std::optional<QString> &error);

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
    // What an assistant request needs: the signed-in assistant and the open listing.
    struct RequestStart {
        AssistantLink *assistant = nullptr;
        ListingModel *listing = nullptr;
    };

    [[nodiscard]] ProjectRecord *project() const;
    // The assistant and the listing a request is made with, or none: without a session it asks for
    // the sign-in sheet; without an open listing there is nothing to ask about.
    std::optional<RequestStart> requestStart();
    // The request is under way: the buttons that start one go off and the last error goes.
    void beginRequest();
    // The request failed: the app sees the error first (a sign-in error opens the sheet), then the
    // step shows its sentence.
    void failRequest(const NobiError &error);
    QCoro::Task<void> runDirections();
    void acceptRound(const QList<ShotDirection> &round);
    QCoro::Task<void> runFinals();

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
    QList<StudioFinal> m_finals;
    std::optional<ShotFinalResult> m_checks;
    // For each picture the last check was sent, the screenshot (capture index) it shows.
    QList<int> m_checkedShots;
    FinalRenderer m_renderer;
    std::optional<QString> m_saveError;
};
