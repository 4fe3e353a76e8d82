/*
 * Shows the management classes of one policy set in a grid, with two strips that draw where the
 * data of the selected class go. buildcontent() reads classes, copy groups, pools and device
 * classes from the server and keeps the last two, so that showconfig() can redraw the strips on a
 * click without another read. A cell edit takes its command template from getcmd(), the buttons
 * build theirs from target(). Column numbers tie the parts together: 0 and 1 describe the class, 2
 * to 7 its backup and 8 to 10 its archive copy group.
 */
#include "clients/manclas.h"

#include "clients/manclasdlg.h"
#include "clients/policyask.h"
#include "core/choicesread.h"
#include "core/jformos390.h"
#include "core/noticeline.h"
#include "core/picklists.h"
#include "display/cmdrules.h"
#include "display/gridview.h"
#include "display/listwin.h"
#include "platform/stringgrid.h"
#include "platform/uiport.h"
#include "wire/quoting.h"
#include "wire/servrec.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVBoxLayout>

namespace korv {

// The column alone picks the parameter to change. An empty result has two meanings: with error
// untouched the column has no edit command, with error set a name was refused. getcmd() tells them
// apart by that, so error has to be empty on entry.
QString copygroupcommand(const QString &domain, const QString &polset, int col, QString *error)
{
    // Indexed by grid column. Columns 0, 1 and 7 hold no text and column 10 lies past the ten
    // entries, so class name, default mark and both serializations yield no command.
    static const char *const kTails[] = {nullptr,    nullptr,    "dest=$$$", "vere=$$$",     "rete=$$$",
                                         "verd=$$$", "reto=$$$", nullptr,    "t=a dest=$$$", "t=a retv=$$$"};
    if (col < 0 || col >= int(std::size(kTails)) || !kTails[col])
        return {};
    const Quoted d = ispname(u"Domain", domain), s = ispname(u"Policy set", polset);
    if (!d || !s) {
        if (error)
            *error = !d ? d.error : s.error;
        return {};
    }
    // For plain names such as STANDARD and TEST, column 3 gives "upd co STANDARD TEST #0&
    // vere=$$$", and column 9 ends in "t=a retv=$$$". The names go through templateliteral() so
    // that their characters are not taken for placeholders.
    return QStringLiteral("upd co ") + templateliteral(d.text + u' ' + s.text) + QStringLiteral(" #0& ") +
           QLatin1String(kTails[col]);
}
namespace {

// gethgcolor() paints the copy group cells with these two. The Tmanclas_f constructor repeats the
// values as literals for the labels and the strips, so a change has to be made in both places.
constexpr uint32_t kBackupColour = 0x80FF80;  // light green ($BBGGRR)
constexpr uint32_t kArchiveColour = 0xFF8080; // light blue
constexpr uint32_t kSelectedColour = 0x80FFFF;
constexpr int kBoxWidth = 100;

// Red sits in the lowest byte, the reverse of the usual RRGGBB order. 0xFF8080 therefore becomes
// red 0x80, green 0x80 and blue 0xFF, a light blue; read the other way it would be a light red.
QColor tcolor(uint32_t c)
{
    return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
}

QPixmap picture(int which)
{
    QPixmap pm(32, 32);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::black, 1.2));
    switch (which) {
    case kPicDisk: // a stack of platters
        p.setBrush(QColor(0xB0, 0xB0, 0xC8));
        p.drawRect(QRectF(6, 9, 20, 16));
        p.drawEllipse(QRectF(6, 21, 20, 8));
        p.drawEllipse(QRectF(6, 5, 20, 8));
        break;
    case kPicTape: // a cartridge with two reels
        p.setBrush(QColor(0x40, 0x40, 0x40));
        p.drawRoundedRect(QRectF(3, 8, 26, 17), 2, 2);
        p.setBrush(Qt::white);
        p.drawEllipse(QRectF(7, 12, 8, 8));
        p.drawEllipse(QRectF(17, 12, 8, 8));
        break;
    case kPicDevclass: // a drive slot
        p.setBrush(QColor(0xE0, 0xD0, 0x90));
        p.drawRect(QRectF(3, 10, 26, 14));
        p.drawLine(QPointF(8, 17), QPointF(24, 17));
        break;
    case kPicLibrary: // shelves of cartridges
        p.setBrush(QColor(0xC0, 0xA0, 0x70));
        p.drawRect(QRectF(4, 3, 24, 26));
        for (int y : {10, 17, 24})
            p.drawLine(QPointF(4, y), QPointF(28, y));
        break;
    case kPicServer: // a tower
        p.setBrush(QColor(0x70, 0x90, 0xC0));
        p.drawRect(QRectF(9, 3, 14, 26));
        p.drawLine(QPointF(12, 8), QPointF(20, 8));
        p.drawLine(QPointF(12, 12), QPointF(20, 12));
        break;
    default: { // a cloud
        p.setBrush(QColor(0xF0, 0xF0, 0xFF));
        QPainterPath path;
        path.addEllipse(QRectF(3, 13, 14, 12));
        path.addEllipse(QRectF(10, 7, 14, 14));
        path.addEllipse(QRectF(16, 13, 13, 12));
        // simplified() merges the overlapping ellipses into one outline; without it their inner
        // edges would be drawn across the cloud.
        p.drawPath(path.simplified());
        break;
    }
    }
    return pm;
}

} // namespace

