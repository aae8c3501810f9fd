#pragma once
// Places the controls of a fixed-size form from positions given in twips
// (1440 to the inch) at the screen's logical resolution. The forms were laid
// out for a small dialog font; when the platform's font needs more room than
// the twips give, the whole form grows by one factor, so its proportions stay
// and no caption is cut off.

#include <QRect>
#include <QSize>
#include <vector>

class QWidget;

namespace vantorel {

class TwipsLayout {
public:
    // The room kept free around the controls on every side, so none of them
    // touches the window's edge.
    static constexpr int kMarginTwips = 120;

    // `Form` is the window whose client area the positions are relative to.
    explicit TwipsLayout(QWidget* Form);

    // A control with a fixed place.
    void Place(QWidget* Control, int Left, int Top, int Width, int Height);
    // A label that sizes itself to its caption; `RoomWidth` and `RoomHeight`
    // are the twips free to its right and below its top.
    void PlaceLabel(QWidget* Label, int Left, int Top, int RoomWidth, int RoomHeight);

    // Fixes the form's client size (the given size and the margin all
    // round) and moves every control to its place inside the margin.
    // Returns the factor applied on top of the screen's resolution (1 when
    // the font fits the twips).
    double Apply(int Width, int Height);

private:
    struct Item {
        QWidget* control;
        QRect twips;
        bool sizeToCaption;
    };
    double FitFactor() const;
    int PixelsX(int Twips, double Factor) const;
    int PixelsY(int Twips, double Factor) const;

    QWidget* form_;
    double dpiX_, dpiY_;
    std::vector<Item> items_;
};

}  // namespace vantorel
