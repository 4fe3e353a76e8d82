#pragma once
// The picture of the vaulting cycle that the vaulting window and the vaulting overview of the
// vault settings show: the library, the checkout log, the logical vault and the volumes to be
// returned, joined by the four arrows that say how volumes move between them. vaultdrawing()
// places everything and says which texts and colours come from the records; VaultDrawingView
// only paints what it was given.

#include <QList>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <cstdint>

class QPushButton;
class tvaultctrl;
class tvaultrec;

namespace korv {

// Colours are 0xRRGGBB.
struct VaultDrawBox
{
    QString id; // "library", "checkoutlog", "vault", "returned"
    QRect rect;
    QStringList lines; // the caption first
    uint32_t fill = 0;
    // Where the list's "Show" and "Print" buttons go; empty rectangles when the picture has none.
    QRect show, print;
};

struct VaultDrawArrow
{
    QString id;       // "checkout", "tovault", "release", "checkin"
    QString from, to; // box ids
    QPoint tail, head;
    QRect textrect;
    Qt::Alignment align = Qt::AlignCenter; // of the text in textrect
    QStringList lines;
    uint32_t colour = 0;
    bool running = false; // the routine this arrow stands for runs now: drawn wider
};

struct VaultDrawing
{
    QSize size;
    QList<VaultDrawBox> boxes;
    QList<VaultDrawArrow> arrows;
};

struct VaultDrawInput
{
    bool buttons = false;  // the lists carry "Show" and "Print"
    QStringList libraries; // shown in the library box
    QString defaultvault;  // shown in the vault box
    bool checkoutRunning = false;
    bool checkinRunning = false;
};

VaultDrawing vaultdrawing(const VaultDrawInput &in);

// The library entries in use and the name of the vault defaultvault (when in use) from the
// records of the vault settings.
VaultDrawInput vaultdrawinput(const tvaultrec &rec, const tvaultctrl &vaults, int defaultvault);

} // namespace korv

// Paints a VaultDrawing and keeps the lists' buttons on their places in it.
class VaultDrawingView : public QWidget
{
public:
    explicit VaultDrawingView(QWidget *parent = nullptr);

    void setDrawing(const korv::VaultDrawing &d);
    const korv::VaultDrawing &drawing() const { return m_drawing; }
    // The buttons of a list box (reparented into the view).
    void attach(const QString &boxid, QPushButton *show, QPushButton *print);

    QSize sizeHint() const override { return m_drawing.size; }
    QSize minimumSizeHint() const override { return m_drawing.size; }

protected:
    void paintEvent(QPaintEvent *) override;

private:
    void place();

    korv::VaultDrawing m_drawing;
    struct Attached
    {
        QString box;
        QPushButton *show;
        QPushButton *print;
    };
    QList<Attached> m_buttons;
};
