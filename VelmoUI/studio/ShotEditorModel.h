#pragma once

#include "studio/CreateWithNobiFlowModel.h"

#include <QColor>
#include <QImage>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <optional>

// One entry of an editor picker: the label it shows and the key it stores.
struct ShotOption {
    Q_GADGET
    QML_VALUE_TYPE(shotOption)
    Q_PROPERTY(QString key MEMBER key CONSTANT)
    Q_PROPERTY(QString label MEMBER label CONSTANT)

public:
    QString key;
    QString label;

    friend bool operator==(const ShotOption &, const ShotOption &) = default;
};

// The shot editor under a chosen direction: the strip of its shots, the tweak panel that restyles
// the whole set or one shot, the caption table, and the mascot and example pictures of the look
// step. It keeps nothing of its own: every value is read from and written into the studio's chosen
// direction, so the strip, the finals and the saved set all draw the tweaked direction.
class ShotEditorModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(CreateWithNobiFlowModel *flow READ flow WRITE setFlow NOTIFY flowChanged)
    Q_PROPERTY(bool hasDirection READ hasDirection NOTIFY editorChanged)
    // Bumped whenever the direction, the captures or the mascot change: shot pictures read again.
    Q_PROPERTY(int revision READ revision NOTIFY editorChanged)
    Q_PROPERTY(int shotCount READ shotCount NOTIFY editorChanged)
    // -1 for all shots.
    Q_PROPERTY(int selectedShot READ selectedShot WRITE setSelectedShot NOTIFY editorChanged)

    // --- strip ---
    Q_PROPERTY(QSize thumbnailSize READ thumbnailSize NOTIFY editorChanged)
    Q_PROPERTY(int stripSpacing READ stripSpacing NOTIFY editorChanged)
    Q_PROPERTY(QStringList stripLabels READ stripLabels NOTIFY editorChanged)

    // --- tweak panel ---
    Q_PROPERTY(QList<ShotOption> shotChoices READ shotChoices NOTIFY editorChanged)
    Q_PROPERTY(bool shotPickerIsMenu READ shotPickerIsMenu NOTIFY editorChanged)
    Q_PROPERTY(int shotPickerWidth READ shotPickerWidth NOTIFY editorChanged)
    // "Reset shot 2 to Nobi's", empty while hidden.
    Q_PROPERTY(QString resetShotTitle READ resetShotTitle NOTIFY editorChanged)
    Q_PROPERTY(bool canRestore READ canRestore NOTIFY editorChanged)
    Q_PROPERTY(QList<ShotOption> layoutOptions READ layoutOptions NOTIFY editorChanged)
    Q_PROPERTY(QList<ShotOption> backgroundOptions READ backgroundOptions CONSTANT)
    Q_PROPERTY(QList<ShotOption> fontOptions READ fontOptions CONSTANT)
    Q_PROPERTY(QList<ShotOption> decorOptions READ decorOptions CONSTANT)
    Q_PROPERTY(QList<ShotOption> frameOptions READ frameOptions NOTIFY editorChanged)
    Q_PROPERTY(QList<ShotOption> mascotOptions READ mascotOptions NOTIFY editorChanged)
    Q_PROPERTY(QString layout READ layout WRITE setLayout NOTIFY editorChanged)
    Q_PROPERTY(QString backgroundStyle READ backgroundStyle WRITE setBackgroundStyle NOTIFY editorChanged)
    Q_PROPERTY(QString font READ font WRITE setFont NOTIFY editorChanged)
    Q_PROPERTY(QString decor READ decor WRITE setDecor NOTIFY editorChanged)
    Q_PROPERTY(QString frame READ frame WRITE setFrame NOTIFY editorChanged)
    Q_PROPERTY(bool uppercase READ uppercase WRITE setUppercase NOTIFY editorChanged)
    Q_PROPERTY(QColor baseColour READ baseColour WRITE setBaseColour NOTIFY editorChanged)
    Q_PROPERTY(QColor blendColour READ blendColour WRITE setBlendColour NOTIFY editorChanged)
    Q_PROPERTY(QColor accentColour READ accentColour WRITE setAccentColour NOTIFY editorChanged)
    Q_PROPERTY(QColor textColour READ textColour WRITE setTextColour NOTIFY editorChanged)
    Q_PROPERTY(bool hasMascot READ hasMascot NOTIFY picturesChanged)
    Q_PROPERTY(QString mascotPosition READ mascotPosition WRITE setMascotPosition NOTIFY editorChanged)

    // --- mascot and examples of the look step ---
    Q_PROPERTY(QImage mascotImage READ mascotImage NOTIFY picturesChanged)
    Q_PROPERTY(int referenceCount READ referenceCount NOTIFY picturesChanged)
    // "Add examples…", "Add more…", or empty with three examples.
    Q_PROPERTY(QString addExamplesTitle READ addExamplesTitle NOTIFY picturesChanged)

