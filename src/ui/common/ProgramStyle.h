#pragma once

#include <QProxyStyle>

namespace ostrilo {

// The platform's own style, drawn the same, but without reading a picture
// through the toolkit's format guessing before the window is shown: that
// loads every image plug-in installed on the system (with their libraries)
// only to ask each whether it reads PNG. So the pictures of the menu bar's
// and the toolbar's overflow buttons, built with their bars and hidden
// unless a bar is too narrow, are fetched when first drawn; and Fusion's
// group box frame is drawn from its picture read as PNG.
class ProgramStyle final : public QProxyStyle {
public:
    // Over `base`, or over the style the toolkit would choose.
    explicit ProgramStyle(QStyle* base = nullptr) : QProxyStyle(base) {}

    QIcon standardIcon(StandardPixmap which, const QStyleOption* option = nullptr,
                       const QWidget* widget = nullptr) const override;
    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget = nullptr) const override;
};

} // namespace ostrilo
