/*
 * Builds the manual as a single HTML document out of the page files in the resource folder, and
 * reads the heading list back from that document once it is loaded. One made-up address stands for
 * the joined text, and a section is that address with its anchor as the fragment. html() makes the
 * text, a browser loads it under url(), and headings() then needs the loaded QTextDocument, not
 * the HTML.
 */
#include "ui/help/HelpManual.h"

#include <QDir>
#include <QFile>
#include <QTextBlock>
#include <QTextDocument>

// The pages are a resource of this static library, which must register it itself.
static void initManualResources() { Q_INIT_RESOURCE(manual); }

namespace ostrilo::HelpManual {

namespace {

const QString kFolder = QStringLiteral(":/manual");
// No page has this name: it stands for all of them put together.
const QString kWholeManual = QStringLiteral("qrc:/manual/index.html");

// A page may be a whole HTML file or only the inside of its body.
QString bodyOf(const QString& page)
{
    const qsizetype open = page.indexOf(QLatin1String("<body"), 0, Qt::CaseInsensitive);
    if (open < 0)
        return page;
    const qsizetype start = page.indexOf(QLatin1Char('>'), open);
    const qsizetype end = page.lastIndexOf(QLatin1String("</body>"), -1, Qt::CaseInsensitive);
    if (start < 0)
        return page;
    // For "<body>Hi</body>" start is 5 and end is 8, so two characters from 6 are kept. With no
    // closing tag the length is -1, which takes the rest of the page.
    return page.mid(start + 1, end > start ? end - start - 1 : -1);
}

} // namespace

QUrl url(const QString& anchor)
{
    QUrl whole(kWholeManual);
    if (!anchor.isEmpty())
        whole.setFragment(anchor);
    return whole;
}

bool isManualUrl(const QUrl& candidate)
{
    return candidate.adjusted(QUrl::RemoveFragment) == QUrl(kWholeManual);
}

QString html()
{
    initManualResources();
    QString text = QStringLiteral("<html><head><meta charset=\"utf-8\"><title>Ostrilo User Manual</title></head><body>\n");
    const QDir folder(kFolder, QStringLiteral("*.html"), QDir::Name, QDir::Files);
    for (const QString& name : folder.entryList()) {
        QFile page(folder.filePath(name));
        // An unreadable page is left out, and the rest of the manual still loads.
        if (!page.open(QIODevice::ReadOnly))
            continue;
        text += bodyOf(QString::fromUtf8(page.readAll()));
        text += QLatin1Char('\n');
    }
    return text + QStringLiteral("</body></html>\n");
}

QList<Heading> headings(const QTextDocument& document)
{
    QList<Heading> list;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        const int level = block.blockFormat().headingLevel();
        if (level != 2 && level != 3)
            continue;
        Heading heading;
        heading.level = level;
        heading.title = block.text().simplified();
        // The first named fragment gives the anchor; a heading without one stays in the list with
        // an empty anchor.
        for (auto it = block.begin(); !it.atEnd() && heading.anchor.isEmpty(); ++it) {
            const QStringList names = it.fragment().charFormat().anchorNames();
            if (!names.isEmpty())
                heading.anchor = names.first();
        }
        list << heading;
    }
    return list;
}

} // namespace ostrilo::HelpManual
