/*
 * Checks the string helpers: the comma and line texts of TStringList, and the SHA-256 hex of UTF-8
 * text. It also covers quoting with doubled quotes, reply quoting cut at 2000 UTF-16 units, and
 * UTF-8 conversion into an array of exact size.
 */
#include "platform/rtl/Hash.h"
#include "platform/rtl/ReplyQuote.h"
#include "platform/rtl/StrUtils.h"
#include "platform/rtl/StringList.h"

#include <gtest/gtest.h>

namespace {

TEST(RtlStringList, CommaTextQuotesLinesWithBlanksCommasQuotesOrControls) {
    // A line is quoted when it holds a blank, comma, quote or control character, with inner quotes
    // doubled. An empty line becomes an empty field, and apostrophes or non-ASCII letters stay
    // bare.
    struct Case { QStringList lines; QString text; } cases[] = {
        {{}, QString()},
        {{QStringLiteral("a")}, QStringLiteral("a")},
        {{QStringLiteral("a"), QStringLiteral("b")}, QStringLiteral("a,b")},
        {{QStringLiteral("Conectat"), QStringLiteral("Eroare la trimitere")},
         QStringLiteral("Conectat,\"Eroare la trimitere\"")},
        {{QStringLiteral("x,y")}, QStringLiteral("\"x,y\"")},
        {{QStringLiteral("say \"hi\"")}, QStringLiteral("\"say \"\"hi\"\"\"")},
        {{QStringLiteral("q\"")}, QStringLiteral("\"q\"\"\"")},
        {{QStringLiteral("tab\there")}, QStringLiteral("\"tab\there\"")},
        {{QStringLiteral("line\nbreak")}, QStringLiteral("\"line\nbreak\"")},
        {{QString(), QStringLiteral("b")}, QStringLiteral(",b")},
        {{QStringLiteral("ăîș'ț")}, QStringLiteral("ăîș'ț")},
        {{QStringLiteral("550 5.1.1 <a@b.c>: Recipient rejected")},
         QStringLiteral("\"550 5.1.1 <a@b.c>: Recipient rejected\"")},
    };
    for (const auto& c : cases) {
        TStringList list;
        for (const QString& line : c.lines) list.Add(line);
        EXPECT_EQ(list.CommaText(), c.text) << c.text.toStdString();
    }
}

TEST(RtlStringList, TextEndsEveryLineWithABreak) {
    TStringList list;
    // Add returns the index of the new line, 0 for the first.
    EXPECT_EQ(list.Add(QStringLiteral("a")), 0);
    list.Add(QStringLiteral("b"));
    EXPECT_EQ(list.Count(), 2);
    EXPECT_EQ(list[1], QStringLiteral("b"));
    EXPECT_EQ(list.Text(), QStringLiteral("a\nb\n"));
    // CRLF, CR and LF each end a line. Of the two final breaks, the first ends z and the second
    // leaves one empty line, not two.
    list.SetText(QStringLiteral("x\r\ny\rz\n\n"));
    EXPECT_EQ(list.Lines(), (QStringList{QStringLiteral("x"), QStringLiteral("y"), QStringLiteral("z"), QString()}));
    list.Clear();
    EXPECT_EQ(list.Count(), 0);
}

TEST(RtlHash, Sha256OfUtf8AsLowerCaseHex) {
    struct Case { QString text; const char* hex; } cases[] = {
        {QString(), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {QStringLiteral("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        {QStringLiteral("Șoseaua ăîâșț €"), "bbe344040aaeb55db0d8d5970b6b2e3b4b2a8bdab359c717931132022ca1531b"},
    };
    // The text is hashed as UTF-8 bytes, so the accented letters and euro sign test multi-byte
    // input against the fixed hex.
    for (const auto& c : cases) EXPECT_EQ(THashSHA2::GetHashString(c.text), QString::fromLatin1(c.hex));
}

TEST(RtlStrUtils, QuotedStrDoublesInnerQuotes) {
    EXPECT_EQ(QuotedStr(QStringLiteral("O'Brien")), QStringLiteral("'O''Brien'"));
    // An empty string still gets both quotes.
    EXPECT_EQ(QuotedStr(QString()), QStringLiteral("''"));
}

TEST(RtlReplyQuote, QuotesTheFirst2000CharactersAndCountsTheRest) {
    const QString pair = QString::fromUtf8("\xF0\x9F\x98\x80");  // one character, two UTF-16 units
    const struct {
        const char* name;
        QString reply;
        QString quoted;
    } cases[] = {
        {"empty", QString(), QString()},
        {"short", QStringLiteral("maintenance"), QStringLiteral("maintenance")},
        {"exactly the limit", QString(2000, QLatin1Char('a')), QString(2000, QLatin1Char('a'))},
        {"one more", QString(2001, QLatin1Char('a')), QString(2000, QLatin1Char('a')) + QStringLiteral(" ... (1 more characters)")},
        {"a pair across the limit", QString(1999, QLatin1Char('a')) + pair + QStringLiteral("b"),
         QString(1999, QLatin1Char('a')) + QStringLiteral(" ... (3 more characters)")},
    };
    // The limit counts UTF-16 units. In the pair case the surrogate pair would straddle unit 2000,
    // so the cut falls after 1999 units, and the pair plus the b count as 3 more.
    for (const auto& c : cases) EXPECT_EQ(corvanta::QuoteReply(c.reply), c.quoted) << c.name;
}

// Every kind of UTF-16 unit, alone, in pairs and at the ends: the bytes are those of toUtf8,
// in an array of exactly their size.
TEST(RtlStrUtils, Utf8ExactWritesTheBytesOfToUtf8AtTheirSize) {
    // A high and a low surrogate, used both paired and alone. The last case sits on the 1-, 2- and
    // 3-byte UTF-8 boundaries.
    const QChar high(0xD83D), low(0xDE00);
    const QString cases[] = {
        QString(),
        QStringLiteral("plain ASCII {\"a\": 1}"),
        QStringLiteral("Șoseaua ăîâșț € ß"),
        QString(high) + low + QStringLiteral("x") + high + low,
        QString(high) + QStringLiteral("x"),
        QStringLiteral("x") + low + high,
        QStringLiteral("end") + high,
        QString(low),
        QString(QChar(0x7F)) + QChar(0x80) + QChar(0x7FF) + QChar(0x800) + QChar(0xFFFF),
    };
    for (const QString& text : cases) {
        const QByteArray exact = Utf8Exact(text);
        EXPECT_EQ(exact, text.toUtf8()) << text.toStdString();
        // Capacity equal to size shows that no spare bytes were reserved.
        EXPECT_EQ(exact.capacity(), exact.size()) << text.toStdString();
    }
}

}  // namespace
