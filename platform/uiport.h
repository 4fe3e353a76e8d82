#pragma once
// The one port through which every message box, question and modal dialog of the console
// passes. The console installs a widget implementation at start-up; tests install a scripted
// responder that records each dialog and answers from a queue.

#include <QString>

#include <functional>
#include <optional>

namespace plat {

enum class Buttons { Ok, OkCancel, YesNo, YesNoCancel };
enum class Answer { Ok, Cancel, Yes, No };

class UiPort
{
public:
    virtual ~UiPort() = default;
    // A modal message box captioned caption ("Error", "Info", "Information", "Attention" or
    // empty); returns the button pressed.
    virtual Answer messageBox(const QString &caption, const QString &text, Buttons buttons) = 0;
    // A one-line input: the text entered, or nothing when cancelled. secret hides the typing.
    virtual std::optional<QString> inputQuery(const QString &caption, const QString &prompt,
                                              const QString &value, bool secret);
    // A modal dialog of the console's own. caption and text (its main message) describe it;
    // run shows it and gives its result. The widget port calls run; a scripted responder
    // records the dialog and answers in its place.
    virtual Answer modalDialog(const QString &caption, const QString &text, const std::function<Answer()> &run);
};

// The installed port. Without one, messages are logged and questions answered with their
// safe choice (Cancel or No), so that nothing is done that nobody confirmed.
UiPort &ui();
// Installs port (not owned); nullptr goes back to the logging default.
void setUi(UiPort *port);

inline void showMessage(const QString &caption, const QString &text)
{
    ui().messageBox(caption, text, Buttons::Ok);
}

} // namespace plat
