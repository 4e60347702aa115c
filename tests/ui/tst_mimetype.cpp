// The desktop's file type for data files, from the type definition the
// package installs, as the desktop's own type database reads it.

#include "NonRadioCorpus.h"

#include "image/ModelCode.h"
#include "image/RadioImage.h"
#include "storage/DataFile.h"

#include <QDir>
#include <QFile>
#include <QMimeDatabase>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <map>
#include <random>

using namespace ostrilo;

namespace {

const QString kType = QStringLiteral("application/x-ostrilo-data");

QByteArray toQt(const ByteBuffer& b) { return QByteArray(reinterpret_cast<const char*>(b.data()), qsizetype(b.size())); }

// Images as a radio, the memory map editor or a damaged radio may leave
// them: mostly one filler value, with a share of bytes from a small or the
// full alphabet, a few values all over, or channels in use before erased
// memory. Between them they give
// files of one pass and of many, and files where no pass was worth it.
std::vector<RadioImage> sampleImages(int count)
{
    std::vector<RadioImage> images;
    for (std::uint8_t band : {kBandVhf, kBandUhf}) {
        RadioImage blank;
        blank.set(Addr::BandCharacter, band);
        ResetImageData(blank);
        images.push_back(blank);
    }
    for (int value = 0; value < 256; ++value) {
        RadioImage filled;
        for (int a = 0; a < int(RadioImage::kSize); ++a)
            filled.set(a, static_cast<std::uint8_t>(value));
        images.push_back(filled);
    }
    std::mt19937 random(17);
    std::uniform_int_distribution<int> byte(0, 255);
    std::uniform_real_distribution<double> unit(0, 1);
    while (int(images.size()) < count) {
        const int n = int(images.size());
        const int filler = n % 3 == 0 ? 0xFF : n % 3 == 1 ? 0x00 : byte(random);
        const double share = unit(random);
        const int alphabet = 1 + byte(random);
        RadioImage image;
        if (n % 4 == 3) {
            // A few values all over, as a pattern typed into the memory map.
            std::vector<std::uint8_t> values(static_cast<std::size_t>(1 + byte(random) % 8));
            for (auto& v : values)
                v = static_cast<std::uint8_t>(byte(random));
            std::uniform_int_distribution<std::size_t> pick(0, values.size() - 1);
            for (int a = 0; a < int(RadioImage::kSize); ++a)
                image.set(a, values[pick(random)]);
        } else if (n % 4 == 0) {
            // Channels in use up to a random row, the rest of the memory erased.
            const int used = byte(random) * 16;
            for (int a = 0; a < int(RadioImage::kSize); ++a)
                image.set(a, static_cast<std::uint8_t>(a < used && unit(random) < share ? byte(random) : 0xFF));
        } else {
            for (int a = 0; a < int(RadioImage::kSize); ++a)
                image.set(a, static_cast<std::uint8_t>(unit(random) < share ? byte(random) % alphabet : filler));
        }
        images.push_back(image);
    }
    return images;
}

QString firstBytes(const QByteArray& content) { return QString::fromLatin1(content.left(12).toHex(' ')); }

} // namespace

class tst_MimeType : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void everyDataFileIsKnown();
    void otherFilesAreNotClaimed_data();
    void otherFilesAreNotClaimed();
    void noGeneratedOtherFileIsClaimed();

private:
    QString write(const QString& name, const QByteArray& content);

    QTemporaryDir dir_;
    QMimeDatabase types_;
};

void tst_MimeType::initTestCase()
{
#ifdef Q_OS_WIN
    QSKIP("Windows picks the program of a file by its ending, not from the shared MIME database; "
          "the installer's \"Open with\" entry stands for it there");
#endif
    QVERIFY(dir_.isValid());
    // One database built from the system's definitions and ours, as the
    // package's installation builds it, so that priorities are weighed
    // against every other type's.
    const QString system = QStringLiteral("/usr/share/mime/packages/freedesktop.org.xml");
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("update-mime-database"));
    if (!QFile::exists(system) || tool.isEmpty())
        QSKIP("needs shared-mime-info (scripts/install-deps.sh installs it)");
    const QString packages = dir_.filePath(QStringLiteral("share/mime/packages"));
    QVERIFY(QDir(dir_.path()).mkpath(packages));
    QVERIFY(QFile::copy(system, packages + QStringLiteral("/freedesktop.org.xml")));
    QVERIFY(QFile::copy(QStringLiteral(OSTRILO_SOURCE_DIR "/packaging/ostrilo-mime.xml"),
                        packages + QStringLiteral("/ostrilo.xml")));
    QProcess update;
    update.start(tool, {dir_.filePath(QStringLiteral("share/mime"))});
    QVERIFY(update.waitForFinished(60000));
    QVERIFY2(update.exitCode() == 0, update.readAllStandardError().constData());
    // Before the database is first asked.
    qputenv("XDG_DATA_HOME", dir_.filePath(QStringLiteral("home")).toLocal8Bit());
    qputenv("XDG_DATA_DIRS", dir_.filePath(QStringLiteral("share")).toLocal8Bit());
    QVERIFY2(types_.mimeTypeForName(kType).isValid(), "the definition was not read");
}

