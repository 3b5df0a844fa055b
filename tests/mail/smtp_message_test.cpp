// What arrives at a real SMTP server, read back by an independent MIME parser (Python's email):
// headers, envelope, body and attachment intact; header values unable to add header lines.
#include "tests/mail/MailTestSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gmock/gmock.h>

#include <functional>
#include <utility>
#include <vector>

using namespace mailtest;
using testing::HasSubstr;
using testing::Not;

namespace {

std::string s(const QString& text) { return text.toStdString(); }

// Sends one message over a plain session and returns what the server received.
ReceivedMessage sendAndReceive(TScMailMessage& message, bool useUtf8 = true) {
    // Each call gets its own certificate and Plain server, so calls share no state.
    TestCertificate cert;
    SmtpTestServer server(ServerMode::Plain, cert);
    TScSMTPClient client;
    pointAt(client, server, ServerMode::Plain, cert);
    client.UseUTF8 = useUtf8;
    client.Connect();
    client.Send(message);
    client.Disconnect();
    const auto messages = server.messages();
    // Anything other than exactly one stored message means the send went wrong, so the caller
    // stops here.
    if (messages.size() != 1) throw std::runtime_error("expected one received message");
    return messages.front();
}

QString writeFile(const QDir& dir, const QString& name, const QByteArray& content) {
    QFile f(dir.filePath(name));
    // A short write counts as a failure, just as a failed open does.
    if (!f.open(QIODevice::WriteOnly) || f.write(content) != content.size())
        throw std::runtime_error("cannot write " + f.fileName().toStdString());
    // Returns the full path of the written file.
    return f.fileName();
}

}  // namespace

// ---- a full message over each kind of connection -----------------------------------------

class DeliveryOverEachTransport : public testing::TestWithParam<ServerMode> {};

// Runs over Plain, StartTls and Implicit, so every check must hold whatever the transport.
TEST_P(DeliveryOverEachTransport, MessageWithCopiesAndAttachmentArrivesIntact) {
    TestCertificate cert;
    SmtpTestServer server(GetParam(), cert);
    QTemporaryDir folder;
    QByteArray content;
    // Fills 4000 bytes cycling through every value from 0 to 255, so the encoding must carry bytes
    // that are neither text nor ASCII.
    for (int i = 0; i < 4000; ++i) content.append(char(i % 256));
    // The SMTP end-of-data sequence inside the file must arrive as data and must not end the
    // message.
    content.append("\r\n.\r\n");
    const QString attachmentName = QStringLiteral("Extras cont Știință.xlsx");
    const QString path = writeFile(QDir(folder.path()), attachmentName, content);

    TScMailMessage message;
    message.From = QStringLiteral("Ana Pop <ana@example.com>");
    message.ToAddress = QStringLiteral("ion@example.com; \"Pop, Maria\" <maria@example.com>");
    message.CC = QStringLiteral("Ștefan Ionescu <stefan@example.com>");
    message.Bcc = QStringLiteral("hidden@example.com");
    message.Subject = QStringLiteral("Extras de cont – facturi neîncasate (ăîșțâ ĂÎȘȚÂ)");
    // The body holds an empty line, a line starting with a dot that must survive SMTP
    // dot-transparency, and a line of 80 non-ASCII letters.
    message.Body = QStringList{QStringLiteral("Bună ziua,"), QString(),
                               QStringLiteral("Vă transmitem extrasul de cont."),
                               QStringLiteral(".linie care începe cu punct"), QString(80, u'ț'),
                               QStringLiteral("Mulțumim,")};
    message.Attachments.append(TScAttachment(path));
    // The attachment's name is the file name taken from the path, without the folder.
    EXPECT_EQ(message.Attachments.front().Name, attachmentName);

    TScSMTPClient client;
    pointAt(client, server, GetParam(), cert);
    client.Connect();
    client.Send(message);
    client.Disconnect();

    const auto received = server.messages();
    ASSERT_EQ(received.size(), 1u);
    const ReceivedMessage& m = received.front();
    ASSERT_TRUE(m.parseError.isEmpty()) << s(m.parseError);
    EXPECT_TRUE(m.defects.isEmpty()) << s(m.defects.join(", "));
    EXPECT_EQ(m.mailFrom, "ana@example.com");
    // Envelope recipients come in the order To, Cc, Bcc, with display names and quotes stripped.
    // The comma inside "Pop, Maria" is not treated as a separator.
    EXPECT_EQ(m.rcptTos, (QStringList{"ion@example.com", "maria@example.com", "stefan@example.com",
                                      "hidden@example.com"}));
    EXPECT_EQ(m.header("From"), "Ana Pop <ana@example.com>");
    // The "; " separator in ToAddress comes out as ", " in the header.
    EXPECT_EQ(m.header("To"), "ion@example.com, \"Pop, Maria\" <maria@example.com>");
    EXPECT_EQ(m.header("Cc"), "Ștefan Ionescu <stefan@example.com>");
    EXPECT_EQ(m.header("Subject"), message.Subject);
    EXPECT_FALSE(m.headerNames().contains("Bcc", Qt::CaseInsensitive));
    EXPECT_FALSE(m.raw.contains("hidden@example.com")) << "blind copy only in the envelope";
    // readMessage turns CRLF into "\n", so the lines joined with "\n" must match exactly.
    EXPECT_EQ(m.body, message.Body.join(u'\n'));
    EXPECT_EQ(m.bodyCharset, "utf-8");
    ASSERT_EQ(m.attachments.size(), 1);
    EXPECT_EQ(m.attachments[0].filename, attachmentName);
    EXPECT_EQ(m.attachments[0].data, content);
}

