// File, New / Open / Save / Save As against real files in a temporary folder.

#include "MainWindowFixture.h"

#include "image/modMain.h"
#include "storage/DataFile.h"
#include "storage/modEnDecode_Eliminator.h"
#include "ui/dialogs/UserDialogs.h"
#include "ui/grid/ChannelGrid.h"
#include "ui/main/VfoFrame.h"
#include "ui/main/frmMain.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QTimer>
#include <QTest>

#include <filesystem>

#ifndef _WIN32
#include "../core/Unprivileged.h"

#include <sys/stat.h>
#endif

using namespace ostrilo;
using ostrilo::test::MainWindowFixture;

namespace {

// The same text is expected from the Open, Save and Save As dialogs, so a change to the program's
// filter has to be made here once.
const QString kFilter = QStringLiteral("KVD Data Files (*.dat)");

// Both directions copy the bytes, so the codec can rewrite its buffer in place without touching
// the QByteArray a test still compares against.
QByteArray toQt(const ByteBuffer& b) { return QByteArray(reinterpret_cast<const char*>(b.data()), qsizetype(b.size())); }
ByteBuffer fromQt(const QByteArray& b) { return ByteBuffer(b.begin(), b.end()); }

// A file that cannot be opened reads as an empty array, the same as an empty file. A test that
// needs to tell the two apart has to check existence itself.
QByteArray readFile(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

// QVERIFY and QCOMPARE return from this helper alone: on failure the test is marked as failed, but
// the caller still runs its next line.
void writeFile(const QString& path, const QByteArray& content)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(f.write(content), content.size());
}

// The plain block as the file must hold it once decoded.
QByteArray plainBlock(const RadioImage& image)
{
    // Six tag bytes and ten filler bytes make a 16-byte header, so image address a sits at block
    // offset a + 16: channel 1's record at 0x010 is found at 0x020. The image follows without any
    // gap, which is why the tests can compare whole blocks.
    QByteArray block("HADRIK");
    block.append(10, '\xFF');
    block.append(reinterpret_cast<const char*>(image.bytes().data()), RadioImage::kSize);
    return block;
}

// Turns a plain block into the bytes of a data file. A codec failure gives a warning and returns
// the buffer as it then is, so it shows up later as a failed comparison and not here.
QByteArray encode(const QByteArray& plain)
{
    ByteBuffer b = fromQt(plain);
    if (EncodeBuffer(b) != CodecStatus::Ok)
        qWarning("encode failed");
    return toQt(b);
}

// The inverse of encode. The marker returned on failure does not start with the tag, so it cannot
// equal a plain block, and a failed comparison prints it instead of raw bytes.
QByteArray decode(const QByteArray& file)
{
    ByteBuffer b = fromQt(file);
    if (DecodeBuffer(b) != CodecStatus::Ok)
        return QByteArray("<undecodable>");
    return toQt(b);
}

// A UHF image with two channels in use, as another run of the program saved it.
RadioImage sampleImage()
{
    // A second modMain keeps the image under test out of this: the fixture's own app must not have
    // seen these bytes before the file is opened. The band byte is set before the model code is
    // applied and the data reset, and the channels go in last, on top of what the reset leaves.
    modMain other;
    other.image().set(Addr::BandCharacter, kBandUhf);
    other.ApplyModelCode();
    other.ResetImageData();
    RadioImage img = other.image();
    // Channel 1: 446.00625 MHz, offset 0, tones none, power Mid; channel 3: 433.50000, power Low.
    const std::uint8_t ch1[16] = {0x25, 0x06, 0x60, 0x44, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0x01, 0x00, 0xFF, 0xFF};
    // Frequencies are stored as BCD digit pairs, lowest pair first: 00 00 35 43 reads backwards as
    // 43 35 00 00, which is 433.50000. The tone works the same way: 70 06 reads as 0670, shown as
    // 67.0. Byte 12 is the power, 1 for Mid and 0 for Low.
    const std::uint8_t ch3[16] = {0x00, 0x00, 0x35, 0x43, 0, 0, 0, 0, 0x70, 0x06, 0xFF, 0xFF, 0x00, 0x00, 0xFF, 0xFF};
    // Channel n's record is 16 bytes starting at n * 0x10, so channel 1 is at 0x010 and channel 3
    // at 0x030.
    for (int i = 0; i < 16; ++i) {
        img.set(0x010 + i, ch1[i]);
        img.set(0x030 + i, ch3[i]);
    }
    // A clear bit marks a channel in use, with channel 1 in bit 0. 0xFA is 1111 1010, so bits 0
    // and 2 are clear: channels 1 and 3 are in use and channels 2 and 4 to 8 are empty.
    img.set(Addr::EmptyChannelMap, 0xFA);
    img.set(Addr::ScanSkipMap, 0xFE); // channel 1 scanned, 3 not
    // A byte outside the channel records, so that comparing whole images also covers the embedded
    // message area.
    img.set(0xD10, 'H');
    img.set(0xFF7, 0x42); // last row: kept in files too
    return img;
}

// Makes the image count as modified. XOR with a non-zero value is sure to change the byte,
// whatever it held, but a second call would put the old value back. It goes through apply, not
// straight into the image, because tests also check that the edit can be undone.
void editChannelByte(modMain& app)
{
    app.apply("Edit", [](RadioImage& img) { img.set(0x055, static_cast<std::uint8_t>(img.at(0x055) ^ 0x5A)); });
}

} // namespace

