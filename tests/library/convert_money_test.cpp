#include <gtest/gtest.h>

#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <memory>

#include "core/host.h"
#include "library/convert_money.h"
#include "support/recording_dialogs.h"

namespace {

// A currency-conversion service of the test's own on 127.0.0.1, in plain http: it answers
// every request with the response it was given, or with nothing at all when that is empty.
class FakeRateServer {
public:
    FakeRateServer() {
        // No port is given, so the system picks a free one; address reads it back with serverPort.
        server_.listen(QHostAddress::LocalHost);
        QObject::connect(&server_, &QTcpServer::newConnection, [this] {
            // One signal may stand for several waiting connections, so the loop takes them until
            // none is left.
            while (QTcpSocket* socket = server_.nextPendingConnection()) {
                // The socket is also the context object, so the connection to this lambda ends
                // when the socket is deleted.
                QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] { answer(*socket); });
                QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
    }

    QString address() const {
        return QStringLiteral("http://127.0.0.1:%1/convert").arg(server_.serverPort());
    }
    void respond(QByteArray response) { response_ = std::move(response); }
    // The request lines received: "GET /convert?a=1&from=USD&to=EUR HTTP/1.1".
    QStringList requests;

private:
    // Runs each time data arrives. A request can come in pieces, so they are gathered per socket
    // until the blank line that ends the headers; a GET has no body to wait for.
    void answer(QTcpSocket& socket) {
        QByteArray& request = pending_[&socket];
        request += socket.readAll();
        if (!request.contains("\r\n\r\n")) return;
        // Recorded before the check for an empty response, so a request that gets no answer is
        // still counted.
        requests << QString::fromLatin1(request.left(request.indexOf("\r\n")));
        // The buffers are keyed by address, and a later socket may get the same one; it must not
        // find old text there.
        request.clear();
        if (response_.isEmpty()) return;  // never answers: the client's time limit ends it
        socket.write(response_);
        // Closes only after the pending bytes are written. For a response without Content-Length
        // this close is what marks the end of the body.
        socket.disconnectFromHost();
    }

    QTcpServer server_;
    QByteArray response_;
    QHash<QTcpSocket*, QByteArray> pending_;
};

QByteArray response(const QByteArray& status, const QByteArray& type, const QByteArray& body,
                    bool announceLength = true) {
    QByteArray out = "HTTP/1.1 " + status + "\r\nContent-Type: " + type + "\r\nConnection: close\r\n";
    if (announceLength) out += "Content-Length: " + QByteArray::number(body.size()) + "\r\n";
    return out + "\r\n" + body;
}

QByteArray plain(const QByteArray& body) { return response("200 OK", "text/plain; charset=utf-8", body); }

const QString Support = QStringLiteral("help@tallivar.test");
const QString Report = QStringLiteral("Please report this message to ") + Support;
const QString TryAgain =
    QStringLiteral("Try again\n\nIf this problem continues, Please report this message to ") + Support;

struct ConvertMoneyTest : ::testing::Test {
    // Comes first because the constructor below needs its address, and it is listening as soon as
    // it is built.
    FakeRateServer server;
    RecordingDialogs dialogs;
    Host host;
    RateRequestLimits limits;

