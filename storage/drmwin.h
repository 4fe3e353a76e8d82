#pragma once
// The disaster recovery manager of one server: its media by state (window 34), its settings
// edited in place (window 152) and its recovery plan files (window 156); and the "Move DRM
// media" and "Generate prepare plan" dialogs.

#include "core/dialogblock.h"
#include "display/jtform.h"
#include "display/listwin.h"

#include <QSet>
#include <QString>
#include <QStringList>

class QComboBox;

namespace korv::drm {

// The select's tail for the state chosen ("All volumes": none); empty with ok false when the
// state cannot be sent.
QString volumetail(const QString &state, bool *ok = nullptr);
// The "set drm..." template of an option; empty for an option that cannot be set.
QString settingcommand(const QString &option);
// The pool rows appended to the settings for a server's version: option, description, table.
struct PoolRow
{
    const char *option, *description, *table;
};
std::vector<PoolRow> poolrows(int tsmvers);

} // namespace korv::drm

class Tdrmvolumes_f : public Tjtform
{
    Q_OBJECT

public:
    Tdrmvolumes_f(QWidget *owner, bool crosscap = false, int winnum = 34);
    static constexpr int kWinnum = 34;

    QComboBox *statcb = nullptr;
    korv::ListBlock *list = nullptr;

    void buildcontent() override;
    void movedrmClick();
};

class Tdrmsettings_f : public Tjtform
{
    Q_OBJECT

public:
    Tdrmsettings_f(QWidget *owner, bool crosscap = false, int winnum = 152);
    static constexpr int kWinnum = 152;

    korv::ListBlock *list = nullptr;

    void buildcontent() override;
    QString getcmd(int col, int row) override;
    QString hgcelleditrefusal(int col, int row) const override;

private:
    QSet<QString> m_unread; // options whose value could not be read
};

class Trecoveryplan_f : public Tjtform
{
    Q_OBJECT

public:
    Trecoveryplan_f(QWidget *owner, bool crosscap = false, int winnum = 156);
    static constexpr int kWinnum = 156;

    korv::ListBlock *local = nullptr;  // hg1: this server's plans
    korv::ListBlock *stored = nullptr; // hg2: plans of other servers kept here

    void buildcontent() override;
    void prepareClick();
    void showcontents(bool ofstored);
};

class Tmovedrm_f : public Tblockform
{
    Q_OBJECT

public:
    explicit Tmovedrm_f(QWidget *owner);
    static std::span<const Teditformrec> table();

    void okbutClick() override;

protected:
    void picklists() override;
    void filled() override;
    QString command() const override;
};

class Tprepare_f : public Tblockform
{
    Q_OBJECT

public:
    explicit Tprepare_f(QWidget *owner);
    static std::span<const Teditformrec> table();

    void okbutClick() override;

protected:
    void picklists() override;
};
