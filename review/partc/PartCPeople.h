#pragma once

#include <QObject>
#include <functional>

class Dataset;
class QComboBox;

// The person and the corporate contact boxes of Part C and of the audit
// Part C: each offers its stored name first, then the carrier's two officials
// recorded in Part A; choosing an official fills the title, leaving the box
// stores the name.
class PartCPeople : public QObject {
    Q_OBJECT
public:
    PartCPeople(QComboBox* person, QComboBox* contact, QObject* parent);
    ~PartCPeople() override;

    // Fills both lists from the review's current row.
    void Load(Dataset& review);
    // Takes the titles of the officials the two boxes name, as a choice does,
    // where the title is empty: a title typed stays.
    void TakeTitles();

    // Runs after a choice of person or contact (the part is marked changed).
    std::function<void()> onChoice;

private:
    // A name chosen or typed: the title of the official of that name.
    void cbPersonChange();
    void cbCorpContactChange();
    // Leaving a box: its text is stored, an empty one clears the title.
    void cbPersonExit();
    void cbCorpContactExit();

    void fill(QComboBox* box, Dataset& review, const char* column);
    void choose(QComboBox* box, const char* titleColumn);
    void leave(QComboBox* box, const char* column, const char* titleColumn);
    Dataset* review() const;

    QComboBox *m_person, *m_contact;
};