    ConvertMoneyTest() {
        host.supportSite = Support;
        host.currencyService = server.address();
        limits.plainHttpForTests = true;
        limits.timeoutMs = 2000;
        limits.maxBytes = 4096;
    }
    double convert(const QString& from = "USD", const QString& to = "EUR") {
        return convertMoney(dialogs, host, from, to, limits);
    }
    // Gives "title | text" for exactly one message and otherwise a count such as "0 messages". A
    // comparison thus also fails when too many are shown, and last() is not called on an empty
    // list.
    QString onlyMessage() const {
        if (dialogs.messages.size() != 1) return QStringLiteral("%1 messages").arg(dialogs.messages.size());
        return dialogs.last().title + QStringLiteral(" | ") + dialogs.last().text;
    }
};

TEST_F(ConvertMoneyTest, TheRateIsTheNumberRightAfterTheEqualsSignOfTheVisibleText) {
    const QString eql = QStringLiteral("Wartning | Currency conversion failed on EQL\n\n") + Report;
    const auto rateFailure = [](const char* seen) {
        return QStringLiteral("Wartning | Currency conversion failed on RATE: \"%1\"\n\n")
                   .arg(QLatin1String(seen)) +
               Report;
    };
    const struct {
        const char* what;
        QByteArray response;
        double rate;
        QString message;  // "title | text", empty for none
    } cases[] = {
        {"a plain answer", plain("1 USD = 0.7512 EUR"), 0.7512, {}},
        {"the text ends with the rate's last digit", plain("1 USD =0.7512"), 0.7512, {}},
        {"a whole number", plain("1 USD = 110 JPY"), 110, {}},
        {"a page: scripts, tags and references are not its visible text",
         response("200 OK", "text/html; charset=utf-8",
                  "<html><head><script>var a = 2.5;</script><style>p{x=1}</style></head>"
                  "<body><!-- b = 3 --><p class=\"rate\">1 USD</p> =&nbsp;<b>0.7512</b> EUR</body></html>"),
         0.7512,
         {}},
        {"no equals sign", plain("1 USD is 0.7512 EUR"), 0, eql},
        {"a thousands separator", plain("1 USD = 1,234.56 EUR"), 0, rateFailure("1,234.56")},
        {"no digit before the point", plain("1 USD = .75 EUR"), 0, rateFailure(".75")},
        {"a minus sign", plain("1 USD = -0.75 EUR"), 0, rateFailure("-0.75")},
        {"zero", plain("1 USD = 0.000 EUR"), 0, rateFailure("0.000")},
        {"letters run on", plain("1 USD = 0.75EUR"), 0, rateFailure("0.75EUR")},
        {"too large for a number: infinity is no rate", plain("1 USD = " + QByteArray(400, '9') + " EUR"), 0,
         rateFailure("99999999999999999999")},
        {"an error status", response("503 Service Unavailable", "text/plain", "x = 1"), 0,
         QStringLiteral(
             "Wartning | Currency conversion failed: the service answered 503 Service Unavailable\n\n") +
             Report},
        {"an oversized body of announced length",
         response("200 OK", "text/plain", "= 1 " + QByteArray(100000, 'x')), 0,
         QStringLiteral("Wartning | Currency conversion failed: the answer is larger than 4096 bytes\n\n") +
             Report},
        {"an oversized body of no announced length",
         response("200 OK", "text/plain", "= 1 " + QByteArray(100000, 'x'), false), 0,
         QStringLiteral("Wartning | Currency conversion failed: the answer is larger than 4096 bytes\n\n") +
             Report},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        dialogs.clear();
        server.requests.clear();
        server.respond(c.response);
        EXPECT_DOUBLE_EQ(convert(), c.rate);
        EXPECT_EQ(onlyMessage(), c.message.isEmpty() ? QStringLiteral("0 messages") : c.message);
        EXPECT_EQ(server.requests, QStringList{"GET /convert?a=1&from=USD&to=EUR HTTP/1.1"});
    }
}

TEST_F(ConvertMoneyTest, AServiceThatDoesNotAnswerInTimeGivesZeroAndTheTimeoutMessage) {
    limits.timeoutMs = 300;
    server.respond({});
    EXPECT_EQ(convert(), 0);
    EXPECT_EQ(onlyMessage(),
              QStringLiteral("Wartning | Failed on Timeout waiting for a response\n\n") + TryAgain);
    EXPECT_EQ(server.requests.size(), 1);
}

TEST_F(ConvertMoneyTest, AServiceThatCannotBeReachedIsSaidSo) {
    QTcpServer closed;
    closed.listen(QHostAddress::LocalHost);
    host.currencyService = QStringLiteral("http://127.0.0.1:%1/convert").arg(closed.serverPort());
    closed.close();
    EXPECT_EQ(convert(), 0);
    EXPECT_EQ(onlyMessage(),
              QStringLiteral("Wartning | Currency conversion failed: Connection refused\n\n") + TryAgain);
}

TEST_F(ConvertMoneyTest, TheQueryIsEncodedAndTheCodesAreSentInCapitals) {
    // The address already has a query, so the new fields are added with "&" and not "?". Its %26
    // must stay encoded: decoded, it would be a bare "&" and split the value of x.
    host.currencyService = server.address() + QStringLiteral("?key=a%20b&x=%26");
    server.respond(plain("= 1.5"));
    EXPECT_EQ(convert("usd", "Eur"), 1.5);
    EXPECT_EQ(server.requests, QStringList{"GET /convert?key=a%20b&x=%26&a=1&from=USD&to=EUR HTTP/1.1"});
}

TEST_F(ConvertMoneyTest, NothingIsFetchedWithoutAnHttpsServiceOrWithCodesThatAreNotThreeLetters) {
    const QString notSetUp = QStringLiteral("Warning | Currency conversion is not set up\n\n");
    const struct {
        const char* what;
        QString service;
        bool testTransport;
        QString from, to;
        QString message;
    } cases[] = {
        {"no service",
         {},
         true,
         "USD",
         "EUR",
         notSetUp + "Set CurrencyService in host.ini to the https address of a currency-conversion service"},
        {"plain http outside the tests", server.address(), false, "USD", "EUR",
         notSetUp + QStringLiteral("CurrencyService \"%1\" is not an https address").arg(server.address())},
        {"another scheme", "ftp://127.0.0.1/convert", true, "USD", "EUR",
         notSetUp + "CurrencyService \"ftp://127.0.0.1/convert\" is not an https address"},
        {"no host", "https:///convert", true, "USD", "EUR",
         notSetUp + "CurrencyService \"https:///convert\" is not an https address"},
        {"a sign in a code", server.address(), true, "US$", "EUR",
         "Warning | A currency code is three letters, such as USD, not \"US$\""},
        {"four letters", server.address(), true, "USD", "EURO",
         "Warning | A currency code is three letters, such as USD, not \"EURO\""},
        {"a query hidden in a code", server.address(), true, "USD", "E&x",
         "Warning | A currency code is three letters, such as USD, not \"E&x\""},
    };
    server.respond(plain("= 1"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        dialogs.clear();
        host.currencyService = c.service;
        limits.plainHttpForTests = c.testTransport;
        EXPECT_EQ(convert(c.from, c.to), 0);
        EXPECT_EQ(onlyMessage(), c.message);
    }
    EXPECT_EQ(server.requests, QStringList());
}

}  // namespace
