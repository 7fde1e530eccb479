#include "components/ScreenshotFitSheetModel.h"

using ScreenshotFit::Mode;

ScreenshotFitSheetModel::ScreenshotFitSheetModel(QObject *parent)
    : QObject(parent)
{
    restart();
}

void ScreenshotFitSheetModel::classBegin()
{
    m_building = true;
}

void ScreenshotFitSheetModel::componentComplete()
{
    m_building = false;
    restart();
}

void ScreenshotFitSheetModel::setSource(const QByteArray &source)
{
    if (source == m_source && m_decoded)
        return;
    m_source = source;
    Q_EMIT sourceChanged();
    restart();
}

void ScreenshotFitSheetModel::setPlatform(const QString &platform)
{
    if (platform == m_platform)
        return;
    m_platform = platform;
    Q_EMIT platformChanged();
    restart();
}

void ScreenshotFitSheetModel::setPurpose(const QString &purpose)
{
    if (purpose == m_purpose)
        return;
    m_purpose = purpose;
    Q_EMIT purposeChanged();
    Q_EMIT explanationChanged();
}

QString ScreenshotFitSheetModel::explanation() const
{
    QString image = QStringLiteral("an unknown size");
    if (m_decoded) {
        const ScreenshotFit::ImageFacts facts = ScreenshotFit::facts(*m_decoded);
        image = QString::number(facts.width) + QStringLiteral(" \u00D7 ") + QString::number(facts.height);
        if (facts.hasAlpha)
            image += QStringLiteral(" with transparency");
    }
    return QStringLiteral("This image is ") + image
        + QStringLiteral(". App Store Connect only accepts exact sizes for ") + m_purpose
        + QStringLiteral(", so pick one and choose how to fit it.");
}

int ScreenshotFitSheetModel::targetIndex() const
{
    return m_target ? m_targets.rowOf(m_target->id()) : -1;
}

QStringList ScreenshotFitSheetModel::modeLabels()
{
    QStringList labels;
    for (Mode mode : allCases<Mode>())
        labels.append(rawValue(mode));
    return labels;
}

int ScreenshotFitSheetModel::modeIndex() const
{
    return int(allCases<Mode>().indexOf(m_mode));
}

void ScreenshotFitSheetModel::setPosition(double position)
{
    if (position == m_position)
        return;
    m_position = position;
    render();
}

void ScreenshotFitSheetModel::setBackground(const QColor &background)
{
    if (background == m_background)
        return;
    m_background = background;
    render();
}

QStringList ScreenshotFitSheetModel::swatches()
{
    return {QStringLiteral("#FFFFFF"), QStringLiteral("#F2F2F7"), QStringLiteral("#000000"),
            QStringLiteral("#FF3B30"), QStringLiteral("#FF9500"), QStringLiteral("#34C759"),
            QStringLiteral("#007AFF")};
}

std::optional<QByteArray> ScreenshotFitSheetModel::fittedPng()
{
    if (!m_png && !m_fitted.isNull())
        m_png = ScreenshotFit::encodePng(m_fitted);
    return m_png;
}

void ScreenshotFitSheetModel::chooseTarget(int row)
{
    if (row < 0 || row >= m_targets.rowCount())
        return;
    m_target = m_targets.targets().at(row);
    render();
}

void ScreenshotFitSheetModel::chooseMode(int index)
{
    if (index < 0 || index >= allCases<Mode>().size())
        return;
    // Position and background keep their values: both take part in every render.
    m_mode = allCases<Mode>().at(index);
    render();
}

void ScreenshotFitSheetModel::use()
{
    if (const std::optional<QByteArray> png = fittedPng())
        Q_EMIT done(*png);
}

void ScreenshotFitSheetModel::cancel()
{
    Q_EMIT cancelled();
}

void ScreenshotFitSheetModel::restart()
{
    if (m_building)
        return;
    m_decoded = ScreenshotFit::decode(m_source);
    m_targets.setTargets(ScreenshotFit::fitTargets(m_platform));
    m_target = ScreenshotFit::closestFitTarget(m_source, m_platform);
    Q_EMIT explanationChanged();
    render();
}

void ScreenshotFitSheetModel::render()
{
    m_png.reset();
    m_fitted = {};
    if (!m_building && m_decoded && m_target)
        m_fitted = ScreenshotFit::renderFitted(*m_decoded, *m_target, m_mode, m_position, m_background);
    Q_EMIT fittedChanged();
}