// Each test builds its own window and temporary folder through MainWindowFixture. Dialogs are
// scripted: paths queued in files answer the file dialogs in order, buttons queued in answers
// reply to the message boxes, and a file dialog that finds its queue empty counts as cancelled.
// What was asked is recorded in fileAsks and messages, so the queues must be filled before a
// command is triggered.
class tst_FileCommands : public QObject {
    Q_OBJECT

private slots:
    void saveUntitledAsksForAName();
    void aMessageShowsTheFileItNamesOnOneLine();
    void saveCancelledChangesNothing();
    void saveTitledWritesWithoutAsking();
    void saveAsOffersTheCurrentName();
    void saveOverLongerFileLeavesNoTail();
    void saveThroughALinkWritesTheLinkedFile();
    void failedWriteKeepsImageModified();
    void saveAfterARefusedSaveAsGoesWhereTheTitleSays();
    void failedWriteLeavesOldFileWhole();
    void exportsNeverReplaceTheOpenDataFile();
    void aRefusalNamesTheFileOrTheFolder();

    void openLoadsTheFile();
    void openIgnoresTheFiller();
    void openBlankFileEmptiesTheView();
    void openRefusesBadFiles_data();
    void openRefusesBadFiles();
    void openCancelledChangesNothing();
    void openAsksAboutChanges_data();
    void openAsksAboutChanges();
    void openYesOnUntitledSavesBeforeOpening();

    void newAsksAndClears();
    void newCancelledChangesNothing();
    void commandsCommitThePendingCellEdit();
    void saveTakesTheVfoFrequencyBeingTyped();
};

// ---------------------------------------------------------------- Save and Save As

// The real message box: a short message above a file's path used to be as
// narrow as the message, breaking the path at its slashes.
void tst_FileCommands::aMessageShowsTheFileItNamesOnOneLine()
{
    QWidget parent;
    parent.resize(400, 300);
    parent.show();
    QVERIFY(QTest::qWaitForWindowExposed(&parent));
    Message m;
    m.text = QStringLiteral("Incorrect File Type");
    m.icon = MsgIcon::Critical;
    m.detail = QStringLiteral("/home/someone/radios/club/repeaters-2026.csv");
    // Starts at 0 so that a missing box or label fails the final check. The count is the label's
    // height at its real width divided by its height when nothing has to wrap: 34 pixels against
    // 17 would give 2 lines.
    int detailLines = 0;
    // Queued before the box exists, because message() blocks in its own event loop until the box
    // closes. The timer fires inside that loop, where the box is the active modal widget, takes
    // the measurement and accepts it, which lets message() return.
    QTimer::singleShot(0, &parent, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box)
            return;
        // The lines the text takes at the width the label was given.
        if (auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_informativelabel")))
            detailLines = label->heightForWidth(label->width()) / label->heightForWidth(100000);
        box->accept();
    });
    QtUserDialogs dialogs;
    dialogs.message(&parent, m);
    QCOMPARE(detailLines, 1);
}

void tst_FileCommands::saveUntitledAsksForAName()
{
    MainWindowFixture f;
    frmMain& w = f.startShown();
    editChannelByte(f.app());
    const QString file = f.path(QStringLiteral("fresh.dat"));
    f.dialogs.files.enqueue(file);

    f.action(QStringLiteral("mnuFile_Save"))->trigger();

    QCOMPARE(f.dialogs.fileAsks.size(), 1);
    const auto& ask = f.dialogs.fileAsks[0];
    QVERIFY(ask.save);
    // Save suggests the name with its extension, while Save As offers the bare "Untitled", as
    // saveAsOffersTheCurrentName checks.
    QCOMPARE(ask.request.initialName, QStringLiteral("Untitled.dat"));
    QCOMPARE(ask.request.filter, kFilter);
    QVERIFY(ask.request.confirmOverwrite);
    QVERIFY(f.dialogs.messages.isEmpty());

    // The file decodes to exactly the plain block of the image.
    QCOMPARE(decode(readFile(file)), plainBlock(f.app().image()));
    // The full path is kept as the file name, while the title below shows just its last part.
    QCOMPARE(QString::fromStdString(f.app().FileName), file);
    QCOMPARE(w.windowTitle(), QStringLiteral("Ostrilo [Ostrilo: VHF: 136-174 MHz] [File Name: fresh.dat]"));
    QVERIFY(!f.app().IsImageModified());
}

void tst_FileCommands::saveCancelledChangesNothing()
{
    MainWindowFixture f;
    frmMain& w = f.startShown();
    editChannelByte(f.app());
    const QString title = w.windowTitle();

    // No path is queued, so both dialogs come back cancelled, and each command has to report that
    // nothing was saved.
    QVERIFY(!w.FileSave());
    QVERIFY(!w.FileSaveAs());
    QCOMPARE(f.dialogs.fileAsks.size(), 2);
    QVERIFY(f.dialogs.messages.isEmpty());
    QCOMPARE(QString::fromStdString(f.app().FileName), QStringLiteral("Untitled"));
    QCOMPARE(w.windowTitle(), title);
    QVERIFY(f.app().IsImageModified());
    // The list is narrowed to .dat because the fixture's settings.ini lives in the same folder.
    QVERIFY(QDir(f.dir.path()).entryList(QDir::Files).filter(QStringLiteral(".dat")).isEmpty());
}

void tst_FileCommands::saveTitledWritesWithoutAsking()
{
    MainWindowFixture f;
    frmMain& w = f.startShown();
    const QString file = f.path(QStringLiteral("a.dat"));
    f.dialogs.files.enqueue(file);
    QVERIFY(w.FileSave());
    // Forgets the dialog that named the file, so the empty list checked below can speak for the
    // second save alone.
    f.dialogs.clear();

    editChannelByte(f.app());
    QVERIFY(f.app().IsImageModified());
    // Ctrl+S on the window.
    QTest::keyClick(&w, Qt::Key_S, Qt::ControlModifier);
    QVERIFY(f.dialogs.fileAsks.isEmpty());
    QCOMPARE(decode(readFile(file)), plainBlock(f.app().image()));
    QVERIFY(!f.app().IsImageModified());
}

