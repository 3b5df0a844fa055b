#pragma once
// A peer's reply quoted in a message: the start of it, never all of it. A reply may be any
// size, and a message that carries megabytes freezes whatever shows it.
#include <QString>

namespace corvanta {

// How much of a reply a message quotes.
inline constexpr qsizetype kReplyQuoteLength = 2000;

// `reply` whole when it is at most kReplyQuoteLength characters long; else its first
// kReplyQuoteLength characters followed by " ... (N more characters)". A character pair
// (surrogates) is never split.
QString QuoteReply(const QString& reply);

}  // namespace corvanta
