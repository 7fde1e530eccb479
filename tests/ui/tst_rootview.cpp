#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QTest>
#include <QtQml/QQmlExtensionPlugin>

Q_IMPORT_QML_PLUGIN(Velmo_UIPlugin)
Q_IMPORT_QML_PLUGIN(Velmo_DesignPlugin)

class TestRootView : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void rendersAtWindowSize();
};

void TestRootView::rendersAtWindowSize()
{
    QQuickView view;
    view.engine()->addImportPath(QStringLiteral("qrc:/qt/qml"));
    view.setResizeMode(QQuickView::SizeRootObjectToView);
    view.setSource(QUrl(QStringLiteral("qrc:/qt/qml/Velmo/UI/shell/RootView.qml")));
    QVERIFY2(view.errors().isEmpty(), qPrintable(view.errors().isEmpty() ? QString() : view.errors().first().toString()));
    view.resize(1280, 800);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));

    const QImage image = view.grabWindow();
    QCOMPARE(image.size(), QSize(1280, 800));
    // Not blank: the background colour and at least one other colour (the title) are drawn.
    const QRgb corner = image.pixel(0, 0);
    QCOMPARE(QColor(corner), QColor(QStringLiteral("#F6F3EE")));
    bool drawn = false;
    for (int y = 380; y < 420 && !drawn; ++y) {
        for (int x = 560; x < 720 && !drawn; ++x)
            drawn = image.pixel(x, y) != corner;
    }
    QVERIFY(drawn);
}

QTEST_MAIN(TestRootView)
#include "tst_rootview.moc"