public:
    explicit ShotEditorModel(QObject *parent = nullptr);

    // "#RRGGBB" of the colour in sRGB, opacity dropped; white when it cannot be converted.
    [[nodiscard]] static QString hexString(const QColor &colour);
    // Pads the captions with empty ones up to `index`, then sets that caption's field: "headline",
    // "subline", "highlight", "badge" or "mascot".
    static void setCaptionField(ShotDirection &direction, qsizetype index, const QString &field, const QString &value);

    [[nodiscard]] CreateWithNobiFlowModel *flow() const { return m_flow; }
    void setFlow(CreateWithNobiFlowModel *flow);
    [[nodiscard]] bool hasDirection() const;
    [[nodiscard]] int revision() const { return m_revision; }
    [[nodiscard]] int shotCount() const;
    [[nodiscard]] int selectedShot() const;
    void setSelectedShot(int shot);
    Q_INVOKABLE void toggleSelectedShot(int shot);

    [[nodiscard]] QSize thumbnailSize() const;
    [[nodiscard]] int stripSpacing() const;
    [[nodiscard]] QStringList stripLabels() const;
    // Shot `index` of the chosen direction drawn at the thumbnail size, sharp on a double-density
    // screen; a null image without a direction.
    Q_INVOKABLE QImage shotImage(int index);

    [[nodiscard]] QList<ShotOption> shotChoices() const;
    [[nodiscard]] bool shotPickerIsMenu() const { return shotCount() > 4; }
    [[nodiscard]] int shotPickerWidth() const { return 62 * shotCount() + 80; }
    [[nodiscard]] QString resetShotTitle() const;
    [[nodiscard]] bool canRestore() const;
    Q_INVOKABLE void resetShot();
    Q_INVOKABLE void restoreOriginal();
    Q_INVOKABLE void shuffleDecor();

    [[nodiscard]] QList<ShotOption> layoutOptions() const;
    [[nodiscard]] static QList<ShotOption> backgroundOptions();
    [[nodiscard]] static QList<ShotOption> fontOptions();
    [[nodiscard]] static QList<ShotOption> decorOptions();
    [[nodiscard]] QList<ShotOption> frameOptions() const;
    [[nodiscard]] QList<ShotOption> mascotOptions() const;

    [[nodiscard]] QString layout() const;
    void setLayout(const QString &key);
    [[nodiscard]] QString backgroundStyle() const;
    void setBackgroundStyle(const QString &key);
    [[nodiscard]] QString font() const;
    void setFont(const QString &key);
    [[nodiscard]] QString decor() const;
    void setDecor(const QString &key);
    [[nodiscard]] QString frame() const;
    void setFrame(const QString &key);
    [[nodiscard]] bool uppercase() const;
    void setUppercase(bool on);
    [[nodiscard]] QString baseText() const;
    [[nodiscard]] QColor baseColour() const;
    void setBaseColour(const QColor &colour);
    [[nodiscard]] QString blendText() const;
    [[nodiscard]] QColor blendColour() const;
    void setBlendColour(const QColor &colour);
    [[nodiscard]] QString accentText() const;
    [[nodiscard]] QColor accentColour() const;
    void setAccentColour(const QColor &colour);
    [[nodiscard]] QString textText() const;
    [[nodiscard]] QColor textColour() const;
    void setTextColour(const QColor &colour);
    [[nodiscard]] bool hasMascot() const;
    [[nodiscard]] QString mascotPosition() const;
    void setMascotPosition(const QString &key);

    // --- caption table ---
    Q_INVOKABLE QString captionText(int index, const QString &field) const;
    Q_INVOKABLE void setCaptionText(int index, const QString &field, const QString &text);

    // --- mascot and examples ---
    [[nodiscard]] QImage mascotImage() const;
    [[nodiscard]] int referenceCount() const;
    Q_INVOKABLE QImage referenceImage(int index) const;
    // The example's width when shown `height` points high.
    Q_INVOKABLE int referenceWidth(int index, int height) const;
    [[nodiscard]] QString addExamplesTitle() const;
    Q_INVOKABLE void addMascot();
    Q_INVOKABLE void removeMascot();
    Q_INVOKABLE void addExamples();
    Q_INVOKABLE void removeReference(int index);

Q_SIGNALS:
    void flowChanged();
    void editorChanged();
    void picturesChanged();

private:
    // Nobi's untouched copy of the chosen direction.
    [[nodiscard]] std::optional<ShotDirection> original() const;
    [[nodiscard]] std::optional<int> shot() const;
    [[nodiscard]] QString singular() const;
    // A value as the selection sees it: the direction's, or the selected shot's effective one.
    template <typename T>
    [[nodiscard]] T read(T ShotDirection::*field, const T &fallback) const;
    // All shots: the direction's value, and no shot overrides it any more. One shot: its own style.
    template <typename T>
    void write(T ShotDirection::*field, std::optional<T> ShotStyle::*own, const T &value);
    void changed();

    QPointer<CreateWithNobiFlowModel> m_flow;
    int m_revision = 0;
    QList<QImage> m_thumbnails;
};
