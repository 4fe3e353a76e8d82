#pragma once
// The base of every define, update and action dialog. A dialog builds its layout in code and
// binds its parameter controls in the order its design gives them (that order decides the
// select columns and the order of the parameters):
//
//   bind(maxsi, u"maxsi", 3, 0);        // a text box for MAXSIZE, control number 3, tag 0
//
// A per-dialog table of Teditformrec rows (core/cmdbuild.h) tells for each control number the
// select column that fills it, the lowest ISP version and the enabling condition. compsetup
// walks the bound controls in four passes: 0 enable, 1 collect the select columns, 2 fill,
// 3 build the parameter text cmdarg. The typical show handler (FormShow) sets myhd, calls
// initfill with the object's list query, pass 1, selectcurrent, fills its pick lists and runs
// pass 2; the OK handler runs pass 3 and runcommand(verb + object + cmdarg).
//
// Safety: a value that cannot be sent as typed is refused with messages naming the control and
// nothing is sent. OK and the dialog's other sending buttons stay disabled from the moment the
// dialog shows until its show handler has ended and, in an update dialog, its current values
// were read: its controls hold form defaults until then, which sent would overwrite the
// server's values. A read that failed keeps them disabled. While a command runs every button
// of the dialog is disabled and the dialog does not close.

#include "core/cmdbuild.h"
#include "wire/catalogue.h"
#include "wire/fanout.h"

#include <QByteArray>
#include <QDialog>
#include <QList>
#include <QPointer>
#include <QString>

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <span>

class QAbstractButton;
class QComboBox;
class Thintdisp_f;

namespace plat {
class StringGrid;
}

class Teditform : public QDialog
{
    Q_OBJECT

public:
    explicit Teditform(QWidget *owner);
    ~Teditform() override;

    // --- fields every dialog uses -----------------------------------------------------------
    Thintdisp_f *myhd = nullptr;
    int preselects = 0;
    int mytcol = -1;
    int mytservnum = -1;
    plat::StringGrid *datagrid = nullptr; // exists while the dialog runs
    QByteArray buf;                       // the detail text initfill fetched
    std::array<int, korv::kMaxCtlNo + 1> colnum;
    QString mydata, mydata2, mydata3;
    QString mytserv;
    QString dbcols;
    QString cmdarg;

    // The most bytes of detail text kept: the whole of the longest X/B reply. buf grows with
    // the text received, so a long detail (a class and its two copy groups, a long list) is
    // shown whole rather than cut short.
    static constexpr int kBufText = proto::rawsize::kDetailText;

    // ::rundialog(this, ...): runs the dialog modally and releases it; kDialogOk or kDialogCancel.
    int rundialog(const QString &text1, const QString &text2 = {}, const QString &text3 = {});
    // The first half of rundialog: target, caption, arguments and datagrid. False (with the
    // user told) when the owner has no single target server. Tests show the dialog after it.
    bool begindialog(const QString &text1, const QString &text2 = {}, const QString &text3 = {});
    // A target chosen by the caller instead of the owner's or the current server's (the window
    // factory opens a dialog for the server it was asked for). Takes effect in begindialog.
    void presettarget(const QString &serv, int col, int servnum);

    // X/B with the query into buf; shown in myhd as the detail text.
    // The result's count is the bytes of detail text received.
    [[nodiscard]] korv::RequestResult initfill(const QString &query);
    // The detail text in buf.
    QString detailtext() const;
    // One pass over the bound controls; pass 3 gives false when a value was refused (the user
    // has been told which).
    bool compsetup(int pass, std::span<const Teditformrec> rows);
    bool checkvers(int minvers) const;
    // The target server's version (V*100 + R*10 + M).
    int tsmvers() const;
    // Why a request of the dialog ended with rc, in words, naming the target's collector.
    QString failurewords(int rc) const;
    // Selects the last item with at least p characters whose p-th character equals text's.
    static void setselection(QComboBox *combo, int p, const QString &text);
    // The help of one control (its label's key) in the help panel.
    void display(const QString &key);
    // One control as one parameter; nothing when refused (the messages have been shown).
    std::optional<QString> addparm(QWidget *ctl, bool checkquotes);
    std::optional<QString> addparm2(QWidget *ctl);

    // --- binding ---------------------------------------------------------------------------
    // ctl gets name as its objectName. A label given is enabled and disabled with the control
    // by passes 0 and 2.
    void bind(QWidget *ctl, const QString &name, int ctlno, int tag = 0, QWidget *label = nullptr);
    QList<QWidget *> boundcontrols() const;
    // The bound controls as plain values, in binding order.
    QList<korv::EditValue> editvalues() const;
    korv::EditValue editvalue(QWidget *ctl) const;

