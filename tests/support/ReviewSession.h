#pragma once

#include <memory>

#include "ReviewFixture.h"

class TdmRavloFrm;

// The shared sample reviews with the program's main data module connected to
// them (dmRavloFrm and AppDatabase point at it), the program folder set to the
// fixture's folder and no review open: what a test of the review window, a
// part window or the validation needs. The database keeps its own attachment
// as db(); the data module has a second one.
class ReviewSession : public ReviewFixture {
public:
    ReviewSession();
    ~ReviewSession();
    TdmRavloFrm& dm() { return *m_dm; }

private:
    std::unique_ptr<TdmRavloFrm> m_dm;
};
