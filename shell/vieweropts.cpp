/*
 * Builds the viewer's preferences window, fills it from the running console's settings and writes
 * them back on OK. The constructor enters the option controls in m_tags, through which tagload
 * fills them in localformshow and tagsave reads them in okbutClick; the path, command and start-up
 * fields are copied by hand in those same two methods. opts() picks the option record everything
 * works on. Colour clicks write to that record directly, while okbutClick edits a copy and stores
 * it only after tagsave reports no problem. The free functions supply defaults and normalise
 * folders and list positions.
 */
#include "shell/vieweropts.h"

#include "core/startup.h"
#include "platform/uiport.h"
#include "shell/mainform.h"
#include "shell/mainform_p.h"
#include "shell/navigator.h"
#include "shell/winconfig.h"
#include "wire/globmod.h"
#include "wire/utils.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDir>
#include <QEvent>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// The position fixes the colour number: entry i is colour i + 1 in the options, so "Error" is 1
// and "Default" is 11. Reordering the names would attach them to other colours.
const char16_t *const kColourNames[11] = {
    u"Error",     u"Warning",          u"Severe",          u"Special-1",       u"Special-2", u"Special-3",
    u"Special-4", u"Schedule success", u"Schedule missed", u"Schedule failed", u"Default"};

QString dataFolder()
{
    if (const korv::AppContext *ctx = korv::AppContext::current())
        return ctx->datafolder;
    return korv::datafolder();
}

} // namespace

namespace korv {

// A variable holding nothing but spaces counts as unset: with VISUAL blank and EDITOR set to "vim"
// the result is "vim".
QString defaulteditor()
{
    for (const char *var : {"VISUAL", "EDITOR"}) {
        const QString v = qEnvironmentVariable(var).trimmed();
        if (!v.isEmpty())
            return v;
    }
    return QStringLiteral("xdg-open");
}

// RemoteDesktop leaves the switch for the final return, so a tool added to the enum without its
// own case would get the remote desktop line.
QString defaultnodetool(NodeTool tool)
{
    switch (tool) {
    case NodeTool::Ping:
        return QStringLiteral("ping -c 4 <host>");
    case NodeTool::Telnet:
        return QStringLiteral("x-terminal-emulator -e telnet <host>");
    case NodeTool::RemoteDesktop:
        break;
    }
    return QStringLiteral("xfreerdp /v:<host>");
}

// A missing console and a blank setting both end in the default. Clearing a command field and
// pressing OK therefore brings the default back.
QString nodetoolline(NodeTool tool)
{
    const AppContext *ctx = AppContext::current();
    const QString set = !ctx                       ? QString()
                        : tool == NodeTool::Ping   ? ctx->pingcmd
                        : tool == NodeTool::Telnet ? ctx->telnetcmd
                                                   : ctx->rdpcmd;
    return set.trimmed().isEmpty() ? defaultnodetool(tool) : set.trimmed();
}

QString reportfolder(const QString &typed)
{
    // Empty input has to return before the slash is added below, or "no folder" would turn into
    // "/", the root directory.
    const QString t = typed.trimmed();
    if (t.isEmpty())
        return {};
    // Folders stored by older installations end with a backslash.
    QString clean = QDir::cleanPath(QString(t).replace(u'\\', u'/'));
    if (!clean.endsWith(u'/'))
        clean += u'/';
    return clean;
}

QStringList winconfigitems(const QString &folder)
{
    return QStringList{QStringLiteral("None")} + winconfignames(folder);
}

// indexOf gives -1 for an unknown name, which becomes 0, the "None" entry. With None, Day, Night
// the name "Night" gives 2, and a deleted or empty name gives 0.
int winconfigindex(const QStringList &items, const QString &chosen)
{
    const int i = int(items.indexOf(chosen));
    return i > 0 ? i : 0;
}

} // namespace korv

// The picker is a function-local static handed out by reference, so assigning to the result
// replaces it for all windows until the program ends.
Tvieweropts_f::ColourPicker &Tvieweropts_f::colourpicker()
{
    static ColourPicker p = [](QWidget *parent, uint32_t preset) -> std::optional<uint32_t> {
        const QColor c = QColorDialog::getColor(QColor::fromRgba(fromTColor(preset)), parent);
        // Cancelling gives an invalid QColor. It is returned as no value rather than as 0, since 0
        // is black and a valid choice.
        if (!c.isValid())
            return std::nullopt;
        return toTColor(c.rgba());
    };
    return p;
}

