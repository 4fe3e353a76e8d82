/*
 * Lists the volumes of one storage pool that reach a reclamation threshold and sends the commands
 * that act on the pool or on a volume. Opening the window reads the pools into localgrid1 and the
 * pool box; choosing a pool reads its volumes into localgrid2; buildcontent then filters that grid
 * by the slider into the list, with no further request. m_read travels beside the grids, so the
 * list can tell an empty answer from a failed read. The pool box runs one entry ahead of
 * localgrid1 because its first entry is blank, and the two must stay in the same order.
 */
#include "storage/reclanal.h"

#include "core/editform.h"
#include "core/registry.h"
#include "core/request.h"
#include "display/listwin.h"
#include "platform/stringgrid.h"
#include "platform/uiport.h"
#include "wire/formatters.h"
#include "wire/quoting.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSlider>

#include <algorithm>

namespace korv {

// Text that is no whole number, such as an empty cell or "60.5", gives the middle position 50. A
// number is brought into the slider's own range: "0" becomes 1, "60" stays 60 and "250" becomes
// 100, so the result is a position the slider can really take.
int reclaimposition(const QString &reclaim)
{
    bool ok = false;
    const int v = reclaim.trimmed().toInt(&ok);
    if (!ok)
        return 50;
    return std::clamp(v, 1, 100);
}

// With threshold 60 and reclaimable values 40, 60 and 85, the last two rows are copied and the tag
// becomes 2. With no match the grid keeps one row but its tag is 0, so readers must count by the
// tag and not by rowCount.
void reclaimfilter(const plat::StringGrid &volumes, int threshold, plat::StringGrid &out)
{
    int n = 0;
    const int rows = std::min(volumes.tag(), volumes.rowCount());
    // Room for the case that each volume passes is made first, and the surplus is cut off after
    // the loop. As out is resized before volumes is read, the two must be different grids.
    out.setRowCount(std::max(rows, 1));
    for (int r = 0; r < rows; ++r) {
        // Column 2 is pct_reclaim in the select of getvolumes; changing the order of the columns
        // there would make this test read another value.
        if (getint64(volumes.cell(2, r)) < threshold)
            continue;
        for (int c = 0; c < 5; ++c)
            out.setCell(c, n, volumes.cell(c, r));
        ++n;
    }
    out.setRowCount(std::max(n, 1));
    out.setTag(n);
}

} // namespace korv

Treclanal_f::Treclanal_f(QWidget *owner, bool crosscap, int winnum)
    : Tjtform(owner, crosscap, winnum)
{
    setObjectName(QStringLiteral("reclanal_f"));
    setWindowTitle(QStringLiteral("Volumes eligible for reclamation"));
    capsave = windowTitle();
    using korv::ListAction;
    using korv::ListColumn;
    const QString n;
    const auto c = [](const char *caption, int width, int code, bool text = true) {
        return ListColumn(QLatin1String(caption), width, code, {}, 0, text);
    };
    list = new korv::ListBlock(
        this,
        {c("Volume", 80, -1001), c("Status", 80, -1), c("% Reclaimable", 90, -1, false),
         c("% Utilized", 90, -1, false), c("Access", 80, -1)},
        {ListAction(QStringLiteral("Migrate storage pool"), QStringLiteral("migstg"), 53, -1, n,
                    [this] { opendialog(QStringLiteral("Tmigrstg_f")); }),
         ListAction(QStringLiteral("Reclaim storage pool"), QStringLiteral("reclstg"), 53, -1, n,
                    [this] { opendialog(QStringLiteral("Treclstg_f")); }),
         ListAction(QStringLiteral(
                        "Move data to other volumes in same storage pool (with aggregate reconstruction)"),
                    QStringLiteral("moverecons"), 0, 0, n, [this] { movedata(true); }),
         ListAction(QStringLiteral(
                        "Move data to other volumes in same storage pool (without aggregate reconstruction)"),
                    QStringLiteral("movenorecons"), 0, 0, n, [this] { movedata(false); })},
        {}, korv::kStatusLine);
    hg = list->hg;
    tb = list->tb;

    auto *top = new QHBoxLayout;
    stgcombo = new QComboBox(this);
    stgcombo->setObjectName(QStringLiteral("stgcombo"));
    top->addWidget(new QLabel(QStringLiteral("Storage pool : "), this));
    top->addWidget(stgcombo);
    top->addStretch(1);
    list->layout->insertLayout(1, top);

    auto *bar = new QHBoxLayout;
    slider = new QSlider(Qt::Horizontal, this);
    slider->setObjectName(QStringLiteral("slider"));
    slider->setRange(1, 100);
    // The start value is set before valueChanged is connected, so it triggers no build while the
    // volume grids do not exist yet.
    slider->setValue(50);
    lab1 = new QLabel(QStringLiteral("50"), this);
    lab1->setObjectName(QStringLiteral("lab1"));
    setreclbut = new QPushButton(QStringLiteral("Set it !"), this);
    setreclbut->setObjectName(QStringLiteral("setreclbut"));
    bar->addWidget(new QLabel(QStringLiteral("Reclaim setting :"), this));
    bar->addWidget(slider, 1);
    bar->addWidget(lab1);
    bar->addWidget(setreclbut);
    list->layout->addLayout(bar);

    // QComboBox emits activated for a user's choice but not for setCurrentIndex, so filling the
    // box in localformshow fetches nothing. Code that picks a pool itself has to call
    // stgcomboClick afterwards.
    connect(stgcombo, &QComboBox::activated, this, [this] {
        if (!busy())
            stgcomboClick();
    });
    connect(slider, &QSlider::valueChanged, this, [this] {
        if (!busy())
            buildcontent();
    });
    connect(setreclbut, &QPushButton::clicked, this, [this] {
        if (!busy())
            setreclbutClick();
    });
    localgrid1 = new plat::StringGrid;
    localgrid2 = new plat::StringGrid;
    // The grids have no QObject parent, so they are deleted here. The lambda holds the two
    // pointers and not this, because destroyed is emitted from the QObject destructor, when the
    // members of this class are already gone.
    connect(this, &QObject::destroyed, [g1 = localgrid1, g2 = localgrid2] {
        delete g1;
        delete g2;
    });
    Loaded();
}

