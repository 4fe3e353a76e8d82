#pragma once
// Window 38, "Library / Volume functions": five pages that build the checkin, checkout, audit
// library, audit volume and label commands of one server and run them.

#include "core/jform.h"
#include "wire/quoting.h"

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;

namespace korv {

// What the pages hold, as plain values. The choices are the letters the commands send.
struct TapeFuncValues
{
    enum Page { Checkin, Checkout, AuditLibrary, AuditVolume, Label };
    int page = Checkin;
    int vers = 0;        // the server's level, V*100+R*10+M
    QString library;     // of the page's library list
    QString librarytype; // of the label page's library
    // Checkin: search y (range), n (one volume), b (I/O station); label y, n, b; status p, s, c.
    QChar cisearch = u'b', cilabel = u'b', cistatus = u's';
    QString ciwait = QStringLiteral("60"), civolfrom, civolto, civolume, cicleanings = QStringLiteral("50");
    // Checkout: label y, n; remove y, n, b.
    QString covolume;
    QChar colabel = u'n', coremove = u'b';
    // Audit library: label y, b.
    QChar allabel = u'b';
    // Audit volume.
    QString avvolume;
    bool avfix = false, avskip = false, avquiet = false;
    // Label: search y, b, n; checkin p, s, n (none); label source b, p.
    QChar lvsearch = u'b', lvcheckin = u's', lvsource = u'b';
    QString lvvolfrom, lvvolto, lvvolume;
    bool lvoverwrite = false;
};

// Whether a library of the type takes a label source and the I/O station (SCSI and VTL only).
bool tapefunciostation(const QString &librarytype);
// The command of the page; refused (with the field named) when a name, a volume, a range end or
// a number cannot be sent as one value.
Quoted tapefunccommand(const TapeFuncValues &v);

} // namespace korv

class Ttapefunc_f : public Tjform
{
    Q_OBJECT

public:
    static constexpr int kWinnum = 38;

    Ttapefunc_f(QWidget *owner, bool crosscap = false, int winnum = kWinnum);

    QTabWidget *PageControl1 = nullptr;
    QComboBox *ci_combolib = nullptr, *co_combolib = nullptr, *al_combolib = nullptr, *lv_combolib = nullptr;
    QLineEdit *ci_waittime = nullptr, *ci_edvolfrom = nullptr, *ci_edvolto = nullptr, *ci_edvolume = nullptr,
              *ci_edcleanings = nullptr, *co_edvol = nullptr, *av_edvol = nullptr, *lv_edvolfrom = nullptr,
              *lv_edvolto = nullptr, *lv_edvol = nullptr;
    QGroupBox *lv_labels_grp = nullptr;
    QLabel *cmdres = nullptr;
    QPushButton *butdoit = nullptr, *butexit = nullptr, *lv_requestsbut = nullptr;
    bool lv_scsi = false, lv_vtl = false, lv_349x = false;

    void localformshow() override;
    bool localclosequery() override;
    void butdoitClick();
    void lv_combolibChange();

    // The values of the controls.
    korv::TapeFuncValues values() const;
    QRadioButton *radio(const char *name) const;

private:
    QStringList m_types; // the library types, by index of the library lists
};