// Replaceable in the same way as colourpicker. Both dialogs return an empty string when cancelled,
// which the browse handlers take as "keep the present text".
Tvieweropts_f::PathPicker &Tvieweropts_f::pathpicker()
{
    static PathPicker p = [](QWidget *parent, bool folder, const QString &preset) {
        if (folder)
            return QFileDialog::getExistingDirectory(
                parent, QStringLiteral("Directory in which to place locally generated reports"), preset);
        // Any program will do: there is no "*.exe" on this system.
        return QFileDialog::getOpenFileName(parent, QString(), preset);
    };
    return p;
}

// Creates the controls and their connections but loads no settings; that is left to localformshow.
Tvieweropts_f::Tvieweropts_f(QWidget *owner, bool crosscap, int winnum)
    : Tjform(owner, crosscap, winnum)
{
    setObjectName(QStringLiteral("vieweropts_f"));
    setWindowTitle(QStringLiteral("Viewer options"));
    capsave = windowTitle();
    auto *outer = new QVBoxLayout(this);
    pages = new QTabWidget(this);
    pages->setObjectName(QStringLiteral("pages"));
    outer->addWidget(pages, 1);
    // tagload and tagsave work from this list, so an option control that is not entered here is
    // neither filled nor stored.
    auto add = [this](QWidget *w, int tag) { m_tags.push_back({w, tag, {}}); };
    auto check = [&](QFormLayout *f, const char *caption, int tag) {
        auto *box = new QCheckBox(QLatin1String(caption), f->parentWidget());
        box->setObjectName(QStringLiteral("tag%1").arg(tag));
        f->addRow(box);
        add(box, tag);
    };

    auto *windows = new QWidget(pages);
    auto *wf = new QFormLayout(windows);
    auto *change = new QComboBox(windows);
    change->setObjectName(QStringLiteral("tag301"));
    change->addItems({QStringLiteral("Do not update any windows, leave as is"),
                      QStringLiteral("Update all windows to new server"),
                      QStringLiteral("Ask before updating all windows to new server")});
    wf->addRow(QStringLiteral("When changing server globally :"), change);
    add(change, 301);
    auto *initial = new QComboBox(windows);
    initial->setObjectName(QStringLiteral("tag304"));
    initial->addItems({QStringLiteral("No update"), QStringLiteral("1 minute"), QStringLiteral("2 minutes"),
                       QStringLiteral("5 minutes"), QStringLiteral("10 minutes"),
                       QStringLiteral("15 minutes"), QStringLiteral("30 minutes"), QStringLiteral("1 hour")});
    wf->addRow(QStringLiteral("Initial autoupdate setting:"), initial);
    add(initial, 304);
    check(wf, "Show navigator window", 226);
    check(wf, "Show background", 227);
    check(wf, "Show hints", 228);
    check(wf, "Close windows when opening a new windows config", 233);
    check(wf, "Show tray balloon messages on status changes", 234);
    check(wf, "Show gadget window", 235);
    pages->addTab(windows, QStringLiteral("Windows"));

    auto *colours = new QWidget(pages);
    auto *cl = new QVBoxLayout(colours);
    cl->addWidget(new QLabel(QStringLiteral("Click a text to change its color"), colours));
    for (int i = 0; i < 11; ++i) {
        auto *lab = new QLabel(QString::fromUtf16(kColourNames[i]), colours);
        lab->setObjectName(QStringLiteral("col%1").arg(i + 1));
        // A QLabel normally leaves its background unpainted; with this the Window colour that
        // setcolors puts in the palette becomes visible.
        lab->setAutoFillBackground(true);
        lab->setCursor(Qt::PointingHandCursor);
        // QLabel has no clicked signal, so mouse releases are caught in eventFilter.
        lab->installEventFilter(this);
        colourlabels[size_t(i)] = lab;
        cl->addWidget(lab);
    }
    auto *back = new QPushButton(QStringLiteral("Change background color"), colours);
    back->setObjectName(QStringLiteral("backcolbut"));
    cl->addWidget(back);
    cl->addStretch(1);
    pages->addTab(colours, QStringLiteral("Colors"));
    connect(back, &QPushButton::clicked, this, &Tvieweropts_f::backcolbutClick);

    auto *sounds = new QWidget(pages);
    auto *sf = new QFormLayout(sounds);
    check(sf, "Play a sound when there is a red icon", 202);
    check(sf, "Play a sound when a server needs attention", 203);
    check(sf, "Play a sound when there is a yellow icon", 204);
    pages->addTab(sounds, QStringLiteral("Sounds"));

    auto *misc = new QWidget(pages);
    auto *mf = new QFormLayout(misc);
    auto *history = new QLineEdit(misc);
    history->setObjectName(QStringLiteral("tag102"));
    mf->addRow(QStringLiteral("Number of commands to keep in the  command list :"), history);
    m_tags.push_back({history, 102, QStringLiteral("Number of commands to keep in the command list")});
    // Takes the member pointer by reference, so that the new field is stored in the class, and
    // returns the button so that its click can be connected once the page is complete.
    auto browse = [&](QLineEdit *&field, const char *name, const char *butname, const char *label) {
        field = new QLineEdit(misc);
        field->setObjectName(QLatin1String(name));
        auto *but = new QPushButton(QStringLiteral("Browse..."), misc);
        but->setObjectName(QLatin1String(butname));
        auto *row = new QHBoxLayout;
        row->addWidget(field, 1);
        row->addWidget(but);
        mf->addRow(QLatin1String(label), row);
        return but;
    };
    QPushButton *dirbut =
        browse(savedir, "savedir", "savedirbrowse", "Folder for locally generated reports :");
    QPushButton *edbut = browse(editor, "editor", "editorbrowse", "Preferred text editor :");
    auto command = [&](QLineEdit *&field, const char *name, const char *label) {
        field = new QLineEdit(misc);
        field->setObjectName(QLatin1String(name));
        mf->addRow(QLatin1String(label), field);
    };
    command(pingcmd, "pingcmd", "Ping command :");
    command(telnetcmd, "telnetcmd", "Telnet command :");
    command(rdpcmd, "rdpcmd", "Remote desktop command :");
    winconfig = new QComboBox(misc);
    winconfig->setObjectName(QStringLiteral("winconfig"));
    mf->addRow(QStringLiteral("Window configuration to open at start-up :"), winconfig);
    pages->addTab(misc, QStringLiteral("Misc."));
    connect(dirbut, &QPushButton::clicked, this, &Tvieweropts_f::savedirbrowseClick);
    connect(edbut, &QPushButton::clicked, this, &Tvieweropts_f::editorbrowseClick);

    auto *row = new QHBoxLayout;
    row->addStretch(1);
    okbut = new QPushButton(QStringLiteral("OK"), this);
    okbut->setObjectName(QStringLiteral("okbut"));
    row->addWidget(okbut);
    outer->addLayout(row);
    connect(okbut, &QPushButton::clicked, this, &Tvieweropts_f::okbutClick);
}

