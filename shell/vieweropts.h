#pragma once
// "Viewer options": the console's own preferences (windows shown, sounds, server change
// behaviour, message colours, command history length, report folder, editor, start-up window
// configuration). Colours apply at once; the rest applies with OK. There is no Cancel: closing
// the window otherwise discards what was not applied.

#include "core/jform.h"
#include "core/tagbind.h"
#include "wire/setrecs.h"

#include <QString>
#include <functional>
#include <optional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;

class Tvieweropts_f : public Tjform
{
    Q_OBJECT

public:
    Tvieweropts_f(QWidget *owner, bool crosscap = false, int winnum = 24);

    // The pickers: colour (preset, the window's colour $BBGGRR), folder and file. Tests replace
    // them; nothing chosen gives nothing.
    using ColourPicker = std::function<std::optional<uint32_t>(QWidget *, uint32_t preset)>;
    using PathPicker = std::function<QString(QWidget *, bool folder, const QString &preset)>;
    static ColourPicker &colourpicker();
    static PathPicker &pathpicker();

    QTabWidget *pages = nullptr;
    QLineEdit *savedir = nullptr;
    QLineEdit *editor = nullptr;
    // The node windows' command lines ("<host>" stands for the node).
    QLineEdit *pingcmd = nullptr;
    QLineEdit *telnetcmd = nullptr;
    QLineEdit *rdpcmd = nullptr;
    QComboBox *winconfig = nullptr;
    QPushButton *okbut = nullptr;
    std::array<QLabel *, 11> colourlabels{}; // Tags 1..11

    void localformshow() override;
    void setcolors();
    void backcolbutClick();
    void col1Click(int tag);
    void savedirbrowseClick();
    void editorbrowseClick();
    void okbutClick();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    tviewopts &opts();
    korv::TagBindings m_tags;
    tviewopts m_own; // without a running console
};

namespace korv {
// The editor used when none is set: $VISUAL, else $EDITOR, else "xdg-open".
QString defaulteditor();
// The programs the node windows start for "Ping...", "Telnet..." and "Remote desktop...": a
// command line each, kept beside the editor, in which "<host>" stands for the node's address.
enum class NodeTool { Ping, Telnet, RemoteDesktop };
// "ping -c 4 <host>", "x-terminal-emulator -e telnet <host>" and "xfreerdp /v:<host>".
QString defaultnodetool(NodeTool tool);
// The running console's line for tool; the default when none is set.
QString nodetoolline(NodeTool tool);
// A folder as stored: "/" separators (a backslash counts as one), cleaned, ending with "/";
// empty stays empty.
QString reportfolder(const QString &typed);
// "None" followed by the configurations of folder; the index of chosen in it (0 when absent).
QStringList winconfigitems(const QString &folder);
int winconfigindex(const QStringList &items, const QString &chosen);
} // namespace korv
