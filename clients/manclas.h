#pragma once
// Window 52, "Management classes": the classes of one policy set of one domain with their
// backup and archive copy groups side by side, and for the selected class two strips that draw
// where its backup and its archive data go. The set is activated, copy group values are edited
// in place, and classes and copy groups are defined, updated, copied, deleted and made default.

#include "clients/destchain.h"
#include "display/jtform.h"

#include <QWidget>

class QComboBox;
class QLabel;
class QPushButton;
namespace plat {
class StringGrid;
}
namespace korv {
class ListBlock;

// The cell-edit template of column col of the copy groups: "upd co <domain> <set> #0& <tail>"
// with the names as template literals; empty for a column that is not edited, or with the
// reason when a name cannot be sent.
QString copygroupcommand(const QString &domain, const QString &polset, int col, QString *error);
// The status-bar text of a column of the grid; empty for other columns.
QString manclascolumnhint(int col);
// The six pictures of the strips, drawn once.
const QList<QPixmap> &chainpictures();

// One destination strip: its caption at the left, then the chain's boxes of 100 pixels.
class DestStrip : public QWidget
{
    Q_OBJECT

public:
    DestStrip(QWidget *parent, const QString &caption, uint32_t colour);
    // The chain of a start pool; without one (start empty) the strip shows its colour only.
    void setchain(const QString &start, std::vector<ChainBox> boxes);
    const std::vector<ChainBox> &chain() const { return m_boxes; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_caption;
    uint32_t m_colour;
    bool m_start = false;
    std::vector<ChainBox> m_boxes;
};

} // namespace korv

class Tmanclas_f : public Tjtform
{
    Q_OBJECT

public:
    static constexpr int kWinnum = 52;

    Tmanclas_f(QWidget *owner, bool crosscap = false, int winnum = kWinnum);

    korv::ListBlock *list = nullptr;
    QComboBox *domcombo = nullptr;
    QComboBox *polcombo = nullptr;
    QPushButton *actpolbut = nullptr;
    // The hint of the column under the mouse, beside the status line that tells what could
    // not be read.
    QLabel *hintline = nullptr;
    QLabel *labbackup = nullptr;
    QLabel *labarchive = nullptr;
    korv::DestStrip *bapaint = nullptr;
    korv::DestStrip *arpaint = nullptr;
    bool updating = false;

    void buildcontent() override;
    void hgclick(Theadgrid_f *phg) override;
    int32_t gethgcolor(int col, int row, int32_t org) override;
    QString getcmd(int col, int row) override;
    QString hgcelleditrefusal(int col, int row) const override;
    bool eventFilter(QObject *watched, QEvent *event) override;

    QString domain() const;
    QString polset() const;
    // The class of the selected row; empty without one.
    QString mgclass() const;
    // Draws both strips for the selected row.
    void showconfig();

    void actpolbutClick();
    void editClick();
    void assignClick();
    void copyClick();
    void delcopyClick(bool archive);
    void delclassClick();

private:
    // "domain set" as ISP names; with the class when withclass. Empty (the user told) when refused.
    QString target(bool withclass) const;
    void fillcombos();
    // The copy groups of column col were read by the last build (true for other columns).
    bool groupread(int col) const;
    bool m_baread = true, m_arread = true;
    QList<QStringList> m_pools, m_devs;
    bool m_os390 = false;
};
