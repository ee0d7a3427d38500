#pragma once

#include <QDate>

class Database;
class Dialogs;
struct Host;

// Purges the viewing log translog of the data folder: every row viewed more than the
// logged-in user's purgedays (wsecfile) before today is marked deleted, so that a row viewed
// exactly purgedays ago stays. Sets pulogpurged. A user without a wsecfile row is told so and
// nothing is purged; a read-only database is left alone. Returns the number of rows purged.
int purgerecent(Database& data, Host& host, Dialogs& dialogs, const QDate& today);