QString tst_MimeType::write(const QString& name, const QByteArray& content)
{
    const QString path = dir_.filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(content) != content.size())
        qFatal("cannot write %s", qPrintable(path));
    return path;
}

void tst_MimeType::everyDataFileIsKnown()
{
    for (const char* golden : {"blank-vhf.dat", "busy-uhf.dat"}) {
        const QString path = QStringLiteral(OSTRILO_TESTDATA_DIR "/") + QLatin1String(golden);
        QCOMPARE(types_.mimeTypeForFile(path).name(), kType);
    }
    const std::vector<RadioImage> images = sampleImages(60000);
    std::map<int, int> passes;
    for (std::size_t i = 0; i < images.size(); ++i) {
        const EncodedDataFile encoded = EncodeDataFile(images[i]);
        QVERIFY(encoded.ok());
        ++passes[encoded.bytes.back()];
        const QByteArray content = toQt(encoded.bytes);
        const QString type = types_.mimeTypeForData(content).name();
        QVERIFY2(type == kType, qPrintable(QStringLiteral("image %1: %2, starting %3").arg(i).arg(type, firstBytes(content))));
        // By content alone, whatever the file is called.
        if (i % 100 == 0) {
            for (const QString& name : {QStringLiteral("radio.dat"), QStringLiteral("radio")})
                QCOMPARE(types_.mimeTypeForFile(write(name, content)).name(), kType);
        }
    }
    QVERIFY2(passes[0] > 0 && passes[1] > 0, "no sample was left uncompressed, or none took one pass");
    QVERIFY2(passes.rbegin()->first >= 10, "no sample took many passes");
}

void tst_MimeType::otherFilesAreNotClaimed_data()
{
    QTest::addColumn<QByteArray>("content");
    std::mt19937 random(5);
    QByteArray noise(4200, '\0');
    for (char& c : noise)
        c = static_cast<char>(random());
    QTest::newRow("noise") << noise;
    QTest::newRow("zeros") << QByteArray(4113, '\0');
    QTest::newRow("text") << QByteArray("100 150.5 200\n101 151.0 201\n");
    QTest::newRow("zeros with a count") << QByteArray("\x00\x00\x07\x11\x00\x00\x09\x00\x00", 9);
    QTest::newRow("tag lower case") << QByteArray("hadrik\xff\xff\xff\xff");
    QTest::newRow("tag without its filler") << QByteArray("HADRIK\0\0\0\0\0\0\0\0\0\0", 16);
    QTest::newRow("png") << QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16);
    QTest::newRow("letters of the tag in a list") << QByteArray("\0\0\0\x02\x10\0\0\x05SKY HDRI\0", 17);
    // Headers and samples that the byte ranges of the outermost pass alone
    // took for data files.
    QTest::newRow("int32 header 1, 5") << QByteArray("\0\0\0\x01\0\0\0\x05\0\0\0\0", 12);
    QTest::newRow("int32 header 2, 300") << QByteArray("\0\0\0\x02\0\0\x01\x2c\0\0\0\0", 12);
    QTest::newRow("float32 0.0, 1.0") << QByteArray("\0\0\0\0\0\0\x80\x3f\0\0\0\x40", 12);
    QTest::newRow("float32 2.0, 0.5") << QByteArray("\0\0\0\x40\0\0\0\x3f\0\0\x80\x3f", 12);
    QTest::newRow("int16 0, 0, 0, 256") << QByteArray("\0\0\0\0\0\0\0\x01\0\0\0\0", 12);
}

void tst_MimeType::otherFilesAreNotClaimed()
{
    QFETCH(QByteArray, content);
    QVERIFY(types_.mimeTypeForFile(write(QStringLiteral("other.dat"), content)).name() != kType);
}

// Binary files of many other kinds, as they are named *.dat too.
void tst_MimeType::noGeneratedOtherFileIsClaimed()
{
    const std::vector<test::NonRadioFile> corpus = test::MakeNonRadioCorpus(12000);
    for (std::size_t i = 0; i < corpus.size(); ++i) {
        const QByteArray content = toQt(corpus[i].bytes);
        QVERIFY2(types_.mimeTypeForData(content).name() != kType,
                 qPrintable(QStringLiteral("file %1 (%2), starting %3")
                                .arg(i)
                                .arg(QString::fromStdString(corpus[i].family), firstBytes(content))));
    }
}

QTEST_GUILESS_MAIN(tst_MimeType)
#include "tst_mimetype.moc"