QString manclascolumnhint(int col)
{
    static const char *const kHints[] = {
        "Name of the management class",
        "Default management class ?",
        "Backup : Receiving storage pool",
        "Backup : Number of versions to keep while a file exists",
        "Backup : How many days to keep extra versions while a file exists",
        "Backup : Number of versions to keep if a file is deleted",
        "Backup : How many days to keep the last version of a deleted file",
        "Backup : How files changing during backup are handled",
        "Archive : Receiving storage pool",
        "Archive : Number of days to keep the archived file",
        "Archive : How files changing during archive are handled",
    };
    // Qt reports -1 for a position beside the columns, which ends here as an empty string and so
    // blanks the hint line.
    return col >= 0 && col < int(std::size(kHints)) ? QLatin1String(kHints[col]) : QString();
}

const QList<QPixmap> &chainpictures()
{
    // Drawn on the first call and not at program start, because a QPixmap needs an existing
    // QGuiApplication. The index in the list is the picture number that paintEvent() looks up.
    static const QList<QPixmap> pictures = [] {
        QList<QPixmap> out;
        for (int i = 0; i < kPicCount; ++i)
            out.append(picture(i));
        return out;
    }();
    return pictures;
}

DestStrip::DestStrip(QWidget *parent, const QString &caption, uint32_t colour)
    : QWidget(parent)
    , m_caption(caption)
    , m_colour(colour)
{
    setFixedHeight(65);
    setMinimumWidth(200);
}

void DestStrip::setchain(const QString &start, std::vector<ChainBox> boxes)
{
    m_start = !start.isEmpty();
    m_boxes = std::move(boxes);
    update();
}

void DestStrip::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), tcolor(m_colour));
    // A start pool that no pool row names still gets its caption: the chain is empty.
    if (!m_start)
        return;
    p.setPen(Qt::black);
    p.drawText(QPointF(10, 25 + p.fontMetrics().ascent() / 2.0), m_caption);
    // The first box starts at 70, right of the caption, the next ones at 170, 270 and so on. A
    // picture is centred by (100 - 32) / 2 = 34, so the first one is drawn at 104.
    int x = 70;
    for (const ChainBox &b : m_boxes) {
        // A box without a valid picture number is shown by its texts alone, in dark red. The pen
        // goes back to black below so that the next box is not red too.
        if (b.picture >= 0 && b.picture < kPicCount)
            p.drawPixmap(x + (kBoxWidth - 32) / 2, 15, chainpictures().at(b.picture));
        else
            p.setPen(Qt::darkRed);
        p.drawText(QRect(x, 2, kBoxWidth, 14), Qt::AlignHCenter | Qt::AlignTop, b.name);
        p.drawText(QRect(x, 47, kBoxWidth, 16), Qt::AlignHCenter | Qt::AlignTop, b.kind);
        p.setPen(Qt::black);
        x += kBoxWidth;
    }
}

} // namespace korv