void tst_FileCommands::saveAsOffersTheCurrentName()
{
    MainWindowFixture f;
    frmMain& w = f.startShown();
    const QString first = f.path(QStringLiteral("first.dat"));
    // Has no extension on purpose: this is the name that must reach the disk unchanged.
    const QString second = f.path(QStringLiteral("second"));

    f.dialogs.files.enqueue(first);
    f.action(QStringLiteral("mnuFile_SaveAs"))->trigger();
    f.dialogs.files.enqueue(second);
    f.action(QStringLiteral("mnuFile_SaveAs"))->trigger();

    QCOMPARE(f.dialogs.fileAsks.size(), 2);
    QCOMPARE(f.dialogs.fileAsks[0].request.initialName, QStringLiteral("Untitled"));
    // The second dialog starts from the full path the first one chose, which shows that Save As
    // also moves the current name.
    QCOMPARE(f.dialogs.fileAsks[1].request.initialName, first);
    QVERIFY(f.dialogs.fileAsks[1].request.confirmOverwrite);
    QCOMPARE(f.dialogs.fileAsks[1].request.filter, kFilter);
    // The name is used as typed: no extension is added.
    QVERIFY(QFileInfo::exists(second));
    QVERIFY(!QFileInfo::exists(second + QStringLiteral(".dat")));
    QCOMPARE(w.windowTitle(), QStringLiteral("Ostrilo [Ostrilo: VHF: 136-174 MHz] [File Name: second]"));
}

void tst_FileCommands::saveOverLongerFileLeavesNoTail()
{
    MainWindowFixture f;
    frmMain& w = f.startShown();
    const QString file = f.path(QStringLiteral("old.dat"));
    // Has to be longer than an encoded image, or a writer that overwrites in place without
    // truncating would pass unnoticed. The size check further down confirms that it is.
    writeFile(file, QByteArray(20000, 'x'));

    f.dialogs.files.enqueue(file);
    QVERIFY(w.FileSaveAs());
    const QByteArray written = readFile(file);
    // Compares the raw file and not the decoded block, so leftover bytes after the new content
    // would show. This relies on the encoder giving the same bytes for the same input.
    QCOMPARE(written, encode(plainBlock(f.app().image())));
    QVERIFY(written.size() < 20000);
    // No work file is left behind beside it.
    QCOMPARE(QDir(f.dir.path()).entryList(QDir::Files | QDir::Hidden).filter(QStringLiteral(".dat")),
             QStringList{QStringLiteral("old.dat")});
}

void tst_FileCommands::saveThroughALinkWritesTheLinkedFile()
{
#ifdef Q_OS_WIN
    QSKIP("symbolic links need extra rights on Windows");
#else
    MainWindowFixture f;
    frmMain& w = f.startShown();
    QVERIFY(QDir(f.dir.path()).mkdir(QStringLiteral("real")));
    const QString target = f.path(QStringLiteral("real/target.dat"));
    const QString link = f.path(QStringLiteral("link.dat"));
    writeFile(target, "old");
    // The link's target is relative, so it counts from the folder the link is in and not from the
    // program's working directory. A save that resolved it wrongly would write somewhere else.
    std::filesystem::create_symlink("real/target.dat", link.toStdString());

    f.dialogs.files.enqueue(link);
    QVERIFY(w.FileSaveAs());
    QCOMPARE(readFile(target), encode(plainBlock(f.app().image())));
    // Replacing the file by renaming a new one onto the link's own path would turn the link into a
    // plain file and leave the target old. Both the target's content and the link itself are
    // therefore checked.
    QVERIFY(QFileInfo(link).isSymLink());
    QCOMPARE(QFileInfo(link).symLinkTarget(), QFileInfo(target).absoluteFilePath());
    // The user named the link, and the title keeps that name.
    QCOMPARE(QString::fromStdString(f.app().FileName), link);
    QVERIFY(w.windowTitle().endsWith(QStringLiteral("[File Name: link.dat]")));
    // Nothing but the target may remain in its folder, hidden files included, so a work file left
    // beside it is caught as well.
    QCOMPARE(QDir(f.path(QStringLiteral("real"))).entryList(QDir::Files | QDir::Hidden),
             QStringList{QStringLiteral("target.dat")});
#endif
}

void tst_FileCommands::failedWriteKeepsImageModified()
{
    MainWindowFixture f;
    frmMain& w = f.startShown();
    editChannelByte(f.app());
    const QString title = w.windowTitle();
    // Neither parent folder exists, so the file cannot be created, and the error is the system's
    // "no such file or directory".
    const QString bad = f.path(QStringLiteral("missing/folder/x.dat"));

    f.dialogs.files.enqueue(bad);
    QVERIFY(!w.FileSave());

    QCOMPARE(f.dialogs.messages.size(), 1);
    const Message& m = f.dialogs.last();
    QCOMPARE(m.caption, QStringLiteral("Ostrilo"));
    QCOMPARE(m.icon, MsgIcon::Exclamation);
    QCOMPARE(m.buttons, QList<MsgButton>{MsgButton::Ok});
    // The system's reason, then which file it concerns.
    const QString reason = QString::fromStdString(std::make_error_code(std::errc::no_such_file_or_directory).message());
    // The expected wording is taken from the standard library at run time, since it differs
    // between platforms.
    QCOMPARE(m.text, reason);
    QCOMPARE(m.detail, QDir::toNativeSeparators(bad) + QStringLiteral(": ") + reason);
    // No snapshot; the chosen name is kept for the next try, and the title
    // names it, since that is where the next Save goes.
    QVERIFY(f.app().IsImageModified());
    QVERIFY(w.windowTitle() != title);
    QVERIFY(w.windowTitle().endsWith(QStringLiteral("[File Name: x.dat]")));
    QCOMPARE(QString::fromStdString(f.app().FileName), bad);
    QVERIFY(!QFileInfo::exists(bad));
}

