/*
 * Reads the quoted value of one key from a registration option text.
 */
#include "platform/soap/OptionText.h"

#include <QRegularExpression>

namespace corvanta::soap {

QString optionValue(const QString& optionText, const QString& key) {
    // The key must start the text or follow '[', a space, a comma or a semicolon, so "Name" never
    // matches inside "ReturnName". Case is ignored.
    const QRegularExpression re(QStringLiteral("(?:^|[\\[\\s,;])%1\\s*=\\s*\"([^\"]*)\"")
                                    .arg(QRegularExpression::escape(key)),
                                QRegularExpression::CaseInsensitiveOption);
    const auto m = re.match(optionText);
    return m.hasMatch() ? m.captured(1) : QString();
}

}  // namespace corvanta::soap
