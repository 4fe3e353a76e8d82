#pragma once
// "TSM server setup": one ISP server definition of the current collector. An existing
// definition is read whole from the collector first and uploaded whole again, changed only in
// the fields of the dialog; a definition that could not be read is not opened.

#include "core/dialogblock.h"
#include "core/servdef.h"

class QPushButton;
class QRadioButton;

class Teditserv_f : public Tblockform
{
    Q_OBJECT

public:
    static constexpr int kWinnum = 4;

    // edited: the slot 0..30, or korv::kNewServer for a new definition; col the collector.
    Teditserv_f(QWidget *owner, int edited, int col = -1);

    int edited = korv::kNewServer;
    int mycol = -1;
    tservrec myservrec;

    QLineEdit *ed_host = nullptr;
    QLineEdit *ed_name = nullptr;
    QLineEdit *ed_admin = nullptr;
    QLineEdit *ed_pass = nullptr;
    QLineEdit *ed_port = nullptr;
    QLineEdit *ed_desc = nullptr;
    QComboBox *com_version = nullptr;
    QCheckBox *checkos390 = nullptr;
    QCheckBox *checkbol11 = nullptr;
    QCheckBox *checkssl = nullptr;
    QRadioButton *ipv4 = nullptr;
    QRadioButton *ipv6 = nullptr;
    QPushButton *sslbut = nullptr;
    QPushButton *ipv6but = nullptr;

    // Fills myservrec (the defaults, or the record read from the collector) and the controls.
    // False, with the user told why, when an existing record did not come back whole.
    bool load();
    korv::ServDefValues values() const;
    void showvalues(const korv::ServDefValues &v);
    // Checks and builds the record from the controls; the user is told what to change.
    bool savefields();
    // savefields, then the upload instead of a command; closes only when the collector stored it.
    void okbutClick() override;
    // Opens the notes that come with the program ("sslsetup.rtf", "ipv6setup.rtf").
    void prereqClick(const QString &file);

private:
    tservrec m_built;
};

namespace korv {

// The text for a failed upload or read of a server definition.
QString servdeferror(int rc);
// Runs the server dialog for edited (a slot or kNewServer) on collector col. True when the
// collector stored the definition. An existing definition that could not be read opens nothing.
bool runeditserv(QWidget *owner, int edited, int col = -1);

} // namespace korv
