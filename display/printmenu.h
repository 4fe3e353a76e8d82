#pragma once
// The shared print, save and update commands of list and chart windows (the data module
// Tglobmod_m): aimed at the window the user activated last. A table window's popup is
// gridpopup, a chart window's graphpop; the actions of ActionList1 carry the keys Ctrl+P,
// Ctrl+S and F5 for the whole console once the main window has added them.
//
// What a window prints and saves is what it registered: a table window its grids and headers
// (Tjtform), a chart window its charts (Tjgform::addchart).

#include <QObject>
#include <QPointer>

#include <vector>

class QAction;
class QMenu;
class QWidget;
class Tjform;

class Tglobmod_m : public QObject
{
    Q_OBJECT

public:
    explicit Tglobmod_m(QObject *parent = nullptr);
    ~Tglobmod_m() override;

    QMenu *gridpopup = nullptr;
    QAction *print_t = nullptr;
    QAction *save_t = nullptr;
    QAction *Updatenow1 = nullptr;

    QMenu *graphpop = nullptr;
    QAction *Print1 = nullptr;
    QAction *Savetofilebmp = nullptr;

    // ActionList1.
    QAction *printgridgraph = nullptr;
    QAction *savegraphtofile = nullptr;
    QAction *savegridtofile = nullptr;
    QAction *updatenow = nullptr;
    QAction *saverowcol = nullptr;
    std::vector<QAction *> actionlist() const;

    // The window the commands aim at; nullptr when it closed or none was activated.
    void setcurrent(Tjform *window);
    Tjform *current() const { return m_current; }

    // The print preview of the current window, owned by it (printprepare is not called).
    void Print1Click();
    // The current window's savetofile.
    void save_tClick();
    // The current window's updatecontent.
    void Updatenow1Click();
    // "Save to file" only for a window with a grid or a header to save.
    void gridpopupPopup();

    // Shows the popup of window (its grid or graph popup) at a global position.
    void popupfor(Tjform *window, const QPoint &global);

private:
    QPointer<Tjform> m_current;
};

// The console's data module, made on first use.
Tglobmod_m *globmod_m();
