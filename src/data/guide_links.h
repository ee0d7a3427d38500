#pragma once

#include <QString>
#include <memory>
#include <optional>
#include <vector>

class Database;

// One row of uglinks: the User Guide page of a User Guide code, as an address relative to the
// on-line guide and as a path relative to the local copy.
struct GuideLink {
    qint64 recno = 0;
    QString callcode;
    QString descript;
    QString UGremURL;
    QString UGlocURL;
};

// The table uglinks of the program folder, open for as long as this lives.
class GuideLinks {
public:
    explicit GuideLinks(const QString& programFolder);
    // Only reads: the links of a program folder the user may not write.
    struct Reading {};
    GuideLinks(const QString& programFolder, Reading);
    // On a connection the caller holds, inside its transaction when one is open.
    explicit GuideLinks(Database& db);
    ~GuideLinks();
    GuideLinks(const GuideLinks&) = delete;
    GuideLinks& operator=(const GuideLinks&) = delete;

    // The fields a maintainer edits, in the order the browse window shows them.
    static const std::vector<QString>& fieldNames();

    bool isEmpty();
    std::optional<GuideLink> find(const QString& callcode);
    std::vector<GuideLink> all();
    void add(const GuideLink& link);
    // Writes the descript and both addresses of the row with link.recno.
    void update(const GuideLink& link);

    Database& database() { return *db_; }

private:
    std::unique_ptr<Database> own_;  // the store's own connection, when it opened one
    Database* db_;
};