Tmanclas_f::Tmanclas_f(QWidget *owner, bool crosscap, int winnum)
    : Tjtform(owner, crosscap, winnum)
{
    setObjectName(QStringLiteral("manclas_f"));
    setWindowTitle(QStringLiteral("Management classes"));
    capsave = windowTitle();
    using korv::ListAction;
    using korv::ListColumn;
    const QString n;
    // copygroupcommand(), manclascolumnhint(), groupread(), gethgcolor() and the filling in
    // buildcontent() address these columns by position, so a column inserted or moved here has to
    // be followed up in each of them.
    list = new korv::ListBlock(
        this,
        {ListColumn(QStringLiteral("Management Class"), 120, -1),
         ListColumn(QStringLiteral("Default"), 50, -1), ListColumn(QStringLiteral("Destination"), 120, -1112),
         ListColumn(QStringLiteral("VERE"), 45, -212), ListColumn(QStringLiteral("RETE"), 45, -212),
         ListColumn(QStringLiteral("VERD"), 45, -212), ListColumn(QStringLiteral("RETO"), 45, -212),
         ListColumn(QStringLiteral("Serialization"), 90, -12),
         ListColumn(QStringLiteral("Destination"), 120, -1112), ListColumn(QStringLiteral("RETV"), 45, -212),
         ListColumn(QStringLiteral("Serialization"), 90, -12)},
        {ListAction(QStringLiteral("Assign as default Class"), QStringLiteral("asdefmg"), 0, 0, n,
                    [this] { assignClick(); }),
         ListAction(QStringLiteral("Copy management class"), QStringLiteral("copymg"), 0, 0, n,
                    [this] { copyClick(); }),
         ListAction(QStringLiteral("Define archive copygroup"), QStringLiteral("defar"), 0, -1, n,
                    [this] {
                        rundialog(new Tcopyar_cre_f(this));
                        updatecontent();
                    }),
         ListAction(QStringLiteral("Define backup copygroup"), QStringLiteral("defba"), 0, -1, n,
                    [this] {
                        rundialog(new Tcopyba_cre_f(this));
                        updatecontent();
                    }),
         ListAction(QStringLiteral("Define management class"), QStringLiteral("defmg"), 0, -1, n,
                    [this] {
                        rundialog(new Tmg_cre_f(this));
                        updatecontent();
                    }),
         ListAction(QStringLiteral("Delete archive copygroup"), QStringLiteral("delar"), 0, 0, n,
                    [this] { delcopyClick(true); }),
         ListAction(QStringLiteral("Delete backup copygroup"), QStringLiteral("delba"), 0, 0, n,
                    [this] { delcopyClick(false); }),
         ListAction(QStringLiteral("Delete management class"), QStringLiteral("delmg"), 0, 0, n,
                    [this] { delclassClick(); }),
         ListAction(QStringLiteral("Edit"), QStringLiteral("edit"), 0, 0, n, [this] { editClick(); })},
        {}, korv::kNoPrint | korv::kStatusLine);

    auto *top = new QWidget(this);
    top->setObjectName(QStringLiteral("toppanel"));
    auto *row = new QHBoxLayout(top);
    row->setContentsMargins(4, 2, 4, 2);
    domcombo = new QComboBox(top);
    domcombo->setObjectName(QStringLiteral("domcombo"));
    domcombo->setToolTip(QStringLiteral("#052001"));
    polcombo = new QComboBox(top);
    polcombo->setObjectName(QStringLiteral("polcombo"));
    polcombo->setToolTip(QStringLiteral("#052002"));
    actpolbut = new QPushButton(QStringLiteral("<<  Activate policy set"), top);
    actpolbut->setObjectName(QStringLiteral("actpolbut"));
    labbackup = new QLabel(QStringLiteral("Backup"), top);
    labbackup->setObjectName(QStringLiteral("labbackup"));
    labarchive = new QLabel(QStringLiteral("Archive"), top);
    labarchive->setObjectName(QStringLiteral("labarchive"));
    for (auto [lab, colour] : {std::pair{labbackup, 0x80FF80u}, std::pair{labarchive, 0xFF8080u}}) {
        lab->setAutoFillBackground(true);
        QPalette pal = lab->palette();
        pal.setColor(QPalette::Window,
                     QColor(int(colour & 0xFF), int((colour >> 8) & 0xFF), int(colour >> 16)));
        lab->setPalette(pal);
        lab->setContentsMargins(6, 2, 6, 2);
    }
    auto *domlab = new QLabel(QStringLiteral("Domain :"), top);
    domlab->setBuddy(domcombo);
    domlab->setToolTip(QStringLiteral("#052001"));
    auto *pollab = new QLabel(QStringLiteral("Policy set :"), top);
    pollab->setBuddy(polcombo);
    pollab->setToolTip(QStringLiteral("#052002"));
    row->addWidget(domlab);
    row->addWidget(domcombo, 1);
    row->addWidget(pollab);
    row->addWidget(polcombo, 1);
    row->addWidget(actpolbut);
    row->addStretch();
    row->addWidget(labbackup);
    row->addWidget(labarchive);
    list->layout->insertWidget(list->tb ? 1 : 0, top);

    bapaint = new korv::DestStrip(this, QStringLiteral("Backup"), 0x80FF80);
    bapaint->setObjectName(QStringLiteral("bapaint"));
    arpaint = new korv::DestStrip(this, QStringLiteral("Archive"), 0xFF8080);
    arpaint->setObjectName(QStringLiteral("arpaint"));
    list->layout->addWidget(bapaint);
    list->layout->addWidget(arpaint);

    // The column hints have a line of their own left of the status line, so that a hint never
    // takes the place of what the status line tells of reads that failed.
    hintline = new korv::NoticeLine(this);
    hintline->setObjectName(QStringLiteral("hintline"));
    hintline->setFrameShape(QFrame::StyledPanel);
    auto *bar = new QHBoxLayout;
    // The position has to be taken before the removal. Afterwards indexOf() would return -1, and
    // the row with both lines would land at the end, below the strips.
    const int at = list->layout->indexOf(list->status);
    list->layout->removeWidget(list->status);
    bar->addWidget(hintline, 1);
    bar->addWidget(list->status, 1);
    list->layout->insertLayout(at, bar);
    // The mouse over a heading or a cell of a column: its moves reach the viewports.
    for (QWidget *port :
         {list->hg->header->viewport(), static_cast<QWidget *>(list->hg->localgrid->viewport())}) {
        // Without tracking, Qt sends mouse moves only while a button is held down. The filter sits
        // on the viewports because they receive the mouse events, not the views around them.
        port->setMouseTracking(true);
        port->installEventFilter(this);
    }
    connect(actpolbut, &QPushButton::clicked, this, &Tmanclas_f::actpolbutClick);
    // What the top bar told of the set shown before (a refusal, an activation) is not of the
    // one chosen now.
    for (QComboBox *c : {domcombo, polcombo})
        connect(c, &QComboBox::activated, this, [this] {
            // The activated signal comes from a choice by the user and not from setCurrentIndex(),
            // so the selection made in fillcombos() does not start a second build.
            list->message(QString());
            updatecontent();
        });
    Loaded();
}

