// The pictures the window starts with: the toolbar's, drawn ahead from their
// drawings; the program's own; and the style that shows them and Fusion's
// frames without loading an image plug-in.
#include "ui/common/ProgramIcon.h"
#include "ui/common/ProgramStyle.h"
#include "ui/common/ReadyPicture.h"

#include <QApplication>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>
#include <QStatusBar>
#include <QStyleFactory>
#include <QTest>
#include <QToolBar>
#include <QVBoxLayout>

#include <memory>

using namespace ostrilo;

namespace {

// Each key names one drawing, tlb_KEY.svg, and the pictures made from it, so a button added to the
// toolbar needs its key here to be covered. Three tests walk this list. The keys pass through
// fromLatin1, so they have to stay plain Latin-1 text.
const char* const kToolbarKeys[] = {"new", "open", "save", "copy", "paste", "clear",
                                    "read", "write", "about", "undo", "redo"};

// Pixels as they are painted.
QImage Premultiplied(const QImage& image) { return image.convertToFormat(QImage::Format_RGBA8888_Premultiplied); }

// A file that cannot be opened gives an empty array, not an error. DecodeReadyPicture turns that
// into a null image, so in the drawing test a missing picture shows up as a failed size
// comparison.
QByteArray FileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QString ReadyName(const QString& key, int scale)
{
    return scale == 1 ? QStringLiteral("tlb_%1.rgba").arg(key) : QStringLiteral("tlb_%1@%2x.rgba").arg(key).arg(scale);
}

// Paints the widget in the given style and returns the pixels. The widget does not take the style
// over, so the caller must keep the style alive as long as the widget uses it.
QImage Grab(QWidget& widget, QStyle* style)
{
    widget.setStyle(style);
    // A style set on one widget is not passed on to its children, so each child gets it too.
    // Otherwise the label inside a box would still be painted by the application's style.
    for (QWidget* child : widget.findChildren<QWidget*>())
        child->setStyle(style);
    return widget.grab().toImage();
}

} // namespace

class tst_Pictures : public QObject {
    Q_OBJECT

private slots:
    // Qt Test runs the slots in the order they are declared, so this one has to stay first. A
    // plug-in loaded by another test would remain in the process and be found here.
    void windowLoadsNoImagePlugin();
    void toolbarPicturesAreTheirDrawings_data();
    void toolbarPicturesAreTheirDrawings();
    void toolbarPictureFitsTheScreen();
    void programIconHasTheSmallSizes();
    void readyPicturesRefuseDamagedBytes_data();
    void readyPicturesRefuseDamagedBytes();
    void readyPicturesKeepEveryPixel();
    void groupBoxFramesAsFusionDrawsThem_data();
    void groupBoxFramesAsFusionDrawsThem();
    void overflowPicturesAreTheStylesOwn();
};

// First, before any other test has read a picture: a window of the main
// window's parts, shown and painted, has needed no image plug-in.
void tst_Pictures::windowLoadsNoImagePlugin()
{
#ifndef Q_OS_LINUX
    QSKIP("The loaded libraries are read from /proc/self/maps");
#else
    // Set before the window is built, so its widgets are painted through this style from the
    // start. The application takes ownership of the style.
    QApplication::setStyle(new ProgramStyle);
    QMainWindow window;
    window.setWindowIcon(ProgramIcon());
    window.menuBar()->addMenu(QStringLiteral("&File"))->addAction(QStringLiteral("&Open"));
    QToolBar* tools = window.addToolBar(QStringLiteral("Actions"));
    // The size of the kept pictures at scale 1. Another size would make the icons scale, and the
    // window would no longer be painted as the kept pictures are meant to be shown.
    tools->setIconSize(QSize(24, 24));
    for (const char* key : kToolbarKeys)
        tools->addAction(ToolbarPicture(QString::fromLatin1(key)), QString::fromLatin1(key));
    auto* box = new QGroupBox(QStringLiteral("Memory Channel"));
    (new QVBoxLayout(box))->addWidget(new QLabel(QStringLiteral("CH 1")));
    window.setCentralWidget(box);
    window.statusBar()->showMessage(QStringLiteral("Ready"));
    // Wide enough that the toolbar needs no overflow button, whose picture
    // is read when the button shows.
    window.resize(700, 400);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // Grabbing paints the whole window, so the icons have really been turned into pixels before
    // the loaded libraries are listed.
    const QImage painted = window.grab().toImage();
    QVERIFY(!painted.isNull());

    // The kernel lists each mapped file here with its full path. Qt keeps its image plug-ins in a
    // folder named imageformats, so one loaded plug-in is enough to put that folder's name in the
    // text.
    QFile maps(QStringLiteral("/proc/self/maps"));
    QVERIFY(maps.open(QIODevice::ReadOnly));
    const QByteArray loaded = maps.readAll();
    // On failure the whole listing is printed, which tells which plug-in came in.
    QVERIFY2(!loaded.contains("/imageformats/"), loaded.constData());
    // The remaining tests run with plain Fusion as the application's style. The ProgramStyle set
    // above is deleted by this call.
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("fusion")));
#endif
}

