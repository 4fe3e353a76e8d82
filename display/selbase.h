#pragma once
// What the node and the VM selection have in common: the frame (a text describing the choice and
// a drop button under which the dialog opens) and the dialog (all, prefixed, postfixed or
// specific objects, Close, and the sets kept on the collector of the frame's own server).
// Each selection adds its own kinds and its own codec.

#include "core/jform.h"
#include "platform/stringgrid.h"

#include <QFrame>
#include <QPointer>
#include <QString>

#include <functional>
#include <optional>

class QEventLoop;
class QGridLayout;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QToolButton;
class Tcomboframe_f;

namespace korv {
struct NodeChoice;
struct SetRequest;
} // namespace korv

class Tselframe_f : public QFrame
{
    Q_OBJECT

public:
    // The description of a selection text ("All nodes", "3 specific VMs").
    using Describe = QString (*)(const QString &selection);

    ~Tselframe_f() override;

    QToolButton *dropbut = nullptr;
    QLabel *seltext = nullptr;
    // Server and collector the dialog works on; taken from the owning window at first use.
    QString mytserv;
    int mytcol = -1;
    QPointer<Tjform> dlg;

    QString selection() const { return m_selection; }
    void setselection(const QString &value);
    QString description() const { return m_describe(m_selection); }

    // Opens the dialog under the button, modally.
    virtual void dropbutClick() = 0;

Q_SIGNALS:
    void selectionchanged();

protected:
    Tselframe_f(QWidget *owner, const QString &name, const QString &allcaption, const char *all,
                Describe describe);

private:
    QString m_selection;
    Describe m_describe;
};

class Tselfull_f : public Tjform
{
    Q_OBJECT

public:
    // The words of one selection's dialog.
    struct Captions
    {
        const char *name;    // objectName
        const char *title;   // capsave
        const char *group;   // the group box of the kinds
        const char *all, *prefix, *postfix, *specific;
        const char *letter;  // the sets' letter
        const char *allsel;  // the selection of everything
        Tselframe_f::Describe describe;
    };

    QRadioButton *radioall = nullptr;
    QRadioButton *radioprefix = nullptr;
    QRadioButton *radiopostfix = nullptr;
    QLineEdit *prepostfix = nullptr;
    QRadioButton *radiospecific = nullptr;
    Tcomboframe_f *listspecific = nullptr;
    QPushButton *butclose = nullptr;
    QPushButton *butsave = nullptr;
    QPushButton *butload = nullptr;
    QPushButton *butdelete = nullptr;
    plat::StringGrid localgrid;

    // The selection shown and, after a close, chosen; the description of the last valid one.
    QString current;
    QString currentdesc;

    bool localclosequery() override;
    // Puts current into the controls.
    void showselection();
    // The comma text of the controls; empty (after the message) when something is missing.
    QString collectparms();

    void butcloseClick();
    void butsaveClick();
    void butloadClick();
    void butdeleteClick();

Q_SIGNALS:
    void chosen(const QString &selection);

protected:
    Tselfull_f(QWidget *owner, Tselframe_f *frame, const Captions &captions);
    // Adds the specific row at row of the kinds, then Close and the set buttons; the
    // selection's own rows go in between.
    void finishlayout(int row);
    // The selection text of the controls; empty, with the message and the objectName of the
    // control to fill in, when something is missing.
    virtual QString collect(QString *message, QString *focus) const = 0;
    // The parts of a selection text.
    virtual korv::NodeChoice parse(const QString &selection) const = 0;
    // Fills the specific list with what filler reads (its failure told as the window tells a
    // pick list's); when the names could not be read, a selection of specific names is kept as
    // it was.
    void fillnames(const std::function<int(QStringList &)> &filler);
    // Puts a kind of the selection's own into the controls; false for none of them.
    virtual bool showown(const korv::NodeChoice &choice)
    {
        (void)choice;
        return false;
    }

    QGroupBox *kinds = nullptr;
    QGridLayout *kindgrid = nullptr;

private:
    const Captions &m_captions;
    bool m_namesunread = false;
    QPointer<Tselframe_f> m_frame;
};

namespace korv {
// Sends a request about named selection sets to the dialog's own server and collector (the
// frame's target, not the main window's current server); the return code.
int sendselectionset(Tjform *w, const SetRequest &r, plat::StringGrid &grid);
// "Save as...", "Load ..." and "Delete..." of the sets of letter through the named item picker on
// the dialog's own collector. A save stores text under a name that passes the file-name check;
// a load gives the stored text (empty for an empty reply), nothing after Cancel or a failure.
// A request that fails is told (reportstored), so that a set is never taken for stored, loaded
// or deleted when it was not.
void saveselectionset(Tjform *w, const QString &letter, const QString &text, plat::StringGrid &grid);
std::optional<QString> loadselectionset(Tjform *w, const QString &letter, plat::StringGrid &grid);
void deleteselectionset(Tjform *w, const QString &letter, plat::StringGrid &grid);
// Shows selection dialog w for server serv of collector col modally under a frame's drop button,
// right edges aligned, until it goes or endson's connection ends the loop; then releases it.
void runselectiondialog(Tjform *w, QToolButton *dropbut, const QString &serv, int col,
                        const QString &description, const std::function<void(QEventLoop &)> &endson);
// Shows dialog w (made for frame) under the frame's drop button, modally, until a choice is
// made or it goes; the frame's server and collector are taken from its window at first use.
void runselection(Tselframe_f *frame, Tselfull_f *w);
} // namespace korv
