#include "data/server_statement.h"

#include <libpq-fe.h>

#include <QRegularExpression>
#include <QStringList>
#include <cstdlib>

#include "data/server_connection.h"
#include "data/server_dialect.h"

namespace {

// A posting's rows of trans, expelts and tags go through COPY inside its transaction: the
// plain INSERT of every field that the row mapping writes becomes COPY of the same columns.
QByteArray copyStatementFor(const QString& sql) {
    static const QRegularExpression insert(
        QStringLiteral(R"(^INSERT INTO (trans|expelts|tags) \(([\w, ]+)\) VALUES \((\?\d+(?:, \?\d+)*)\)$)"));
    const QRegularExpressionMatch m = insert.match(sql);
    if (!m.hasMatch()) return {};
    const QStringList columns = m.captured(2).split(QStringLiteral(", "));
    const QStringList marks = m.captured(3).split(QStringLiteral(", "));
    if (columns.size() != marks.size()) return {};
    for (qsizetype i = 0; i < marks.size(); ++i)
        if (marks[i] != QStringLiteral("?%1").arg(i + 1)) return {};
    return QStringLiteral("COPY %1 (%2) FROM STDIN").arg(m.captured(1), m.captured(2)).toUtf8();
}

// A value in COPY's text form.
void appendCopyValue(QByteArray& row, const std::optional<QByteArray>& value) {
    if (!value) {
        row += "\\N";
        return;
    }
    for (const char c : *value) {
        switch (c) {
            case '\\':
                row += "\\\\";
                break;
            case '\t':
                row += "\\t";
                break;
            case '\n':
                row += "\\n";
                break;
            case '\r':
                row += "\\r";
                break;
            default:
                row += c;
        }
    }
}

}  // namespace

ServerStatement::ServerStatement(ServerConnection& connection, const char* sqliteSql)
    : connection_(connection), sql_(QString::fromUtf8(sqliteSql)), copySql_(copyStatementFor(sql_)) {
    int parameters = 0;
    name_ = connection_.prepared(serverDialect(sqliteSql), &parameters);
    values_.resize(static_cast<size_t>(parameters));
    binary_.assign(static_cast<size_t>(parameters), 0);
}

ServerStatement::~ServerStatement() {
    discardRest();
    PQclear(result_);
}

// A parameter the statement does not have is left alone, as on SQLite.
void ServerStatement::bindText(int index, QByteArray utf8) {
    if (index < 1 || index > parameterCount()) return;
    values_[static_cast<size_t>(index - 1)] = std::move(utf8);
    binary_[static_cast<size_t>(index - 1)] = 0;
}

void ServerStatement::bindBytes(int index, QByteArray bytes) {
    if (index < 1 || index > parameterCount()) return;
    values_[static_cast<size_t>(index - 1)] = std::move(bytes);
    binary_[static_cast<size_t>(index - 1)] = 1;
}

void ServerStatement::bindNull(int index) {
    if (index < 1 || index > parameterCount()) return;
    values_[static_cast<size_t>(index - 1)].reset();
}

void ServerStatement::addCopyRow() {
    QByteArray row;
    for (size_t i = 0; i < values_.size(); ++i) {
        if (i > 0) row += '\t';
        appendCopyValue(row, values_[i]);
    }
    connection_.addCopyRow(copySql_, row + '\n');
    connection_.setChanges(1);
    ran_ = true;
    rows_ = 0;
    row_ = -1;
}

void ServerStatement::execute() {
    if (!copySql_.isEmpty() && connection_.inTransaction()) return addCopyRow();
    connection_.flushCopies();
    connection_.settle();
    std::vector<const char*> values(values_.size());
    std::vector<int> lengths(values_.size());
    for (size_t i = 0; i < values_.size(); ++i) {
        // An empty text stays a text: only a parameter never bound (or bound NULL) is NULL.
        values[i] = values_[i] ? (values_[i]->isNull() ? "" : values_[i]->constData()) : nullptr;
        lengths[i] = values_[i] ? static_cast<int>(values_[i]->size()) : 0;
    }
    ran_ = true;
    if (!PQsendQueryPrepared(connection_.handle(), name_.constData(), static_cast<int>(values.size()),
                             values.data(), lengths.data(), binary_.data(), 0))
        connection_.fail(nullptr, sql_);
    PQsetSingleRowMode(connection_.handle());  // else the rows come as one result, still read alike
    reading_ = true;
    connection_.startReading(this);
}

