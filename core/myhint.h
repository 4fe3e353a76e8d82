#pragma once
// The console's hints: controls carry a help key ("#" and digits) in their tool tip. An
// application-wide filter of tool-tip events shows the key's text from "helphints.txt" in the
// balloon window Tmyhint, or, for a dialog key ("#2...") over a define or update dialog, in
// that dialog's help panel without any balloon. With the viewer option "Show hints" off, keys
// show nothing. The balloon hides after 10 seconds.

#include "core/helphints.h"

#include <QObject>
#include <QPixmap>
#include <QWidget>

#include <functional>
#include <memory>

namespace korv {
class Ticker;
}

class Tmyhint : public QWidget
{
public:
    Tmyhint();
    ~Tmyhint() override;

    // Shows text at mouse (global coordinates) without taking the focus.
    void activate(const QString &text, QPoint mouse);
    int orientation() const { return m_orientation; }
    QString text() const { return m_text; }

    // Light blue of the body ($FF8080) and the hide pause.
    static constexpr unsigned kFill = 0xFF8080;
    static constexpr int kHidePauseMs = 10000;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_text;
    QPixmap m_back; // the screen the balloon covers
    int m_orientation = korv::kHintTopLeft;
    std::unique_ptr<korv::Ticker> m_hide;
};

namespace korv {

// Installs the hint handler on the application; showhints gives the viewer option "Show
// hints" (nullptr: on). Installing again replaces the option.
void installhinthandler(std::function<bool()> showhints);
void removehinthandler();
// The balloon window of the run (created on first use).
Tmyhint *hintwindow();

} // namespace korv
