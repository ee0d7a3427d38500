#pragma once

#include <QString>
#include <QtGlobal>

class Dialogs;
struct Host;

// The limits of one request to the currency-conversion service.
struct RateRequestLimits {
    int timeoutMs = 30000;         // the whole request, from sending to the last byte
    qint64 maxBytes = 256 * 1024;  // a larger answer is refused, and reading stops there
    // The service must be reached over https. Only a test sets this, to talk to a server of its
    // own on this machine in plain http; nothing a person or host.ini sets reaches it.
    bool plainHttpForTests = false;
};

// Asks the currency-conversion service at the host value currencyService for the rate from
// one currency to another (three-letter codes such as USD), with the query a=1, from, to.
// The rate is the number right after the first "=" of the answer's visible text: digits with an
// optional decimal point, greater than 0. Returns 0, after telling the person why, when there
// is no service, a code is not three letters, the service does not answer in time or answers
// with an error, too much or no such rate.
double convertMoney(Dialogs& dialogs, const Host& host, const QString& from, const QString& to,
                    const RateRequestLimits& limits = {});