QString Tmanclas_f::domain() const
{
    return domcombo->currentText();
}

QString Tmanclas_f::polset() const
{
    return polcombo->currentText();
}

QString Tmanclas_f::mgclass() const
{
    return list->hg->rowcount() > 0 ? list->hg->cell(0) : QString();
}

// Checks the names in the order domain, set, class and shows the first refusal. Callers return on
// an empty result without a message of their own; an accepted one cannot be empty because of the
// space between the names.
QString Tmanclas_f::target(bool withclass) const
{
    const korv::Quoted d = korv::ispname(u"Domain", domain()), s = korv::ispname(u"Policy set", polset());
    const korv::Quoted c = withclass ? korv::ispname(u"Management class", mgclass()) : korv::Quoted{};
    const QString error = !d ? d.error : !s ? s.error : c.error;
    if (!error.isEmpty()) {
        plat::showMessage(QStringLiteral("Error"), error);
        return {};
    }
    return d.text + u' ' + s.text + (withclass ? u' ' + c.text : QString());
}

void Tmanclas_f::fillcombos()
{
    korv::fillcombo(domcombo,
                    [this](QStringList &l) { return listdomains(l, QString(), mytcol(), mytserv()); });
    korv::fillcombo(polcombo, [this](QStringList &l) {
        return listpolicysets(l, QString(), QString(), true, mytcol(), mytserv());
    });
    for (QComboBox *c : {domcombo, polcombo})
        if (c->count() > 0)
            c->setCurrentIndex(0);
}

