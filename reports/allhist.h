#pragma once
// The all-server history charts: one line chart over the daily history of every server the
// collector keeps history for, a series per server or one daily sum over the servers (the
// capacity licensing values over the servers checked in a list); and the archive log usage of
// one server from its quarter-hour samples.

#include "display/jgform.h"
#include "reports/histkeys.h"

#include <QStringList>

#include <vector>

class QListWidget;
class QRadioButton;
class Tmyline_f;
class Ttopbar_f;

namespace korv {

class QuarterHourBlock;

struct AllHistConfig
{
    int winnum = 0;
    const char *classname = "";
    const char *caption = "";
    const char *key = "";   // the history key; windows with the radio buttons start with it
    bool divide = false;    // trunc(value / 1024)
    bool sum = false;       // one daily sum instead of a series per server
    bool radio = false;     // the stored-data radio buttons
    bool checklist = false; // the server check list
};

const std::vector<AllHistConfig> &allhistconfigs();
const AllHistConfig *allhistconfig(int winnum);

// The stored-data kinds of the radio buttons: caption and key, "Physical" first.
struct OccType
{
    const char *caption;
    const char *key;
};
extern const OccType kOccTypes[5];

// The daily sums over rings: in each ring the slots in slot order that have a date and a value
// above 0 and whose day differs from the day of the slot visited just before it in the same
// ring, added to the total of their day; the days in date order, each total trunc(total /
// 1024) when divide.
std::vector<HistPoint> dailysums(const std::vector<const trec365 *> &rings, bool divide);

// The servers of an L reply row: its non-empty cells, each once.
QStringList historyservers(const QStringList &cells);

// The archive-log percentages of the written samples, from the ring index with wrap.
std::vector<HistPoint> archlogpoints(const QuarterHourBlock &block);

} // namespace korv

class Tm365_f : public Tjgform
{
    Q_OBJECT

public:
    Tm365_f(QWidget *owner, bool crosscap, int winnum, const korv::AllHistConfig &config);

    const korv::AllHistConfig &config() const { return m_config; }

    void buildcontent() override;
    // From the rings on (the servers read by the build): reads the rings of the key for every
    // server, or for those checked in the list, and draws them. A key or server chosen while the
    // rings are read makes it read them again at once, so that what is drawn is what is checked.
    void readrings();
    // Draws from the rings read last.
    void drawchart();
    void occtypeClick(int type);
    void selectallbutClick();
    void deselectallbutClick();
    void print() override;
    bool localclosequery() override;

    QString occtype;
    QStringList servers;
    // One per server: the ring read last; empty for a server not checked or whose ring could
    // not be read (fetched 0).
    std::vector<trec365> rings;
    std::vector<char> fetched;

    Tmyline_f *chart = nullptr;
    std::vector<QRadioButton *> radios;
    QListWidget *serverlist = nullptr;

private:
    void checkall(Qt::CheckState state);
    // The servers checked in the list changed: their sum is read anew.
    void checkedchanged();
    bool takespart(int server) const;

    const korv::AllHistConfig &m_config;
    bool m_reading = false; // readrings runs
    int m_choices = 0;      // keys and checks chosen while readrings runs
};

class Tarchloguse_f : public Tjgform
{
    Q_OBJECT

public:
    static constexpr int kWinnum = 215;
    Tarchloguse_f(QWidget *owner, bool crosscap = false, int winnum = kWinnum);

    void buildcontent() override;
    void print() override;

    Ttopbar_f *tb = nullptr;
    Tmyline_f *chart = nullptr;
};

#define KORV_ALLHIST_WINDOW(cls, num)                                                                        \
    class cls : public Tm365_f                                                                               \
    {                                                                                                        \
    public:                                                                                                  \
        static constexpr int kWinnum = num;                                                                  \
        cls(QWidget *owner, bool crosscap = false, int winnum = kWinnum)                                     \
            : Tm365_f(owner, crosscap, winnum, *korv::allhistconfig(kWinnum))                                \
        {}                                                                                                   \
    };

KORV_ALLHIST_WINDOW(Tm365dat_f, 44)
KORV_ALLHIST_WINDOW(Tm365dattot_f, 45)
KORV_ALLHIST_WINDOW(Tm365back_f, 46)
KORV_ALLHIST_WINDOW(Tm365arch_f, 47)
KORV_ALLHIST_WINDOW(Tm365rest_f, 48)
KORV_ALLHIST_WINDOW(Tm365backtot_f, 49)
KORV_ALLHIST_WINDOW(Tm365occlic_f, 199)
KORV_ALLHIST_WINDOW(Tm365occlicfe_f, 214)

#undef KORV_ALLHIST_WINDOW

namespace korv {
// Registers the nine windows with their smoke recipes.
void registerallhist();
} // namespace korv
