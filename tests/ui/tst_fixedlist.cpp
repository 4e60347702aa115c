// The measured-once lists must take exactly the room the toolkit's own
// lists would: the same sizes, in a layout and after showing.
#include "ui/common/FixedListComboBox.h"

#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QTest>
#include <QWidget>

using ostrilo::FixedListComboBox;

namespace {

QStringList tones()
{
    QStringList list{QStringLiteral("OFF")};
    for (int n = 670; n <= 2541; n += 17)
        list << QString::number(n / 10.0, 'f', 1);
    for (int n = 23; n <= 754; n += 31)
        list << QStringLiteral("D%1N").arg(n, 3, 10, QLatin1Char('0')) << QStringLiteral("D%1I").arg(n, 3, 10, QLatin1Char('0'));
    return list;
}

} // namespace

class tst_FixedList : public QObject {
    Q_OBJECT

private slots:
    void sameRoomAsTheToolkitsList_data()
    {
        QTest::addColumn<QStringList>("entries");
        QTest::addColumn<QString>("font");
        QTest::newRow("tones") << tones() << QString();
        QTest::newRow("one long entry last") << QStringList{"1", "2", "a much longer entry"} << QString();
        QTest::newRow("larger font") << tones() << QStringLiteral("24");
        QTest::newRow("empty") << QStringList{} << QString();
    }
    void sameRoomAsTheToolkitsList()
    {
        QFETCH(QStringList, entries);
        QFETCH(QString, font);
        QWidget window;
        auto* layout = new QHBoxLayout(&window);
        auto* plain = new QComboBox(&window);
        plain->addItems(entries);
        auto* first = new FixedListComboBox(entries, &window);
        // The second is answered from the first one's measure.
        auto* second = new FixedListComboBox(entries, &window);
        for (QWidget* w : {static_cast<QWidget*>(plain), static_cast<QWidget*>(first), static_cast<QWidget*>(second)}) {
            if (!font.isEmpty()) {
                QFont f = w->font();
                f.setPointSize(font.toInt());
                w->setFont(f);
            }
            layout->addWidget(w);
        }
        const auto check = [&] {
            for (const QComboBox* list : {static_cast<QComboBox*>(first), static_cast<QComboBox*>(second)}) {
                QCOMPARE(list->sizeHint(), plain->sizeHint());
                QCOMPARE(list->minimumSizeHint(), plain->minimumSizeHint());
            }
        };
        check();
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        check();
        QCOMPARE(first->width(), plain->width());
        QCOMPARE(second->width(), plain->width());
    }

    void aChangedListIsMeasuredAfresh()
    {
        const QStringList entries{"1", "2", "3"};
        QComboBox plain;
        plain.addItems(entries);
        // Before its first showing the toolkit's default keeps its first
        // measure; one that follows its entries is the one to compare with.
        plain.setSizeAdjustPolicy(QComboBox::AdjustToContents);
        FixedListComboBox list(entries);
        FixedListComboBox untouched(entries);
        QCOMPARE(list.sizeHint(), plain.sizeHint());
        for (QComboBox* box : {static_cast<QComboBox*>(&plain), static_cast<QComboBox*>(&list)})
            box->addItem(QStringLiteral("an entry far wider than the others"));
        QVERIFY(list.sizeHint().width() > untouched.sizeHint().width());
        QCOMPARE(list.sizeHint(), plain.sizeHint());
        QCOMPARE(list.minimumSizeHint(), plain.minimumSizeHint());
        // A text changed in place is a change too.
        for (QComboBox* box : {static_cast<QComboBox*>(&plain), static_cast<QComboBox*>(&untouched)})
            box->setItemText(0, QStringLiteral("an entry far wider than all the others"));
        QCOMPARE(untouched.sizeHint(), plain.sizeHint());
        // A minimum length of its own is the toolkit's to measure.
        FixedListComboBox least(entries);
        QComboBox reference;
        reference.addItems(entries);
        for (QComboBox* box : {static_cast<QComboBox*>(&least), &reference})
            box->setMinimumContentsLength(40);
        QCOMPARE(least.minimumSizeHint(), reference.minimumSizeHint());
        QCOMPARE(least.sizeHint(), reference.sizeHint());
    }
};

QTEST_MAIN(tst_FixedList)
#include "tst_fixedlist.moc"
