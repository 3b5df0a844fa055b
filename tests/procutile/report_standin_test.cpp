// The report-server stand-in itself: its PDF is well formed and shows the filter, and it
// answers version and faults the way the client expects.
#include "platform/soap/ERemotableException.h"
#include "reportservice/DalmorWebReportService.h"
#include "reportservice/ReportFetch.h"
#include "standins/MinimalPdf.h"
#include "standins/ReportStandIn.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

namespace procutiletest {
namespace {

using corvanta::standin::minimalPdf;
using corvanta::standin::pdfLiteral;

// Checks what a reader needs: header, end marker, and a cross-reference table whose entries
// each point at the start of their object, and a content stream as long as it says.
void expectWellFormed(const QByteArray& pdf) {
    ASSERT_TRUE(pdf.startsWith("%PDF-1.4\n"));
    ASSERT_TRUE(pdf.endsWith("%%EOF\n"));
    const qsizetype startxref = pdf.lastIndexOf("startxref\n");
    ASSERT_GT(startxref, 0);
    // Adding 10 skips "startxref\n" and reads the number on the next line, the offset of the xref
    // table.
    const qsizetype xref = pdf.mid(startxref + 10).split('\n').first().toLongLong();
    // "0 6" means six entries: the free object 0 followed by objects 1 to 5.
    ASSERT_TRUE(pdf.mid(xref).startsWith("xref\n0 6\n0000000000 65535 f \n"));
    for (int object = 1; object <= 5; ++object) {
        // Each entry is 20 bytes and "xref\n0 6\n" is 9 bytes, so object n's entry starts at xref
        // + 9 + 20n; object 1, for example, starts at xref + 29, just after the free entry.
        const QByteArray entry = pdf.mid(xref + 9 + 20 * object, 20);
        ASSERT_TRUE(entry.endsWith(" 00000 n \n")) << entry.toStdString();
        const qsizetype offset = entry.left(10).toLongLong();
        EXPECT_TRUE(pdf.mid(offset).startsWith(QByteArray::number(object) + " 0 obj\n")) << object;
    }
    const QRegularExpression stream(QStringLiteral("/Length (\\d+) >>\nstream\n"));
    const QRegularExpressionMatch m = stream.match(QString::fromLatin1(pdf));
    ASSERT_TRUE(m.hasMatch());
    const qsizetype start = m.capturedEnd();
    // The stream data begins right after "stream\n", and "endstream" must follow exactly /Length
    // bytes later, so a length off by one fails here.
    EXPECT_EQ(pdf.mid(start + m.captured(1).toLongLong(), 9), "endstream");
}

TEST(ReportStandInPdf, IsWellFormedAndShowsEveryLine) {
    // The empty middle line must not break the layout; only the two lines with text are looked for
    // as text operators.
    const QByteArray pdf = minimalPdf({QStringLiteral("Situatia facturilor"), QString(), QStringLiteral("Filtru: x")});
    expectWellFormed(pdf);
    EXPECT_TRUE(pdf.contains("(Situatia facturilor) Tj"));
    EXPECT_TRUE(pdf.contains("(Filtru: x) Tj"));
}

TEST(ReportStandInPdf, EscapesTextForAPdfString) {
    // Parentheses and the backslash are escaped with a backslash, while single quotes pass
    // unchanged.
    EXPECT_EQ(pdfLiteral(QStringLiteral("where partener = 'O''Neil (Cluj) \\ SRL'")),
              "(where partener = 'O''Neil \\(Cluj\\) \\\\ SRL')");
    // Latin-1 letters as octal codes; letters the font lacks lose their accents; tabs become blanks.
    EXPECT_EQ(pdfLiteral(QStringLiteral("Müller\tAgenția Șoim €")), "(M\\374ller Agentia Soim \\200)");
    // A character with no mapping in the font becomes "?".
    EXPECT_EQ(pdfLiteral(QStringLiteral("Ω")), "(?)");
}

// The 200 x's wrap into lines of 90, 90 and 20. An escaped "(" counts as one character toward the
// 90, so the second line breaks after "(" plus 89 y's, and 6 y's move to the next line.
TEST(ReportStandInPdf, WrapsLongLinesAndStaysWellFormed) {
    const QByteArray pdf = minimalPdf({QString(200, QLatin1Char('x')), QStringLiteral("(") + QString(95, 'y')});
    expectWellFormed(pdf);
    EXPECT_TRUE(pdf.contains("(" + QByteArray(90, 'x') + ") Tj"));
    EXPECT_TRUE(pdf.contains("(" + QByteArray(20, 'x') + ") Tj"));
    EXPECT_TRUE(pdf.contains("(\\(" + QByteArray(89, 'y') + ") Tj"));
}

class ReportStandInCall : public testing::Test {
protected:
    void SetUp() override {
        DalmorWebReportService::RegisterDalmorWebReportService();
        server.start();
        rio.URL = corvanta::reports::reportServiceUrl(server.protocol(), server.address());
        rio.HTTPWebNode.InvokeOptions = {};
    }
    corvanta::standin::ReportStandIn server;
    THTTPRIO rio;
};

TEST_F(ReportStandInCall, AnswersVersion) {
    EXPECT_EQ(rio.As<DalmorWebReportService::DalmorWebReport>()->version(), "Corvanta report stand-in 1.0");
}

TEST_F(ReportStandInCall, RefusesAFileTypeOtherThanPdfWithTheServicesFault) {
    DalmorWebReportService::accessClass access;
    access.SetreportName(corvanta::standin::kStatementReport);
    access.SetfileType(QStringLiteral("xlsx"));
    try {
        rio.As<DalmorWebReportService::DalmorWebReport>()->printRaportDoiParam(access, {}, {});
        ADD_FAILURE() << "no fault";
    } catch (const DalmorWebReportService::Exception& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("File type not supported: xlsx"));
        EXPECT_EQ(e.message_(), QStringLiteral("File type not supported: xlsx"));
    }
}

TEST_F(ReportStandInCall, RefusesAnOperationItDoesNotServe) {
    DalmorWebReportService::accessClass access;
    EXPECT_THROW(rio.As<DalmorWebReportService::DalmorWebReport>()->printSalRaportFaraParam(access),
                 ERemotableException);
}

}  // namespace
}  // namespace procutiletest
