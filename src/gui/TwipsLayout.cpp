#include "gui/TwipsLayout.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QWidget>
#include <algorithm>
#include <cmath>

namespace vantorel {
namespace {

constexpr double kTwipsPerInch = 1440.0;
// Beyond this something is wrong with the font or the screen; a window three
// times its size is still usable, a larger one is not.
constexpr double kLargestFactor = 3.0;

// What a control must show whole: captions need their width, every control
// with text its height. Combo boxes and text boxes are as wide as the form
// says; their contents scroll.
QSize NeededSize(const QWidget* control) {
    const QSize hint = control->sizeHint();
    if (qobject_cast<const QAbstractButton*>(control) || qobject_cast<const QLabel*>(control))
        return hint;
    if (qobject_cast<const QComboBox*>(control) || qobject_cast<const QLineEdit*>(control))
        return QSize(0, control->minimumSizeHint().height());
    return QSize(0, 0);
}

}  // namespace

TwipsLayout::TwipsLayout(QWidget* Form) : form_(Form) {
    const QScreen* screen = Form->screen();
    dpiX_ = screen ? screen->logicalDotsPerInchX() : 96.0;
    dpiY_ = screen ? screen->logicalDotsPerInchY() : 96.0;
}

void TwipsLayout::Place(QWidget* Control, int Left, int Top, int Width, int Height) {
    items_.push_back({Control, QRect(Left, Top, Width, Height), false});
}

void TwipsLayout::PlaceLabel(QWidget* Label, int Left, int Top, int RoomWidth, int RoomHeight) {
    items_.push_back({Label, QRect(Left, Top, RoomWidth, RoomHeight), true});
}

int TwipsLayout::PixelsX(int Twips, double Factor) const {
    return static_cast<int>(std::lround(Twips * dpiX_ * Factor / kTwipsPerInch));
}

int TwipsLayout::PixelsY(int Twips, double Factor) const {
    return static_cast<int>(std::lround(Twips * dpiY_ * Factor / kTwipsPerInch));
}

double TwipsLayout::FitFactor() const {
    double factor = 1.0;
    for (const Item& item : items_) {
        const QSize needed = NeededSize(item.control);
        const int width = PixelsX(item.twips.width(), 1.0);
        const int height = PixelsY(item.twips.height(), 1.0);
        if (width > 0) factor = std::max(factor, double(needed.width()) / width);
        if (height > 0) factor = std::max(factor, double(needed.height()) / height);
    }
    return std::min(factor, kLargestFactor);
}

double TwipsLayout::Apply(int Width, int Height) {
    const double factor = FitFactor();
    for (const Item& item : items_) {
        const QPoint at(PixelsX(item.twips.left() + kMarginTwips, factor),
                        PixelsY(item.twips.top() + kMarginTwips, factor));
        if (item.sizeToCaption) {
            item.control->move(at);
            item.control->resize(item.control->sizeHint());
        } else {
            item.control->setGeometry(at.x(), at.y(), PixelsX(item.twips.width(), factor),
                                      PixelsY(item.twips.height(), factor));
        }
    }
    form_->setFixedSize(PixelsX(Width + 2 * kMarginTwips, factor),
                        PixelsY(Height + 2 * kMarginTwips, factor));
    return factor;
}

}  // namespace vantorel
