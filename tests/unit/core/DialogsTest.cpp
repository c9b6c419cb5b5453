/*
 * Checks how a message box's default answer is chosen and the two non-interactive dialog back
 * ends. defaultAnswer takes the requested default when it is among the buttons, and otherwise the
 * first button of the set. UnattendedDialogs logs each request to a file as a "[kind] caption:
 * text" line and answers with the default. ScopedScriptedDialogs answers showMessage from a queue
 * of prepared answers and records each request.
 */
#include "core/ScriptedDialogs.h"
#include "core/UnattendedDialogs.h"

#include <gtest/gtest.h>

#include <cstdio>

using namespace orv;

TEST(Dialogs, DefaultAnswerIsTheChosenDefaultOrTheFirstButton) {
    MessageRequest r;
    r.buttons = MbYes | MbNo;
    EXPECT_EQ(defaultAnswer(r), MbYes);
    r.defaultButton = MbNo;
    EXPECT_EQ(defaultAnswer(r), MbNo);
    r.defaultButton = MbCancel; // not in the set: ignored
    EXPECT_EQ(defaultAnswer(r), MbYes);
    r.buttons = MbCancel | MbOk;
    r.defaultButton = MbNone;
    // Ok comes back ahead of Cancel, so "first" follows a fixed order of the flags, not how the
    // set was written.
    EXPECT_EQ(defaultAnswer(r), MbOk);
}

TEST(Dialogs, UnattendedLogsTextAndAnswersDefault) {
    std::FILE* log = std::tmpfile();
    ASSERT_NE(log, nullptr);
    UnattendedDialogs d(log);
    MessageRequest r;
    r.caption = QStringLiteral("Confirm");
    r.text = QStringLiteral("Delete the record? Ünïcode");
    r.buttons = MbYes | MbNo;
    r.defaultButton = MbNo;
    EXPECT_EQ(d.message(r), MbNo);
    EXPECT_EQ(d.input(QStringLiteral("Name"), QStringLiteral("Your name"), QStringLiteral("Ann"), nullptr),
              std::optional<QString>(QStringLiteral("Ann")));
    // Opening a file has no default to give, so the answer is nullopt, though the request is still
    // logged.
    EXPECT_EQ(d.openFile({QStringLiteral("Open"), QStringLiteral("/tmp"), {}, {}, nullptr}), std::nullopt);

    // The log is rewound and read back whole. The non-ASCII text in the message must come out as
    // UTF-8.
    std::rewind(log);
    char buf[512] = {};
    const size_t n = std::fread(buf, 1, sizeof buf - 1, log);
    std::fclose(log);
    const QString text = QString::fromUtf8(buf, static_cast<qsizetype>(n));
    EXPECT_TRUE(text.contains(QStringLiteral("[message] Confirm: Delete the record? Ünïcode\n"))) << qPrintable(text);
    EXPECT_TRUE(text.contains(QStringLiteral("[input] Name: Your name\n")));
    EXPECT_TRUE(text.contains(QStringLiteral("[open] Open: /tmp\n")));
}

TEST(Dialogs, ScriptedAnswersInOrderAndRecordsRequests) {
    ScopedScriptedDialogs scripted;
    scripted->messageAnswers.enqueue(MbNo);
    EXPECT_EQ(showMessage(QStringLiteral("Sure?"), QStringLiteral("Q"), MsgIcon::Question, MbYes | MbNo), MbNo);
    // The queue held one answer. Once it is used, the next call falls back to the default, Yes,
    // the first button.
    EXPECT_EQ(showMessage(QStringLiteral("Again?"), QStringLiteral("Q"), MsgIcon::Question, MbYes | MbNo), MbYes);
    ASSERT_EQ(scripted->records.size(), 2);
    EXPECT_EQ(scripted->records[0].text, QStringLiteral("Sure?"));
    EXPECT_EQ(scripted->records[1].icon, MsgIcon::Question);
}
