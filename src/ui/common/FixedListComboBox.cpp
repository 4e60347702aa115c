#include "ui/common/FixedListComboBox.h"

#include <QAbstractItemModel>
#include <QPointer>
#include <QStyle>

#include <vector>

namespace ostrilo {

namespace {

// Everything the toolkit's measure of a plain text list depends on.
struct Measure {
    QStringList entries;
    QString font;
    QPointer<QStyle> style;
    int dpi = 0;
    QSize iconSize;
    bool frame = true;
    bool editable = false;
    QSize hint;
};

std::vector<Measure>& measures()
{
    static std::vector<Measure> known;
    return known;
}

} // namespace

FixedListComboBox::FixedListComboBox(const QStringList& entries, QWidget* parent)
    : QComboBox(parent), entries_(entries)
{
    addItems(entries_);
    QAbstractItemModel* itemModel = model();
    entriesModel_ = itemModel;
    connect(itemModel, &QAbstractItemModel::rowsInserted, this, &FixedListComboBox::entriesChanged);
    connect(itemModel, &QAbstractItemModel::rowsRemoved, this, &FixedListComboBox::entriesChanged);
    connect(itemModel, &QAbstractItemModel::dataChanged, this, &FixedListComboBox::entriesChanged);
    connect(itemModel, &QAbstractItemModel::modelReset, this, &FixedListComboBox::entriesChanged);
    connect(itemModel, &QAbstractItemModel::layoutChanged, this, &FixedListComboBox::entriesChanged);
}

void FixedListComboBox::entriesChanged()
{
    fixed_ = false;
    updateGeometry();
}

bool FixedListComboBox::entriesAsBuilt() const { return fixed_ && model() == entriesModel_; }

namespace {

// The policies under which the toolkit's size is that of the entries alone.
// (Setting a policy builds the list's popup at once, so the default stays.)
// A style sheet's rules may single out one list, so such a list measures
// itself.
bool sizedByEntries(const QComboBox& list)
{
    const QComboBox::SizeAdjustPolicy policy = list.sizeAdjustPolicy();
    return list.minimumContentsLength() == 0 && !list.testAttribute(Qt::WA_StyleSheet)
        && (policy == QComboBox::AdjustToContentsOnFirstShow || policy == QComboBox::AdjustToContents);
}

} // namespace

QSize FixedListComboBox::sizeHint() const
{
    // The toolkit's default measures the list again at its first showing,
    // which would find nothing new here.
    if (!entriesAsBuilt() || !sizedByEntries(*this))
        return QComboBox::sizeHint();
    const QString font = this->font().key();
    std::vector<Measure>& known = measures();
    for (const Measure& m : known) {
        if (m.style == style() && m.font == font && m.dpi == logicalDpiY() && m.iconSize == iconSize()
            && m.frame == hasFrame() && m.editable == isEditable() && m.entries == entries_)
            return m.hint;
    }
    const QSize hint = QComboBox::sizeHint();
    // A few fonts and styles at most are ever in use at once.
    if (known.size() >= 8)
        known.erase(known.begin());
    known.push_back({entries_, font, style(), logicalDpiY(), iconSize(), hasFrame(), isEditable(), hint});
    return hint;
}

QSize FixedListComboBox::minimumSizeHint() const
{
    // Without a minimum length the toolkit's smallest size of a list is its
    // size, measured all over again.
    if (!entriesAsBuilt() || !sizedByEntries(*this))
        return QComboBox::minimumSizeHint();
    return sizeHint();
}

} // namespace ostrilo
