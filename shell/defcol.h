#pragma once
// "Add a data collector" / "Edit data collector": one collector of the console's table, its
// display name, host, instance and IP version, with a connection test through the scratch
// slot. OK writes the slot and saves "colarr.dat"; nothing is sent to a collector but the test.

#include "core/dialogblock.h"
#include "core/servdef.h"

class QLabel;
class QPushButton;
class QRadioButton;

class Tdefcol_f : public Tblockform
{
    Q_OBJECT

public:
    // edited: the slot 0..19 to edit, -1 for a new collector.
    Tdefcol_f(QWidget *owner, int edited);

    // The slot edited; after OK the slot written.
    int edited = -1;

    QLineEdit *ed_cname = nullptr;
    QLineEdit *ed_col = nullptr;
    QComboBox *combo_port = nullptr; // item data: the port
    QRadioButton *ipv4 = nullptr;
    QRadioButton *ipv6 = nullptr;
    QLabel *stat = nullptr;
    QPushButton *testbut = nullptr;

    // The entries as plain values.
    korv::ColDefValues values() const;
    // Puts the trimmed name back, shows what is wrong in the status line and focuses it.
    bool checkdata();
    void testbutClick();
    // Writes the slot and saves the table instead of sending a command.
    void okbutClick() override;
};

namespace korv {

// "colarr.dat" of the user data folder.
QString colarrfile();
// Saves the collector table; on failure the user is told and false comes back.
bool savecollectors(const tcolarr &table);

// Runs the collector dialog modally: the slot written, -1 when cancelled.
int rundefcol(QWidget *owner, int edited);
// "Add a data collector" for the start-up when no collector is defined yet.
int adddatacollector(QWidget *owner);

// The main window's collector combo and the navigator's lists after a change of the table.
void collectorschanged();

} // namespace korv
