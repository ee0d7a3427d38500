#pragma once

#include <QByteArrayView>
#include <QString>
#include <memory>

// SHA-256 of bytes given piece by piece, with OpenSSL's libcrypto, which uses the processor's
// SHA instructions where it has them: Qt's own hash costs about four times the file's reading.
class Sha256 {
public:
    Sha256();
    ~Sha256();
    Sha256(const Sha256&) = delete;
    Sha256& operator=(const Sha256&) = delete;

    void add(QByteArrayView bytes);
    // The digest in lower-case hex, as sha256sum prints it; the hash cannot be added to after.
    QString hex();

private:
    struct Context;
    std::unique_ptr<Context> context_;
};
