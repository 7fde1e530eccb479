#pragma once

#include "components/FitTargetList.h"
#include "components/ScreenshotFit.h"

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QObject>
#include <QQmlParserStatus>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <optional>

// The fit sheet: turns an image of any size into one of the exact sizes of a platform. The user
// picks the size, crops to fill or fits inside, picks the part to keep or the background, and takes
// the result with "Use this", which hands the PNG to the presenter through `done`. The preview is
// the very picture that `done` hands over.
class ScreenshotFitSheetModel : public QObject, public QQmlParserStatus
{
    Q_OBJECT
    QML_ELEMENT
    Q_INTERFACES(QQmlParserStatus)

    // Inputs.
    Q_PROPERTY(QByteArray source READ source WRITE setSource NOTIFY sourceChanged)
    Q_PROPERTY(QString platform READ platform WRITE setPlatform NOTIFY platformChanged)
    // What the image is for, a plural phrase ("review screenshots").
    Q_PROPERTY(QString purpose READ purpose WRITE setPurpose NOTIFY purposeChanged)

    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(QString explanation READ explanation NOTIFY explanationChanged)

    Q_PROPERTY(QString sizeLabel READ sizeLabel CONSTANT)
    Q_PROPERTY(FitTargetList *targets READ targets CONSTANT)
    // The row of the chosen size in `targets`.
    Q_PROPERTY(int targetIndex READ targetIndex NOTIFY fittedChanged)
    Q_PROPERTY(QStringList modeLabels READ modeLabels CONSTANT)
    Q_PROPERTY(int modeIndex READ modeIndex NOTIFY fittedChanged)
    // Crop to fill shows the part to keep; fit inside the background.
    Q_PROPERTY(bool positionShown READ positionShown NOTIFY fittedChanged)
    Q_PROPERTY(double position READ position WRITE setPosition NOTIFY fittedChanged)
    Q_PROPERTY(QColor background READ background WRITE setBackground NOTIFY fittedChanged)
    Q_PROPERTY(QStringList swatches READ swatches CONSTANT)
    Q_PROPERTY(QString backgroundLabel READ backgroundLabel CONSTANT)
    // Opens the colour picker for any other colour.
    Q_PROPERTY(QString customColourTitle READ customColourTitle CONSTANT)
    Q_PROPERTY(QString keepCaption READ keepCaption CONSTANT)
    Q_PROPERTY(QString topLabel READ topLabel CONSTANT)
    Q_PROPERTY(QString bottomLabel READ bottomLabel CONSTANT)
    Q_PROPERTY(QString note READ note CONSTANT)

    // The fitted picture; null while there is none.
    Q_PROPERTY(QImage fittedImage READ fittedImage NOTIFY fittedChanged)
    Q_PROPERTY(bool canUse READ canUse NOTIFY fittedChanged)
    Q_PROPERTY(QString cancelTitle READ cancelTitle CONSTANT)
    Q_PROPERTY(QString useTitle READ useTitle CONSTANT)

public:
    explicit ScreenshotFitSheetModel(QObject *parent = nullptr);

    void classBegin() override;
    void componentComplete() override;

    [[nodiscard]] QByteArray source() const { return m_source; }
    void setSource(const QByteArray &source);
    [[nodiscard]] QString platform() const { return m_platform; }
    void setPlatform(const QString &platform);
    [[nodiscard]] QString purpose() const { return m_purpose; }
    void setPurpose(const QString &purpose);

    [[nodiscard]] static QString title() { return QStringLiteral("Fit your screenshot"); }
    [[nodiscard]] QString explanation() const;
    [[nodiscard]] static QString sizeLabel() { return QStringLiteral("Size"); }
    [[nodiscard]] FitTargetList *targets() { return &m_targets; }
    [[nodiscard]] std::optional<ScreenshotFit::Target> target() const { return m_target; }
    [[nodiscard]] int targetIndex() const;
    [[nodiscard]] static QStringList modeLabels();
    [[nodiscard]] ScreenshotFit::Mode mode() const { return m_mode; }
    [[nodiscard]] int modeIndex() const;
    [[nodiscard]] bool positionShown() const { return m_mode == ScreenshotFit::Mode::fill; }
    [[nodiscard]] double position() const { return m_position; }
    void setPosition(double position);
    [[nodiscard]] QColor background() const { return m_background; }
    void setBackground(const QColor &background);
    [[nodiscard]] static QStringList swatches();
    [[nodiscard]] static QString backgroundLabel() { return QStringLiteral("Background"); }
    [[nodiscard]] static QString customColourTitle() { return QStringLiteral("Custom\u2026"); }
    [[nodiscard]] static QString keepCaption() { return QStringLiteral("Which part to keep"); }
    [[nodiscard]] static QString topLabel() { return QStringLiteral("Top"); }
    [[nodiscard]] static QString bottomLabel() { return QStringLiteral("Bottom"); }
    [[nodiscard]] static QString note() { return QStringLiteral("Exports an opaque PNG at exactly the size you pick."); }
    [[nodiscard]] QImage fittedImage() const { return m_fitted; }
    [[nodiscard]] bool canUse() const { return !m_fitted.isNull(); }
    [[nodiscard]] static QString cancelTitle() { return QStringLiteral("Cancel"); }
    [[nodiscard]] static QString useTitle() { return QStringLiteral("Use this"); }

    // The PNG "Use this" hands over, encoded once per fitted picture; none while there is none.
    [[nodiscard]] std::optional<QByteArray> fittedPng();

    Q_INVOKABLE void chooseTarget(int row);
    Q_INVOKABLE void chooseMode(int index);
    // Hands the fitted PNG to the presenter; nothing while there is none.
    Q_INVOKABLE void use();
    Q_INVOKABLE void cancel();

Q_SIGNALS:
    void sourceChanged();
    void platformChanged();
    void purposeChanged();
    void explanationChanged();
    void fittedChanged();
    void done(const QByteArray &png);
    void cancelled();

private:
    // A new source or platform: the size proposed for the image, then the picture.
    void restart();
    void render();

    QByteArray m_source;
    QString m_platform = QStringLiteral("iOS");
    QString m_purpose;
    std::optional<QImage> m_decoded;
    FitTargetList m_targets;
    std::optional<ScreenshotFit::Target> m_target;
    ScreenshotFit::Mode m_mode = ScreenshotFit::Mode::fill;
    double m_position = 0;
    QColor m_background = Qt::white;
    QImage m_fitted;
    std::optional<QByteArray> m_png;
    bool m_building = false;
};