void Tmanclas_f::buildcontent()
{
    korv::BuildScope scope(*this);
    // Filled while one of them is empty, so an update keeps what the user has chosen, and a list
    // that came back empty is asked for again at the next build.
    if (domcombo->count() == 0 || polcombo->count() == 0)
        fillcombos();
    plat::StringGrid &rows = list->newrows();
    // Emptied ahead of the early return, so that the strips cannot be drawn from the pools of an
    // earlier build.
    m_pools.clear();
    m_devs.clear();
    const korv::Quoted d = korv::sqlstring(u"Domain", domain()), s = korv::sqlstring(u"Policy set", polset());
    if (!d || !s || domain().isEmpty() || polset().isEmpty()) {
        list->show();
        // No domain or policy set to list the classes of, because their lists could not be read.
        list->hg->setnotread(!korv::choicesread(domcombo) || !korv::choicesread(polcombo));
        showconfig();
        return;
    }
    const QString where =
        QStringLiteral(" where domain_name=") + d.text + QStringLiteral(" and set_name=") + s.text;
    // Runs one select and returns its rows that are not empty. Callers pass read when they must
    // tell "no rows" from "not completely read"; rows of an incomplete answer are still returned.
    const auto fetch = [this, &scope](const QString &select, bool *read = nullptr) {
        plat::StringGrid g;
        const korv::RequestResult r =
            list->report(scope, mydocmd(u'S', select, {}, {}, {}, korv::Receiver::of(g)));
        if (read)
            *read = r.complete();
        QList<QStringList> out;
        // An empty select leaves one empty row; a device class may have no server name.
        for (int r = 0; r < g.rowCount(); ++r)
            if (!g.rowCells(r).join(QString()).isEmpty())
                out.append(g.rowCells(r));
        return out;
    };
    const QList<QStringList> work =
        fetch(QStringLiteral("select class_name,defaultmc from mgmtclasses") + where);
    // Without a class the copy groups would have no row to go into, so their two selects are
    // skipped and both flags stay true.
    m_baread = m_arread = true;
    if (!work.isEmpty()) {
        const QList<QStringList> ba =
            fetch(QStringLiteral("select class_name,destination,verexists,retextra,"
                                 "verdeleted,retonly,serialization from bu_copygroups") +
                      where,
                  &m_baread);
        const QList<QStringList> ar = fetch(
            QStringLiteral("select class_name,destination,retver,serialization from ar_copygroups") + where,
            &m_arread);
        rows.setRowCount(int(work.size()));
        // Copy groups that could not be read are no classes without copy groups: their columns
        // say so.
        const auto groups = [&rows](int r, const QString &cls, const QList<QStringList> &read, bool wasread,
                                    int first, int count) {
            // Index 0 is the class name, compared exactly; the values from index 1 on go into the
            // columns from first. For backup (first 2, count 6) the destination at index 1 lands
            // in column 2 and the serialization at index 6 in column 7.
            for (const QStringList &g : read)
                if (g.value(0) == cls)
                    for (int c = 1; c <= count; ++c)
                        rows.setCell(first + c - 1, r, g.value(c));
            if (!wasread)
                for (int c = first; c < first + count; ++c)
                    rows.setCell(c, r, QStringLiteral("(not read)"));
        };
        for (int r = 0; r < int(work.size()); ++r) {
            const QString cls = work[r].value(0);
            rows.setCell(0, r, cls);
            rows.setCell(1, r, work[r].value(1));
            // A group that was not completely read has its columns overwritten with the note, even
            // where a part of the answer held values for this class.
            groups(r, cls, ba, m_baread, 2, 6);
            groups(r, cls, ar, m_arread, 8, 3);
        }
    }
    // stg_type is asked for last, so the first three positions are the same with and without it.
    // destinationchain() gets the rows as they are.
    m_pools = fetch(checkvers(713)
                        ? QStringLiteral("select devclass,nextstgpool,stgpool_name,stg_type from stgpools")
                        : QStringLiteral("select devclass,nextstgpool,stgpool_name from stgpools"));
    // Kept in a member because showconfig() has to tell destinationchain() which of the two
    // selects filled m_devs. The first one asks for unit twice, which keeps devclass_name at index
    // 3 in both.
    m_os390 = targetos390(*this);
    m_devs = fetch(
        m_os390 ? QStringLiteral("select servername,unit,unit,devclass_name from devclasses")
                : QStringLiteral("select servername,directory,library_name,devclass_name from devclasses"));
    QStringList unread;
    if (!m_baread)
        unread << QStringLiteral("The backup copy groups could not be read.");
    if (!m_arread)
        unread << QStringLiteral("The archive copy groups could not be read.");
    list->show(unread.join(u' '));
    // Has to follow show(), since it takes the class and the start pools from the grid.
    showconfig();
}

