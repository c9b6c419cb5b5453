// PingEx's arithmetic over scripted echoes: no traffic for a count of 0, the mean of every
// echo, and the stop at a request that cannot be sent.
#include "net/IcmpEcho.h"

#include <gtest/gtest.h>

#include <vector>

using namespace orv::net;

namespace {

EchoReply reply(double ms, bool replied = true) {
    EchoReply r;
    r.sent = true;
    r.replied = replied;
    r.roundTripMs = ms;
    return r;
}

} // namespace

TEST(PingSeries, CountsAndMeans) {
    int calls = 0;
    const PingSeries none = pingSeries(0, [&](int) {
        ++calls;
        return reply(1);
    });
    EXPECT_TRUE(none.ok);
    EXPECT_FALSE(none.averageMs.has_value());
    EXPECT_EQ(calls, 0);
    EXPECT_FALSE(pingSeries(-2, [&](int) { return reply(++calls); }).averageMs);
    EXPECT_EQ(calls, 0);

    const std::vector<double> times = {10, 20, 30};
    std::vector<int> sequences;
    const PingSeries three = pingSeries(3, [&](int seq) {
        sequences.push_back(seq);
        return reply(times[size_t(seq - 1)]);
    });
    EXPECT_TRUE(three.ok);
    EXPECT_DOUBLE_EQ(*three.averageMs, 20.0);
    EXPECT_EQ(sequences, (std::vector<int>{1, 2, 3}));

    // A missing reply makes the series false; its waited time still counts.
    const PingSeries lost =
        pingSeries(2, [&](int seq) { return reply(seq == 1 ? 4 : 999, seq == 1); });
    EXPECT_FALSE(lost.ok);
    EXPECT_DOUBLE_EQ(*lost.averageMs, 501.5);

    // A request that cannot be sent ends the series at once, without a mean.
    int sent = 0;
    const PingSeries broken = pingSeries(5, [&](int seq) {
        ++sent;
        return seq == 2 ? EchoReply{} : reply(1);
    });
    EXPECT_FALSE(broken.ok);
    EXPECT_FALSE(broken.averageMs.has_value());
    EXPECT_EQ(sent, 2);
}
