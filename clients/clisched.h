#pragma once
// The client schedule windows: window 110 for servers from 5.3 (one server or many, two data
// tabs and the event history) and window 76 for older servers, each with the number of nodes
// associated with every schedule, and "Run now" for chosen nodes.

#include "display/jtform.h"
#include "wire/fanout.h"

#include <optional>

namespace plat {
class StringGrid;
}

namespace korv {
class ListBlock;

// Puts into column countcol of every schedule row the count of the association row with the
// same cells in columns 0..keys-1 (server, domain, schedule or domain, schedule) and the same
// collector (the object of column 0); "0" without one. The count is the association row's column
// keys. The rows of a server whose association read (read) failed get no count.
void matchassoccounts(plat::StringGrid &schedules, const plat::StringGrid &assoc, int keys, int countcol,
                      const RequestResult &read);

// What a schedule runs now for chosen nodes.
struct RunNow
{
    QString nodes; // "N1,N2"
    QString domain, action, options, objects, subaction;
    // The server is at 6.0 or later: it knows subactions, and its clients read a backslash
    // before a closing double quote as an escape.
    bool from600 = false;
};
// The "def clienta" that runs a schedule now, for the client schedule window and the node
// summary alike. One object without blanks goes in double quotes, its trailing backslash twice
// from 6.0; objects with blanks, or quoted where they are stored, go as they are. Nothing, with
// error set, when a value cannot be sent as it is.
std::optional<QString> runnowcommand(const RunNow &r, QString *error);
} // namespace korv

class Tclisched53_f : public Tjtform
{
    Q_OBJECT

public:
    static constexpr int kWinnum = 110;

    Tclisched53_f(QWidget *owner, bool crosscap = true, int winnum = kWinnum);

    korv::ListBlock *list = nullptr;

    void buildcontent() override;
    int alternateshow(bool pos390, int pvers) override;
    void hgclick2(QWidget *sender) override;

    QString domain() const;
    QString schedule() const;
    void updateClick();
    void defineClick();
    void copyClick();
    void actionClick();
    void deleteClick();
    void runnowClick();

private:
    plat::StringGrid *localgrid1 = nullptr;
};

class Tclisched_f : public Tjtform
{
    Q_OBJECT

public:
    static constexpr int kWinnum = 76;

    Tclisched_f(QWidget *owner, bool crosscap = false, int winnum = kWinnum);

    korv::ListBlock *list = nullptr;

    void buildcontent() override;
    int alternateshow(bool pos390, int pvers) override;

    QString domain() const;
    QString schedule() const;
    void deleteClick();

private:
    plat::StringGrid *localgrid1 = nullptr;
};

namespace korv {
void registerclischedules();
}