// Save As refused, then Save: the data goes to the file the title names,
// and the file opened before is left as it was.
void tst_FileCommands::saveAfterARefusedSaveAsGoesWhereTheTitleSays()
{
    MainWindowFixture f;
    frmMain& w = f.startShown();
    const QString real = f.path(QStringLiteral("real.dat"));
    // WriteDataFile returns an error text, and an empty one means success.
    QVERIFY(WriteDataFile(real.toStdString(), f.app().image()).empty());
#ifdef Q_OS_WIN
    // A link there is a shortcut file, not the file: opened by its own name.
    const QString link = f.path(QStringLiteral("link.dat"));
    QVERIFY(QFile::copy(real, link));
#else
    const QString link = f.path(QStringLiteral("link.dat"));
    QVERIFY(QFile::link(real, link));
#endif
    // The encoded bytes as they were before the window touched anything. Both the file and its
    // link are held against them at the end.
    const QByteArray original = readFile(real);
    f.dialogs.files.enqueue(link);
    f.action(QStringLiteral("mnuFile_Open"))->trigger();
    QVERIFY(w.windowTitle().endsWith(QStringLiteral("[File Name: link.dat]")));

    // The folder is not there yet, so this Save As fails. It is created further down, which lets
    // the same path succeed on the next Save.
    const QString refused = f.path(QStringLiteral("later/copy.dat"));
    f.dialogs.files.enqueue(refused);
    f.action(QStringLiteral("mnuFile_SaveAs"))->trigger();
    QCOMPARE(f.dialogs.messages.size(), 1);
    QVERIFY(w.windowTitle().endsWith(QStringLiteral("[File Name: copy.dat]")));

    editChannelByte(f.app());
    QVERIFY(QDir(f.dir.path()).mkdir(QStringLiteral("later")));
    QTest::keyClick(&w, Qt::Key_S, Qt::ControlModifier);
    // Still the one message from the refused Save As: the second save went through without an
    // error.
    QCOMPARE(f.dialogs.messages.size(), 1);
    QCOMPARE(decode(readFile(refused)), plainBlock(f.app().image()));
    QVERIFY(w.windowTitle().endsWith(QStringLiteral("[File Name: copy.dat]")));
    QCOMPARE(readFile(real), original);
    QCOMPARE(readFile(link), original);
#ifndef Q_OS_WIN
    QVERIFY(QFileInfo(link).isSymLink());
#endif
    QVERIFY(!f.app().IsImageModified());
}

void tst_FileCommands::failedWriteLeavesOldFileWhole()
{
    MainWindowFixture f;
    frmMain& w = f.startShown();
    // A folder stands where the file should go: the replace fails.
    const QString target = f.path(QStringLiteral("taken.dat"));
    QVERIFY(QDir(f.dir.path()).mkdir(QStringLiteral("taken.dat")));
    // A file inside makes it visible if the save cleared the folder away to make room for itself.
    writeFile(target + QStringLiteral("/inside"), "keep");

    f.dialogs.files.enqueue(target);
    QVERIFY(!w.FileSaveAs());
    QCOMPARE(f.dialogs.messages.size(), 1);
    QCOMPARE(readFile(target + QStringLiteral("/inside")), QByteArray("keep"));
    // The list holds files and not folders, so taken.dat does not appear in it. Apart from the
    // settings file, anything listed would be a work file left by the failed save.
    QCOMPARE(QDir(f.dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("settings.ini")});
}

// The open data file is where the image is kept between runs: an export
// aimed at it, by its name or another, would leave a CSV list or a PDF
// where the data was, and nothing would say so.
void tst_FileCommands::exportsNeverReplaceTheOpenDataFile()
{
    MainWindowFixture f;
    frmMain& w = f.startShown();
    const QString file = f.path(QStringLiteral("radio.dat"));
    const QString link = f.path(QStringLiteral("radio.csv"));
    f.dialogs.files.enqueue(file);
    // This save makes radio.dat the open data file, which is what the exports are compared with.
    QVERIFY(w.FileSave());
#ifdef Q_OS_WIN
    // A link there is a shortcut file: the other name is the path spelt otherwise.
    const QString alias = QDir::toNativeSeparators(file).toUpper();
    Q_UNUSED(link);
#else
    QVERIFY(QFile::link(file, link));
    const QString alias = link;
#endif
    const QByteArray saved = readFile(file);

    for (const char* item : {"mnuFile_ExportCsv", "mnuFile_ExportPdf"}) {
        // With two exports and two names there are four cases. The second name spells the same
        // file differently, so comparing the path strings alone would not be enough to pass.
        for (const QString& path : {file, alias}) {
            f.dialogs.clear();
            f.dialogs.files.enqueue(path);
            f.action(QString::fromLatin1(item))->trigger();
            QCOMPARE(f.dialogs.texts(), QStringList{QStringLiteral("This is the open data file; nothing was written.")});
            // The message names the path the user chose, not the file it leads to.
            QCOMPARE(f.dialogs.last().detail, QDir::toNativeSeparators(path));
            QCOMPARE(f.dialogs.last().icon, MsgIcon::Exclamation);
            QCOMPARE(readFile(file), saved);
        }
    }
    // Another file is written as ever.
    f.dialogs.clear();
    const QString other = f.path(QStringLiteral("list.csv"));
    f.dialogs.files.enqueue(other);
    f.action(QStringLiteral("mnuFile_ExportCsv"))->trigger();
    QVERIFY(f.dialogs.messages.isEmpty());
    QVERIFY(QFileInfo(other).size() > 0);
}

