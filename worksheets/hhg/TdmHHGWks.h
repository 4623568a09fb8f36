#pragma once

#include <QObject>
#include <QString>
#include <QVariant>

class Database;
class Dataset;
class Query;

// The household goods data module: the review's general answers, shipments
// and claims, the shipment and claim questions with the answer list of one
// question, and the shipment lookups. Every embedded list and the question
// editor make their own instance. New rows get their keys here; a key past
// its width is refused.
class TdmHHGWks : public QObject {
    Q_OBJECT
public:
    // Everything: every dataset is open when the module is made. OnDemand (a
    // list's or the worksheet's module): none is; each opens where it is
    // used (a list opens the one it shows, a dialog reopens its lookups).
    enum class Opening { Everything, OnDemand };
    // revKey: the review (CurrentRevKey when empty).
    explicit TdmHHGWks(QObject* owner = nullptr, Database* db = nullptr, const QString& revKey = {},
                       Opening opening = Opening::Everything);
    // Commits retaining and closes every open dataset (pending edits posted).
    ~TdmHHGWks() override;

    Query *tbGeneralQuestions, *tbShipments, *tbLossDamage, *qyHHGWks_Questions,
        *qyHHGWks_AnswerList, *qyShipmentData, *qyLossDamageData, *qyShipments_Lookup,
        *qyGeneral_Shipments_Lookup;
    // The question new answer-list rows belong to.
    QString CurrentQuestionKey;

    Database& database() const { return *m_db; }
    QString revKey() const { return m_revKey; }

    QString NewQuestionKey(const QVariantList& taken = {});
    QString NewAnswerCode(const QString& keyQuestion);
    QString NewAnswerListKey(const QVariantList& taken = {});
    QString NewShipmentKey(const QVariantList& taken = {});
    QString NewClaimKey(const QVariantList& taken = {});

    // Labels of the list columns, applied to a dataset's fields when it opens.
    static void ApplyLabels(Dataset& ds);

private:
    Query* makeQuery(const char* name, const QString& sql);
    Database* m_db;
    QString m_revKey;
};
