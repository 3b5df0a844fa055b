/*
 * Shortens a quoted reply to a fixed number of UTF-16 units and states how many were left out.
 */
#include "platform/rtl/ReplyQuote.h"

namespace corvanta {

QString QuoteReply(const QString& reply) {
    if (reply.size() <= kReplyQuoteLength) return reply;
    qsizetype kept = kReplyQuoteLength;
    // Stepping back one unit keeps a surrogate pair whole; that high half is then counted among
    // the characters left out.
    if (reply.at(kept - 1).isHighSurrogate()) --kept;
    return reply.left(kept) + QStringLiteral(" ... (%1 more characters)").arg(reply.size() - kept);
}

}  // namespace corvanta
