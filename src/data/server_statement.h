#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <deque>
#include <optional>
#include <vector>

class ServerConnection;
struct pg_result;

// A statement of the data layer on a PostgreSQL session: the SQL is translated once
// (server_dialect.h) and prepared once per session; parameters travel as text (pictures as
// bytes) and take the type of the column they meet, so the same binding calls serve both
// engines. Stepping runs the statement on the first step and walks its rows, which the server
// sends one at a time (see ServerConnection::startReading): a query of a whole table holds one
// row in memory, not the table.
class ServerStatement {
public:
    ServerStatement(ServerConnection& connection, const char* sqliteSql);
    ~ServerStatement();
    ServerStatement(const ServerStatement&) = delete;
    ServerStatement& operator=(const ServerStatement&) = delete;

    int parameterCount() const { return static_cast<int>(values_.size()); }
    void bindText(int index, QByteArray utf8);
    void bindBytes(int index, QByteArray bytes);
    void bindNull(int index);

    bool step();
    void reset();

    qint64 integer(int column) const;
    QString text(int column) const;
    QByteArray rawText(int column) const;
    // The same bytes without a copy, valid until the next step.
    QByteArrayView textView(int column) const;
    QByteArray bytes(int column) const;
    bool isNull(int column) const;

    // The rows not yet stepped to, taken from the session into memory so that it can run
    // another statement.
    void takeRestIntoMemory();

private:
    void execute();
    void addCopyRow();
    pg_result* nextResult();
    bool take(pg_result* result);
    void finishReading();
    void discardRest();
    const char* value(int column) const;

    ServerConnection& connection_;
    QString sql_;
    QByteArray name_;
    std::vector<std::optional<QByteArray>> values_;  // by parameter index, from 0
    std::vector<int> binary_;
    pg_result* result_ = nullptr;  // the current row's
    int row_ = -1;
    int rows_ = 0;
    std::deque<pg_result*> taken_;  // results taken into memory, not yet stepped to
    bool reading_ = false;          // more results are to come from the session
    bool ran_ = false;
    QByteArray copySql_;  // for a bulk table's plain INSERT: the COPY that takes its rows
};
