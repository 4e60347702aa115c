/*
 * Shows the manual in one window: a contents tree and a text browser side by side, with a toolbar
 * above and a find bar below. The browser's source address is the shared state. showTopic()
 * changes it, its fragment names the section, and the browser's signals then update the tree's
 * selection and the Back and Forward buttons. The tree is built from the headings of the loaded
 * document, so loading comes first. Searching moves the browser's text cursor but not its source,
 * so a match marks its section in the tree without adding a step to Back.
 */
#include "ui/help/frmHelp.h"

#include "ui/common/ProgramIcon.h"
#include "ui/help/HelpManual.h"
#include "ui/common/KeyRules.h"

#include <QAction>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QScrollBar>
#include <QSplitter>
#include <QStyle>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextCursor>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace ostrilo {

namespace {

// buildContents() stores each heading's anchor in its tree item under this role; a click reads it
// to know where to go, and markSection() reads it to find the item again.
constexpr int kAnchorRole = Qt::UserRole;

// Plain, readable type; the manual's pages carry no styles of their own.
const QString kStyleSheet = QStringLiteral(
    "h1 { font-size: x-large; margin-bottom: 6px; }"
    "h2 { font-size: large; margin-top: 22px; margin-bottom: 6px; color: #1f4e79; }"
    "h3 { font-size: medium; margin-top: 14px; margin-bottom: 4px; color: #1f4e79; }"
    "p, li { margin-top: 3px; margin-bottom: 3px; }"
    "kbd, code { font-family: monospace; }"
    "td, th { padding: 2px 8px 2px 0px; }"
    "th { text-align: left; }");

// Knows the one document that stands for all pages of the manual.
class ManualBrowser final : public QTextBrowser {
public:
    using QTextBrowser::QTextBrowser;

    QVariant loadResource(int type, const QUrl& name) override
    {
        // The address arrives with or without a fragment and means the same document, which
        // isManualUrl() allows for. Other names, such as those of pictures, take the browser's
        // usual way.
        if (type == QTextDocument::HtmlResource && HelpManual::isManualUrl(name))
            return HelpManual::html();
        return QTextBrowser::loadResource(type, name);
    }
};

} // namespace

