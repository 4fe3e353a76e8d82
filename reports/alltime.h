#pragma once
// Window 77, "Timing for all events": everything one server did in a period of up to 14 days on
// one time axis, one strip per thing: tape mounts per drive, processes, data moved per quarter
// hour, disk pool and log utilization, the number of sessions and, when asked, the client
// sessions of every node. The strips are plain objects on one scrolling canvas that paints only
// those in view; "?" on a bar strip opens the strip's detail window.

#include "display/jtform.h"
#include "reports/alltimeplan.h"
#include "wire/quarterhour.h"

#include <QAbstractScrollArea>
#include <QPixmap>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QCheckBox;
class QListWidget;
class QPushButton;
class Tperselect_f;
class Talltime_f;
namespace korv {
class ListBlock;
}

// One strip: a heading, a bar strip or a value graph.
class Talltimestrip
{
public:
    Talltimestrip(Talltime_f *owner, korv::StripPlan plan);
    virtual ~Talltimestrip() = default;

    static constexpr int kLabWidth = 300;
    static constexpr int kDetailWidth = 16;
    static constexpr int kGraphLabWidth = 275;

    const korv::StripPlan &plan() const { return m_plan; }
    int height() const { return m_plan.height(); }
    // Bar strips have a "?" button at the left of their paint box.
    bool hasdetail() const;
    // The x where the strip's paint box begins.
    int boxleft() const;

    // Paints the strip at the painter's origin, width pixels wide.
    void paint(QPainter &p, int width) const;
    // Appends the strip to the print page.
    void print() const;
    // The lines of the detail window of a bar strip.
    korv::DetailLines details() const;
    QString detailcaption() const;

    // The value graph's points (graph strips).
    const korv::GraphData &graph() const { return m_graph; }
    // The session lines (session strips), placed when first asked for: on a large server most
    // node strips are never scrolled into view.
    const std::vector<std::vector<korv::SessionEntry>> &lines() const;

private:
    // Every bar of a bar strip: from, to and its colour.
    void forbars(const std::function<void(int64_t, int64_t, uint32_t)> &bar) const;
    void paintbars(QPainter &p, int boxwidth) const;
    void paintgraph(QPainter &p, int boxwidth) const;
    void drawmarks(QPainter &p, int boxwidth, bool marks) const;
    void printmarks(bool marks) const;
    void printbars() const;
    void printgraph() const;

    Talltime_f *m_owner;
    korv::StripPlan m_plan;
    korv::GraphData m_graph;
    mutable std::optional<std::vector<std::vector<korv::SessionEntry>>> m_lines;
};

// The canvas the strips are stacked on.
class Talltimecanvas : public QAbstractScrollArea
{
    Q_OBJECT

public:
    explicit Talltimecanvas(Talltime_f *owner);

    void setstrips(std::vector<std::unique_ptr<Talltimestrip>> strips);
    const std::vector<std::unique_ptr<Talltimestrip>> &strips() const { return m_strips; }
    // The strip at y of the whole strip stack, or -1.
    int stripat(int y) const;
    int striptop(int index) const { return m_tops[size_t(index)]; }
    int totalheight() const { return m_tops.empty() ? 0 : m_tops.back(); }
    // Paints the strips from top (a y of the stack) into an image of the viewport's size.
    void render(QPainter &p, int top, int height) const;
    // A click at a point of the viewport: the "?" of a bar strip opens its detail window.
    void clickat(QPoint pos);
    // The hour scale of a strip's paint box boxwidth wide, in the painter's font: "|" marks on
    // a dotted line for bar strips, hour labels for headings. Drawn again only when the width,
    // the period or the font changed.
    const QPixmap &hourscale(const QPainter &p, int boxwidth, bool marks) const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    void updatescroll();

    Talltime_f *m_owner;
    std::vector<std::unique_ptr<Talltimestrip>> m_strips;
    std::vector<int> m_tops; // one more than strips: the top of each, then the total height
    struct Scale
    {
        QPixmap pixmap;
        int boxwidth = -1, width = 0;
        int64_t start = 0, stop = 0;
        QString font;
        qreal ratio = 1;
    };
    mutable Scale m_scales[2]; // headings, bar strips
};

class Talltime_f : public Tjtform
{
    Q_OBJECT

public:
    static constexpr int kWinnum = 77;
    Talltime_f(QWidget *owner, bool crosscap = false, int winnum = kWinnum);

    korv::ListBlock *list = nullptr;
    Tperselect_f *pselect = nullptr;
    QCheckBox *clientcheck = nullptr;
    QPushButton *gobut = nullptr;
    Talltimecanvas *dockhome = nullptr;

    // The period and graph width of this window's last build.
    korv::TimeAxis axis;
    korv::TimingData data;
    korv::QuarterHourBlock block;
    // The print offsets, set when printing starts.
    int printleft = 0, printplot = 0, printtext = 0;

    void localformshow() override;
    void buildcontent() override;
    bool localclosequery() override;
    void print() override;
    void gobutClick();
    // Opens the detail window of strip index; nullptr for a strip without details. The details
    // of a build that could not read all it asked for say so.
    QWidget *opendetail(int index);
    // The graph width for a client width.
    static int graphwidth(int clientwidth) { return clientwidth - Talltimestrip::kLabWidth; }

private:
    QStringList column(korv::BuildScope &scope, const QString &select, bool &read);
    // The last build could not read all it asked for: its details are told as incomplete.
    bool m_partread = false;
};

// The detail window of a bar strip: "label : value" lines on yellow.
class Talltime_detail_f : public Tjform
{
    Q_OBJECT

public:
    explicit Talltime_detail_f(QWidget *owner);

    QListWidget *list = nullptr;
    // An empty label and value make a separator line.
    void adddata(const QString &label, const QString &value);
};