// Returns a reference, not a copy: with a running console, writing through it changes the live
// options at once. Without one the window works on its own record.
tviewopts &Tvieweropts_f::opts()
{
    if (korv::AppContext *ctx = korv::AppContext::current())
        return ctx->viewopts;
    return m_own;
}

// Overwrites whatever the controls held, so text typed earlier but not confirmed with OK is lost.
void Tvieweropts_f::localformshow()
{
    korv::tagload(m_tags, korv::TagWindow::Viewer, {nullptr, nullptr, nullptr, &opts(), nullptr});
    const korv::AppContext *ctx = korv::AppContext::current();
    savedir->setText(ctx ? ctx->savefolder : QString());
    editor->setText(ctx && !ctx->editor.isEmpty() ? ctx->editor : korv::defaulteditor());
    // The command fields show the line in effect, defaults included. Pressing OK without editing
    // therefore stores the default as an explicit setting.
    pingcmd->setText(korv::nodetoolline(korv::NodeTool::Ping));
    telnetcmd->setText(korv::nodetoolline(korv::NodeTool::Telnet));
    rdpcmd->setText(korv::nodetoolline(korv::NodeTool::RemoteDesktop));
    setcolors();
    const QStringList items = korv::winconfigitems(dataFolder());
    winconfig->clear();
    winconfig->addItems(items);
    // Stays empty without a running console, which selects "None".
    QString chosen;
    if (korv::AppContext *c = korv::AppContext::current())
        chosen = c->registry().value(QStringLiteral("winconfig")).toString();
    winconfig->setCurrentIndex(korv::winconfigindex(items, chosen));
}