bool Tmanclas_f::groupread(int col) const
{
    return col >= 2 && col <= 7 ? m_baread : col >= 8 && col <= 10 ? m_arread : true;
}

QString Tmanclas_f::hgcelleditrefusal(int col, int row) const
{
    if (groupread(col))
        return {};
    // Columns outside 2 to 10 do not get here, as groupread() is true for them. Splitting at
    // column 7 is therefore enough to name the group.
    return QStringLiteral("The %1 copy group of %2 could not be read, so it is not changed from here. "
                          "Update the window to read it again.")
        .arg(col <= 7 ? QStringLiteral("backup") : QStringLiteral("archive"), list->hg->cellat(0, row));
}

void Tmanclas_f::showconfig()
{
    updating = true;
    const bool row = list->hg->rowcount() > 0 && !mgclass().isEmpty();
    for (auto [strip, col] : {std::pair{bapaint, 2}, std::pair{arpaint, 8}}) {
        // A group that was not read counts as no start pool; otherwise the text "(not read)" in
        // the cell would be looked up as a pool name.
        const QString start = row && groupread(col) ? list->hg->cell(col) : QString();
        strip->setchain(start, korv::destinationchain(start, m_pools, m_devs, m_os390));
    }
    updating = false;
}

void Tmanclas_f::hgclick(Theadgrid_f *)
{
    showconfig();
}

int32_t Tmanclas_f::gethgcolor(int col, int, int32_t org)
{
    // Tested first, so that a selected cell keeps its colour and the selection stays visible
    // across the copy group columns.
    if (uint32_t(org) == korv::kSelectedColour)
        return org;
    if (col >= 2 && col <= 7)
        return int32_t(korv::kBackupColour);
    if (col >= 8 && col <= 10)
        return int32_t(korv::kArchiveColour);
    return org;
}

QString Tmanclas_f::getcmd(int col, int)
{
    QString error;
    const QString cmd = korv::copygroupcommand(domain(), polset(), col, &error);
    // A column that is not edited, or whose values were not read.
    if ((cmd.isEmpty() && error.isEmpty()) || !groupread(col))
        return {};
    // Tested after the column, so that a column without an edit command does not bring up this
    // message.
    if (polset() == u"ACTIVE") {
        list->message(QStringLiteral("You cannot edit the active policy set"), 1);
        return {};
    }
    if (!error.isEmpty())
        plat::showMessage(QStringLiteral("Error"), error);
    return cmd;
}

