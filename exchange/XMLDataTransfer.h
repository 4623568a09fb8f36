#pragma once

#include <QString>

#include "platform/db/DbTypes.h"

class Database;
class Dataset;

// Whole tables written to and read from XML data packet files.

// Writes every row of the dataset (opened first when closed; it stays open) to
// fileName as a packet in the UTF-8 variant. Returns true; a failure raises
// the error that caused it.
bool SaveQueryAsXml(Dataset& query, const QString& fileName);

// Writes the rows of the select statement sql (its ":NAME" parameters from
// params) to fileName: the same file as SaveQueryAsXml writes for a query of
// that statement, but written as the rows come, without holding them. Returns
// true; a failure raises the error that caused it.
bool SaveSelectAsXml(Database& db, const QString& sql, const QString& fileName,
                     const Params& params = {});

// The same packet for a working file that only goes on into an archive
// (which is written beside its target and renamed into place when complete):
// it goes through the write path without the sync to disk. Raises a
// RavloError naming the file and the reason when it cannot be written.
void SaveSelectAsWorkingXml(Database& db, const QString& sql, const QString& fileName);

// Appends the rows of the packet file (either variant) to the target as
// CopyDatasetRows appends a dataset's: into a table while the packet is read
// (under a savepoint), into any other dataset once it was read whole.
// Returns true. A file that cannot be read, is not a sound packet or holds a
// value that a target field cannot take raises a RavloError naming the file
// and the fault (row and field for a value), and the target is left as it
// was; failures of the copy do not raise.
bool LoadXmlIntoDataset(const QString& fileName, Dataset& target);

// Appends every source row to the target, field by field by name. A value the
// target field refuses becomes null; a null floating-point value arrives as 0;
// source fields the target lacks are skipped. Returns the number of source
// rows, or -1 when the copy stopped on an error (rows posted before stay).
// Into a Table the rows go through prepared inserts in the default
// transaction (not committed here) and are not read back one by one.
int CopyDatasetRows(Dataset& source, Dataset& target);
