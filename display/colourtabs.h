#pragma once
// A tab bar whose tabs stand on colours of their own: each tab filled with its colour, its
// caption black on it, the tab in front marked by a black border, the others by a grey one.

#include <QTabBar>

#include <functional>

namespace korv {

class ColourTabBar : public QTabBar
{
public:
    // colour: the fill of the tab with that index.
    ColourTabBar(std::function<QColor(int)> colour, QWidget *parent);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    std::function<QColor(int)> m_colour;
};

} // namespace korv