    // --- update dialogs and the command ------------------------------------------------------
    // What a select of the current values that finds no row (the object is gone) leaves: OK
    // disabled (Unread), or every control it fills empty and OK enabled, so that only what
    // the user fills in is sent (Empty: pass 2 empties the controls, pass 3 then sends no
    // empty field, not even one that is always sent).
    enum class NoRow { Unread, Empty };
    // The dialog's select of the current values (normally "select " + dbcols + from and where)
    // into datagrid. When it fails the user is told "The current values could not be read",
    // datagrid is emptied and OK stays disabled; when it finds no row the user is told that
    // the current values were not found, and norow decides; object names what was looked for
    // (mydata when empty). True when a row was read, or none was found and norow is Empty.
    bool selectcurrent(const QString &select, NoRow norow = NoRow::Unread, const QString &object = {});
    // The same outcome as a failed select, for a dialog that could not even build its select.
    void currentunread();
    // False while the select of the current values runs and after it failed.
    bool currentread() const { return m_valuesread; }
    // The select of the current values found no row.
    bool currentnotfound() const { return m_notfound; }
    // The dialog may send what its controls hold: its show handler has ended, its current
    // values (if it reads any) were read, and no command runs.
    bool maysend() const { return !m_running && !m_preparing && m_valuesread; }
    // The dialog's OK button and its other buttons, whose states setstates keeps: OK is enabled
    // only when the dialog may send, the others whenever no command runs.
    void setbuttons(QAbstractButton *ok, const QList<QAbstractButton *> &others);
    // A button other than OK that sends a command built from the dialog's values (a "Save and
    // keep window open", a "Change password"): enabled as OK is.
    void addsender(QAbstractButton *button);
    // Sends command through performcmd on the target; closes with OK on success, stays open
    // (the log window shows the output) on failure. Refused while a command runs.
    bool runcommand(const QString &command);
    // The same with a success text shown in a box (empty: none), and without the 60-second
    // limit when limited is false (a command that waits for the process it starts).
    bool runcommand(const QString &command, const QString &message, bool limited = true);
    bool running() const { return m_running; }
    // False (the user told which field) while a drop-down whose choices could not be read holds
    // no value: a command built now would lack a choice the user could not make. runcommand
    // checks it; a dialog that builds its command itself checks it first.
    bool choicesgiven() const;
    // The enabled states of the base's buttons.
    void setstates();

    bool formshown() const { return m_formshown; }

public Q_SLOTS:
    void reject() override;

protected:
    // Runs once after the dialog first shows, outside the show event.
    virtual void FormShow() {}
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    friend int rundialog(Teditform *dialog, const QString &text1, const QString &text2, const QString &text3);

    struct Binding
    {
        QPointer<QWidget> ctl;
        QPointer<QWidget> label;
        QString name;
        int ctlno = 0;
        int tag = 0;
    };
    const Binding *binding(const QWidget *ctl) const;
    const plat::StringGrid &grid() const;
    std::optional<QString> shown(const korv::ParmResult &r);

    QList<Binding> m_bindings;
    std::unique_ptr<plat::StringGrid> m_grid;
    QString m_designcaption;
    struct Target
    {
        QString serv;
        int col = -1;
        int servnum = -1;
    };
    std::optional<Target> m_preset;
    QPointer<QAbstractButton> m_ok;
    QList<QPointer<QAbstractButton>> m_senders;
    QList<QPointer<QAbstractButton>> m_others;
    // True when there is nothing to read or the current values were read.
    bool m_valuesread = true;
    // The select of the current values found no row.
    bool m_notfound = false;
    // From the first show until the show handler has ended.
    bool m_preparing = false;
    bool m_running = false;
    bool m_formshown = false;
    bool m_showqueued = false;
};

// The modal results of rundialog.
inline constexpr int kDialogOk = 1;
inline constexpr int kDialogCancel = 2;

// Runs an already created dialog modally with its three texts (mydata, mydata2, mydata3) and
// releases it (deleteLater) once it has ended, whatever the outcome: this is the one place that
// ends a dialog's life. kDialogOk when it closed with OK; kDialogCancel otherwise, also when
// there is no dialog.
int rundialog(Teditform *dialog, const QString &text1 = {}, const QString &text2 = {},
              const QString &text3 = {});
