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
    // Stepping in whole tenths keeps rounding errors from piling up: 670 gives 67.0, 687 gives
    // 68.7.
    for (int n = 670; n <= 2541; n += 17)
        list << QString::number(n / 10.0, 'f', 1);
    // The zero fill keeps three digits, so 23 becomes D023N and D023I.
    for (int n = 23; n <= 754; n += 31)
        list << QStringLiteral("D%1N").arg(n, 3, 10, QLatin1Char('0')) << QStringLiteral("D%1I").arg(n, 3, 10, QLatin1Char('0'));
    return list;
}

} // namespace

// Expected sizes come from a plain QComboBox given the same entries and settings, not from fixed
// pixel numbers, so the tests hold under whatever style and font they run with.
class tst_FixedList : public QObject {
    Q_OBJECT

private slots:
    // Qt Test pairs this with the test of the same name by the _data suffix and runs that test
    // once per row. An empty font leaves the default in place.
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
            // The font changes only after the lists are built, so a size measured at construction
            // and never renewed would fail the 24 point row.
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
        // Showing polishes the widgets and runs the layout, so the hints are compared again, then
        // the widths really handed out.
        check();
        QCOMPARE(first->width(), plain->width());
        QCOMPARE(second->width(), plain->width());
    }

    void aChangedListIsMeasuredAfresh()
    {
        const QStringList entries{"1", "2", "3"};
        const QString wide = QStringLiteral("an entry far wider than the others");
        FixedListComboBox untouched(entries);
        // Read before any other list changes, so that the last look at this list can tell whether
        // their changes leaked into it.
        const QSize narrow = untouched.sizeHint();
        QWidget window;
        auto* layout = new QHBoxLayout(&window);
        auto* plain = new QComboBox(&window);
        plain->addItems(entries);
        auto* added = new FixedListComboBox(entries, &window);
        auto* renamed = new FixedListComboBox(entries, &window);
        auto* renamedPlain = new QComboBox(&window);
        renamedPlain->addItems(entries);
        for (QComboBox* box : {plain, static_cast<QComboBox*>(added), static_cast<QComboBox*>(renamed), renamedPlain})
            layout->addWidget(box);
        // Changes come before the first show because, under the default size policy, a combo box
        // fits itself to its contents then and not on later additions.
        plain->addItem(wide);
        added->addItem(wide);
        // A text changed in place is a change too.
        renamed->setItemText(0, wide + wide);
        // The count stays at three, so only the text gives the change away.
        renamedPlain->setItemText(0, wide + wide);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QVERIFY(added->sizeHint().width() > narrow.width());
        QCOMPARE(added->sizeHint(), plain->sizeHint());
        QCOMPARE(added->minimumSizeHint(), plain->minimumSizeHint());
        QCOMPARE(renamed->sizeHint(), renamedPlain->sizeHint());
        QCOMPARE(untouched.sizeHint(), narrow);

        // Entries from another model altogether.
        FixedListComboBox replaced(entries);
        QComboBox source;
        source.addItems({wide, wide});
        // The model still belongs to source, which must therefore outlive the comparison.
        replaced.setModel(source.model());
        // Two entries here against four in plain: the hints agree because the widest text decides,
        // not the count.
        QCOMPARE(replaced.sizeHint(), plain->sizeHint());

        // A minimum length of its own is the toolkit's to measure.
        FixedListComboBox least(entries);
        QComboBox reference;
        reference.addItems(entries);
        // With one-digit entries, the 40 character minimum sets the width.
        for (QComboBox* box : {static_cast<QComboBox*>(&least), &reference})
            box->setMinimumContentsLength(40);
        QCOMPARE(least.minimumSizeHint(), reference.minimumSizeHint());
        QCOMPARE(least.sizeHint(), reference.sizeHint());
    }

    void aStyleSheetForOneListIsThatListsOwn()
    {
        QWidget window;
        window.setStyleSheet(QStringLiteral("QComboBox#padded { padding-left: 40px; }"));
        auto* layout = new QHBoxLayout(&window);
        auto* plain = new QComboBox(&window);
        auto* paddedPlain = new QComboBox(&window);
        auto* list = new FixedListComboBox(tones(), &window);
        auto* padded = new FixedListComboBox(tones(), &window);
        plain->addItems(tones());
        paddedPlain->addItems(tones());
        // Entries and font are the same for all four boxes; only the object name, set before
        // showing, selects the padding rule. A measure shared by entries alone would give both
        // fixed lists one width.
        paddedPlain->setObjectName(QStringLiteral("padded"));
        padded->setObjectName(QStringLiteral("padded"));
        for (QComboBox* box : {plain, paddedPlain, static_cast<QComboBox*>(list), static_cast<QComboBox*>(padded)})
            layout->addWidget(box);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // Proves the padding took effect; without it the comparisons below could pass with no
        // difference to detect.
        QVERIFY(paddedPlain->sizeHint().width() > plain->sizeHint().width());
        QCOMPARE(list->sizeHint(), plain->sizeHint());
        QCOMPARE(padded->sizeHint(), paddedPlain->sizeHint());
    }
};

QTEST_MAIN(tst_FixedList)
#include "tst_fixedlist.moc"
