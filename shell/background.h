#pragma once
// The background window: the screen area between the navigator and the gadget panel, below the
// main window. It shows either the logo or a feed of the ISP servers' messages, fetched from
// the current collector every few seconds and coloured by message kind in the viewer options'
// colours. Every fill of the feed also refreshes the gadget panel.
//
// The feed asks only for the messages after the last id it received; the list keeps the
// newest 100 lines and starts again from id 0 when the mode or the current server changes.
// A refresh asked for while one is getting its data returns at once, so that fills never
// overlap.

#include "core/jform.h"

#include <QByteArray>
#include <QChar>
#include <QString>

#include <memory>
#include <span>

class QComboBox;
class QLabel;
class QWidget;

namespace korv {
class MsgLineModel;
class MsgLineView;
class Ticker;

inline constexpr int kFeedModeCount = 8;
inline constexpr int kFeedLines = 100;
// The timer's interval until a refresh choice was applied.
inline constexpr int kFeedFirstIntervalMs = 20000;
// The colour of lines without a message number in the schedule modes.
inline constexpr uint32_t kFeedGrey = 0x303030;

// The "Display mode :" items; the index is the mode.
std::span<const char16_t *const> feedmodes();

struct RefreshChoice
{
    const char16_t *text;
    int ms;
};
// The "Refresh rate :" items.
std::span<const RefreshChoice> feedrefreshes();

// The request of a mode: none for mode 0 (and modes out of range); sub code and p3.
struct FeedRequest
{
    bool none = true;
    QChar sub;
    QString p3;
};
FeedRequest feedrequest(int mode, const QString &server);

// The viewer options' message colour (1..11) of a line in mode, or 0 for the dark grey of
// lines without a message number in the schedule modes.
int feedcolour(int mode, const QString &line);

// The TDateTime of a feed line (after its marker, in any of the servers' date formats); 0
// when it has none.
double feedtime(const QString &line);
// Puts lines in time order, across servers; lines of the same time, and lines without one,
// keep their order.
void feedorder(QStringList &lines);

// Takes a reply into list: false (nothing changed) without the separator; otherwise msgid is
// the reply's id and its lines are taken in, in time order with the lines shown, the oldest
// dropped beyond kFeedLines.
bool applyfeed(MsgLineModel &list, qint64 &msgid, const QByteArray &reply);

// Registers the gadget panel and the background window as resident windows of the console,
// tied to the main window (its panel pointers and its change of server).
void addbackgroundwindows();

// Brings every open window of the navigator's table to the front (a click on the background
// or the gadget panel's empty area).
void bringwindowstofront();

} // namespace korv

class Tbackground_f : public Tjform
{
    Q_OBJECT

public:
    explicit Tbackground_f(QWidget *owner = nullptr);
    ~Tbackground_f() override;

    // Fetches the feed's increment for newmode (switching to it first) and refreshes the
    // gadgets. Returns at once while a fill runs.
    void showdata(int newmode);
    // The current server changed (a slot, or the collector): the feed starts again for serv.
    void serverchanged(int serv);
    // Paints the window and its panels in the viewer options' background colour.
    void changecolor();
    // Reads "backgroundmode" and "backgroundrefresh", applies them and fills the feed.
    void activate();

    void modeselectChange(int index);
    void refreshselectChange(int index);

    int mode() const { return m_mode; }
    qint64 msgid = 0;
    int curserv = -1;
    int curcol = -1; // the collector of curserv
    int currefresh = 0;
    // The timer's interval now.
    int interval() const { return m_interval; }
    // Completed fills (tests and the start-up benchmark wait on it).
    int fills() const { return m_fills; }

    QLabel *logo = nullptr;
    QWidget *toppanel = nullptr;
    QWidget *midpanel = nullptr;
    QComboBox *modeselect = nullptr;
    QComboBox *refreshselect = nullptr;
    korv::MsgLineModel *lines = nullptr;
    korv::MsgLineView *list = nullptr;

protected:
    void showEvent(QShowEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    void settimer(int ms);
    void timertick();
    void endfill();
    // The feed's background and a line's text colour: the viewer options' colours, made
    // readable on each other.
    QColor feedbackground() const;
    QColor linecolour(const QString &line) const;

    int m_mode = -1;
    int m_interval = korv::kFeedFirstIntervalMs;
    int m_fills = 0;
    bool m_filling = false;
    int m_pending = -1;   // a fill asked for while one ran
    int m_generation = 0; // counts the restarts of the feed (mode or server changed)
    bool m_activated = false;
    std::unique_ptr<korv::Ticker> m_ticker;
};
