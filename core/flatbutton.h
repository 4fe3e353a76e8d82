#pragma once
// The console's own push button: flat, light grey, silver while pressed, a one-pixel grey
// frame and the caption centred on one line. Focus and the default state draw nothing extra,
// so every button of the console's forms looks the same whatever the style.
//
// The plain push buttons of the console's windows and dialogs are drawn the same way by the
// application's style (korv::useflatbuttons); the platform's own dialogs (message boxes, file,
// print, page setup, font and colour pickers) keep the platform's buttons, and a flat push button
// (the top bar's speed buttons) keeps the platform's flat look.

#include <QPushButton>

class QPainter;
class QStyleOptionButton;

class TButton : public QPushButton
{
public:
    explicit TButton(const QString &text, QWidget *parent = nullptr);

    // Windows colour values $BBGGRR of the fill, the pressed fill and the frame.
    static constexpr unsigned kFill = 0xE0E0E0;
    static constexpr unsigned kPressedFill = 0xC0C0C0;
    static constexpr unsigned kFrame = 0x808080;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
};

namespace korv {

// Draws the button of opt the flat way on p: the fill (silver while pressed or checked), the
// caption centred on one line, the frame.
void drawflatbutton(QPainter &p, const QStyleOptionButton &opt);

// Gives the application (a QApplication) the style that draws the push buttons of the console's
// own forms flat; once, before the first window. Nothing in a program without widgets.
void useflatbuttons();

} // namespace korv
