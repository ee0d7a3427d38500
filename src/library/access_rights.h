#pragma once

class Database;
struct Host;

// The rights of the logged-in user (dbUsercd) on an account of the data folder. With account
// security off (pwon false) every right but override is granted; with it on, the user's
// wsecuser row for the account decides, and without one every right is granted.
bool CanIwrite(Database& data, const Host& host, int bankno);
bool CanIread(Database& data, const Host& host, int bankno);
bool CanIoverride(Database& data, const Host& host, int bankno);
bool CanITransfer(Database& data, const Host& host, int bankno);
