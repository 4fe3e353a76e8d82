#pragma once
// Line edits for names the server keeps in upper case: what is typed shows in upper case at
// once, and the cursor stays where the typing left it.

#include <QString>

class QLineEdit;

namespace korv {

// Keeps the text typed into ed in upper case. With keep, the text is kept as keep gives it
// instead (keep upper-cases and may drop characters, one character at a time). The cursor stays
// after the character it followed, so a letter typed in the middle stays in the middle.
void keepupper(QLineEdit *ed, QString (*keep)(const QString &) = nullptr);

} // namespace korv
