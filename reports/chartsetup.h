#pragma once
// "Setup of chart appearance": the look of the report charts as a chart string, with a sample
// chart and the console's default ("chartdefault").

#include "core/editform.h"
#include "display/chart.h"
#include "reports/reptext.h"

#include <functional>
#include <optional>

class QCheckBox;
class QPushButton;
class QRadioButton;
class QSpinBox;

namespace korv {

// The registry value "chartdefault"; nothing when it does not exist.
std::optional<QString> chartdefault();
void setchartdefault(const QString &chart);

// The colour dialog of the swatches; tests replace it. Nothing when cancelled.
using ColourPicker = std::function<std::optional<uint32_t>(QWidget *parent, uint32_t colour)>;
void setcolourpicker(ColourPicker picker);

// The sample chart of values (x 1, 2, ...), value axis 0 to 1000, in the look given.
ChartModel samplechart(const ChartAppearance &look, const std::vector<int> &values);

} // namespace korv

class Tchartsetup_f : public Teditform
{
    Q_OBJECT

public:
    explicit Tchartsetup_f(QWidget *owner);

    // Set before showing; the result after "OK".
    QString chartstring;

    korv::ChartWidget *samplechart = nullptr;
    QCheckBox *threed = nullptr;
    QRadioButton *nongradient = nullptr;
    QRadioButton *gradient = nullptr;
    QPushButton *backcolbut = nullptr;
    QPushButton *gradstartbut = nullptr;
    QPushButton *gradendbut = nullptr;
    QPushButton *linecolbut = nullptr;
    QSpinBox *linewidth = nullptr;

    void FormShow() override;
    void redraw();
    void okbutClick();
    void setdefaultClick();
    // The dialog's settings.
    korv::ChartAppearance look() const;

private:
    void pick(uint32_t &colour);

    // The swatches; the graduated end starts white in the dialog.
    korv::ChartAppearance m_look{false, false, 0xFFFFFF, 15780518, 0xFFFFFF, 255, 2};
    std::vector<int> m_sample;
};