// Shows the chosen colours on the labels themselves: integer option 3 is the shared background and
// colour i + 1 the text of label i. It has to be called after each colour change, as the labels do
// not follow the options by themselves.
void Tvieweropts_f::setcolors()
{
    const QColor back = QColor::fromRgba(fromTColor(uint32_t(opts().intv(3))));
    for (int i = 0; i < 11; ++i) {
        QPalette pal = colourlabels[size_t(i)]->palette();
        pal.setColor(QPalette::Window, back);
        pal.setColor(QPalette::WindowText, QColor::fromRgba(fromTColor(uint32_t(opts().col(i + 1)))));
        colourlabels[size_t(i)]->setPalette(pal);
    }
}

void Tvieweropts_f::backcolbutClick()
{
    if (const std::optional<uint32_t> c = colourpicker()(this, uint32_t(opts().intv(3)))) {
        // Goes straight into the options, without waiting for OK. A cancelled picker skips both
        // this and the repaint.
        opts().setIntv(3, int32_t(*c));
        setcolors();
    }
}

// tag is the colour number from 1 to 11, not the label's index; other values are ignored before
// they reach the options.
void Tvieweropts_f::col1Click(int tag)
{
    if (tag < 1 || tag > 11)
        return;
    if (const std::optional<uint32_t> c = colourpicker()(this, uint32_t(opts().col(tag)))) {
        opts().setCol(tag, int32_t(*c));
        setcolors();
    }
}

// Turns a mouse release on a colour label into its colour number: "Warning" is label 1, so
// col1Click gets 2. Returning true consumes that release, and other events go on to the base
// class.
bool Tvieweropts_f::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonRelease)
        for (int i = 0; i < 11; ++i)
            if (watched == colourlabels[size_t(i)]) {
                col1Click(i + 1);
                return true;
            }
    return Tjform::eventFilter(watched, event);
}

void Tvieweropts_f::savedirbrowseClick()
{
    // The present text is the starting point of the dialog. The choice goes into the field alone
    // and reaches the settings with OK.
    const QString dir = pathpicker()(this, true, savedir->text());
    if (!dir.isEmpty())
        savedir->setText(dir);
}

void Tvieweropts_f::editorbrowseClick()
{
    const QString file = pathpicker()(this, false, editor->text());
    if (!file.isEmpty())
        editor->setText(file);
}

void Tvieweropts_f::okbutClick()
{
    // tagsave writes into this copy, so a rejected entry leaves the live options untouched and the
    // window open for correction. The copy starts from the current options and so already holds
    // colours changed in this window, which the assignment below would otherwise undo.
    tviewopts next = opts();
    const QString problem =
        korv::tagsave(m_tags, korv::TagWindow::Viewer, {nullptr, nullptr, nullptr, &next, nullptr});
    if (!problem.isEmpty()) {
        plat::showMessage(QStringLiteral("Error"), problem);
        return;
    }
    opts() = next;
    if (korv::AppContext *ctx = korv::AppContext::current()) {
        // Reached only after tagsave accepted the tagged controls, so the settings are taken over
        // together or not at all. The start-up configuration goes directly to the registry object,
        // with "None" stored as that word.
        ctx->editor = editor->text().trimmed();
        ctx->pingcmd = pingcmd->text().trimmed();
        ctx->telnetcmd = telnetcmd->text().trimmed();
        ctx->rdpcmd = rdpcmd->text().trimmed();
        ctx->savefolder = korv::reportfolder(savedir->text());
        ctx->registry().setValue(QStringLiteral("winconfig"), winconfig->currentText());
    }
    // The windows concerned may not exist, hence the null tests. Visibility is set from the
    // options just stored, so the change shows without a restart.
    if (mainform_f) {
        if (QWidget *back = mainform_f->backgroundwindow) {
            // Once visible, the background window is lowered so that it does not cover the others.
            back->setVisible(next.bol(mainform_detail::kOptBackground));
            if (next.bol(mainform_detail::kOptBackground))
                back->lower();
        }
        // The panel follows its option, not only the menu's check mark.
        if (QWidget *gadgets = mainform_f->gadgetwindow)
            gadgets->setVisible(next.bol(mainform_detail::kOptGadgets));
    }
    if (navigator_f)
        navigator_f->setVisible(next.bol(mainform_detail::kOptNavigator));
    close();
}
