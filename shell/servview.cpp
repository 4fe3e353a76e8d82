/*
 * Edits sets of servers, kept as one .svi file each, by clicks in a grid with a column per online
 * collector. fillgrid() builds the grid and stores collector and slot in each server cell,
 * cellclick() flips that server in myview, and paintgrid() colours the cells from myview. The free
 * functions find the folder, list the views and move a view between file and memory; the button
 * handlers join them with a file picker and messages. After a save or a delete, viewschanged() has
 * the application context load its list of views again.
 */
#include "servview.h"
#include "platform/savefile.h"

#include "wire/globmod.h"
#include "core/startup.h"
#include "display/listitem.h"
#include "wire/trace.h"
#include "wire/utils.h"
#include "platform/uiport.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr uint32_t kSilver = 0xC0C0C0;
constexpr uint32_t kIncluded = 0x80FF80;
constexpr uint32_t kNeutral = 0xE0E0E0;

const QString kNewView = QStringLiteral("New view");

Tservview_f::FilePicker &picker()
{
    // Local to the function, so it is constructed at first use, whatever the order of other
    // statics. The reference lets setfilepicker replace it.
    static Tservview_f::FilePicker p;
    return p;
}

QString pickfile(QWidget *parent, bool save, const QString &folder, const QString &name)
{
    // A picker that has been set replaces the file dialog entirely; an empty function means the Qt
    // dialog below. The callers take an empty path as a cancel.
    if (picker())
        return picker()(parent, save, folder, name);
    QFileDialog dlg(parent);
    dlg.setDirectory(folder);
    dlg.setNameFilter(QStringLiteral("Server views (*.svi)"));
    // Added when the user types a name without a suffix; loadviewlist looks for *.svi only and
    // would not list the file otherwise.
    dlg.setDefaultSuffix(QStringLiteral("svi"));
    if (save) {
        dlg.setAcceptMode(QFileDialog::AcceptSave);
        dlg.selectFile(name);
    } else {
        dlg.setFileMode(QFileDialog::ExistingFile);
    }
    return dlg.exec() == QDialog::Accepted && !dlg.selectedFiles().isEmpty() ? dlg.selectedFiles().first()
                                                                             : QString();
}

} // namespace

QString viewfolder()
{
    // With no context, or one whose folder is empty, the general data folder is used, so this
    // works without a running console.
    if (korv::AppContext *ctx = korv::AppContext::current())
        if (!ctx->datafolder.isEmpty())
            return ctx->datafolder;
    return korv::datafolder();
}

QString viewnameof(const QString &path)
{
    // Cuts only the last suffix: "east.prod.svi" gives "east.prod". loadviewlist shortens names
    // the same way, so both agree on a view's name.
    return QFileInfo(path).completeBaseName();
}