// A file the user may write in a folder the user may not write is the
// folder's refusal, and the message says so.
void tst_FileCommands::aRefusalNamesTheFileOrTheFolder()
{
#ifdef _WIN32
    QSKIP("permission bits are a POSIX matter");
#else
    if (!testing::UnprivilegedUser())
        QSKIP("no unprivileged user to run as");
    MainWindowFixture f;
    frmMain& w = f.startShown();
    // Under /tmp itself, where the other user can reach it.
    QTemporaryDir base(QStringLiteral("/tmp/ostrilo-refusal-XXXXXX"));
    QVERIFY(base.isValid());
    // QTemporaryDir creates its folder for the owner alone. Without 0755 the other user could not
    // even reach the two folders inside, and both cases would fail for the wrong reason.
    QVERIFY(::chmod(QFile::encodeName(base.path()).constData(), 0755) == 0);
    const QString closed = base.filePath(QStringLiteral("closed"));
    const QString open = base.filePath(QStringLiteral("open"));
    QVERIFY(QDir().mkdir(closed) && QDir().mkdir(open));
    writeFile(closed + QStringLiteral("/radio.dat"), "old");
    writeFile(open + QStringLiteral("/readonly.dat"), "old");
    // The two cases are mirror images: here anyone may write the file but the folder will be
    // closed, while the other folder stays writable and its file is read-only at 0444.
    QVERIFY(::chmod(QFile::encodeName(closed + QStringLiteral("/radio.dat")).constData(), 0666) == 0);
    QVERIFY(::chmod(QFile::encodeName(open + QStringLiteral("/readonly.dat")).constData(), 0444) == 0);
    QVERIFY(testing::GiveToUnprivilegedUser(QFile::encodeName(closed).toStdString()));
    QVERIFY(testing::GiveToUnprivilegedUser(QFile::encodeName(open).toStdString()));
    // Closing the folder comes last, after the file is in it and its bits are set. With 0555 no
    // new entry can be created there by an ordinary user.
    QVERIFY(::chmod(QFile::encodeName(closed).constData(), 0555) == 0);

    // Runs one Save As as the other user and returns the message's text and detail joined by "|".
    // Anything but exactly one message gives a fixed text that matches neither expectation, so
    // silence and doubled messages fail too.
    const auto refusal = [&](const QString& path) {
        return QString::fromStdString(testing::RunUnprivileged([&] {
            f.dialogs.clear();
            f.dialogs.files.enqueue(path);
            w.FileSaveAs();
            return f.dialogs.messages.size() == 1 ? (f.dialogs.last().text + QLatin1Char('|') + f.dialogs.last().detail).toStdString()
                                                  : std::string("<no single message>");
        }));
    };
    const QString denied = QString::fromStdString(std::make_error_code(std::errc::permission_denied).message());
    QCOMPARE(refusal(closed + QStringLiteral("/radio.dat")),
             denied + QStringLiteral("|The folder %1 cannot be written: %2").arg(closed, denied));
    QCOMPARE(refusal(open + QStringLiteral("/readonly.dat")),
             denied + QStringLiteral("|%1/readonly.dat: %2").arg(open, denied));
    QCOMPARE(readFile(closed + QStringLiteral("/radio.dat")), QByteArray("old"));
    // Opened again so that the temporary folder can be removed with its contents when the test
    // ends.
    QVERIFY(::chmod(QFile::encodeName(closed).constData(), 0755) == 0);
#endif
}

// ---------------------------------------------------------------- Open

void tst_FileCommands::openLoadsTheFile()
{
    MainWindowFixture f;
    frmMain& w = f.startShown();
    const RadioImage sample = sampleImage();
    const QString file = f.path(QStringLiteral("uhf.dat"));
    writeFile(file, encode(plainBlock(sample)));
    // Stands in for a copied channel, which enables Paste. Without it the checks below that Paste
    // is disabled would not show that opening a file turns it off.
    emit f.grid().channelCopied();

    f.dialogs.files.enqueue(file);
    QTest::keyClick(&w, Qt::Key_O, Qt::ControlModifier);

    QCOMPARE(f.dialogs.fileAsks.size(), 1);
    const auto& ask = f.dialogs.fileAsks[0];
    QVERIFY(!ask.save);
    QVERIFY(ask.request.mustExist);
    QVERIFY(ask.request.initialName.isEmpty());
    QCOMPARE(ask.request.filter, kFilter);
    QVERIFY(f.dialogs.messages.isEmpty());

    // Whole images are compared, so the message byte and the last row count as much as the
    // channels.
    QVERIFY(f.app().image() == sample);
    QCOMPARE(f.app().band().BandLowerMHz, 400);
    QVERIFY(!f.app().IsImageModified());
    QVERIFY(!f.app().canUndo());
    QCOMPARE(QString::fromStdString(f.app().FileName), file);
    QCOMPARE(w.windowTitle(), QStringLiteral("Ostrilo [Ostrilo: UHF: 400-470 MHz] [File Name: uhf.dat]"));
    QVERIFY(!f.action(QStringLiteral("mnuMemCH_Paste"))->isEnabled());
    QVERIFY(!w.toolbarButton(QStringLiteral("Paste"))->isEnabled());

    // The view shows the loaded image.
    QCOMPARE(f.grid().rowTexts(1), (QStringList{"446.00625", "446.00625", "None", "None", "Mid", "Yes"}));
    // Channel 2 is marked empty in the map, so all six of its cells are blank.
    QCOMPARE(f.grid().rowTexts(2), QStringList(6, QString()));
    QCOMPARE(f.grid().rowTexts(3), (QStringList{"433.50000", "433.50000", "67.0", "None", "Low", "No"}));
    QCOMPARE(f.vfo().txtVfoFreq(0)->text(), QStringLiteral("450.00000"));
}

void tst_FileCommands::openIgnoresTheFiller()
{
    MainWindowFixture f;
    frmMain& w = f.startShown();
    const RadioImage sample = sampleImage();
    // The ten bytes after the tag get values from 42 (6 * 7) to 105 (15 * 7). None of them is
    // 0xFF, so each filler byte differs from what the program writes.
    QByteArray block = plainBlock(sample);
    for (int i = 6; i < 16; ++i)
        block[i] = char(i * 7);
    const QString file = f.path(QStringLiteral("filler.dat"));
    writeFile(file, encode(block));

    f.dialogs.files.enqueue(file);
    w.FileOpen();
    QVERIFY(f.dialogs.messages.isEmpty());
    QVERIFY(f.app().image() == sample);

    // Saving it again writes the filler as 0xFF.
    QVERIFY(w.FileSave());
    QCOMPARE(decode(readFile(file)), plainBlock(sample));
}

