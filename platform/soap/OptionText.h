#pragma once
// Registration option texts such as [ReturnName="return"] or [ExtName="message"].
#include <QString>

namespace corvanta::soap {

// The value given for key in an option text; a null string when the key is absent.
QString optionValue(const QString& optionText, const QString& key);

}  // namespace corvanta::soap