void tst_Pictures::toolbarPicturesAreTheirDrawings_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<int>("scale");
    // Eleven keys at three scales make 33 rows, named from new@1x to redo@3x, so a failure names
    // the picture to draw again.
    for (const char* key : kToolbarKeys)
        for (int scale = 1; scale <= 3; ++scale)
            QTest::addRow("%s@%dx", key, scale) << QString::fromLatin1(key) << scale;
}

// A changed drawing with pictures not drawn again fails here
// (packaging/render-icons.sh draws them).
void tst_Pictures::toolbarPicturesAreTheirDrawings()
{
    QFETCH(QString, key);
    QFETCH(int, scale);
    // Both the drawing and its pictures are read from the source tree, not from the resources
    // built into the test.
    const QString drawing = QStringLiteral(OSTRILO_SOURCE_DIR "/resources/icons/tlb_%1.svg").arg(key);
    const QSize size(24 * scale, 24 * scale);
    // The ratio is fixed at 1.0 so that the size counts in real pixels: scale 3 asks for 72 x 72
    // whatever screen the test runs on.
    const QImage drawn = QIcon(drawing).pixmap(size, 1.0).toImage();
    // Without something to render SVG the pixmap would be null, and this tells that apart from a
    // picture that differs.
    QCOMPARE(drawn.size(), size);
    const QByteArray bytes = FileBytes(QStringLiteral(OSTRILO_SOURCE_DIR "/resources/icons/") + ReadyName(key, scale));
    const QImage kept = DecodeReadyPicture(bytes);
    QCOMPARE(kept.size(), size);
    // QImage calls two images of different formats unequal even if they look the same, so the
    // drawing is converted to the format the decoder returns.
    QVERIFY(kept == Premultiplied(drawn));
}

// One picture on a plain screen; on a sharper one the toolkit's sizes for
// it too, and the toolbar shows the kept pixels.
void tst_Pictures::toolbarPictureFitsTheScreen()
{
    const qreal ratio = qApp->devicePixelRatio();
    for (const char* key : kToolbarKeys) {
        const QIcon icon = ToolbarPicture(QString::fromLatin1(key));
        // The sizes follow the screen's ratio: 1.0 expects 24 alone, 1.5 and 2.0 expect 24 and 48,
        // and 2.5 expects 24, 48 and 72.
        QList<QSize> expected{QSize(24, 24)};
        if (ratio > 1.0)
            expected << QSize(48, 48);
        if (ratio > 2.0)
            expected << QSize(72, 72);
        QCOMPARE(icon.availableSizes(), expected);
        // Pixels are compared at whole ratios only. At 1.5 the ceiling is 2, which is not the
        // ratio, so the toolkit has to scale and no kept picture matches exactly.
        const int scale = qCeil(ratio);
        if (scale == ratio) {
            // Read from the built-in resources this time, where the running program finds them.
            const QByteArray bytes = FileBytes(QStringLiteral(":/icons/") + ReadyName(QString::fromLatin1(key), scale));
            QVERIFY(Premultiplied(icon.pixmap(QSize(24, 24), ratio).toImage()) == DecodeReadyPicture(bytes));
        }
    }
}

void tst_Pictures::programIconHasTheSmallSizes()
{
    // Lists compare in order, so the sizes must also come smallest first. The large sizes belong
    // to a separate icon and must not appear in this one.
    QCOMPARE(ProgramIcon().availableSizes(), (QList<QSize>{{16, 16}, {24, 24}, {32, 32}, {48, 48}}));
    QCOMPARE(LargeProgramIcon().availableSizes(), (QList<QSize>{{64, 64}, {128, 128}}));
    for (int size : {16, 24, 32, 48, 64, 128}) {
        // One argument fills both places of %1, so 16 gives packaging/icons/16x16/ostrilo.png. The
        // program's icon must match the packaged one pixel for pixel.
        const QImage packaged(QStringLiteral(OSTRILO_SOURCE_DIR "/packaging/icons/%1x%1/ostrilo.png").arg(size));
        const QIcon icon = size <= 48 ? ProgramIcon() : LargeProgramIcon();
        QVERIFY(Premultiplied(icon.pixmap(QSize(size, size), 1.0).toImage()) == Premultiplied(packaged));
    }
}