INSTANTIATE_TEST_SUITE_P(Mail, DeliveryOverEachTransport,
                         testing::Values(ServerMode::Plain, ServerMode::StartTls, ServerMode::Implicit),
                         transportName);

// ---- each attachment is labelled with the media type of its extension --------------------

TEST(Attachments, CarryTheMediaTypeOfTheirExtension) {
    // Extension matching ignores case (.XLSX, .Pdf). Only xlsx and pdf get their own type;
    // everything else, including .xls and no extension, is octet-stream.
    const std::vector<std::pair<QString, QString>> cases = {
        {"StatementQuenta_12.12.2026.xlsx", "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet"},
        {"RAPORT.XLSX", "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet"},
        {"StatementQuenta_12.12.2026.pdf", "application/pdf"},
        {"Extras.Pdf", "application/pdf"},
        {"note.txt", "application/octet-stream"},
        {"picture.png", "application/octet-stream"},
        {"no-extension", "application/octet-stream"},
        {"old.xls", "application/octet-stream"},
    };
    QTemporaryDir folder;
    TScMailMessage message = simpleMessage();
    for (const auto& [name, type] : cases)
        message.Attachments.append(TScAttachment(writeFile(QDir(folder.path()), name, "content of " + name.toUtf8())));

    // A single send carries all eight attachments.
    const ReceivedMessage m = sendAndReceive(message);
    ASSERT_TRUE(m.parseError.isEmpty()) << s(m.parseError);
    // Attachments come back in the order they were added, so index i matches case i.
    ASSERT_EQ(m.attachments.size(), qsizetype(cases.size()));
    for (size_t i = 0; i < cases.size(); ++i) {
        EXPECT_EQ(m.attachments[qsizetype(i)].filename, cases[i].first);
        EXPECT_EQ(m.attachments[qsizetype(i)].contentType, cases[i].second) << s(cases[i].first);
        EXPECT_EQ(m.attachments[qsizetype(i)].data, "content of " + cases[i].first.toUtf8());
    }
}

// ---- subject and body texts come back as they were written --------------------------------

struct TextCase {
    const char* name;
    bool useUtf8;
    QString subject;
    QString bodyLine;
    // The charset the server must report for the body part.
    const char* charset;
};

void PrintTo(const TextCase& c, std::ostream* os) { *os << c.name; }

class TextsRoundTrip : public testing::TestWithParam<TextCase> {};

