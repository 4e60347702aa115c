#include "ui/grid/FixedWidthHeader.h"

namespace ostrilo {

FixedWidthHeader::FixedWidthHeader(QWidget* parent) : QHeaderView(Qt::Vertical, parent)
{
    // As the table's own row header does (the toolkit marks a section only
    // while sections are clickable).
    setHighlightSections(true);
}

QSize FixedWidthHeader::sizeHint() const
{
    if (minimumWidth() != maximumWidth() || count() == 0)
        return QHeaderView::sizeHint();
    // The sections are alike: one of them gives the height the toolkit finds.
    return {minimumWidth(), sectionSizeFromContents(logicalIndex(0)).height()};
}

} // namespace ostrilo