// The order of the steps matters: the widgets come first, then the connections, then the first
// load, and the tree after it. The widgets and actions belong to Qt parents, so the destructor has
// nothing to delete.
frmHelp::frmHelp(QWidget* parent)
    : QMainWindow(parent)
{
    setObjectName(QStringLiteral("frmHelp"));
    setWindowTitle(tr("Ostrilo User Manual"));
    setWindowIcon(ProgramIcon());
    // Reading the manual must not keep the program running once its main window is closed.
    setAttribute(Qt::WA_QuitOnClose, false);

    browser_ = new ManualBrowser(this);
    browser_->setObjectName(QStringLiteral("txtManual"));
    browser_->setAccessibleName(tr("Manual text"));
    browser_->setOpenExternalLinks(true);
    // A default style sheet works only on HTML set after it, so this must come before setSource().
    browser_->document()->setDefaultStyleSheet(kStyleSheet);
    browser_->document()->setDocumentMargin(12);

    contents_ = new QTreeWidget(this);
    contents_->setObjectName(QStringLiteral("treContents"));
    contents_->setAccessibleName(tr("Contents"));
    contents_->setHeaderHidden(true);
    contents_->setColumnCount(1);
    contents_->setUniformRowHeights(true);
    contents_->setRootIsDecorated(true);

    auto* splitter = new QSplitter(Qt::Horizontal, this);
    splitter->setObjectName(QStringLiteral("splHelp"));
    splitter->addWidget(contents_);
    splitter->addWidget(browser_);
    // Extra width goes to the text; the contents keep theirs when the window is resized.
    splitter->setStretchFactor(1, 1);
    splitter->setChildrenCollapsible(false);
    splitter->setSizes({230, 700});

    // The find bar, under the text as in a web browser.
    findBar_ = new QWidget(this);
    findBar_->setObjectName(QStringLiteral("fraFind"));
    auto* findLabel = new QLabel(tr("&Find:"), findBar_);
    findBox_ = new QLineEdit(findBar_);
    findBox_->setObjectName(QStringLiteral("txtFind"));
    findBox_->setAccessibleName(tr("Find in manual"));
    findBox_->setClearButtonEnabled(true);
    // The toolkit's clear button has a picture only; a screen reader needs its name.
    if (auto* clear = findBox_->findChild<QAction*>(QStringLiteral("_q_qlineeditclearaction")))
        clear->setText(tr("Clear the find text"));
    findLabel->setBuddy(findBox_);
    auto* previous = new QToolButton(findBar_);
    previous->setObjectName(QStringLiteral("cmdFindPrevious"));
    previous->setText(tr("&Previous"));
    previous->setToolButtonStyle(Qt::ToolButtonTextOnly);
    auto* next = new QToolButton(findBar_);
    next->setObjectName(QStringLiteral("cmdFindNext"));
    next->setText(tr("&Next"));
    next->setToolButtonStyle(Qt::ToolButtonTextOnly);
    findStatus_ = new QLabel(findBar_);
    findStatus_->setObjectName(QStringLiteral("lblFindStatus"));
    auto* closeFind = new QToolButton(findBar_);
    closeFind->setObjectName(QStringLiteral("cmdFindClose"));
    closeFind->setText(tr("Close"));
    closeFind->setToolTip(tr("Close the find bar (Esc)"));
    closeFind->setAccessibleName(tr("Close the find bar"));
    auto* findRow = new QHBoxLayout(findBar_);
    findRow->setContentsMargins(6, 2, 6, 2);
    findRow->addWidget(findLabel);
    findRow->addWidget(findBox_, 1);
    findRow->addWidget(previous);
    findRow->addWidget(next);
    findRow->addWidget(findStatus_);
    findRow->addWidget(closeFind);
    findBar_->hide();
    // Sends the box's key presses through eventFilter(), which turns Enter into a search.
    findBox_->installEventFilter(this);

    auto* central = new QWidget(this);
    auto* column = new QVBoxLayout(central);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(splitter, 1);
    column->addWidget(findBar_);
    setCentralWidget(central);

    QToolBar* bar = addToolBar(tr("Navigation"));
    bar->setObjectName(QStringLiteral("tlbHelp"));
    bar->setMovable(false);
    bar->setFloatable(false);
    bar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    // Takes the toolbar out of the window's context menu, where it could be hidden with no obvious
    // way to get it back.
    bar->toggleViewAction()->setVisible(false);

    back_ = bar->addAction(style()->standardIcon(QStyle::SP_ArrowBack), tr("&Back"));
    back_->setObjectName(QStringLiteral("actBack"));
    back_->setShortcuts(QKeySequence::Back);
    back_->setToolTip(tr("Back to the section shown before (%1)").arg(QKeySequence(QKeySequence::Back).toString(QKeySequence::NativeText)));
    // Back and Forward start disabled, and the browser's availability signals switch them from
    // then on.
    back_->setEnabled(false);
    forward_ = bar->addAction(style()->standardIcon(QStyle::SP_ArrowForward), tr("F&orward"));
    forward_->setObjectName(QStringLiteral("actForward"));
    forward_->setShortcuts(QKeySequence::Forward);
    forward_->setToolTip(tr("Forward again (%1)").arg(QKeySequence(QKeySequence::Forward).toString(QKeySequence::NativeText)));
    forward_->setEnabled(false);
    QAction* start = bar->addAction(style()->standardIcon(QStyle::SP_DirHomeIcon), tr("&Start"));
    start->setObjectName(QStringLiteral("actStart"));
    start->setShortcut(QKeySequence(Qt::ALT | Qt::Key_Home));
    start->setToolTip(tr("The start of the manual (Alt+Home)"));
    bar->addSeparator();
    QAction* findAction = bar->addAction(style()->standardIcon(QStyle::SP_FileDialogContentsView), tr("&Find"));
    findAction->setObjectName(QStringLiteral("actFind"));
    findAction->setShortcuts(QKeySequence::Find);
    findAction->setToolTip(tr("Find a word in the manual (%1)").arg(QKeySequence(QKeySequence::Find).toString(QKeySequence::NativeText)));

    // Window-wide keys that have no button.
    auto* findNextKey = new QAction(this);
    findNextKey->setShortcuts(QKeySequence::FindNext);
    addAction(findNextKey);
    auto* findPreviousKey = new QAction(this);
    findPreviousKey->setShortcuts(QKeySequence::FindPrevious);
    addAction(findPreviousKey);
    auto* escapeKey = new QAction(this);
    escapeKey->setShortcut(QKeySequence(Qt::Key_Escape));
    addAction(escapeKey);

    connect(back_, &QAction::triggered, browser_, &QTextBrowser::backward);
    connect(forward_, &QAction::triggered, browser_, &QTextBrowser::forward);
    connect(start, &QAction::triggered, this, [this] { showTopic(QString()); });
    connect(findAction, &QAction::triggered, this, &frmHelp::openFindBar);
    connect(findNextKey, &QAction::triggered, this, &frmHelp::findNext);
    connect(findPreviousKey, &QAction::triggered, this, &frmHelp::findPrevious);
    connect(escapeKey, &QAction::triggered, this, &frmHelp::escape);
    connect(next, &QToolButton::clicked, this, &frmHelp::findNext);
    connect(previous, &QToolButton::clicked, this, &frmHelp::findPrevious);
    connect(closeFind, &QToolButton::clicked, this, &frmHelp::closeFindBar);
    // textEdited comes from the user's typing only, not from setText(). Moving the cursor to the
    // start of the match lets a longer word match at the same place: with "cha" found at 100 to
    // 103, adding "n" searches from 100 again and finds "chan" there, where a search from 103
    // would pass it by.
    connect(findBox_, &QLineEdit::textEdited, this, [this] {
        // Typing searches on from where the last match began, while it is in view.
        if (browser_->viewport()->rect().intersects(browser_->cursorRect())) {
            QTextCursor cursor = browser_->textCursor();
            cursor.setPosition(cursor.selectionStart());
            browser_->setTextCursor(cursor);
        }
        findNext();
    });
    connect(browser_, &QTextBrowser::backwardAvailable, back_, &QAction::setEnabled);
    connect(browser_, &QTextBrowser::forwardAvailable, forward_, &QAction::setEnabled);
    // Not currentTopic(): the browser tells of a new source before its history has it.
    connect(browser_, &QTextBrowser::sourceChanged, this, [this](const QUrl& shown) { markSection(shown.fragment()); });
    const auto go = [this](QTreeWidgetItem* item) {
        if (item)
            showTopic(item->data(0, kAnchorRole).toString());
    };
    // A platform may send both signals for one click. The second call does no harm, as showTopic()
    // does not set the same source twice.
    connect(contents_, &QTreeWidget::itemActivated, this, go);
    connect(contents_, &QTreeWidget::itemClicked, this, go);

    // The connections are already in place, so this load calls markSection() with an empty
    // fragment while the tree is still empty, and nothing is selected. buildContents() needs the
    // document that this line loads.
    browser_->setSource(HelpManual::url());
    buildContents();

    // A toolbar's buttons take no focus of their own; the keyboard needs
    // them, in the order they are read: the buttons, the contents, the text,
    // then the find bar.
    QWidget* order[] = {bar->widgetForAction(back_), bar->widgetForAction(forward_), bar->widgetForAction(start),
                        bar->widgetForAction(findAction), contents_, browser_, findBox_, previous, next, closeFind};
    for (QWidget* button : {order[0], order[1], order[2], order[3]})
        button->setFocusPolicy(Qt::TabFocus);
    // Each call links one neighbour to the next, so the order in the array is the whole Tab order.
    for (std::size_t i = 1; i < std::size(order); ++i)
        setTabOrder(order[i - 1], order[i]);

    // Room for the text beside the contents, inside even a small screen
    // with a title bar on top. The manual has no parent for a window manager
    // to centre it over, and one may place it anywhere, so it is centred
    // here.
    const QRect available = screen() ? screen()->availableGeometry() : QRect(0, 0, 1024, 600);
    // On the fallback area of 1024 by 600 this gives 980 by 520: the width fits within 984, and
    // the height is cut from 720 to 600 less 80.
    resize(qMin(980, available.width() - 40), qMin(720, available.height() - 80));
    move(available.center() - rect().center());
}

