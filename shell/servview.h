#pragma once
// Server views: named sets of servers for the windows that show several servers at once. A
// view is kept as "<name>.svi" in the user data folder: the 651 bytes of a tservview, nothing
// else. Window 180 (Tservview_f) edits them.

#include "core/jform.h"
#include "wire/servrec.h"

#include <QString>
#include <QStringList>
#include <functional>

class QLabel;
class QPushButton;
class QTableWidget;

// The user data folder, ending with "/".
QString viewfolder();

// The view name of a view file: its name without the final extension, so "prod.v2.svi" is the
// view "prod.v2".
QString viewnameof(const QString &path);
// The views of folder ("*.svi"), sorted without regard to case.
QStringList loadviewlist(const QString &folder);

struct ViewFileResult
{
    bool ok = true;
    QString message; // why not, for the user
};
// Reads a view file into view. The view is cleared first; only a file of exactly 651 bytes is
// taken, anything else is reported and leaves the view empty.
ViewFileResult readviewfile(const QString &path, tservview &view);
// Writes the 651 bytes atomically.
ViewFileResult writeviewfile(const QString &path, const tservview &view);

// Window 180, "Server views": a grid of the servers of every online collector; a click puts a
// server into the view or takes it out.
class Tservview_f : public Tjform
{
    Q_OBJECT

public:
    static constexpr int kWinnum = 180;

    explicit Tservview_f(QWidget *owner = nullptr);

    QTableWidget *viewgrid = nullptr;
    QPushButton *newbut = nullptr;
    QPushButton *openbut = nullptr;
    QPushButton *savebut = nullptr;
    QPushButton *delbut = nullptr;
    QLabel *viewname = nullptr;

    // The view being edited (myview) and its name.
    QString currentname() const { return m_name; }

    void localformshow() override;
    // Flips the server of a grid cell in the view.
    void cellclick(int row, int column);
    void newbutClick();
    void openbutClick();
    void savebutClick();
    void delbutClick();

    // Picks the file to save (save true) or open; empty when cancelled. Tests replace it.
    using FilePicker =
        std::function<QString(QWidget *parent, bool save, const QString &folder, const QString &name)>;
    static void setfilepicker(FilePicker picker);

private:
    void fillgrid();
    void paintgrid();
    void viewschanged();

    QString m_name;
};