bool Tmanclas_f::eventFilter(QObject *watched, QEvent *event)
{
    const bool heading = watched == list->hg->header->viewport();
    if (heading || watched == list->hg->localgrid->viewport()) {
        if (event->type() == QEvent::MouseMove) {
            // The position is relative to the viewport, which is what logicalIndexAt() and
            // columnAt() expect, so the column is right in a scrolled grid too.
            const int x = static_cast<QMouseEvent *>(event)->position().toPoint().x();
            hintline->setText(korv::manclascolumnhint(heading ? list->hg->header->logicalIndexAt(x)
                                                              : list->hg->localgrid->columnAt(x)));
        } else if (event->type() == QEvent::Leave) {
            hintline->clear();
        }
    }
    // The event is passed on and not consumed, so the views still handle it.
    return Tjtform::eventFilter(watched, event);
}

void Tmanclas_f::actpolbutClick()
{
    if (polset() == u"ACTIVE") {
        list->message(QStringLiteral("You cannot activate the active policy set"), 1);
        return;
    }
    const QString t = target(false);
    if (!t.isEmpty() && myperformcmd(QStringLiteral("act pol ") + t, QString()))
        list->message(QStringLiteral("Policy set activated"));
}

void Tmanclas_f::editClick()
{
    if (updating) {
        plat::ui().messageBox(QStringLiteral("Info"),
                              QStringLiteral("You must wait for the display to be updated"),
                              plat::Buttons::Ok);
        return;
    }
    if (polset() == u"ACTIVE") {
        list->message(QStringLiteral("You cannot edit the active policy set"), 1);
        return;
    }
    // Without a selected class no dialog opens. The three texts arrive there as mydata, mydata2
    // and mydata3, in this order.
    if (!mgclass().isEmpty())
        rundialog(new Tupdmanclas_f(this), domain(), polset(), mgclass());
}

void Tmanclas_f::assignClick()
{
    const QString t = target(true);
    if (t.isEmpty())
        return;
    // The command runner tells a failure in the log window and confirms a success.
    (void)myperformcmd(QStringLiteral("as defmg ") + t,
                       QStringLiteral("Management class has been set as default"));
    updatecontent();
}

void Tmanclas_f::copyClick()
{
    const QString t = target(true);
    if (t.isEmpty())
        return;
    const QString name = korv::asknewname(
        this, QStringLiteral("Enter the name of the new management class copy"), u"New management class");
    if (name.isEmpty())
        return;
    // The command runner tells a failure in the log window; the list is read again either way.
    (void)myperformcmd(QStringLiteral("copy mg ") + t + u' ' + name, QString());
    updatecontent();
}

// Both kinds share one command, and t=a marks the archive group, as in "del cop STANDARD TEST GOLD
// t=a". Without it the backup group is meant.
void Tmanclas_f::delcopyClick(bool archive)
{
    const QString c = mgclass();
    const QString t = target(true);
    const QString question =
        archive ? QStringLiteral("Are you sure you want to delete the archive copygroup for %1 ?")
                : QStringLiteral("Are you sure you want to delete the backup copygroup for %1 ?");
    // The names are checked before the question, so the user is not asked to confirm a delete that
    // cannot be sent.
    if (t.isEmpty() || !korv::confirmed(question.arg(c)))
        return;
    // The command runner tells a failure in the log window and confirms a success.
    (void)myperformcmd(QStringLiteral("del cop ") + t + (archive ? QStringLiteral(" t=a") : QString()),
                       QStringLiteral("Copygroup has been deleted"));
    updatecontent();
}

void Tmanclas_f::delclassClick()
{
    const QString c = mgclass();
    const QString t = target(true);
    if (t.isEmpty() ||
        !korv::confirmed(QStringLiteral("Are you sure you want to delete the management class %1 ?").arg(c)))
        return;
    // The command runner tells a failure in the log window and confirms a success.
    (void)myperformcmd(QStringLiteral("del mg ") + t, QStringLiteral("Management class has been deleted"));
    updatecontent();
}
