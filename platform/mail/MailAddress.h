#pragma once
// Internet mail addresses as users type them: "ana@example.com", "Ana Pop <ana@example.com>",
// "\"Pop, Ana\" <ana@example.com>", several in one text separated by commas or semicolons.
#include <QString>

#include <vector>

namespace corvanta::mail {

struct MailAddress {
    QString displayName;  // may be empty
    QString address;      // the bare addr-spec used in the SMTP envelope
};

// Splits a list text into addresses; empty entries are skipped.
// Throws EScError for an entry that is not a usable address.
std::vector<MailAddress> parseAddressList(const QString& text);

}  // namespace corvanta::mail
