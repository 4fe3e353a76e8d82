#pragma once
// The button bar at the top of most list windows: print, save, update, server choice, a
// self-refresh countdown, a copy of the window, related windows and a message line. None of its
// actions touches the window while the window gets data.

#include <QFrame>

#include <memory>

class QBoxLayout;
class QComboBox;
class QLabel;
class QSpacerItem;
class QPushButton;
class QToolButton;
class Tjform;

namespace korv {
class Ticker;
}

class Ttopbar_f : public QFrame
{
    Q_OBJECT

public:
    // Seconds between two refreshes of the countdown, and its steps.
    static constexpr int kRefreshSeconds = 60;
    static constexpr int kStepSeconds = 5;
    static constexpr int kTextSeconds = 10;

    explicit Ttopbar_f(Tjform *owner);
    ~Ttopbar_f() override;

    QPushButton *printbut = nullptr;
    QPushButton *savebut = nullptr;
    QPushButton *updatebut = nullptr;
    QPushButton *serverbut = nullptr;
    QToolButton *timerbut = nullptr;
    QPushButton *newwinbut = nullptr;
    QComboBox *wincombo = nullptr;
    QLabel *msglabel = nullptr;

    int tcount = 0;   // seconds to the next refresh
    int minlevel = 0; // lowest ISP version the server dialog accepts

    // mode 0 black, 1 red, other modes keep the colour; cleared after kTextSeconds unless
    // passing is false (it then stays until the next message).
    void display(const QString &txt, int mode, bool passing = true);
    void starttimer();
    void disableserverbut();
    void disableprintandsavebut();
    void setminlevel(int pminlevel);
    bool timerrunning() const { return m_update != nullptr; }

    void updatebutClick();
    void serverbutClick();
    void newwinbutClick();

    // The message stands beside the buttons while it fits there, on a line of its own below
    // them while it does not; with no message the bar is one line.
    void placemessage();
    bool messagebelow() const { return m_below; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void timerbutToggled(bool on);
    void timerupdateTimer();
    void wincomboActivated(int index);
    void fillrelated();

    Tjform *m_owner;
    std::unique_ptr<korv::Ticker> m_update;
    std::unique_ptr<korv::Ticker> m_text;
    int m_textgen = 0;
    bool m_inserver = false;
    QBoxLayout *m_lines = nullptr;
    QBoxLayout *m_row = nullptr;
    QSpacerItem *m_gap = nullptr; // keeps the list at the right while the message is below
    bool m_below = false;
};

namespace korv {

// Puts text on one of a window's notice lines (the top bar's message, a list's status line, the
// failure line of a window without a top bar) and counts it there (a top bar places its message
// anew), so that a notice said again
// in the same words (a second failure of the same server for the same reason) can be told from
// words an earlier notice merely left standing: noticecount gives how often the line was set.
void setnotice(QLabel *line, const QString &text);
int noticecount(const QLabel *line);

} // namespace korv
