#pragma once
// The node selection dialog: one way of choosing nodes (all, by name prefix or postfix, by
// platform, domain or collocation group, or specific nodes), and the sets of such choices kept
// on the collector under a name (save, load, delete through the named item picker).

#include "core/jform.h"
#include "display/nodesel.h"

#include <QStringList>

#include <functional>
#include <optional>

class QComboBox;
class QEventLoop;
class QToolButton;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class Tcomboframe_f;

class Tnodeselfull_f : public Tjform
{
    Q_OBJECT

public:
    // frame gets the choice when the dialog closes; without one the dialog keeps it.
    Tnodeselfull_f(QWidget *owner, Tnodesel_f *frame = nullptr);

    QRadioButton *radioall = nullptr;
    QRadioButton *radioprefix = nullptr;
    QRadioButton *radiopostfix = nullptr;
    QLineEdit *prepostfix = nullptr;
    QRadioButton *radioplatform = nullptr;
    QComboBox *listplatform = nullptr;
    QRadioButton *radiodomain = nullptr;
    QComboBox *listdomain = nullptr;
    QRadioButton *radiocolgroup = nullptr;
    QComboBox *listcolgroup = nullptr;
    QRadioButton *radiospecific = nullptr;
    Tcomboframe_f *listspecific = nullptr;
    QPushButton *butclose = nullptr;
    QPushButton *butsave = nullptr;
    QPushButton *butload = nullptr;
    QPushButton *butdelete = nullptr;
    plat::StringGrid localgrid;

    // The selection shown and, after a close, chosen.
    QString current;
    QString currentdesc;

    void localformshow() override;
    bool localclosequery() override;
    // Puts current into the controls.
    void showselection();
    // The comma text of the controls; empty (after the message) when something is missing.
    QString collectparms();
    korv::NodeSelInput input() const;

    void butcloseClick();
    void butsaveClick();
    void butloadClick();
    void butdeleteClick();

Q_SIGNALS:
    void chosen(const QString &selection);

private:
    QPointer<Tnodesel_f> m_frame;
};

namespace korv {
// Sends a request about named selection sets to the dialog's own server and collector (the
// frame's target, not the main window's current server); the return code.
int sendselectionset(Tjform *w, const SetRequest &r, plat::StringGrid &grid);
// "Save as...", "Load ..." and "Delete..." of the sets of letter through the named item picker on
// the dialog's own collector. A save stores text under a name that passes the file-name check;
// a load gives the stored text (empty for an empty reply), nothing after Cancel or a failure.
void saveselectionset(Tjform *w, const QString &letter, const QString &text, plat::StringGrid &grid);
std::optional<QString> loadselectionset(Tjform *w, const QString &letter, plat::StringGrid &grid);
void deleteselectionset(Tjform *w, const QString &letter, plat::StringGrid &grid);
// Shows selection dialog w for server serv of collector col modally under a frame's drop button,
// right edges aligned, until it goes or endson's connection ends the loop; then releases it.
void runselectiondialog(Tjform *w, QToolButton *dropbut, const QString &serv, int col,
                        const QString &description, const std::function<void(QEventLoop &)> &endson);
} // namespace korv

// Shows the dialog for frame under its drop button, modally.
void runnodeselfull(Tnodesel_f *frame);
