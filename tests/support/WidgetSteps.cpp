#include "WidgetSteps.h"

#include <QAbstractItemView>
#include <QTest>

namespace ostrilo::test {

QByteArray bytes(const modMain& app, int first, int last)
{
    QByteArray out;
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
    view->setCurrentIndex(view->model()->index(index, 0));
    QTest::keyClick(view, Qt::Key_Return);
    return QTest::qWaitFor([&] { return !view->isVisible(); }) && list->currentIndex() == index;
}

} // namespace ostrilo::test
