#pragma once

#include <QHeaderView>

namespace ostrilo {

// The row header of a table that gives the header its width itself
// (setFixedWidth). The toolkit's header measures the text of up to two
// hundred of its sections for a width the table then bounds to the fixed
// one; for the channel numbers that measure was a twentieth of the start-up.
// With any width left free it measures as the toolkit's header does.
class FixedWidthHeader final : public QHeaderView {
    Q_OBJECT

public:
    explicit FixedWidthHeader(QWidget* parent = nullptr);

    QSize sizeHint() const override;
};

} // namespace ostrilo
