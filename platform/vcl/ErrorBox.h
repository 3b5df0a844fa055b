#pragma once
// The application's error box: an error icon, the message and one OK button. Any message
// fits the screen: the text wraps anywhere (a reply quoted without blanks included) and what
// does not fit scrolls.
#include <QString>

class QDialog;
class QWidget;

namespace corvanta {

// The box, not yet shown, sized to its text within the available area of its screen and
// placed inside it; the caller shows it (exec for the application's display) and owns it.
QDialog* makeErrorBox(const QString& caption, const QString& text, QWidget* parent);

}  // namespace corvanta
