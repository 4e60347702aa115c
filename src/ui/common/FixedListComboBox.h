#pragma once

#include <QComboBox>
#include <QStringList>

class QAbstractItemModel;

namespace ostrilo {

// A drop-down list whose entries are set once, at construction. The toolkit
// measures every entry of a list for its size, again for its smallest size
// and once more when it first shows; with two lists of some two hundred
// tones that was the largest part of the start-up that could go. Here the
// entries are measured once per font and style, and lists with the same
// entries share the measure. The sizes are the toolkit's own; once the
// entries change the list measures itself as any other would.
class FixedListComboBox final : public QComboBox {
    Q_OBJECT

public:
    FixedListComboBox(const QStringList& entries, QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

private:
    void entriesChanged();
    // The entries given at construction, in the model they were put in.
    bool entriesAsBuilt() const;

    QStringList entries_;
    const QAbstractItemModel* entriesModel_ = nullptr;
    bool fixed_ = true;
};

} // namespace ostrilo
