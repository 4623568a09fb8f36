#pragma once

#include <QStringList>

class Database;

// What a start of the program or a companion does first: settles the
// journal of every step that was stopped by force (StepJournal), forward or
// back, and then, while no step runs, removes what stopped steps left (the
// new file of a restore beside db among them). A journal decided by rows is
// settled only with db open on the database it names; without db (a start
// that has none yet) such journals wait. Returns the steps settled and the
// files removed, for the log.
QStringList SettleStoppedSteps(Database* db = nullptr);