QStringList loadviewlist(const QString &folder)
{
    QStringList names;
    // A folder that does not exist gives an empty list, not an error.
    const QFileInfoList files = QDir(folder).entryInfoList({QStringLiteral("*.svi")}, QDir::Files);
    for (const QFileInfo &f : files)
        names.append(f.completeBaseName());
    std::sort(names.begin(), names.end(),
              [](const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    return names;
}

ViewFileResult readviewfile(const QString &path, tservview &view)
{
    // Reset first, so that a file that cannot be opened leaves an empty view and not the earlier
    // marks.
    view = tservview();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {false,
                QStringLiteral("Cannot read %1: %2").arg(QDir::toNativeSeparators(path), file.errorString())};
    // One byte more than a view is asked for, so a file that is too long fails the size test
    // without being read whole. The message takes file.size() because bytes stops at that one
    // extra byte.
    const QByteArray bytes = file.read(tservview::size + 1);
    if (bytes.size() != tservview::size || !view.assign(bytes))
        return {false, QStringLiteral("%1 is no server view: it has %2 bytes instead of %3")
                           .arg(QDir::toNativeSeparators(path))
                           .arg(file.size())
                           .arg(tservview::size)};
    return {};
}

ViewFileResult writeviewfile(const QString &path, const tservview &view)
{
    QString error;
    if (!plat::saveFileAtomically(path, view.bytes(), &error))
        return {false, error};
    return {};
}

// --- window 180 --------------------------------------------------------------------------

void Tservview_f::setfilepicker(FilePicker p)
{
    picker() = std::move(p);
}

Tservview_f::Tservview_f(QWidget *owner)
    : Tjform(owner, false, kWinnum)
    , m_name(kNewView)
{
    setObjectName(QStringLiteral("servview_f"));
    setWindowTitle(QStringLiteral("Server views"));
    // Reads back the title just set, so it has to follow setWindowTitle.
    capsave = windowTitle();

    auto *vbox = new QVBoxLayout(this);
    auto *buttons = new QHBoxLayout;
    newbut = new QPushButton(QStringLiteral("New view"), this);
    newbut->setObjectName(QStringLiteral("newbut"));
    openbut = new QPushButton(QStringLiteral("Open view..."), this);
    openbut->setObjectName(QStringLiteral("openbut"));
    savebut = new QPushButton(QStringLiteral("Save view as..."), this);
    savebut->setObjectName(QStringLiteral("savebut"));
    delbut = new QPushButton(QStringLiteral("Delete view"), this);
    delbut->setObjectName(QStringLiteral("delbut"));
    for (QPushButton *b : {newbut, openbut, savebut, delbut})
        buttons->addWidget(b);
    buttons->addStretch(1);
    vbox->addLayout(buttons);

    auto *names = new QHBoxLayout;
    auto *lab1 = new QLabel(QStringLiteral("Click a server to include/exclude"), this);
    lab1->setObjectName(QStringLiteral("Label1"));
    auto *lab2 = new QLabel(QStringLiteral("it in the view =>"), this);
    lab2->setObjectName(QStringLiteral("Label2"));
    viewname = new QLabel(m_name, this);
    viewname->setObjectName(QStringLiteral("viewname"));
    QFont bold = viewname->font();
    bold.setBold(true);
    viewname->setFont(bold);
    names->addWidget(lab1);
    names->addWidget(lab2);
    names->addWidget(viewname);
    names->addStretch(1);
    vbox->addLayout(names);

    viewgrid = new QTableWidget(this);
    viewgrid->setObjectName(QStringLiteral("viewgrid"));
    viewgrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    korv::plaincells(viewgrid);
    viewgrid->horizontalHeader()->hide();
    viewgrid->verticalHeader()->hide();
    viewgrid->horizontalHeader()->setDefaultSectionSize(150);
    viewgrid->verticalHeader()->setDefaultSectionSize(16);
    vbox->addWidget(viewgrid, 1);

    connect(viewgrid, &QTableWidget::cellClicked, this, &Tservview_f::cellclick);
    connect(newbut, &QPushButton::clicked, this, &Tservview_f::newbutClick);
    connect(openbut, &QPushButton::clicked, this, &Tservview_f::openbutClick);
    connect(savebut, &QPushButton::clicked, this, &Tservview_f::savebutClick);
    connect(delbut, &QPushButton::clicked, this, &Tservview_f::delbutClick);
}

void Tservview_f::localformshow()
{
    myview = tservview();
    // The columns are those of the collectors online at this moment; one that comes online later
    // appears when the grid is next filled.
    fillgrid();
}

void Tservview_f::fillgrid()
{
    // clear() drops the items but keeps the row and column counts, which are adjusted below.
    viewgrid->clear();
    QList<int> cols;
    for (int c = 0; c < tcolarr::userCount; ++c)
        if (colarr[c].inuse() && colarr[c].online())
            cols.append(c);
    int rows = 1;
    viewgrid->setColumnCount(int(cols.size()));
    for (qsizetype k = 0; k < cols.size(); ++k) {
        const int c = cols[k];
        auto *head = new QTableWidgetItem(colarr[c].name());
        head->setData(Qt::UserRole, c);
        // An item can only be placed in a row that exists, so here and below the table grows
        // before setItem.
        if (viewgrid->rowCount() < 1)
            viewgrid->setRowCount(1);
        viewgrid->setItem(0, int(k), head);
        QList<std::pair<QString, int>> servs;
        for (int s = 0; s < tservrow::count; ++s)
            if (servarr.row(c)[s].inuse())
                servs.append({servarr.row(c)[s].con(tservrec::conName), s});
        // The slot is paired with the name, so it survives the sort.
        std::sort(servs.begin(), servs.end(), [](const auto &a, const auto &b) {
            return a.first.compare(b.first, Qt::CaseInsensitive) < 0;
        });
        rows = std::max(rows, int(servs.size()) + 1);
        if (viewgrid->rowCount() < rows)
            viewgrid->setRowCount(rows);
        for (qsizetype r = 0; r < servs.size(); ++r) {
            auto *item = new QTableWidgetItem(servs[r].first);
            // Packs collector and slot into one number: collector 3 and slot 12 give 312, taken
            // apart again as 312 / 100 = 3 and 312 % 100 = 12. This holds only for slots below
            // 100.
            item->setData(Qt::UserRole, c * 100 + servs[r].second);
            viewgrid->setItem(int(r) + 1, int(k), item);
        }
    }
    // Removes rows left from an earlier, longer fill. As rows starts at 1, the heading row remains
    // even with no collector online.
    viewgrid->setRowCount(rows);
    paintgrid();
}

void Tservview_f::paintgrid()
{
    for (int r = 0; r < viewgrid->rowCount(); ++r)
        for (int k = 0; k < viewgrid->columnCount(); ++k) {
            QTableWidgetItem *item = viewgrid->item(r, k);
            // Cells below a short column have no item yet and need one to carry a background.
            // Their empty text marks them as holding no server.
            if (!item) {
                item = new QTableWidgetItem;
                viewgrid->setItem(r, k, item);
            }
            uint32_t colour = kNeutral;
            // The heading row has to be told apart first: its data is a bare collector number, and
            // a 3 would be read as collector 0, slot 3.
            if (r == 0) {
                colour = kSilver;
            } else if (!item->text().isEmpty()) {
                const int obj = item->data(Qt::UserRole).toInt();
                if (myview.at(obj / 100, obj % 100))
                    colour = kIncluded;
            }
            item->setBackground(QColor::fromRgb(fromTColor(colour)));
            item->setForeground(Qt::black);
            item->setTextAlignment(Qt::AlignCenter);
            // Servers are identified by the item's data, not its text, so the change of case does
            // no harm, and repeating it at each repaint changes nothing.
            item->setText(item->text().toUpper());
        }
}

void Tservview_f::cellclick(int row, int column)
{
    QTableWidgetItem *item = viewgrid->item(row, column);
    // Headings carry no packed number and padding cells have no server, so neither may reach the
    // lines below.
    if (row < 1 || !item || item->text().isEmpty())
        return;
    const int obj = item->data(Qt::UserRole).toInt();
    myview.set(obj / 100, obj % 100, !myview.at(obj / 100, obj % 100));
    paintgrid();
}

void Tservview_f::newbutClick()
{
    // Only the marks and the name change while the servers in the grid stay, so a repaint is
    // enough. A failed open and a delete end here too.
    myview = tservview();
    m_name = kNewView;
    viewname->setText(m_name);
    paintgrid();
}

void Tservview_f::savebutClick()
{
    const QString path = pickfile(this, true, viewfolder(), m_name);
    if (path.isEmpty())
        return;
    const ViewFileResult res = writeviewfile(path, myview);
    if (!res.ok) {
        plat::showMessage(QStringLiteral("Error"), res.message);
        return;
    }
    // The name follows the file only once it has been written; after a failure the old name and
    // the marks stay, ready for another try.
    m_name = viewnameof(path);
    viewname->setText(m_name);
    viewschanged();
}

void Tservview_f::openbutClick()
{
    const QString path = pickfile(this, false, viewfolder(), QString());
    // A cancel has to return before readviewfile, which empties myview at its start.
    if (path.isEmpty())
        return;
    const ViewFileResult res = readviewfile(path, myview);
    if (!res.ok) {
        // Nothing of the file was taken: the empty view it leaves is a new one, not that file's,
        // so that neither a save nor a delete reaches the file under its name.
        plat::showMessage(QStringLiteral("Error"), res.message);
        newbutClick();
        return;
    }
    m_name = viewnameof(path);
    viewname->setText(m_name);
    paintgrid();
}

void Tservview_f::delbutClick()
{
    const QString text = QStringLiteral("Are you sure you want to delete the view \"") + m_name + u'"';
    if (plat::ui().messageBox(QStringLiteral("Attention"), text, plat::Buttons::YesNo) != plat::Answer::Yes)
        return;
    // Folder and name are joined without a separator, so viewfolder() has to end in one.
    const QString path = viewfolder() + m_name + QStringLiteral(".svi");
    // A view that has no file is not an error; remove() is then not tried.
    if (QFile::exists(path) && !QFile::remove(path))
        plat::showMessage(QStringLiteral("Error"),
                          QStringLiteral("Cannot delete %1").arg(QDir::toNativeSeparators(path)));
    // Comes after the removal because it replaces m_name, from which the path is made.
    newbutClick();
    viewschanged();
}

void Tservview_f::viewschanged()
{
    if (korv::AppContext *ctx = korv::AppContext::current())
        ctx->loadviewlist();
}
