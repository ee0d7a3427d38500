#include "library/convert_money.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QTimer>
#include <QUrl>
#include <QUrlQuery>
#include <cmath>
#include <optional>

#include "core/dialogs.h"
#include "core/host.h"

namespace {

// The title the conversion's failures have always carried, misspelt as it is.
const QString FailureTitle = QStringLiteral("Wartning");

struct Answer {
    enum class Kind { Body, TimedOut, TooLarge, Failed } kind = Kind::Body;
    int status = 0;
    QString reason;  // the status line's words, or the network's error
    QByteArray body;
    QByteArray contentType;
};

// Checks only the form; whether such a currency exists is left to the service.
bool isCurrencyCode(const QString& code) {
    static const QRegularExpression threeLetters(QStringLiteral("^[A-Za-z]{3}$"));
    return threeLetters.match(code).hasMatch();
}

QUrl requestUrl(const QString& service, const QString& from, const QString& to) {
    QUrl url(service, QUrl::StrictMode);
    // Starting from the address's own query keeps parameters that the configured address already
    // carries; the three items are added after them.
    QUrlQuery query(url);
    query.addQueryItem(QStringLiteral("a"), QStringLiteral("1"));
    query.addQueryItem(QStringLiteral("from"), from.toUpper());
    query.addQueryItem(QStringLiteral("to"), to.toUpper());
    url.setQuery(query);
    return url;
}

// Waits in a local event loop, so the call blocks its caller while other events of the program are
// still handled.
Answer fetch(const QUrl& url, const RateRequestLimits& limits) {
    QNetworkAccessManager manager;
    QNetworkRequest request(url);
    // A redirection is followed only where it stays as safe: never from https to http.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    QNetworkReply* reply = manager.get(request);
    Answer answer;
    QEventLoop loop;
    QTimer limit;
    limit.setSingleShot(true);
    QObject::connect(&limit, &QTimer::timeout, reply, [&] {
        // The kind is set before the abort, because aborting finishes the reply with an error of
        // its own, which would otherwise be reported in place of the timeout.
        answer.kind = Answer::Kind::TimedOut;
        reply->abort();
    });
    QObject::connect(reply, &QNetworkReply::downloadProgress, reply, [&](qint64 received, qint64 total) {
        // Testing for Body keeps the first reason for stopping. The total is the announced size,
        // or -1 when unknown; then only the count of bytes received can trip the limit.
        if (answer.kind == Answer::Kind::Body && (received > limits.maxBytes || total > limits.maxBytes)) {
            answer.kind = Answer::Kind::TooLarge;
            reply->abort();
        }
    });
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    limit.start(limits.timeoutMs);
    // A reply that has already finished sends no further signal to end the loop, so it must not be
    // waited for.
    if (!reply->isFinished()) loop.exec();
    limit.stop();
    if (answer.kind == Answer::Kind::Body) {
        answer.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        answer.reason = reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString();
        // Qt also reports an error for statuses such as 404. Only an error without a status is a
        // network failure; the others stay Body, so that convertMoney can show the status.
        if (reply->error() != QNetworkReply::NoError && answer.status == 0) {
            answer.kind = Answer::Kind::Failed;
            answer.reason = reply->errorString();
        } else {
            // The one extra byte tells an answer that is too large from one that exactly fills the
            // limit.
            answer.body = reply->read(limits.maxBytes + 1);
            answer.contentType = reply->header(QNetworkRequest::ContentTypeHeader).toByteArray();
            if (answer.body.size() > limits.maxBytes) answer.kind = Answer::Kind::TooLarge;
        }
    }
    reply->deleteLater();
    return answer;
}

// Uses the character set named in the content type, so "text/html; charset=ISO-8859-1" is read as
// ISO-8859-1. UTF-8 serves when none is named or Qt does not know the name.
QString decoded(const Answer& answer) {
    static const QRegularExpression charset(QStringLiteral("charset\\s*=\\s*\"?([A-Za-z0-9_.:-]+)"),
                                            QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = charset.match(QString::fromLatin1(answer.contentType));
    const QByteArray name = m.hasMatch() ? m.captured(1).toLatin1() : QByteArray("UTF-8");
    QStringDecoder decoder(name.constData());
    if (!decoder.isValid()) decoder = QStringDecoder(QStringDecoder::Utf8);
    return decoder(answer.body);
}

// The text a browser shows of a page: without scripts, styles, comments and tags, the
// character references read.
QString visibleText(QString html) {
    static const QRegularExpression hidden(
        QStringLiteral("<(script|style)\\b.*?</\\1\\s*>|<!--.*?-->"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression tag(QStringLiteral("<[^>]*>"));
    html.remove(hidden);
    html.replace(tag, QStringLiteral(" "));
    static const QRegularExpression reference(
        QStringLiteral("&(#[0-9]{1,7}|#[xX][0-9A-Fa-f]{1,6}|[A-Za-z]+);"));
    QString out;
    qsizetype at = 0;
    for (const QRegularExpressionMatch& m : reference.globalMatch(html)) {
        out += html.mid(at, m.capturedStart() - at);
        const QString name = m.captured(1);
        bool ok = false;
        const uint code = name.startsWith(QLatin1String("#x"), Qt::CaseInsensitive)
                              ? name.mid(2).toUInt(&ok, 16)
                          : name.startsWith(QLatin1Char('#')) ? name.mid(1).toUInt(&ok, 10)
                                                              : 0;
        const bool character =
            ok && code != 0 && code <= QChar::LastValidCodePoint && !QChar::isSurrogate(code);
        if (character)
            out += QString::fromUcs4(reinterpret_cast<const char32_t*>(&code), 1);
        else if (name == QLatin1String("nbsp"))
            out += QLatin1Char(' ');
        else if (name == QLatin1String("amp"))
            out += QLatin1Char('&');
        else if (name == QLatin1String("lt"))
            out += QLatin1Char('<');
        else if (name == QLatin1String("gt"))
            out += QLatin1Char('>');
        else if (name == QLatin1String("quot"))
            out += QLatin1Char('"');
        else if (name == QLatin1String("apos"))
            out += QLatin1Char('\'');
        else
            out += m.captured(0);
        at = m.capturedEnd();
    }
    return out + html.mid(at);
}

QString pageText(const Answer& answer) {
    const QString text = decoded(answer);
    // Other content types keep their text whole, since a "<" there need not begin a tag.
    return answer.contentType.contains("html") ? visibleText(text).trimmed() : text.trimmed();
}

// The rate right after the "=": blanks, then digits with an optional decimal point, ending the
// text or followed by a blank. "1,234.56" or ".75" are no rate: reading them loosely would
// return a wrong one as if it were right; nor is a number too large for a double, which would
// read as infinity.
std::optional<double> rateAfterEquals(const QString& afterEquals) {
    static const QRegularExpression rate(QStringLiteral("^\\s*([0-9]+(?:\\.[0-9]+)?)(?:\\s|$)"));
    const QRegularExpressionMatch m = rate.match(afterEquals);
    if (!m.hasMatch()) return std::nullopt;
    const double value = m.captured(1).toDouble();
    if (!(value > 0) || !std::isfinite(value)) return std::nullopt;
    return value;
}

// Gives the error message a short sample of what stood in place of the rate, at most 20
// characters.
QString firstWord(const QString& text) { return text.trimmed().section(QLatin1Char(' '), 0, 0).left(20); }

}  // namespace

double convertMoney(Dialogs& dialogs, const Host& host, const QString& from, const QString& to,
                    const RateRequestLimits& limits) {
    const auto fail = [&](const QString& title, const QString& text) {
        dialogs.message(Message{title, text, Icon::Question, 0});
        return 0.0;
    };
    const QString report = QStringLiteral("Please report this message to ") + host.supportSite;
    const QString warning = QStringLiteral("Warning");
    if (host.currencyService.isEmpty())
        return fail(warning, QStringLiteral("Currency conversion is not set up\n\n"
                                            "Set CurrencyService in host.ini to the https address of a "
                                            "currency-conversion service"));
    const QUrl service(host.currencyService, QUrl::StrictMode);
    const bool secure = service.scheme() == QLatin1String("https") ||
                        (limits.plainHttpForTests && service.scheme() == QLatin1String("http"));
    if (!service.isValid() || service.host().isEmpty() || !secure)
        return fail(warning, QStringLiteral("Currency conversion is not set up\n\n"
                                            "CurrencyService \"%1\" is not an https address")
                                 .arg(host.currencyService));
    for (const QString& code : {from, to})
        if (!isCurrencyCode(code))
            return fail(
                warning,
                QStringLiteral("A currency code is three letters, such as USD, not \"%1\"").arg(code));

    const Answer answer = fetch(requestUrl(host.currencyService, from, to), limits);
    switch (answer.kind) {
        case Answer::Kind::TimedOut:
            return fail(FailureTitle,
                        QStringLiteral("Failed on Timeout waiting for a response\n\nTry again\n\n"
                                       "If this problem continues, Please report this message to ") +
                            host.supportSite);
        case Answer::Kind::Failed:
            return fail(FailureTitle,
                        QStringLiteral("Currency conversion failed: %1\n\nTry again\n\n"
                                       "If this problem continues, Please report this message to ")
                                .arg(answer.reason) +
                            host.supportSite);
        case Answer::Kind::TooLarge:
            return fail(FailureTitle,
                        QStringLiteral("Currency conversion failed: the answer is larger than %1 bytes\n\n")
                                .arg(limits.maxBytes) +
                            report);
        case Answer::Kind::Body:
            break;
    }
    if (answer.status != 200)
        return fail(FailureTitle,
                    QStringLiteral("Currency conversion failed: the service answered %1\n\n")
                            .arg(QStringLiteral("%1 %2").arg(answer.status).arg(answer.reason).trimmed()) +
                        report);
    const QString text = pageText(answer);
    const qsizetype equals = text.indexOf(QLatin1Char('='));
    if (equals < 0)
        return fail(FailureTitle, QStringLiteral("Currency conversion failed on EQL\n\n") + report);
    const QString afterEquals = text.mid(equals + 1);
    const std::optional<double> rate = rateAfterEquals(afterEquals);
    if (!rate)
        return fail(
            FailureTitle,
            QStringLiteral("Currency conversion failed on RATE: \"%1\"\n\n").arg(firstWord(afterEquals)) +
                report);
    return *rate;
}
