#pragma once

#include <QString>

class Database;
class Dialogs;

// Whether the screen of that code predicts dates and descriptions, from predicts of the data
// folder (created when missing). A code that predicts has no row for yet is added, predicting,
// and true is returned.
bool getPredict(Database& data, const QString& screenCode);

// Switches the screen's predictions on or off. A missing table or code is told to the person
// and changes nothing; returns whether the switch was set.
bool chgPredict(Database& data, Dialogs& dialogs, const QString& screenCode, bool usepredict);
