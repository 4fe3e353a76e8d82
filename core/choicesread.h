#pragma once
// A drop-down whose pick list could not be read lacks the server's choices: an empty value there
// is no choice the user made but one the user could not make. korv::fillcombo marks such a list
// (and clears the mark when a fill succeeds); pass 3 of a dialog refuses to send while a list so
// marked holds nothing, naming the field.

class QComboBox;
class QWidget;

namespace korv {

void setchoicesread(QComboBox *combo, bool read);
// False for a drop-down whose last fill failed; true for any other widget.
bool choicesread(const QWidget *combo);

} // namespace korv
