// The row header that the table gives its width must look and take room as
// the toolkit's own row header does.
#include "ui/grid/FixedWidthHeader.h"

#include <QHeaderView>
#include <QTableWidget>
#include <QTest>

using ostrilo::FixedWidthHeader;

class tst_FixedWidthHeader : public QObject {
    Q_OBJECT

    // A table with the toolkit's row header and one with ours, alike otherwise.
    struct Pair {
        QTableWidget plain;
        QTableWidget ours;
        Pair(int rows, int fixedWidth)
        {
            ours.setVerticalHeader(new FixedWidthHeader(&ours));
            for (QTableWidget* table : {&plain, &ours}) {
                if (fixedWidth > 0)
                    table->verticalHeader()->setFixedWidth(fixedWidth);
                table->setColumnCount(3);
                table->setRowCount(rows);
                table->resize(400, 300);
            }
        }
    };

private slots:
    void takesTheRoomOfTheToolkitsHeader_data()
    {
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("fixedWidth");
        QTest::newRow("fixed, many rows") << 128 << 20;
        QTest::newRow("fixed, narrower than the numbers") << 1000 << 6;
        QTest::newRow("fixed, no rows") << 0 << 20;
        QTest::newRow("free width") << 128 << 0;
    }
    void takesTheRoomOfTheToolkitsHeader()
    {
        QFETCH(int, rows);
        QFETCH(int, fixedWidth);
        Pair pair(rows, fixedWidth);
        for (QTableWidget* table : {&pair.plain, &pair.ours}) {
            table->show();
            QVERIFY(QTest::qWaitForWindowExposed(table));
        }
        const QHeaderView* plain = pair.plain.verticalHeader();
        const QHeaderView* ours = pair.ours.verticalHeader();
        QCOMPARE(ours->geometry(), plain->geometry());
        QCOMPARE(pair.ours.viewport()->geometry(), pair.plain.viewport()->geometry());
        QCOMPARE(ours->sizeHint().height(), plain->sizeHint().height());
        if (fixedWidth == 0)
            QCOMPARE(ours->sizeHint(), plain->sizeHint());
        // The current row's number stands out as in the toolkit's header.
        QCOMPARE(ours->highlightSections(), plain->highlightSections());
    }
};

QTEST_MAIN(tst_FixedWidthHeader)
#include "tst_fixedwidthheader.moc"