void tst_Pictures::readyPicturesRefuseDamagedBytes_data()
{
    // A 3 x 2 picture encodes to 36 bytes: a header of 12 and six pixels of four. Its pixels are
    // never set, which does no harm because the rows below damage only the length or the header.
    const QByteArray good = EncodeReadyPicture(QImage(QSize(3, 2), QImage::Format_RGBA8888_Premultiplied));
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("header only") << good.left(12);
    QTest::newRow("a byte short") << good.chopped(1);
    QTest::newRow("a byte over") << good + '\0';
    QTest::newRow("another format") << QByteArray("ORP2") + good.mid(4);
    QByteArray wide = good;
    // The width starts at byte 4, lowest byte first. Setting its two low bytes turns 3 into 65535.
    wide[4] = char(0xff);
    wide[5] = char(0xff);
    QTest::newRow("wider than any picture") << wide;
    // 2^31 x 2^31 pixels of four bytes would wrap a 64-bit size to nothing.
    QByteArray wrapping = good.left(12);
    // The length 8 must be given, because the text begins with a zero byte and would otherwise
    // count as empty. A size wrapped to 0 would ask for just the 12 header bytes present here, so
    // a plain length check would pass.
    wrapping.replace(4, 8, QByteArray("\0\0\0\x80\0\0\0\x80", 8));
    QTest::newRow("a size that wraps around") << wrapping;
    QByteArray flat = good;
    // Byte 8 is the low byte of the height. The height was 2, so clearing this byte makes it 0.
    flat[8] = 0;
    QTest::newRow("no rows") << flat;
}

void tst_Pictures::readyPicturesRefuseDamagedBytes()
{
    QFETCH(QByteArray, bytes);
    QVERIFY(DecodeReadyPicture(bytes).isNull());
}

void tst_Pictures::readyPicturesKeepEveryPixel()
{
    // The source is deliberately not premultiplied, so the test also covers the conversion done
    // while encoding. Alpha runs from 0 in the first column to 204 in the last; the pixel at x 4,
    // y 2 has red 160, green 180, blue 119.
    QImage image(QSize(5, 3), QImage::Format_ARGB32);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x)
            image.setPixel(x, y, qRgba(40 * x, 90 * y, 255 - 17 * x * y, 51 * x));
    const QByteArray bytes = EncodeReadyPicture(image);
    QCOMPARE(bytes.size(), 12 + 5 * 3 * 4);
    QVERIFY(DecodeReadyPicture(bytes) == Premultiplied(image));
    // A resource may lie at any byte; the picture's rows still start on four.
    const QByteArray shifted = QByteArray(1, '\0') + bytes;
    // Starts one byte into the array, past the added zero, so the encoded picture begins at an
    // address that is not a multiple of four.
    const QImage decoded = DecodeReadyPicture(reinterpret_cast<const uchar*>(shifted.constData()) + 1, bytes.size());
    QVERIFY(decoded == Premultiplied(image));
    QCOMPARE(reinterpret_cast<quintptr>(decoded.constBits()) % 4, quintptr(0));
}

void tst_Pictures::groupBoxFramesAsFusionDrawsThem_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<bool>("checkable");
    QTest::newRow("titled") << QStringLiteral("Memory Channel") << false;
    QTest::newRow("without a title") << QString() << false;
    QTest::newRow("checkable") << QStringLiteral("Scan") << true;
    QTest::newRow("checkable without a title") << QString() << true;
}

void tst_Pictures::groupBoxFramesAsFusionDrawsThem()
{
    QFETCH(QString, title);
    QFETCH(bool, checkable);
    std::unique_ptr<QStyle> fusion(QStyleFactory::create(QStringLiteral("fusion")));
    // Our style wraps a Fusion of its own, separate from the one it is compared with. Both styles
    // are declared before the box, so they outlive it.
    ProgramStyle ours(QStyleFactory::create(QStringLiteral("fusion")));
    QGroupBox box(title);
    box.setCheckable(checkable);
    (new QVBoxLayout(&box))->addWidget(new QLabel(QStringLiteral("RX Frequency")));
    box.resize(220, 120);
    const QImage expected = Grab(box, fusion.get());
    QVERIFY(Grab(box, &ours) == expected);
}

void tst_Pictures::overflowPicturesAreTheStylesOwn()
{
    std::unique_ptr<QStyle> fusion(QStyleFactory::create(QStringLiteral("fusion")));
    ProgramStyle ours(QStyleFactory::create(QStringLiteral("fusion")));
    for (QStyle::StandardPixmap which :
         {QStyle::SP_ToolBarHorizontalExtensionButton, QStyle::SP_ToolBarVerticalExtensionButton}) {
        const QIcon deferred = ours.standardIcon(which);
        const QIcon own = fusion->standardIcon(which);
        // The icon must not count as null even while its picture has yet to be read, or a button
        // would treat it as having none.
        QVERIFY(!deferred.isNull());
        QCOMPARE(deferred.availableSizes(), own.availableSizes());
        QCOMPARE(deferred.actualSize(QSize(32, 32)), own.actualSize(QSize(32, 32)));
        // Size and ratio together ask for 16, 32 and 64 pixels, with 32 reached in two ways: 32 at
        // 1.0 and 16 at 2.0.
        for (const QSize size : {QSize(16, 16), QSize(32, 32)})
            for (qreal ratio : {1.0, 2.0})
                QVERIFY(deferred.pixmap(size, ratio).toImage() == own.pixmap(size, ratio).toImage());
    }
    // Other pictures are the base style's, unchanged.
    QVERIFY(ours.standardIcon(QStyle::SP_DialogOkButton).pixmap(16).toImage() ==
            fusion->standardIcon(QStyle::SP_DialogOkButton).pixmap(16).toImage());
}

QTEST_MAIN(tst_Pictures)
#include "tst_pictures.moc"
