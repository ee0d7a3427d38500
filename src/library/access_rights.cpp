/*
 * Answers each question about an account right with a fresh lookup of the user's row, made only
 * after the pwon switch has been tested, so no query runs while it is off.
 */
#include "library/access_rights.h"

#include <optional>

#include "core/host.h"
#include "data/access_queries.h"

namespace {

std::optional<AccountRights> rowOf(Database& data, const Host& host, int bankno) {
    return accountRights(data, bankno, host.dbUsercd);
}

}  // namespace

bool CanIwrite(Database& data, const Host& host, int bankno) {
    if (!host.pwon) return true;
    const auto row = rowOf(data, host, bankno);
    // The test for a missing row must come first, since reading through an empty optional is
    // undefined.
    return !row || row->writeflag;
}

bool CanIread(Database& data, const Host& host, int bankno) {
    if (!host.pwon) return true;
    const auto row = rowOf(data, host, bankno);
    return !row || row->readflag;
}

bool CanIoverride(Database& data, const Host& host, int bankno) {
    if (!host.pwon) return false;
    const auto row = rowOf(data, host, bankno);
    return !row || row->override;
}

bool CanITransfer(Database& data, const Host& host, int bankno) {
    if (!host.pwon) return true;
    const auto row = rowOf(data, host, bankno);
    return !row || row->transfers;
}
