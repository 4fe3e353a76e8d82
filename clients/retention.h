#pragma once
// The retention rules of a server (window 221) with their define, update and client dialogs,
// the retention sets (window 222) and their contents (window 223), and the server's jobs
// (window 224).

#include "core/dialogblock.h"
#include "display/jtform.h"
#include "operations/schedstyle.h"

#include <memory>

class QComboBox;
class QLabel;
class QPushButton;
class Ttopbar_f;

namespace korv {
class ListBlock;

// "q retsetcont" for the filters of window 223: "Any" asks for every set ("*"), a specific ID
// takes neither a node nor a rule, "All (caution !)" sends no count. Empty with the message to
// show when the choice cannot be sent.
struct RetsetContentQuery
{
    QString command;
    QString error;
};
RetsetContentQuery retsetcontentcommand(const QString &id, const QString &node, const QString &rule,
                                        const QString &count);

// What the status line of a multi-server window says of the covered servers older than pvers,
// which its select leaves out ("Left out, older than 8.1.7: SRV2"); empty when none is.
QString retentionleftout(const Tjform &window, int pvers);

// A rule's stored start (yyyy-mm-dd hh:mm...) as the dialogs show it: mm/dd/yyyy and hh:mm;
// both empty for text too short to hold them.
struct RuleStart
{
    QString date, time;
};
RuleStart retrulestart(const QString &start);

} // namespace korv

class Tretrules_f : public Tjtform
{
    Q_OBJECT

public:
    static constexpr int kWinnum = 221;

    Tretrules_f(QWidget *owner, bool crosscap = true, int winnum = kWinnum);

    korv::ListBlock *list = nullptr;
    Theadgrid_f *hg = nullptr;
    Ttopbar_f *tb = nullptr;

    void buildcontent() override;
    void defineClick();
    void deleteClick();
    void updateClick();
    void clientsClick(const QString &addrem);
};

class Tretsets_f : public Tjtform
{
    Q_OBJECT

public:
    static constexpr int kWinnum = 222;

    Tretsets_f(QWidget *owner, bool crosscap = true, int winnum = kWinnum);

    korv::ListBlock *list = nullptr;
    Theadgrid_f *hg = nullptr;

    void buildcontent() override;
    void deleteClick();
    void contentsClick();
    void retentionClick();
};

class Tretsetcontent_f : public Tjtform
{
    Q_OBJECT

public:
    static constexpr int kWinnum = 223;

    Tretsetcontent_f(QWidget *owner, bool crosscap = false, int winnum = kWinnum);

    korv::ListBlock *list = nullptr;
    Theadgrid_f *hg = nullptr;
    QComboBox *idcombo = nullptr;
    QComboBox *nodecombo = nullptr;
    QComboBox *rulecombo = nullptr;
    QComboBox *countcombo = nullptr;
    QPushButton *gobut = nullptr;

    void localformshow() override;
    void buildcontent() override;
    // The window keeps what it shows until "Go" is pressed again.
    void updatecontent() override {}
    // "Go": the contents for the chosen filters.
    void builddata();

private:
    bool m_asked = false;
};

class Tjobs_f : public Tjtform
{
    Q_OBJECT

public:
    static constexpr int kWinnum = 224;

    Tjobs_f(QWidget *owner, bool crosscap = true, int winnum = kWinnum);

    korv::ListBlock *list = nullptr;

    void buildcontent() override;
};

// "Define retention rule".
class Tdefretrule_f : public Tblockform
{
    Q_OBJECT

public:
    explicit Tdefretrule_f(QWidget *owner);
    static std::span<const Teditformrec> table();

    bool enhanced() const { return m_style->enhanced(); }
    // The define command; empty (the user told) when a value was refused.
    QString buildcommand();
    void okbutClick() override;

private:
    std::unique_ptr<korv::SchedStylePages> m_style;
};

// "Update retention rule properties" (text: the rule).
class Tupdretruleprop_f : public Tblockform
{
    Q_OBJECT

public:
    explicit Tupdretruleprop_f(QWidget *owner);
    static std::span<const Teditformrec> table();

    bool enhanced() const { return m_style->enhanced(); }
    QString buildcommand();
    void okbutClick() override;

protected:
    void filled() override;

private:
    std::unique_ptr<korv::SchedStylePages> m_style;
    QLabel *m_rulelab = nullptr;
};

// "Add or remove clients in a retention rule" (texts: the rule, "add" or "rem").
class Tupdretruleadd_rem_f : public Tblockform
{
    Q_OBJECT

public:
    explicit Tupdretruleadd_rem_f(QWidget *owner);
    static std::span<const Teditformrec> table();

    QString buildcommand();
    void okbutClick() override;

protected:
    void filled() override;

private:
    QLabel *m_rulelab = nullptr;
};
