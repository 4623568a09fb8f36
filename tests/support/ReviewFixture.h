#pragma once

#include <QString>
#include <QStringList>

#include "TestDb.h"

// A copy of the shipped database holding the shared sample reviews: every
// tests/data/reviews/*.sql file runs in name order (statements separated by
// ";", "SET TERM" honoured), then the work is committed. Each feature adds its
// rows in a file of its own, so that windows, reports and exchange tests all
// see one filled review per review type.
class ReviewFixture : public TestDb {
public:
    ReviewFixture();
    // The files that were run, in order (for failure messages).
    QStringList files() const { return m_files; }

private:
    QStringList m_files;
};
