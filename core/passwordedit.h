#pragma once
// Password fields: what is typed shows as one "*" a character.

class QLineEdit;

namespace korv {

// Makes ed a password field masked with "*" (not the platform's bullet).
void makepassword(QLineEdit *ed);

} // namespace korv
