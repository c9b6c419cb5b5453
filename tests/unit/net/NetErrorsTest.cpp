// What a failed transfer tells the user: what failed, where, and for TLS which kind.
#include "net/Curl.h"

#include <gtest/gtest.h>

using namespace orv::net;

// Each case pairs a curl code and the detail text curl gave with a phrase that the user text must
// contain. The same code maps to different texts depending on the detail, as the two verification
// cases and the two timeout cases show.
TEST(NetErrors, TextsNameTheFailure) {
    struct Case {
        CURLcode code;
        const char* detail;
        const char* contains;
    };
    const Case cases[] = {
        {CURLE_PEER_FAILED_VERIFICATION,
         "SSL certificate problem: unable to get local issuer certificate", "is not trusted"},
        {CURLE_PEER_FAILED_VERIFICATION,
         "SSL: no alternative certificate subject name matches target host name '127.0.0.1'",
         "made out for another host name"},
        {CURLE_SSL_CONNECT_ERROR, "error:0A00042E:SSL routines::tlsv1 alert protocol version",
         "no TLS version of 1.2 or later"},
        {CURLE_USE_SSL_FAILED, "", "not sent over a plain connection"},
        {CURLE_OPERATION_TIMEDOUT, "Operation too slow. Less than 1 bytes/sec transferred",
         "Read timed out: mail.test sent nothing for 2000 ms."},
        {CURLE_OPERATION_TIMEDOUT, "Connection timed out after 5001 milliseconds",
         "Connect timed out: mail.test did not answer within 5000 ms."},
        {CURLE_COULDNT_RESOLVE_HOST, "", "Host not found: mail.test."},
        {CURLE_LOGIN_DENIED, "", "refused the user name or the password"},
    };
    for (const Case& c : cases) {
        // The pair {5000, 2000} gives the connect and read timeouts in milliseconds, and the
        // timeout texts quote them. A read timeout is worded as "sent nothing for 2000 ms", and a
        // connect timeout as "did not answer within 5000 ms".
        TransferError e{c.code, QString::fromLatin1(c.detail), "mail.test", {5000, 2000}, {}};
        EXPECT_TRUE(errorText(e).contains(QLatin1String(c.contains))) << errorText(e).toStdString();
    }
    // A default-constructed error has no text.
    EXPECT_TRUE(errorText(TransferError{}).isEmpty());
    TransferError slow{CURLE_OPERATION_TIMEDOUT, "Operation too slow", "h", {}, {}};
    // A timeout whose detail says "too slow" is a stalled read, not a failed connect.
    EXPECT_FALSE(isConnectTimeout(slow));
    EXPECT_TRUE(isTlsFailure(TransferError{CURLE_PEER_FAILED_VERIFICATION, {}, {}, {}, {}}));
}

TEST(NetErrors, LocalHostsMayTakePlainCredentials) {
    // Any 127.x.x.x address, the IPv6 loopback with or without brackets, and localhost in any case
    // all count as local.
    for (const char* h : {"localhost", "LOCALHOST", "127.0.0.1", "127.8.9.10", "::1", "[::1]"})
        EXPECT_TRUE(isLocalHost(h)) << h;
    // A name that only starts with "localhost", a private address that is not loopback, and the
    // empty string do not count as local.
    for (const char* h : {"mail.example.com", "10.0.0.1", "128.0.0.1", "localhost.evil.test", ""})
        EXPECT_FALSE(isLocalHost(h)) << h;
}
