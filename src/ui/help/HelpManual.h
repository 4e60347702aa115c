#pragma once

#include <QList>
#include <QString>
#include <QUrl>

class QTextDocument;

namespace ostrilo {

// The user manual built into the program. Each page of doc/manual (an HTML
// fragment; the pages are put together in the order of their file names)
// adds its sections; each section starts with an <h2 id="..."> heading, and
// the contents list is made from the headings, so a new page needs nothing
// else to appear in it.
namespace HelpManual {

// Where the whole manual lives, and a section of it ("channel-edit").
QUrl url(const QString& anchor = {});
bool isManualUrl(const QUrl& url);
// All pages as one HTML document.
QString html();

struct Heading {
    int level = 0; // 2 for a section, 3 for a part of one
    QString title;
    QString anchor;
};
// The section and sub-section headings of a loaded manual, in order.
QList<Heading> headings(const QTextDocument& document);

} // namespace HelpManual

} // namespace ostrilo