frmHelp::~frmHelp() = default;

// Turns the flat heading list into two levels. A level 3 heading goes under the latest top item.
// One that comes before any section becomes a top item itself, and later level 3 headings go under
// it, so no heading is lost.
void frmHelp::buildContents()
{
    contents_->clear();
    QTreeWidgetItem* section = nullptr;
    for (const HelpManual::Heading& heading : HelpManual::headings(*browser_->document())) {
        QTreeWidgetItem* item = nullptr;
        if (heading.level == 3 && section)
            item = new QTreeWidgetItem(section);
        else
            item = section = new QTreeWidgetItem(contents_);
        item->setText(0, heading.title);
        item->setToolTip(0, heading.title);
        item->setData(0, kAnchorRole, heading.anchor);
    }
}

// Reads the headings afresh on each call, so the answer fits the document now loaded. An anchor
// that sits outside a level 2 or 3 heading does not count as a topic.
bool frmHelp::hasTopic(const QString& anchor) const
{
    const auto all = HelpManual::headings(*browser_->document());
    return std::any_of(all.begin(), all.end(), [&](const HelpManual::Heading& h) { return h.anchor == anchor; });
}

void frmHelp::showTopic(const QString& anchor)
{
    // An unknown anchor becomes the empty one here, so the code below deals with only two cases: a
    // section that exists, or the start.
    const QString target = hasTopic(anchor) ? anchor : QString();
    // Going to the section shown already would only add a step to Back:
    // bring its heading back into view instead.
    if (browser_->source() != HelpManual::url(target))
        browser_->setSource(HelpManual::url(target));
    // The caret at the heading, where a screen reader starts reading and a
    // find starts looking.
    QTextCursor at(browser_->document());
    // positionOf() gives -1 when it finds nothing, and max() turns that into the start of the
    // text, a valid position. The view is scrolled last because setting the cursor can scroll it
    // too.
    at.setPosition(target.isEmpty() ? 0 : std::max(0, positionOf(target)));
    browser_->setTextCursor(at);
    if (target.isEmpty())
        browser_->verticalScrollBar()->setValue(0);
    else
        browser_->scrollToAnchor(target);
}

