#pragma once
// The console's own push button: flat, light grey, silver while pressed, a one-pixel grey
// frame and the caption centred on one line. Focus and the default state draw nothing extra,
// so every button of the console's forms looks the same whatever the style.

#include <QPushButton>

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
