#pragma once

#include <QString>

struct Host;

// The help the program brings with it: help/messages.json and help/uglinks.json of its data
// folder go into messages and uglinks of the program folder, each only while the table is
// empty, so that a maintainer's own texts and links are never overwritten. A file that is
// missing loads nothing; one that is not what it should be is thrown as TallivarError 2091.
void loadProgramHelp(const QString& programFolder, const QString& dataFolder);

// The User Guide choices kept between runs: the user's userpref row sets puUserGuid, and the
// guide folder of syspaths, when set, ugLocPath.
void takeStoredGuideChoices(Host& host);

// Both, for a run that shows help: the program's help loaded where missing, the choices taken.
void prepareHelp(Host& host);
