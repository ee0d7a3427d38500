#pragma once

#include <QString>
#include <QStringList>

// One line of comma-separated values, ended by a line feed: a field holding a comma, a quote,
// a carriage return or a line feed is quoted, its quotes doubled.
QString csvLine(const QStringList& fields);
