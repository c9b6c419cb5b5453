// Outgoing mails: what composeMail writes reads back through the parser unchanged, and no
// value can add a header of its own.
#include "net/MailComposer.h"
#include "net/MimeMessage.h"

#include <gtest/gtest.h>

using namespace orv::net;

namespace {

// Each test starts from this one mail and changes only what it checks. It has a non-ASCII display
// name, a quoted name, and a subject too long for a single encoded word. The body mixes LF and
// CRLF and has a line that starts with a dot.
OutgoingMail sample() {
    OutgoingMail m;
    m.from = parseAddress("Анна Петрова <anna@example.test>");
    m.to = {parseAddress("boris@example.test"), parseAddress("\"Carl\" <carl@example.test>")};
    m.subject = QString::fromUtf8("Отчёт за март — длинная тема, которая не помещается в одно "
                                  "кодированное слово");
    m.body = QString::fromUtf8("Здравствуйте!\n.Строка с точкой\r\nКонец");
    // The offset of 3 * 3600 seconds is what the expected Date header shows as +0300.
    m.date = QDateTime(QDate(2024, 3, 1), QTime(12, 0), Qt::OffsetFromUTC, 3 * 3600);
    return m;
}

} // namespace

TEST(MailComposer, TextOnlyMailIsPlainUtf8In8Bit) {
    const QByteArray raw = composeMail(sample());
    EXPECT_TRUE(raw.contains("Content-Type: text/plain; charset=utf-8\r\n"));
    EXPECT_TRUE(raw.contains("Content-Transfer-Encoding: 8bit\r\n"));
    // The date keeps its own offset rather than being turned into UTC, so 12:00 stays 12:00.
    EXPECT_TRUE(raw.contains("Date: Fri, 1 Mar 2024 12:00:00 +0300\r\n"));
    // Splitting on LF leaves the CR at the end of each piece, so 999 is the 998-character line
    // limit of RFC 5322 plus that CR.
    for (const QByteArray& line : raw.split('\n'))
        EXPECT_LE(line.size(), 999) << "an over-long line";
    const MailMessage back = parseMail(raw);
    EXPECT_EQ(back.from.name, sample().from.name);
    EXPECT_EQ(back.recipients.size(), 2);
    EXPECT_EQ(back.recipients[1].text().toStdString(), "Carl <carl@example.test>");
    EXPECT_EQ(back.subject, sample().subject);
    // The CRLF of the body comes back as a plain LF, and the line that starts with a dot comes
    // back unchanged.
    EXPECT_EQ(back.body.toStdString(), "Здравствуйте!\n.Строка с точкой\nКонец");
}

TEST(MailComposer, AttachmentsFollowTheTextInOrder) {
    OutgoingMail m = sample();
    QByteArray binary;
    // The 1000 bytes cycle through every value from 0 to 255, NUL and high bytes included, so the
    // attachment must survive a binary-safe transfer encoding.
    for (int i = 0; i < 1000; ++i)
        binary.append(char(i % 256));
    m.attachments = {{QString::fromUtf8("счёт.pdf"), "application/pdf", binary},
                     {"notes \"v2\".txt", "text/plain", "plain notes"}};
    const MailMessage back = parseMail(composeMail(m));
    // The text always becomes part 0, and the attachments follow in the order given.
    ASSERT_EQ(back.parts.size(), 3);
    EXPECT_EQ(back.parts[0].kind, MimePart::Text);
    EXPECT_EQ(back.parts[0].text, QString::fromUtf8("Здравствуйте!\n.Строка с точкой\nКонец"));
    EXPECT_EQ(back.parts[1].fileName.toStdString(), "счёт.pdf");
    EXPECT_EQ(back.parts[1].data, binary);
    EXPECT_EQ(back.parts[2].fileName.toStdString(), "notes \"v2\".txt");
    EXPECT_EQ(back.parts[2].kind, MimePart::Attachment); // a named text file stays a file
    EXPECT_EQ(back.parts[2].data, "plain notes");
}

TEST(MailComposer, ValuesCannotAddHeaders) {
    OutgoingMail m = sample();
    // A CRLF in the subject and a bare LF in an address would each start a new header line if they
    // were written out as they are.
    m.subject = "Hello\r\nBcc: spy@evil.test";
    m.to = {parseAddress("boris@example.test\nX-Injected: 1")};
    const QByteArray raw = composeMail(m);
    const MailMessage back = parseMail(raw);
    EXPECT_TRUE(headerValue(back.headers, "Bcc").isEmpty());
    EXPECT_TRUE(headerValue(back.headers, "X-Injected").isEmpty());
    // The line break turns into one space, so the would-be header ends up as ordinary subject
    // text.
    EXPECT_EQ(back.subject.toStdString(), "Hello Bcc: spy@evil.test");
}

TEST(MailComposer, OverlongLinesGoQuotedPrintable) {
    OutgoingMail m = sample();
    // The 1500 two-byte letters make a 3000-byte UTF-8 line, too long for 8bit. The tail "= x "
    // checks that an equals sign and a trailing space come through quoted-printable.
    m.body = QString(1500, u'я') + QStringLiteral("\nend = x ");
    const QByteArray raw = composeMail(m);
    EXPECT_TRUE(raw.contains("Content-Transfer-Encoding: quoted-printable"));
    for (const QByteArray& line : raw.split('\n'))
        EXPECT_LE(line.size(), 999);
    EXPECT_EQ(parseMail(raw).body, m.body);
}