// Subject and body are replaced for each case, while sender and recipient stay those of
// simpleMessage.
TEST_P(TextsRoundTrip, SubjectAndBodyDecodeToTheOriginal) {
    const TextCase& c = GetParam();
    TScMailMessage message = simpleMessage();
    message.Subject = c.subject;
    message.Body = QStringList{c.bodyLine};

    // Passing false turns UTF-8 off in the client, and the Latin-1 case expects iso-8859-1.
    const ReceivedMessage m = sendAndReceive(message, c.useUtf8);
    ASSERT_TRUE(m.parseError.isEmpty()) << s(m.parseError);
    EXPECT_EQ(m.header("Subject"), c.subject);
    EXPECT_EQ(m.body, c.bodyLine);
    EXPECT_EQ(m.bodyCharset, c.charset);
    // Each header line as sent must stay within 100 characters, so long subjects such as the
    // 40-fold repeats must be folded.
    for (const QString& line : m.rawHeaderLines()) EXPECT_LE(line.size(), 100) << s(line);
}

// LooksLikeEncodedWord checks that text shaped like an encoded word comes back literally and is
// not decoded. Latin1WhenUtf8IsOff uses only characters that Latin-1 can hold.
INSTANTIATE_TEST_SUITE_P(
    Mail, TextsRoundTrip,
    testing::Values(TextCase{"Ascii", true, "Extras de cont", "Text", "utf-8"},
                    TextCase{"Romanian", true, "Extras – ăîșțâ ĂÎȘȚÂ", "Bună ziua, ăîșțâ", "utf-8"},
                    TextCase{"LongRomanian", true, QString("Știință și țară ").repeated(40), "ț", "utf-8"},
                    TextCase{"LongAscii", true, QString("statement ").repeated(40), "x", "utf-8"},
                    TextCase{"LooksLikeEncodedWord", true, "=?UTF-8?B?SGk=?= literal", "=?x?=", "utf-8"},
                    TextCase{"Latin1WhenUtf8IsOff", false, "Café à Noël", "Crème brûlée", "iso-8859-1"}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- no header value can add a header line -------------------------------------------------

const QString kInjected = QStringLiteral("Bcc: spy@example.com");

struct InjectionCase {
    const char* name;
    // Puts a line break followed by kInjected into one header value.
    std::function<void(TScMailMessage&, const QDir& folder)> inject;
    std::function<QString(const ReceivedMessage&)> carrier;  // the value that must hold the text
};

void PrintTo(const InjectionCase& c, std::ostream* os) { *os << c.name; }

class HeaderInjection : public testing::TestWithParam<InjectionCase> {};

TEST_P(HeaderInjection, LineBreakStaysInsideItsValue) {
    const InjectionCase& c = GetParam();
    QTemporaryDir folder;
    TScMailMessage message = simpleMessage();
    c.inject(message, QDir(folder.path()));

    const ReceivedMessage m = sendAndReceive(message);
    ASSERT_TRUE(m.parseError.isEmpty()) << s(m.parseError);
    // The injected text must not become a header, a raw header line or an envelope recipient.
    EXPECT_FALSE(m.headerNames().contains("Bcc", Qt::CaseInsensitive)) << s(m.raw);
    EXPECT_FALSE(m.raw.contains("\nBcc:", Qt::CaseInsensitive)) << s(m.raw);
    EXPECT_FALSE(m.rcptTos.contains("spy@example.com"));
    // The injected text must still sit inside the carrying value, so the line break was neither
    // obeyed nor allowed to lose the text.
    EXPECT_THAT(s(c.carrier(m)), HasSubstr(s(kInjected)));
}

INSTANTIATE_TEST_SUITE_P(
    Mail, HeaderInjection,
    testing::Values(
        InjectionCase{"Subject", [](TScMailMessage& m, const QDir&) { m.Subject = "Extras\r\n" + kInjected; },
                      [](const ReceivedMessage& r) { return r.header("Subject"); }},
        InjectionCase{"AttachmentName",
                      [](TScMailMessage& m, const QDir& d) {
                          // The file on disk is written with the line break in its own name, so
                          // the attachment name taken from the path carries it.
                          m.Attachments.append(TScAttachment(writeFile(d, "raport\r\n" + kInjected + ".pdf", "%PDF")));
                      },
                      [](const ReceivedMessage& r) {
                          // With no attachment this returns an empty string, so the substring
                          // check fails instead of indexing an empty list.
                          return r.attachments.isEmpty() ? QString() : r.attachments.front().filename;
                      }}),
    [](const auto& info) { return std::string(info.param.name); });
