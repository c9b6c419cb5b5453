// Received messages taken apart: the two fixture messages of data/mailbox (also served by the
// POP3 tests) and the edge cases of header texts.
#include "net/MimeMessage.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace orv::net;

namespace {

// Reads a file from the mailbox folder of the test data. A missing or unreadable file gives an
// empty array, so the test fails on its expectations rather than here.
QByteArray fixture(const char* name) {
    QFile f(QStringLiteral(ORV_TEST_DATA "/mailbox/") + QLatin1String(name));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

TEST(MimeMessage, MultipartWithAlternativeTextsAndAttachments) {
    const MailMessage m = parseMail(fixture("1.eml"));
    EXPECT_EQ(m.from.name.toStdString(), "Анна");
    EXPECT_EQ(m.from.address.toStdString(), "anna@example.test");
    ASSERT_EQ(m.recipients.size(), 2);
    EXPECT_EQ(m.recipients[0].text().toStdString(), "Boris B. <boris@example.test>");
    EXPECT_EQ(m.recipients[1].address.toStdString(), "carl@example.test");
    ASSERT_EQ(m.ccList.size(), 1);
    EXPECT_EQ(m.subject.toStdString(), "Отчёт for март");
    // The dates are compared in UTC, so the offset written in the fixture does not affect the
    // result.
    EXPECT_EQ(m.date.toUTC(), QDateTime(QDate(2003, 7, 1), QTime(8, 52, 37), Qt::UTC));
    EXPECT_EQ(m.msgId.toStdString(), "<1234@example.test>");
    // In a multipart message the texts go into parts, and body stays empty.
    EXPECT_TRUE(m.body.isEmpty());

    ASSERT_EQ(m.parts.size(), 4);
    EXPECT_EQ(m.parts[0].kind, MimePart::Text);
    // The soft line break is removed, which joins the wrapped line back together. The line that
    // starts with a dot is kept.
    EXPECT_EQ(m.parts[0].text.toStdString(),
              "Добрый день!\nA long line that was wrapped by the sender with a soft line break "
              "in the middle of a word.\n.hidden dot line");
    EXPECT_EQ(m.parts[0].charSet.toStdString(), "utf-8");
    EXPECT_EQ(m.parts[1].kind, MimePart::Text);
    EXPECT_EQ(m.parts[1].text.toStdString(), "<p>Hello</p>");
    EXPECT_EQ(m.parts[2].kind, MimePart::Attachment);
    EXPECT_EQ(m.parts[2].fileName.toStdString(), "отчёт.txt"); // RFC 2231 over the name
    EXPECT_EQ(m.parts[2].data.toStdString(), "Привет, мир!");
    EXPECT_EQ(m.parts[3].fileName.toStdString(), "pic.png"); // continuations joined
    EXPECT_EQ(m.parts[3].data, QByteArray("\x89PNG\r\n\x1a\n", 8));
}

TEST(MimeMessage, SinglePartTextInItsCharsetIsTheBody) {
    const MailMessage m = parseMail(fixture("2.eml"));
    EXPECT_EQ(m.subject.toStdString(), "Счёт №5");
    EXPECT_EQ(m.body.toStdString(), "Оплатите счёт.\nСпасибо.");
    // A single-part text message is the reverse case: body is filled, and parts stays empty.
    EXPECT_TRUE(m.parts.isEmpty());
    EXPECT_EQ(m.date.toUTC(), QDateTime(QDate(2003, 7, 2), QTime(8, 0), Qt::UTC));
}

TEST(MimeMessage, HeaderBlockAloneAndBrokenInput) {
    QByteArray raw = fixture("1.eml");
    // Cuts just after the first CRLF of the blank line that ends the headers, so the input is the
    // header block alone.
    raw = raw.left(raw.indexOf("\r\n\r\n") + 2);
    const MailMessage head = parseMail(raw);
    EXPECT_EQ(head.subject.toStdString(), "Отчёт for март");
    EXPECT_TRUE(head.parts.isEmpty());
    EXPECT_TRUE(head.body.isEmpty());

    // No closing delimiter and an undecodable charset: what came is kept.
    const MailMessage broken = parseMail("Content-Type: multipart/mixed; boundary=b\n\n--b\n"
                                         "Content-Type: text/plain; charset=x-unknown\n\nabc\n");
    // The part that never gets a closing delimiter is still returned. Its ASCII text reads the
    // same whatever fallback the unknown charset gets, and LF-only line ends are accepted.
    ASSERT_EQ(broken.parts.size(), 1);
    EXPECT_EQ(broken.parts[0].text.toStdString(), "abc");
}

TEST(MailHeaders, EncodedWordsAndAddresses) {
    // Under RFC 2047 the space between two adjacent encoded words is dropped, and an underscore in
    // the Q form stands for a space. So the single space in the result comes from that underscore.
    EXPECT_EQ(
        decodeHeaderText("=?koi8-r?B?8NLJ18XU?= =?UTF-8?Q?_=D0=BC=D0=B8=D1=80?=").toStdString(),
        "Привет мир");
    // An encoded word in an unknown charset still gives its text, and the plain words around it
    // keep their spaces.
    EXPECT_EQ(decodeHeaderText("plain =?bogus?Q?x?= text").toStdString(), "plain x text");
    // The comma inside the quotes belongs to the name and does not split the address.
    const MailAddress quoted = parseAddress("\"Last, First\" <first@host.test>");
    EXPECT_EQ(quoted.name.toStdString(), "Last, First");
    EXPECT_EQ(quoted.user().toStdString(), "first");
    EXPECT_EQ(quoted.domain().toStdString(), "host.test");
    // The trailing comma adds no empty third address.
    EXPECT_EQ(parseAddressList("\"Last, First\" <a@x.test>, b@y.test,").size(), 2);
    // Input without an @ is trimmed and kept whole as the address.
    EXPECT_EQ(parseAddress("  no-at-sign ").address.toStdString(), "no-at-sign");
}

TEST(MailHeaders, DatesInTheirForms) {
    EXPECT_EQ(parseMailDate("Tue, 1 Jul 2003 10:52:37 +0200").toUTC(),
              QDateTime(QDate(2003, 7, 1), QTime(8, 52, 37), Qt::UTC));
    // EST is five hours behind UTC, so 10:52 becomes 15:52. The two-digit year 03 reads as 2003,
    // the missing seconds count as zero, and the comment in parentheses is ignored.
    EXPECT_EQ(parseMailDate("1 Jul 03 10:52 EST (Eastern)").toUTC(),
              QDateTime(QDate(2003, 7, 1), QTime(15, 52), Qt::UTC));
    // Text that is not a date gives an invalid QDateTime rather than some default moment.
    EXPECT_FALSE(parseMailDate("yesterday").isValid());
    const QDateTime when(QDate(2024, 2, 29), QTime(23, 5, 1), Qt::OffsetFromUTC, -5 * 3600);
    // The offset of -5 * 3600 seconds is written as -0500. The leap day of 2024 checks that the
    // weekday and the date are both formatted.
    EXPECT_EQ(formatMailDate(when), "Thu, 29 Feb 2024 23:05:01 -0500");
    // Formatting and then parsing gives back the same moment.
    EXPECT_EQ(parseMailDate(formatMailDate(when)), when);
}
