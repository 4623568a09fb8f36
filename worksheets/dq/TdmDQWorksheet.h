#pragma once

#include <QObject>
#include <QVariant>

class Database;
class Query;

// The data module of the question maintenance: the questions, the answer
// list of one question (parameter KeyQuestion) and the driver qualification
// violations. New rows get their keys here; a key past its width is refused.
class TdmDQWorksheet : public QObject {
    Q_OBJECT
public:
    explicit TdmDQWorksheet(QObject* owner = nullptr, Database* db = nullptr);

    Query* qyDQWorksheet_Questions;
    Query* qyDQWorksheet_AnswerList;
    Query* qyDQViolations;
    // The question being added or edited.
    QString CurrentQuestionKey;

    Database& database() const { return *m_db; }
    // The keys a new row takes (throw RavloError when none is left).
    QString NewQuestionKey(const QVariantList& taken = {});
    QString NewAnswerCode(const QString& keyQuestion);
    QString NewAnswerListKey(const QVariantList& taken = {});

private:
    Database* m_db;
};
