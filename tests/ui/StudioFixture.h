#pragma once

#include "app/AccountAssistant.h"
#include "app/AppModel.h"
#include "studio/CreateWithNobiFlowModel.h"

#include "Devices.h"
#include "FakeBackend.h"
#include "ProjectRecord.h"
#include "ScreenRig.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonObject>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace StudioFixture {

inline QByteArray pngBytes(QSize size, QColor colour)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// A capture that reads as an app screen: a title bar and a list of rows.
inline QUrl writeImage(const QTemporaryDir &dir, const QString &name, QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(QColor("#F4F6FA"));
    {
        QPainter painter(&image);
        painter.fillRect(QRectF(0, 0, size.width(), size.height() * 0.12), QColor("#2F6FEB"));
        const double row = size.height() * 0.08;
        for (int i = 0; i < 8; ++i) {
            const QRectF line(size.width() * 0.06, size.height() * 0.16 + i * row * 1.2, size.width() * 0.88, row);
            painter.fillRect(line, i % 3 == 0 ? QColor("#DCE6FA") : QColor("#FFFFFF"));
        }
    }
    const QString path = dir.filePath(name);
    image.save(path, "PNG");
    return QUrl::fromLocalFile(path);
}

// A final of one colour drawn from capture `shot`.
inline StudioFinal final(QColor colour, int shot, QSize size = {1320, 2868})
{
    const QByteArray png = pngBytes(size, colour);
    return StudioFinal{png, QImage::fromData(png), shot};
}

// Nobi's direction the editor starts from: shot 2 has a layout and a base colour of its own.
inline QJsonObject boldDirection()
{
    return {{"name", "Bold"}, {"summary", "Bold summary"}, {"background", "#101820"}, {"background2", "#203040"},
            {"accent", "#FFB000"}, {"text_color", "#FFFFFF"}, {"recommended", true}, {"layout", "classic"},
            {"background_style", "solid"}, {"frame_color", "titanium"}, {"device_frame", true},
            {"captions", QJsonArray{QJsonObject{{"headline", "Count anything"}, {"mascot", "left"}},
                                    QJsonObject{{"headline", "Track it"},
                                                {"style", QJsonObject{{"layout", "tilted"}, {"background", "#112233"}}}}}}};
}

// A studio on the open sample project with `captures` portrait captures and one round of Nobi's
// directions received from the loopback assistant.
struct Studio {
    ScreenRig rig;
    AppModel *app = nullptr;
    ProjectRecord *project = nullptr;
    std::unique_ptr<CreateWithNobiFlowModel> flow = std::make_unique<CreateWithNobiFlowModel>();
    QTemporaryDir dir;

    bool open(int captures, const QList<DeviceFamily> &devices = {})
    {
        if (!rig.signInToBackend())
            return false;
        AppModel::Services services = rig.services();
        services.assistant = rig.assistant();
        app = &rig.makeApp(Screen::screenshots, services);
        project = rig.openLinkedSample();
        if (!devices.isEmpty())
            setDevices(rig.store(), devices, project);
        flow->setApp(app);
        flow->clearCaptures();
        QList<QUrl> files;
        for (int i = 0; i < captures; ++i)
            files.append(writeImage(dir, QStringLiteral("c%1.png").arg(i), {1179, 2556}));
        flow->startImport(CreateWithNobiFlowModel::ImportTarget::captures);
        flow->importFiles(files);
        return flow->captureCount() == captures;
    }

    bool receive(const QJsonArray &directions)
    {
        rig.backend()->setAIResult(QStringLiteral("screenshot_previews"), QJsonObject{{"directions", directions}});
        const qsizetype before = flow->rounds().size();
        flow->requestDirections();
        return QTest::qWaitFor([&] { return flow->rounds().size() == before + 1; });
    }
};

} // namespace StudioFixture