pg_result* ServerStatement::nextResult() {
    if (!taken_.empty()) {
        pg_result* r = taken_.front();
        taken_.pop_front();
        return r;
    }
    if (!reading_) return nullptr;
    pg_result* r = PQgetResult(connection_.handle());
    if (!r) finishReading();
    return r;
}

void ServerStatement::finishReading() {
    reading_ = false;
    connection_.stopReading(this);
}

void ServerStatement::takeRestIntoMemory() {
    while (reading_) {
        if (pg_result* r = PQgetResult(connection_.handle()))
            taken_.push_back(r);
        else
            finishReading();
    }
}

void ServerStatement::discardRest() {
    while (reading_) {
        if (pg_result* r = PQgetResult(connection_.handle()))
            PQclear(r);
        else
            finishReading();
    }
    for (pg_result* r : taken_) PQclear(r);
    taken_.clear();
}

// Makes the result the current one; false when it has no row. A failure (which may come after
// rows) is thrown once the session is free again.
bool ServerStatement::take(pg_result* r) {
    const ExecStatusType status = PQresultStatus(r);
    if (status != PGRES_SINGLE_TUPLE && status != PGRES_TUPLES_OK && status != PGRES_COMMAND_OK) {
        discardRest();
        connection_.fail(r, sql_);
    }
    if (status != PGRES_SINGLE_TUPLE) {
        const char* changed = PQcmdTuples(r);
        connection_.setChanges(changed && *changed ? std::atoll(changed) : 0);
    }
    result_ = r;
    rows_ = PQntuples(r);
    row_ = 0;
    return rows_ > 0;
}

bool ServerStatement::step() {
    if (!ran_) execute();
    if (result_ && row_ + 1 < rows_) {
        ++row_;
        return true;
    }
    for (;;) {
        PQclear(result_);
        result_ = nullptr;
        row_ = -1;
        rows_ = 0;
        pg_result* r = nextResult();
        if (!r) return false;
        if (take(r)) return true;
    }
}

void ServerStatement::reset() {
    discardRest();
    PQclear(result_);
    result_ = nullptr;
    ran_ = false;
    row_ = -1;
    rows_ = 0;
    for (auto& v : values_) v.reset();
}

const char* ServerStatement::value(int column) const {
    if (!result_ || row_ < 0 || row_ >= rows_ || column >= PQnfields(result_) ||
        PQgetisnull(result_, row_, column))
        return nullptr;
    return PQgetvalue(result_, row_, column);
}

// Logicals come back as t and f; numbers as their digits.
qint64 ServerStatement::integer(int column) const {
    const char* v = value(column);
    if (!v) return 0;
    if (v[0] == 't' && v[1] == '\0') return 1;
    if (v[0] == 'f' && v[1] == '\0') return 0;
    return std::atoll(v);
}

QString ServerStatement::text(int column) const {
    const char* v = value(column);
    return v ? QString::fromUtf8(v, PQgetlength(result_, row_, column)) : QString();
}

QByteArray ServerStatement::rawText(int column) const {
    const char* v = value(column);
    return v ? QByteArray(v, PQgetlength(result_, row_, column)) : QByteArray();
}

QByteArrayView ServerStatement::textView(int column) const {
    const char* v = value(column);
    return v ? QByteArrayView(v, PQgetlength(result_, row_, column)) : QByteArrayView();
}

QByteArray ServerStatement::bytes(int column) const {
    const char* v = value(column);
    if (!v) return {};
    size_t length = 0;
    unsigned char* raw = PQunescapeBytea(reinterpret_cast<const unsigned char*>(v), &length);
    if (!raw) return {};
    QByteArray out(reinterpret_cast<const char*>(raw), static_cast<qsizetype>(length));
    PQfreemem(raw);
    return out;
}

bool ServerStatement::isNull(int column) const { return value(column) == nullptr; }
