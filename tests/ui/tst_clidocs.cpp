// The manual page and the bash completion of ostrilo-cli know every command
// and option its own help lists, so that one added later without them fails.

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>

namespace {

const QString kSource = QStringLiteral(OSTRILO_SOURCE_DIR);

// Blocks until the program has ended and returns what it wrote to standard output. A non-zero exit
// ends the whole test program through qFatal, so callers need no error path.
QString helpOf(const QStringList& arguments)
{
    QProcess cli;
    cli.start(QStringLiteral(OSTRILO_CLI_PATH), arguments);
    // waitForFinished is also false when the program could not be started, so this one condition
    // covers a wrong path, a run over ten seconds and a failing exit code.
    if (!cli.waitForFinished(10000) || cli.exitCode() != 0)
        qFatal("ostrilo-cli %s failed", qPrintable(arguments.join(u' ')));
    return QString::fromUtf8(cli.readAllStandardOutput());
}

// The lines of a help section ("Commands:", "Options:", "Exit codes:"), up to the blank line after it.
QStringList section(const QString& help, const QString& heading)
{
    const QStringList lines = help.split(u'\n');
    // The heading must be a whole line. If it is absent, start is -1 and the loop's start >= 0
    // test yields an empty list instead of the first lines of the help.
    const qsizetype start = lines.indexOf(heading);
    QStringList body;
    for (qsizetype i = start + 1; start >= 0 && i < lines.size() && !lines[i].isEmpty(); ++i)
        body << lines[i];
    return body;
}

// Every "-o", "--output" in text, once each.
QStringList optionWords(const QString& text)
{
    // The lookbehind keeps hyphens inside words out: "bash-completion" gives nothing, and
    // "--output" matches once, from its first hyphen. A name begins with a lower-case letter, so
    // "-1" is no option.
    static const QRegularExpression option(QStringLiteral("(?<![\\w-])--?[a-z][a-z-]*"));
    QStringList words;
    for (const auto& match : option.globalMatch(text)) {
        if (!words.contains(match.captured()))
            words << match.captured();
    }
    return words;
}

// "-o", "--output" from "  -o, --output FILE.dat   the data file to write".
QStringList optionNames(const QString& help)
{
    QStringList names;
    // mid(2) drops the indent, which would otherwise make the first field empty. Cutting at the
    // next double space leaves "-o, --output FILE.dat", so options mentioned in the description
    // are not collected.
    for (const QString& line : section(help, QStringLiteral("Options:")))
        names << optionWords(line.mid(2).section(QStringLiteral("  "), 0, 0));
    return names;
}

struct Verb {
    QString name;
    QString usage;   // "read --port DEVICE -o FILE.dat"
    QStringList options;
};

struct CliHelp {
    QStringList options;
    QStringList exitCodes;
    QList<Verb> verbs;
};

// Runs the program once for the top help and once more for each command listed there. A listed
// command whose own --help fails therefore stops the test program in helpOf.
CliHelp readHelp()
{
    CliHelp cli;
    const QString top = helpOf({QStringLiteral("--help")});
    cli.options = optionNames(top);
    // simplified() removes the indent and folds runs of spaces, so the first field is the code
    // itself. Each line of the section counts as one entry.
    for (const QString& line : section(top, QStringLiteral("Exit codes:")))
        cli.exitCodes << line.simplified().section(u' ', 0, 0);
    for (const QString& line : section(top, QStringLiteral("Commands:"))) {
        Verb verb;
        verb.name = line.simplified().section(u' ', 0, 0);
        const QString help = helpOf({verb.name, QStringLiteral("--help")});
        // Takes what follows the program name on the first line: "Usage: ostrilo-cli read --port
        // DEVICE" becomes "read --port DEVICE".
        verb.usage = help.section(u'\n', 0, 0).section(QStringLiteral("Usage: ostrilo-cli "), 1);
        // Both help options are expected of each command, whether or not its own list names them.
        verb.options = optionNames(help) << QStringLiteral("-h") << QStringLiteral("--help");
        cli.verbs << verb;
    }
    return cli;
}

// The page as it reads, without font changes and with plain hyphens.
QString manualText(const QString& page = QStringLiteral("ostrilo-cli"))
{
    QFile file(kSource + QStringLiteral("/packaging/man/%1.1").arg(page));
    if (!file.open(QIODevice::ReadOnly))
        qFatal("no manual page");
    QString text = QString::fromUtf8(file.readAll());
    // The font changes have to go before hasWord searches: in "\fB--port" the B stands directly
    // before the hyphens, and its lookbehind would reject the match. Macro lines such as ".SH" and
    // ".TP" stay, since the exit code check relies on them.
    text.remove(QRegularExpression(QStringLiteral("\\\\f[BIRP]")));
    text.replace(QStringLiteral("\\-"), QStringLiteral("-"));
    return text;
}

// Matches whole words, with the hyphen counted as part of a word: "-o" is not found in "--output",
// nor "--port" in "--port-list".
bool hasWord(const QString& text, const QString& word)
{
    return text.contains(QRegularExpression(QStringLiteral("(?<![\\w-])%1(?![\\w-])").arg(QRegularExpression::escape(word))));
}

// What bash offers after typing `words` (the last one being completed).
QStringList complete(const QStringList& words)
{
    // Sets by hand the variables bash fills in when Tab is pressed, then calls the completion
    // function and prints its answers one per line.
    QString script = QStringLiteral("source /usr/share/bash-completion/bash_completion\n"
                                    "source '%1/packaging/bash-completion/ostrilo-cli'\n"
                                    "COMP_WORDS=(")
                         .arg(kSource);
    // The quotes keep an empty word as an array element of its own, which is how a completion with
    // nothing typed yet is asked for.
    for (const QString& word : words)
        script += QStringLiteral("'%1' ").arg(word);
    // The last word is the current one and the cursor stands at the end of the line: "ostrilo-cli
    // read -" gives COMP_CWORD 2 and COMP_POINT 18.
    script += QStringLiteral(")\nCOMP_CWORD=%1\nCOMP_LINE=\"${COMP_WORDS[*]}\"\nCOMP_POINT=${#COMP_LINE}\n"
                             "_ostrilo_cli\nprintf '%s\\n' \"${COMPREPLY[@]}\"\n")
                  .arg(words.size() - 1);
    QProcess bash;
    bash.start(QStringLiteral("bash"), {QStringLiteral("-c"), script});
    if (!bash.waitForFinished(10000))
        return {};
    // With no answers printf still writes one empty line, which SkipEmptyParts drops.
    return QString::fromUtf8(bash.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
}

} // namespace

// Qt Test calls initTestCase before the other tests and runs none of them if it fails, so the
// tests that read help_ can count on its being filled.
class tst_CliDocs : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void manualPageHasEverything();
    void completionOffersEverything();
    void otherPagesHaveEveryOption_data();
    void otherPagesHaveEveryOption();

private:
    CliHelp help_;
};