void tst_FileCommands::openBlankFileEmptiesTheView()
{
    // A blank VHF image saved by the program, opened over a UHF image with channels.
    MainWindowFixture f;
    f.seedSettings(50, 1);
    frmMain& w = f.startShown();
    const QString sample = f.path(QStringLiteral("uhf.dat"));
    writeFile(sample, encode(plainBlock(sampleImage())));
    f.dialogs.files.enqueue(sample);
    w.FileOpen();
    // Makes sure the grid really shows a channel first. Otherwise the empty rows expected after
    // the second open would prove nothing.
    QCOMPARE(f.grid().cellText(1, ChannelGrid::RxColumn), QStringLiteral("446.00625"));

    const QString blank = QStringLiteral(OSTRILO_TESTDATA_DIR "/blank-vhf.dat");
    f.dialogs.files.enqueue(blank);
    w.FileOpen();
    QVERIFY(f.dialogs.messages.isEmpty());
    QCOMPARE(f.app().image().at(Addr::BandCharacter), kBandVhf);
    QCOMPARE(f.app().band().BandUpperMHz, 174);
    for (int ch = 1; ch <= kChannelCount; ++ch)
        QCOMPARE(f.grid().rowTexts(ch), QStringList(6, QString()));
    VfoFrame& vfo = f.vfo();
    QCOMPARE((QStringList{vfo.txtVfoFreq(0)->text(), vfo.txtVfoFreq(1)->text(), vfo.cboVfoStep()->currentText(),
                          vfo.cboVfoDuplex()->currentText(), vfo.cboVfoDeCode()->currentText(),
                          vfo.cboVfoEncode()->currentText()}),
             (QStringList{"150.00000", "5.00000", "5K", "Off", "None", "None"}));
    QVERIFY(!f.app().IsImageModified());
    QCOMPARE(w.windowTitle(), QStringLiteral("Ostrilo [Ostrilo: VHF: 136-174 MHz] [File Name: blank-vhf.dat]"));
}

// Each row is the content of one bad file and whether it brings a message. The tag rows change the
// first letter, the last letter or the order, which catches a comparison that ignores case or
// stops early. The length rows are one byte off either way, since the size must match exactly.
void tst_FileCommands::openRefusesBadFiles_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("message"); // "Incorrect File Type", or silence

    const QByteArray good = plainBlock(sampleImage());
    QByteArray lower = good;
    lower[0] = 'h';
    QByteArray lastTagLetter = good;
    lastTagLetter[5] = 'k';
    QByteArray otherTag = good;
    otherTag.replace(0, 6, "KADRIH");

    QTest::newRow("one byte short") << encode(good.left(good.size() - 1)) << true;
    QTest::newRow("one byte long") << encode(good + '\xFF') << true;
    QTest::newRow("tag case first") << encode(lower) << true;
    QTest::newRow("tag case last") << encode(lastTagLetter) << true;
    QTest::newRow("other tag") << encode(otherTag) << true;
    QTest::newRow("plain block not encoded") << good << true;
    // The length is given because the content starts with zero bytes: without it the array would
    // end at the first one and be empty.
    QTest::newRow("garbage") << QByteArray("\x00\x00\x07\x11\x22\x33\x44\x55\x66\x01", 10) << true;
    // Starts with the right letters but is not encoded, so finding the tag in the raw file must
    // not be enough.
    QTest::newRow("text file") << QByteArray("HADRIK is not a data file\n") << true;
    QTest::newRow("pass count only") << QByteArray(1, '\x01') << true;
    // Just this row is silent: with a single byte, as in the row above, the message does come.
    QTest::newRow("empty file") << QByteArray() << false;
}

void tst_FileCommands::openRefusesBadFiles()
{
    QFETCH(QByteArray, content);
    QFETCH(bool, message);

    MainWindowFixture f;
    frmMain& w = f.startShown();
    const QString name = f.path(QStringLiteral("kept.dat"));
    // The window gets a name, an unsaved edit, an undo step and an enabled Paste before the bad
    // file is opened, so that each of them has something to lose.
    f.dialogs.files.enqueue(name);
    QVERIFY(w.FileSave());
    editChannelByte(f.app());
    emit f.grid().channelCopied();
    // Taken after the edit, since it is the edited image that has to survive the refusal.
    const RadioImage before = f.app().image();
    const QString title = w.windowTitle();
    f.dialogs.clear();

    const QString bad = f.path(QStringLiteral("bad.dat"));
    writeFile(bad, content);
    f.dialogs.answers.enqueue(MsgButton::No); // not saving the edit first
    f.dialogs.files.enqueue(bad);
    w.FileOpen();

    QStringList expected{QStringLiteral("File has been modified,save it now?")};
    if (message)
        expected << QStringLiteral("Incorrect File Type");
    QCOMPARE(f.dialogs.texts(), expected);
    if (message) {
        QCOMPARE(f.dialogs.last().caption, QStringLiteral("Error"));
        QCOMPARE(f.dialogs.last().icon, MsgIcon::Critical);
        QCOMPARE(f.dialogs.last().buttons, QList<MsgButton>{MsgButton::Ok});
        QCOMPARE(f.dialogs.last().detail, QDir::toNativeSeparators(bad));
    }
    // Nothing changed: image, snapshot, name, title, Paste.
    QVERIFY(f.app().image() == before);
    QVERIFY(f.app().IsImageModified());
    QVERIFY(f.app().canUndo());
    QCOMPARE(QString::fromStdString(f.app().FileName), name);
    QCOMPARE(w.windowTitle(), title);
    QVERIFY(f.action(QStringLiteral("mnuMemCH_Paste"))->isEnabled());
    // A refused file is read and left alone, byte for byte.
    QCOMPARE(readFile(bad), content);
}

