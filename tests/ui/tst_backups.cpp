// The backups every completed read leaves behind, in a real folder.

#include "image/ModelCode.h"
#include "image/RadioImage.h"
#include "platform/BackupStore.h"
#include "storage/DataFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using namespace ostrilo;

namespace {

// Marks an image with n, low byte first, so that numberOf() can tell backups apart: 300 is 0x12C
// and is stored as 0x2C, 0x01. The number goes in after ResetImageData(), so the reset cannot
// overwrite it.
RadioImage numberedImage(int n)
{
    RadioImage image;
    image.set(Addr::BandCharacter, kBandVhf);
    ResetImageData(image);
    image.set(0x900, static_cast<std::uint8_t>(n));
    image.set(0x901, static_cast<std::uint8_t>(n >> 8));
    return image;
}

// Reads back what numberedImage() stored; the shift binds tighter than the OR, so 0x2C and 0x01
// give 300. A file that cannot be read gives -1, which no pair of bytes can produce.
int numberOf(const QString& path)
{
    const DataFileResult file = ReadDataFile(QFile::encodeName(path).toStdString());
    if (!file.ok())
        return -1;
    return file.image.at(0x900) | file.image.at(0x901) << 8;
}

// Hidden files are listed too, so a leftover with a leading dot would show up in the counts.
QStringList fileNames(const QString& folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

// The fixed time handed to the store's clock; the expected file names below spell it out.
const QDateTime kMoment(QDate(2026, 12, 22), QTime(1, 54, 30));

// A loose check that takes numbered names such as "-2" before ".dat" as well. The anchors turn
// away a leading dot and a trailing ".bak", and "read-mine.dat" fails on its letters.
bool BackupNameLike(const QString& name)
{
    return QRegularExpression(QStringLiteral(R"(^read-[\d_-]+\.dat$)")).match(name).hasMatch();
}

} // namespace

// Qt Test runs each private slot as a test, with a slot ending in _data supplying the rows for its
// namesake. Tests that write files use a temporary folder of their own, so they do not depend on
// each other's order.
class tst_Backups : public QObject {
    Q_OBJECT

private slots:
    void savesADataFileNamedAfterTheMoment();
    void sameSecondGetsANumber();
    void keepsTheNewestFifty();
    void leavesOtherFilesAlone();
    void prunesByWhenTheFilesWereWritten_data();
    void prunesByWhenTheFilesWereWritten();
    void failureIsReportedAndLeavesNothing_data();
    void failureIsReportedAndLeavesNothing();
    void defaultFolderIsTheApplicationsDataFolder();
};

void tst_Backups::savesADataFileNamedAfterTheMoment()
{
    QTemporaryDir dir;
    // Three levels that do not exist yet, so save() has to create the whole path.
    const QString folder = dir.filePath(QStringLiteral("not/yet/there"));
    BackupStore store(folder);
    store.setClock([] { return kMoment; });

    QString error;
    const auto saved = store.save(numberedImage(7), &error);
    QVERIFY2(saved.has_value(), qPrintable(error));
    QCOMPARE(*saved, folder + QStringLiteral("/read-2026-12-22_01-54-30.dat"));
    QCOMPARE(numberOf(*saved), 7);
    const DataFileResult file = ReadDataFile(QFile::encodeName(*saved).toStdString());
    QVERIFY(file.image == numberedImage(7));
    // The backup must be the one file there, with nothing left over from writing it.
    QCOMPARE(fileNames(folder), QStringList{QStringLiteral("read-2026-12-22_01-54-30.dat")});
    QCOMPARE(store.backups(), QStringList{*saved});
}

// Twelve saves under a clock that stands still: the first gets the plain name and the twelfth ends
// in "-12". As the list is newest first, index 2 holds number 10.
void tst_Backups::sameSecondGetsANumber()
{
    QTemporaryDir dir;
    BackupStore store(dir.path());
    store.setClock([] { return kMoment; });
    for (int n = 1; n <= 12; ++n)
        QVERIFY(store.save(numberedImage(n)).has_value());

    const QStringList backups = store.backups();
    QCOMPARE(backups.size(), 12);
    // Newest first, and "-10" after "-9" although it sorts before it as text.
    QCOMPARE(QFileInfo(backups.at(0)).fileName(), QStringLiteral("read-2026-12-22_01-54-30-12.dat"));
    QCOMPARE(QFileInfo(backups.at(2)).fileName(), QStringLiteral("read-2026-12-22_01-54-30-10.dat"));
    QCOMPARE(QFileInfo(backups.at(3)).fileName(), QStringLiteral("read-2026-12-22_01-54-30-9.dat"));
    QCOMPARE(QFileInfo(backups.at(11)).fileName(), QStringLiteral("read-2026-12-22_01-54-30.dat"));
    for (int i = 0; i < 12; ++i)
        QCOMPARE(numberOf(backups.at(i)), 12 - i);

    // prune() returns how many files it removed: images 1 and 2 go, and 3 becomes the oldest.
    QCOMPARE(store.prune(10), 2);
    QCOMPARE(numberOf(store.backups().last()), 3);
}

void tst_Backups::keepsTheNewestFifty()
{
    QTemporaryDir dir;
    BackupStore store(dir.path());
    int seconds = 0;
    // Times that cross a minute, an hour and a day, so that only a sort by
    // the whole moment keeps the right ones.
    store.setClock([&seconds] { return kMoment.addSecs(seconds * 3917); });
    for (int n = 0; n < 55; ++n) {
        seconds = n;
        QVERIFY(store.save(numberedImage(n)).has_value());
        // The count grows to kKeep and then stays there, which shows that save() itself prunes.
        QCOMPARE(store.backups().size(), std::min(n + 1, BackupStore::kKeep));
    }
    const QStringList backups = store.backups();
    QCOMPARE(backups.size(), 50);
    QCOMPARE(numberOf(backups.first()), 54);
    // 55 saves with 50 kept drop images 0 to 4, so 5 is the oldest left.
    QCOMPARE(numberOf(backups.last()), 5);
    QCOMPARE(fileNames(dir.path()).size(), 50);
    QVERIFY(!QFileInfo::exists(dir.filePath(BackupStore::FileNameFor(kMoment))));
    QVERIFY(QFileInfo::exists(dir.filePath(BackupStore::FileNameFor(kMoment.addSecs(54 * 3917)))));
}

void tst_Backups::leavesOtherFilesAlone()
{
    QTemporaryDir dir;
    // Near misses of a backup's name: letters instead of a date, an extra suffix, another prefix.
    const QStringList others{QStringLiteral("notes.txt"), QStringLiteral("read-mine.dat"),
                             QStringLiteral("read-2026-12-22_01-54-30.dat.bak"), QStringLiteral("radio.dat")};
    for (const QString& name : others) {
        QFile f(dir.filePath(name));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("keep");
    }
    BackupStore store(dir.path());
    int n = 0;
    store.setClock([&n] { return kMoment.addSecs(n); });
    // The loop uses the n the clock captured, so each save is a second later. 53 saves go three
    // over the limit, which makes pruning run beside the other files.
    for (n = 0; n < 53; ++n)
        QVERIFY(store.save(numberedImage(n)).has_value());
    QCOMPARE(store.backups().size(), 50);
    QCOMPARE(fileNames(dir.path()).size(), 50 + others.size());
    for (const QString& name : others)
        QVERIFY2(QFileInfo::exists(dir.filePath(name)), qPrintable(name));
}

// A file already in the folder: its name and its age in seconds (negative:
// written "in the future", by a clock set ahead or on another machine).
struct Existing {
    QString name;
    qint64 age;
};
// Makes the struct known to Qt's meta-type system, which carries the values of a test column.
Q_DECLARE_METATYPE(Existing)

void tst_Backups::prunesByWhenTheFilesWereWritten_data()
{
    QTest::addColumn<QList<Existing>>("existing");
    QTest::addColumn<QStringList>("kept"); // the backups left, newest first; "NEW" is the one just made

    const QString now = BackupStore::FileNameFor(kMoment);
    // The names say 2030, but the files were written 100 to 300 seconds ago. Age decides, so the
    // new backup comes first and the file 300 seconds old is dropped.
    QTest::newRow("names later than the clock")
        << QList<Existing>{{"read-2030-01-01_00-00-01.dat", 300},
                           {"read-2030-01-01_00-00-02.dat", 200},
                           {"read-2030-01-01_00-00-03.dat", 100}}
        << QStringList{"NEW", "read-2030-01-01_00-00-03.dat", "read-2030-01-01_00-00-02.dat"};
    // All three old files are newer than the new backup, which would put it fourth of four. The
    // file just saved is kept all the same, and the one at -100 goes in its place.
    QTest::newRow("written later than the clock")
        << QList<Existing>{{"read-2026-01-01_00-00-01.dat", -100},
                           {"read-2026-01-01_00-00-02.dat", -200},
                           {"read-2026-01-01_00-00-03.dat", -300}}
        << QStringList{"read-2026-01-01_00-00-03.dat", "read-2026-01-01_00-00-02.dat", "NEW"};
    QTest::newRow("equal times: the name decides")
        << QList<Existing>{{"read-2026-01-01_00-00-02.dat", 60},
                           {"read-2026-01-01_00-00-01.dat", 60},
                           {"read-2026-01-01_00-00-03.dat", 60}}
        << QStringList{"NEW", "read-2026-01-01_00-00-03.dat", "read-2026-01-01_00-00-02.dat"};
    // Numbers compare as numbers, with the plain name oldest: 10, 9, 2, plain. Beside the new file
    // there is room for two, so "-2" and the plain name go.
    QTest::newRow("numbered after the plain name")
        << QList<Existing>{{"read-2026-01-01_00-00-56-2.dat", 60},
                           {"read-2026-01-01_00-00-56.dat", 60},
                           {"read-2026-01-01_00-00-56-10.dat", 60},
                           {"read-2026-01-01_00-00-56-9.dat", 60}}
        << QStringList{"NEW", "read-2026-01-01_00-00-56-10.dat", "read-2026-01-01_00-00-56-9.dat"};
    // The clock's own name is already in use, so the new backup has to get another. Three files
    // fit the limit and nothing is pruned.
    QTest::newRow("the name just taken moves on")
        << QList<Existing>{{now, -100}, {"read-2026-01-01_00-00-01.dat", 10}}
        << QStringList{now, "NEW", "read-2026-01-01_00-00-01.dat"};
    // Counted as backups, the four files of age 0 would push out the two real ones, which are 10
    // and 20 seconds old.
    QTest::newRow("other files do not count")
        << QList<Existing>{{"read-2026-01-01_00-00-01.dat", 20},
                           {"read-2026-01-01_00-00-02.dat", 10},
                           {"notes.txt", 0},
                           {"read-mine.dat", 0},
                           {"read-2026-01-01_00-00-03.dat.bak", 0},
                           {".read-2026-01-01_00-00-04.dat", 0}}
        << QStringList{"NEW", "read-2026-01-01_00-00-02.dat", "read-2026-01-01_00-00-01.dat"};
}

// Three kept here, where the program's own folder keeps fifty.
void tst_Backups::prunesByWhenTheFilesWereWritten()
{
    QFETCH(QList<Existing>, existing);
    QFETCH(QStringList, kept);

    QTemporaryDir dir;
    // One base time for all files, so that equal ages in a row give exactly equal times.
    const QDateTime written = QDateTime::currentDateTime();
    for (const Existing& file : existing) {
        QFile f(dir.filePath(file.name));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("old");
        f.flush(); // a later write would set the time again
        QVERIFY(f.setFileTime(written.addSecs(-file.age), QFileDevice::FileModificationTime));
    }
    BackupStore store(dir.path(), 3);
    store.setClock([] { return kMoment; });
    QString error;
    const auto saved = store.save(numberedImage(1), &error);
    QVERIFY2(saved.has_value(), qPrintable(error));
    QVERIFY(QFileInfo::exists(*saved));

    QStringList names;
    for (const QString& path : store.backups()) {
        const QString name = QFileInfo(path).fileName();
        // The new file is recognised by its path, because its name depends on what was already in
        // the folder.
        names << (path == *saved ? QStringLiteral("NEW") : name);
    }
    QCOMPARE(names, kept);
    // Whatever is no backup by its name is left alone.
    for (const Existing& file : existing)
        if (!BackupNameLike(file.name))
            QVERIFY2(QFileInfo::exists(dir.filePath(file.name)), qPrintable(file.name));
}

void tst_Backups::failureIsReportedAndLeavesNothing_data()
{
    QTest::addColumn<QString>("where");
    QTest::addColumn<QString>("error");
    // A file where the folder should be, and a folder below a file.
    QTest::newRow("folder is a file") << QStringLiteral("file") << QStringLiteral("Cannot create the backup folder");
    QTest::newRow("folder below a file") << QStringLiteral("file/backups")
                                         << QStringLiteral("Cannot create the backup folder");
    QTest::newRow("no folder at all") << QString() << QStringLiteral("There is no folder for backups");
}

void tst_Backups::failureIsReportedAndLeavesNothing()
{
    QFETCH(QString, where);
    QFETCH(QString, error);
    QTemporaryDir dir;
    QFile file(dir.filePath(QStringLiteral("file")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("in the way");
    file.close();

    // An empty entry must reach the store as an empty folder; through filePath() it would become
    // the temporary folder itself, where saving can succeed.
    BackupStore store(where.isEmpty() ? QString() : dir.filePath(where));
    QString message;
    QVERIFY(!store.save(numberedImage(1), &message).has_value());
    // Only the start and the final full stop are compared, which leaves the middle of the message
    // free.
    QVERIFY2(message.startsWith(error), qPrintable(message));
    QVERIFY(message.endsWith(QLatin1Char('.')));
    QVERIFY(!store.save(numberedImage(1)).has_value()); // no error wanted: no crash either
    QCOMPARE(fileNames(dir.path()), QStringList{QStringLiteral("file")});
}

void tst_Backups::defaultFolderIsTheApplicationsDataFolder()
{
    // The part before "/backups" varies with system and user, so only the ending is checked.
    // Nothing is saved here, which keeps the test out of the real folder.
    QVERIFY(BackupStore::DefaultFolder().endsWith(QStringLiteral("/backups")));
    QCOMPARE(BackupStore().folder(), BackupStore::DefaultFolder());
}

// No test here opens a window, so a core application without a GUI is enough.
QTEST_GUILESS_MAIN(tst_Backups)
#include "tst_backups.moc"