void frmHelp::openAt(const QString& anchor)
{
    showTopic(anchor);
    browser_->setFocus(Qt::OtherFocusReason);
}

// Gives the start of the first block that holds the anchor, not the place of the anchor within it,
// or -1 if there is none.
int frmHelp::positionOf(const QString& anchor) const
{
    for (QTextBlock block = browser_->document()->begin(); block.isValid(); block = block.next())
        for (auto it = block.begin(); !it.atEnd(); ++it)
            if (it.fragment().charFormat().anchorNames().contains(anchor))
                return block.position();
    return -1;
}

// Follows the browser's source, so neither scrolling nor a found word changes it.
QString frmHelp::currentTopic() const { return browser_->source().fragment(); }

// Walks the blocks up to the position and keeps the anchor of the latest heading passed. With
// headings "a" at 10, "b" at 400 and "c" at 900, position 650 gives "b". Before the first of them
// the result is empty.
QString frmHelp::sectionAt(int position) const
{
    QString anchor;
    for (QTextBlock block = browser_->document()->begin(); block.isValid() && block.position() <= position;
         block = block.next()) {
        // Skips ordinary paragraphs, whose level is 0, and the page titles of level 1, which have
        // no item in the tree.
        if (block.blockFormat().headingLevel() < 2)
            continue;
        for (auto it = block.begin(); !it.atEnd(); ++it)
            if (const QStringList names = it.fragment().charFormat().anchorNames(); !names.isEmpty())
                anchor = names.first();
    }
    return anchor;
}

