#pragma once
// Window 160, "List of generated reports": the report files saved on this workstation and the
// reports the collectors have generated, copied here, opened and deleted; and the download
// that the daily reports share.

#include "display/jtform.h"

#include <optional>

namespace korv {
class ListBlock;

// The largest report a download takes.
inline constexpr qsizetype kReportBuffer = 40000000;

// A file name from a collector reduced to a bare name: its last path part; empty when nothing
// usable is left ("", "." or "..").
QString barefilename(const QString &name);

// Downloads X sub p3 name from collector col and writes the bytes to path, replacing a file
// there only when the download succeeded with bytes. A reply larger than kReportBuffer is not
// written. Nothing when done; when it failed, the message for the user, empty when nothing more
// is to be said (the user gave up the wait, or the request routine told of a reply that never
// came).
[[nodiscard]] std::optional<QString> downloadreport(const QString &sub, const QString &name, int col,
                                                    const QString &path, RequestWindow *window);

} // namespace korv

class Treplist_f : public Tjtform
{
    Q_OBJECT

public:
    static constexpr int kWinnum = 160;
    Treplist_f(QWidget *owner, bool crosscap = false, int winnum = kWinnum);

    korv::ListBlock *hg1 = nullptr;
    korv::ListBlock *hg2 = nullptr;

    void buildcontent() override;
    void deletelocalClick();
    void displaylocalClick();
    void copytolocalClick();
    void deleteglobalClick();
    void displayglobalClick();
};