void tst_CliDocs::initTestCase()
{
    help_ = readHelp();
    // Empty lists would let the loops below pass without comparing anything, so the parsing has to
    // prove first that it found something.
    QVERIFY(help_.verbs.size() > 5);
    QVERIFY(help_.exitCodes.contains(QStringLiteral("2")));
}

void tst_CliDocs::manualPageHasEverything()
{
    const QString manual = manualText();
    // Cuts the page down to this one section, so that a number elsewhere cannot stand for an exit
    // code.
    const QString exitStatus = manual.section(QStringLiteral(".SH EXIT STATUS"), 1).section(QStringLiteral(".SH"), 0, 0);
    QStringList missing;
    for (const QString& option : help_.options) {
        if (!hasWord(manual, option))
            missing << option;
    }
    for (const Verb& verb : help_.verbs) {
        // The usage must stand in the page word for word, so a changed argument name or order is
        // reported too.
        if (!manual.contains(QStringLiteral("ostrilo-cli ") + verb.usage))
            missing << QStringLiteral("ostrilo-cli ") + verb.usage;
        for (const QString& option : verb.options) {
            if (!hasWord(manual, option))
                missing << verb.name + QStringLiteral(" ") + option;
        }
    }
    for (const QString& code : help_.exitCodes) {
        // The line break after the code makes it match whole: "2" is not found in an entry for
        // "20".
        if (!exitStatus.contains(QStringLiteral(".TP\n.B %1\n").arg(code)))
            missing << QStringLiteral("exit code ") + code;
    }
    QVERIFY2(missing.isEmpty(), qPrintable(QStringLiteral("not in packaging/man/ostrilo-cli.1: ") + missing.join(u',')));
}

void tst_CliDocs::completionOffersEverything()
{
#ifdef _WIN32
    QSKIP("the completion is for bash, which Windows does not have");
#endif
    if (!QFile::exists(QStringLiteral("/usr/share/bash-completion/bash_completion")))
        QSKIP("needs bash-completion (scripts/install-deps.sh installs it)");
    QStringList missing;
    // An empty last word asks for what may come first, both options and commands.
    const QStringList first = complete({QStringLiteral("ostrilo-cli"), QString()});
    for (const QString& option : help_.options) {
        if (!first.contains(option))
            missing << option;
    }
    for (const Verb& verb : help_.verbs) {
        if (!first.contains(verb.name))
            missing << verb.name;
        const QStringList offered = complete({QStringLiteral("ostrilo-cli"), verb.name, QStringLiteral("-")});
        for (const QString& option : verb.options) {
            // The help command is exempt from the option check, but its name must still be offered
            // above.
            if (!offered.contains(option) && verb.name != QLatin1String("help"))
                missing << verb.name + QStringLiteral(" ") + option;
        }
    }
    QVERIFY2(missing.isEmpty(),
             qPrintable(QStringLiteral("not offered by packaging/bash-completion/ostrilo-cli: ") + missing.join(u',')));
}

void tst_CliDocs::otherPagesHaveEveryOption_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QString>("page");
    QTest::newRow("ostrilo") << QStringLiteral(OSTRILO_APP_PATH) << QStringLiteral("ostrilo");
#ifdef OSTRILO_SIM_PATH
    QTest::newRow("ostrilo-sim") << QStringLiteral(OSTRILO_SIM_PATH) << QStringLiteral("ostrilo-sim");
#endif
}

void tst_CliDocs::otherPagesHaveEveryOption()
{
    QFETCH(QString, program);
    QFETCH(QString, page);
    QProcess process;
    process.start(program, {QStringLiteral("--help")});
    QVERIFY(process.waitForFinished(10000));
    QCOMPARE(process.exitCode(), 0);
    // Their usage goes to either stream.
    const QString usage = QString::fromUtf8(process.readAllStandardOutput() + process.readAllStandardError());
    const QString manual = manualText(page);
    QStringList missing;
    // Searches the whole output, not one section, so the layout of these programs' help does not
    // matter.
    for (const QString& option : optionWords(usage)) {
        if (!hasWord(manual, option))
            missing << option;
    }
    // Shows that a usage text was really read; from empty output the loop would find nothing
    // missing.
    QVERIFY(usage.contains(QStringLiteral("--version")));
    QVERIFY2(missing.isEmpty(), qPrintable(QStringLiteral("not in %1.1: ").arg(page) + missing.join(u',')));
}

// The tests only run processes and compare text, so no GUI application is created.
QTEST_GUILESS_MAIN(tst_CliDocs)
#include "tst_clidocs.moc"
