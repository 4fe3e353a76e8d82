#pragma once
// The console's own wiring: what its windows need from each other and from the other
// libraries, set once at start-up. main() calls wireconsole() before runconsole(); the
// factories it registers make the main window, the navigator, the client schedule details,
// the gadget panel and the background window, each with every hook the others fill, and the
// hint handler shows the help texts of the controls.

#include <QRect>

#include <functional>

class QWidget;
class Tmainform_f;
class Tnavigator_f;

namespace korv {

// Registers the main window's and the resident windows' factories with the start-up and
// installs the hint handler, which follows the viewer option "Show hints".
void wireconsole();

// What the main window and the navigator need from the rest of the shell; wireconsole() calls
// them on the windows it makes.
void wiremainform(Tmainform_f &main);
void wirenavigator(Tnavigator_f &nav);

// The client schedule status details (window-list entry 999): the window of the run, made on
// first use. The library that builds it registers its maker; until then there is none.
using DetailWindowMaker = std::function<QWidget *()>;
void setscheddetailmaker(DetailWindowMaker maker);

// Puts window w with its frame on r (r is the outer rectangle), as the monitor placement does.
void placeframed(QWidget *w, const QRect &r);

} // namespace korv