void frmHelp::markSection(const QString& anchor)
{
    // Keeps the tree from sending signals about a selection that the program makes, so that it
    // cannot be taken for the user's choice.
    const QSignalBlocker quiet(contents_);
    contents_->clearSelection();
    for (QTreeWidgetItemIterator it(contents_); *it; ++it) {
        // An empty anchor must match nothing, or it would select the first heading that has no
        // anchor. In that case, as with an unknown anchor, the selection stays cleared.
        if ((*it)->data(0, kAnchorRole).toString() == anchor && !anchor.isEmpty()) {
            contents_->setCurrentItem(*it);
            // Also opens a collapsed section, so that a heading inside it can be seen.
            contents_->scrollToItem(*it);
            return;
        }
    }
}

void frmHelp::openFindBar()
{
    findBar_->show();
    findBox_->setFocus(Qt::ShortcutFocusReason);
    // With the old text selected, typing replaces it, while Enter searches for it again.
    findBox_->selectAll();
}

void frmHelp::closeFindBar()
{
    // The search text stays in the box, so Find Next still works with the bar closed. The focus
    // goes to the text because a hidden box cannot keep it.
    findBar_->hide();
    findStatus_->clear();
    browser_->setFocus(Qt::OtherFocusReason);
}

// Esc works in two steps: it closes an open find bar first, and the window only when the bar is
// hidden.
void frmHelp::escape()
{
    if (findBar_->isVisible())
        closeFindBar();
    else
        close();
}

bool frmHelp::findNext() { return find({}); }

bool frmHelp::findPrevious() { return find(QTextDocument::FindBackward); }

// Searches from the text cursor in the given direction, once more from the far end if nothing is
// found, and tells whether there was a match. On success the match is selected, its section is
// marked in the tree and the view is adjusted.
bool frmHelp::find(QTextDocument::FindFlags flags)
{
    const QString text = findBox_->text();
    if (text.isEmpty()) {
        findStatus_->clear();
        return false;
    }
    // The Find Next key works with the bar closed; opening it shows the text searched for and
    // gives "Not found" a place to appear.
    if (!findBar_->isVisible())
        findBar_->show();
    // From the part of the manual in view, unless the last match is still there.
    if (!browser_->viewport()->rect().intersects(browser_->cursorRect()))
        browser_->setTextCursor(browser_->cursorForPosition(QPoint(0, 0)));
    bool found = browser_->find(text, flags);
    if (!found) {
        // Round the end of the manual, as a reader expects.
        QTextCursor cursor(browser_->document());
        // A backward search goes round to the end of the manual, a forward one to its start.
        cursor.movePosition(flags & QTextDocument::FindBackward ? QTextCursor::End : QTextCursor::Start);
        // Kept so that a failed second try puts the cursor back where the reader had it, and not
        // at one end of the manual.
        const QTextCursor before = browser_->textCursor();
        browser_->setTextCursor(cursor);
        found = browser_->find(text, flags);
        if (!found)
            browser_->setTextCursor(before);
    }
    findStatus_->setText(found ? QString() : tr("Not found"));
    if (found) {
        // After a match the cursor stands at its end, so the start of the selection is what
        // decides the section.
        markSection(sectionAt(browser_->textCursor().selectionStart()));
        // Not on the last line of the view, where the eye does not look for it.
        const QRect at = browser_->cursorRect();
        const int height = browser_->viewport()->height();
        // The match should lie between one sixth and five sixths of the view. In a view 600 high
        // that is 100 to 500: a match at 560 moves the bar by 560 - 200 = 360 and ends up at 200,
        // a third of the way down. Near the ends of the manual the bar stops at its limit.
        if (at.top() < height / 6 || at.bottom() > height * 5 / 6) {
            QScrollBar* bar = browser_->verticalScrollBar();
            bar->setValue(bar->value() + at.top() - height / 3);
        }
    }
    return found;
}

bool frmHelp::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == findBox_ && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (isEnter(key)) {
            if (key->modifiers() & Qt::ShiftModifier)
                findPrevious();
            else
                findNext();
            // The key is used up here and does not reach the find box. Other keys go on as usual.
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

} // namespace ostrilo