void tst_FileCommands::openCancelledChangesNothing()
{
    MainWindowFixture f;
    frmMain& w = f.startShown();
    const RadioImage before = f.app().image();
    w.FileOpen(); // unmodified: no question, the dialog is cancelled
    QVERIFY(f.dialogs.messages.isEmpty());
    QCOMPARE(f.dialogs.fileAsks.size(), 1);
    QVERIFY(f.app().image() == before);

    // A path that does not exist (or vanished) ends silently too.
    f.dialogs.files.enqueue(f.path(QStringLiteral("gone.dat")));
    // The scripted dialog hands over the path although no such file exists, as if it had vanished
    // between the choice and the reading.
    w.FileOpen();
    QVERIFY(f.dialogs.messages.isEmpty());
    QVERIFY(f.app().image() == before);
    QCOMPARE(QString::fromStdString(f.app().FileName), QStringLiteral("Untitled"));
}

// Opening goes ahead after No or after a save that worked. A cancelled or failed save stops it
// just as Cancel does, because going on would lose the edit.
void tst_FileCommands::openAsksAboutChanges_data()
{
    QTest::addColumn<MsgButton>("answer");
    QTest::addColumn<QString>("saveTo");  // empty: the save dialog is cancelled
    QTest::addColumn<bool>("opened");
    QTest::addColumn<bool>("saved");

    QTest::newRow("Yes, saved") << MsgButton::Yes << "saved.dat" << true << true;
    QTest::newRow("Yes, save cancelled") << MsgButton::Yes << "" << false << false;
    QTest::newRow("Yes, save failed") << MsgButton::Yes << "missing/saved.dat" << false << false;
    QTest::newRow("No") << MsgButton::No << "" << true << false;
    QTest::newRow("Cancel") << MsgButton::Cancel << "" << false << false;
}

void tst_FileCommands::openAsksAboutChanges()
{
    QFETCH(MsgButton, answer);
    QFETCH(QString, saveTo);
    QFETCH(bool, opened);
    QFETCH(bool, saved);

    MainWindowFixture f;
    frmMain& w = f.startShown();
    const RadioImage sample = sampleImage();
    const QString file = f.path(QStringLiteral("other.dat"));
    writeFile(file, encode(plainBlock(sample)));
    editChannelByte(f.app());
    const RadioImage edited = f.app().image();

    f.dialogs.answers.enqueue(answer);
    // Answering Yes brings a save dialog before the open dialog, so its path has to be queued
    // first. The empty string stands for cancelling: with nothing queued, the save dialog would
    // take the path meant for opening.
    if (answer == MsgButton::Yes)
        f.dialogs.files.enqueue(saveTo.isEmpty() ? QString() : f.path(saveTo));
    f.dialogs.files.enqueue(file);
    w.FileOpen();

    // The first message and not the last, since a failed save adds its own message after the
    // question.
    const Message& q = f.dialogs.messages.first();
    QCOMPARE(q.text, QStringLiteral("File has been modified,save it now?"));
    QCOMPARE(q.caption, QStringLiteral("Ostrilo"));
    QCOMPARE(q.icon, MsgIcon::Exclamation);
    QCOMPARE(q.buttons, (QList<MsgButton>{MsgButton::Yes, MsgButton::No, MsgButton::Cancel}));

    if (saved)
        QCOMPARE(decode(readFile(f.path(saveTo))), plainBlock(edited));
    if (opened) {
        QVERIFY(f.app().image() == sample);
        QCOMPARE(QString::fromStdString(f.app().FileName), file);
        QVERIFY(!f.app().IsImageModified());
    } else {
        // The edit is neither lost nor replaced: the open dialog never came.
        QVERIFY(f.app().image() == edited);
        QVERIFY(f.app().IsImageModified());
        // Every dialog that did appear must have been a save dialog. In the Cancel case the list
        // is empty and the loop passes.
        for (const auto& ask : f.dialogs.fileAsks)
            QVERIFY(ask.save);
    }
}

void tst_FileCommands::openYesOnUntitledSavesBeforeOpening()
{
    MainWindowFixture f;
    frmMain& w = f.startShown();
    editChannelByte(f.app());
    f.dialogs.answers.enqueue(MsgButton::Yes);
    // One path for two dialogs: the save takes it, and the open dialog finds the queue empty and
    // is cancelled.
    f.dialogs.files.enqueue(f.path(QStringLiteral("first.dat")));
    w.FileOpen(); // the open dialog is cancelled

    QCOMPARE(f.dialogs.fileAsks.size(), 2);
    QVERIFY(f.dialogs.fileAsks[0].save);
    QCOMPARE(f.dialogs.fileAsks[0].request.initialName, QStringLiteral("Untitled.dat"));
    QVERIFY(!f.dialogs.fileAsks[1].save);
    // The save stands although the open that asked for it was given up.
    QVERIFY(!f.app().IsImageModified());
    QCOMPARE(w.windowTitle(), QStringLiteral("Ostrilo [Ostrilo: VHF: 136-174 MHz] [File Name: first.dat]"));
}

// ---------------------------------------------------------------- New

