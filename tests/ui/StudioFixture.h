#pragma once

#include "app/AccountAssistant.h"
#include "app/AppModel.h"
#include "studio/CreateWithNobiFlowModel.h"

#include "Devices.h"
#include "FakeBackend.h"
#include "ProjectRecord.h"
#include "ScreenRig.h"
#include "TestImages.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonObject>
#include <QPainter>
#include <QQuickView>
#include <QTemporaryDir>
#include <QTest>
#include <QVariantMap>

#include <map>
#include <memory>
#include <utility>

namespace StudioFixture {

// The flow frame's two widths in the views tests; each stands for a window size of its own.
inline const QSize frameFull{1100, 720};
inline const QSize frameCompact{860, 600};

// The columns and rows of a views test's `_data()`: light and dark, full and compact.
inline void frameRows()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<bool>("dark");
    QTest::addColumn<QString>("suffix");
    QTest::newRow("light full") << frameFull << false << QStringLiteral("light-full");
    QTest::newRow("dark full") << frameFull << true << QStringLiteral("dark-full");
    QTest::newRow("light compact") << frameCompact << false << QStringLiteral("light-compact");
    QTest::newRow("dark compact") << frameCompact << true << QStringLiteral("dark-compact");
}

// Shows a page drawn inside the assistant flow frame (the studio, the creative sheet) at `size`.
inline std::unique_ptr<QQuickView> showInFrame(ScreenRig &rig, const QString &page, QSize size, bool dark,
                                               QVariantMap properties = {})
{
    properties.insert(QStringLiteral("flowWindowSize"),
                      size == frameFull ? QSizeF(1440, 900) : QSizeF(900, 640));
    return rig.show(ScreenRig::modulePage(page), size, dark ? ScreenRig::Scheme::dark : ScreenRig::Scheme::light,
                    properties);
}

// The app on the screenshots screen, signed in to the loopback backend with its assistant.
inline AppModel *signedInApp(ScreenRig &rig)
{
    if (!rig.signInToBackend())
        return nullptr;
    AppModel::Services services = rig.services();
    services.assistant = rig.assistant();
    return &rig.makeApp(Screen::screenshots, services);
}

inline QByteArray pngBytes(QSize size, QColor colour)
{
    return TestImages::solidPng(size, colour);
}

// A capture that reads as an app screen: a title bar and a list of rows, as PNG bytes. Encoded once
// per size: the tests write the same captures again and again.
inline QByteArray capturePng(QSize size)
{
    static std::map<std::pair<int, int>, QByteArray> encoded;
    QByteArray &bytes = encoded[{size.width(), size.height()}];
    if (!bytes.isEmpty())
        return bytes;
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
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// That capture written as a file.
inline QUrl writeImage(const QTemporaryDir &dir, const QString &name, QSize size)
{
    const QString path = dir.filePath(name);
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(capturePng(size));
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
        app = signedInApp(rig);
        if (!app)
            return false;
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
