/*
 * Steps shared by widget tests: reading a range of image bytes, choosing a list entry through its
 * popup and supplying key rows for data-driven tests.
 */
#include "WidgetSteps.h"

#include <QAbstractItemView>
#include <QTest>

namespace ostrilo::test {

QByteArray bytes(const modMain& app, int first, int last)
{
    QByteArray out;
    // Both ends count: 3 to 5 gives three bytes, and a last below first gives none.
    for (int a = first; a <= last; ++a)
        out.append(static_cast<char>(app.image().at(a)));
    return out;
}

bool pick(QComboBox* list, const QString& text)
{
    const int index = list->findText(text);
    if (index < 0)
        return false;
    list->showPopup();
    QAbstractItemView* view = list->view();
    if (!QTest::qWaitFor([&] { return view->isVisible(); }))
        return false;
    // This only moves the highlight in the popup; the Return below makes the choice, and the final
    // check sees whether the list took it.
    view->setCurrentIndex(view->model()->index(index, 0));
    QTest::keyClick(view, Qt::Key_Return);
    return QTest::qWaitFor([&] { return !view->isVisible(); }) && list->currentIndex() == index;
}

// To be called from a test's _data function, since it adds columns and rows to the current test
// table.
void addUnlistedKeyRows()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::newRow("Delete") << int(Qt::Key_Delete) << 0;
    QTest::newRow("Tab") << int(Qt::Key_Tab) << 0;
    // Qt reports Shift+Tab as a key of its own, Key_Backtab, with the Shift modifier still set.
    QTest::newRow("Shift+Tab") << int(Qt::Key_Backtab) << int(Qt::ShiftModifier);
    QTest::newRow("Left") << int(Qt::Key_Left) << 0;
    QTest::newRow("Right") << int(Qt::Key_Right) << 0;
    QTest::newRow("Home") << int(Qt::Key_Home) << 0;
    QTest::newRow("Up") << int(Qt::Key_Up) << 0;
    QTest::newRow("Down") << int(Qt::Key_Down) << 0;
    QTest::newRow("Page Down") << int(Qt::Key_PageDown) << 0;
}

} // namespace ostrilo::test