QString Treclanal_f::pool() const
{
    return stgcombo->currentIndex() > 0 ? stgcombo->currentText() : QString();
}

void Treclanal_f::localformshow()
{
    cleargrid(*localgrid1);
    cleargrid(*localgrid2);
    // Pools that could not be read are told by the list (see buildcontent), not offered as none.
    const korv::RequestResult read = mydocmd(
        u'S', QStringLiteral("select stgpool_name,pooltype,reclaim from stgpools where devclass<>'DISK'"), {},
        {}, {}, korv::Receiver::of(*localgrid1));
    m_poolsread = m_read = read;
    // The blank first entry stands for no pool chosen, and pool() returns an empty text for it.
    // Pool names follow in the row order of localgrid1, which stgcomboClick relies on to find the
    // reclaim value.
    QStringList pools{QString()};
    for (int r = 0; read.rc == 0 && !read.nomatch && r < localgrid1->tag() && r < localgrid1->rowCount(); ++r)
        pools << localgrid1->cell(0, r);
    stgcombo->clear();
    stgcombo->addItems(pools);
    stgcombo->setCurrentIndex(0);
}

void Treclanal_f::getvolumes()
{
    cleargrid(*localgrid2);
    // Until a volume read replaces it, the state is that of the pool read. An early return below
    // therefore leaves an empty grid together with the result of reading the pools.
    m_read = m_poolsread;
    if (pool().isEmpty())
        return;
    const korv::Quoted q = korv::sqlstring(u"Storage pool", pool());
    if (!q) {
        plat::showMessage(QStringLiteral("Error"), q.error);
        return;
    }
    const korv::RequestResult read =
        mydocmd(u'S',
                QStringLiteral("select volume_name,status,pct_reclaim,pct_utilized,access from volumes where "
                               "(status='FILLING' or status='FULL') and stgpool_name=") +
                    q.text + QStringLiteral(" order by pct_reclaim"),
                {}, {}, {}, korv::Receiver::of(*localgrid2));
    // Volumes that could not be read are told, and none is shown from the failed reply; nor from
    // the server's "no match" message of a pool without such volumes.
    if (read.rc != 0 || read.nomatch)
        cleargrid(*localgrid2);
    m_read = read;
}

void Treclanal_f::stgcomboClick()
{
    // The pool's volumes and their filter are one build.
    korv::BuildScope scope(*this);
    getvolumes();
    // Takes the blank entry off: box entry 3 is row 2 of localgrid1. Entry 0 gives -1, which
    // yields an empty reclaim text and so position 50.
    const int index = stgcombo->currentIndex() - 1;
    const QString reclaim = index >= 0 && index < localgrid1->tag() ? localgrid1->cell(2, index) : QString();
    const int pos = korv::reclaimposition(reclaim);
    // Setting the slider filters; at the same position it does not move, so filter here.
    if (slider->value() != pos)
        slider->setValue(pos);
    else
        buildcontent();
}

// Leaves the slider where it is, unlike stgcomboClick, so a refresh keeps a threshold the user has
// moved away from the pool's own setting.
void Treclanal_f::updatecontent()
{
    if (busy())
        return;
    // Without a pool nothing is fetched and the list stays as filtered before.
    if (pool().isEmpty())
        return;
    korv::BuildScope scope(*this);
    getvolumes();
    buildcontent();
}

void Treclanal_f::buildcontent()
{
    lab1->setText(QString::number(slider->value()));
    korv::BuildScope scope(*this);
    plat::StringGrid &g = list->newrows();
    korv::reclaimfilter(*localgrid2, slider->value(), g);
    // The count is shown only for a complete read; otherwise a 0 would look like a pool without
    // eligible volumes.
    const bool read = list->report(scope, m_read).complete();
    list->show(QStringLiteral("Number of volumes : ") +
               (read ? QString::number(g.tag()) : QStringLiteral("(not read)")));
}

// Sends the slider's position as the pool's new threshold, for example "upd stg TAPEPOOL recl=60"
// at position 60.
void Treclanal_f::setreclbutClick()
{
    const korv::Quoted q = korv::ispname(u"Storage pool", pool());
    if (!q)
        return;
    if (myperformcmd(QStringLiteral("upd stg %1 recl=%2").arg(q.text).arg(slider->value()), QString()))
        list->message(QStringLiteral("Reclaim setting has been set"));
}

// Acts on the volume in column 0 of the list's current row, for example "move data A00001L8
// recons=yes". The success message means that the command was accepted; the list is not read again
// here.
void Treclanal_f::movedata(bool reconstruct)
{
    if (hg->rowcount() == 0)
        return;
    const korv::Quoted q = korv::ispvalue(u"Volume", hg->cell(0));
    if (!q)
        return;
    if (myperformcmd(QStringLiteral("move data %1 recons=%2").arg(q.text, reconstruct ? u"yes" : u"no"),
                     QString()))
        list->message(QStringLiteral("Move data has been started"));
}

// The dialog is found by its class name in the registry, so this window needs no header of it. A
// name without a creator, or no chosen pool, opens nothing.
void Treclanal_f::opendialog(const QString &cls)
{
    const auto create = korv::dialogcreator(cls);
    if (create && !pool().isEmpty())
        rundialog(create(this), pool());
}