void tst_FileCommands::newAsksAndClears()
{
    MainWindowFixture f;
    f.seedSettings(50, 1);
    frmMain& w = f.startShown();
    const QString file = f.path(QStringLiteral("uhf.dat"));
    writeFile(file, encode(plainBlock(sampleImage())));
    f.dialogs.files.enqueue(file);
    w.FileOpen();
    // The edit gives New a modified image and an undo step to clear, and the signal after it
    // enables Paste for the same purpose.
    editChannelByte(f.app());
    emit f.grid().channelCopied();

    f.dialogs.answers.enqueue(MsgButton::Ok);
    QTest::keyClick(&w, Qt::Key_N, Qt::ControlModifier);

    const Message& m = f.dialogs.last();
    QCOMPARE(m.text, QStringLiteral("All data will be cleared."));
    QCOMPARE(m.caption, QStringLiteral("alert"));
    QCOMPARE(m.icon, MsgIcon::Exclamation);
    QCOMPARE(m.buttons, (QList<MsgButton>{MsgButton::Ok, MsgButton::Cancel}));
    // Cancel is the default, so pressing Enter without reading keeps the data.
    QCOMPARE(m.defaultButton, MsgButton::Cancel);

    // A blank image of the same band, counted as saved, shown empty.
    modMain blank;
    // Only the band carries over from the opened UHF file, so the expected image is built from
    // that byte and a reset, without the sample's channels.
    blank.image().set(Addr::BandCharacter, kBandUhf);
    blank.ResetImageData();
    QVERIFY(f.app().image() == blank.image());
    QVERIFY(!f.app().IsImageModified());
    QVERIFY(!f.app().canUndo());
    QCOMPARE(QString::fromStdString(f.app().FileName), QStringLiteral("Untitled"));
    QCOMPARE(w.windowTitle(), QStringLiteral("Ostrilo [Ostrilo: UHF: 400-470 MHz] [File Name: Untitled]"));
    // Channels 1 and 3 are the two that held data in the sample.
    for (int ch : {1, 3, 128})
        QCOMPARE(f.grid().rowTexts(ch), QStringList(6, QString()));
    QCOMPARE(f.grid().currentChannel(), 1);
    QCOMPARE(f.grid().currentGridColumn(), 1);
    QCOMPARE(w.focusWidget(), &f.grid());
    QCOMPARE(f.vfo().txtVfoFreq(0)->text(), QStringLiteral("450.00000"));
    QVERIFY(!f.action(QStringLiteral("mnuMemCH_Paste"))->isEnabled());
    QVERIFY(!w.toolbarButton(QStringLiteral("Paste"))->isEnabled());
}

void tst_FileCommands::newCancelledChangesNothing()
{
    MainWindowFixture f;
    frmMain& w = f.startShown();
    f.dialogs.files.enqueue(f.path(QStringLiteral("a.dat")));
    QVERIFY(w.FileSave());
    editChannelByte(f.app());
    const RadioImage before = f.app().image();
    const QString title = w.windowTitle();

    f.dialogs.answers.enqueue(MsgButton::Cancel);
    w.FileNew();
    // Image, modified state, undo step and title are all checked, because a New that cleared first
    // and asked afterwards would lose at least one of them.
    QVERIFY(f.app().image() == before);
    QVERIFY(f.app().IsImageModified());
    QVERIFY(f.app().canUndo());
    QCOMPARE(w.windowTitle(), title);
}

void tst_FileCommands::commandsCommitThePendingCellEdit()
{
    // A frequency typed into the grid and not yet confirmed is part of what Save writes.
    MainWindowFixture f;
    frmMain& w = f.startShown();
    f.grid().setCurrentGridCell(2, ChannelGrid::RxColumn);
    f.grid().setFocus();
    QTRY_VERIFY(f.grid().hasFocus());
    // The first digit opens the frequency editor, which takes the rest.
    QTest::keyClick(&f.grid(), Qt::Key_1);
    QVERIFY(f.grid().isEditing());
    // The keys go to whatever has the focus, which is now the cell's editor. Together with the
    // digit that opened it they make 146.52.
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("46.52"));

    const QString file = f.path(QStringLiteral("pending.dat"));
    f.dialogs.files.enqueue(file);
    QTest::keyClick(&w, Qt::Key_S, Qt::ControlModifier);

    QVERIFY(!f.grid().isEditing());
    // Channel 2's record starts at 0x020. 146.52 becomes the digits 14 65 20 00, stored lowest
    // pair first, so 0x14 lands at 0x023 and 0x65 at 0x022.
    QCOMPARE(f.app().image().at(0x023), 0x14);
    QCOMPARE(f.app().image().at(0x022), 0x65);
    QCOMPARE(decode(readFile(file)), plainBlock(f.app().image()));
    QVERIFY(!f.app().IsImageModified());
}

void tst_FileCommands::saveTakesTheVfoFrequencyBeingTyped()
{
    // The focus never left the box: Ctrl+S still writes what it shows.
    MainWindowFixture f;
    f.startShown();
    QLineEdit* box = f.vfo().txtVfoFreq(0);
    box->setFocus();
    QTRY_VERIFY(box->hasFocus());
    // Selects the old frequency so that the typed one replaces it and is not inserted into it.
    box->selectAll();
    QTest::keyClicks(box, QStringLiteral("146.52"));

    const QString file = f.path(QStringLiteral("vfo.dat"));
    f.dialogs.files.enqueue(file);
    QTest::keyClick(box, Qt::Key_S, Qt::ControlModifier);

    // Saving also rewrites the box in full form, with five decimals, just as leaving it would show
    // a stored value.
    QCOMPARE(box->text(), QStringLiteral("146.52000"));
    // The first VFO frequency starts at 0x000 in the same digit order as a channel: 146.52000 puts
    // 00, 20, 65 and 14 at addresses 0 to 3.
    QCOMPARE(f.app().image().at(0x002), 0x65);
    QCOMPARE(f.app().image().at(0x001), 0x20);
    QCOMPARE(decode(readFile(file)), plainBlock(f.app().image()));
    QVERIFY(!f.app().IsImageModified());
    QVERIFY(f.dialogs.messages.isEmpty());
    // The value was taken without moving the focus, so the user can go on typing where they were.
    QVERIFY(box->hasFocus());
}

// Supplies main with a QApplication and runs the private slots, calling a slot once per row where
// one with the same name and "_data" exists. The moc file is included below because the Q_OBJECT
// class is defined in a source file and not in a header.
QTEST_MAIN(tst_FileCommands)
#include "tst_filecommands.moc"
