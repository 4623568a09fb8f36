#pragma once

#include <QHash>

#include "app/forms/TbaseMdiChildForm.h"

class DataSource;
class DbGrid;
class Query;
class QFrame;
class QLabel;
class QTabWidget;
class TExplorerBar;

// "Profile": the carrier profile imported into one review. An explorer bar
// on the left brings up the company, crash, inspection, driver and vehicle
// pages; the page tabs are hidden.
class TfrmProfileQuickView : public TbaseMdiChildForm {
    Q_OBJECT
public:
    explicit TfrmProfileQuickView(QWidget* owner = nullptr, bool asMdiChild = true);

    // Opens the review's profile rows and shows the window.
    virtual void ShowProfile(const QString& revKey);
    // Opens the review's profile rows without showing the window.
    void OpenProfile(const QString& revKey);
    QString RevKey() const { return m_revKey; }

private:
    // The company page's lines from one PROFILE_COMPANIES row (column ->
    // value): label name -> text. Joined values skip empty parts.
    static QHash<QString, QString> CompanyLines(const QHash<QString, QString>& row);

    TExplorerBar* ExplorerBar;
    QFrame* pnlTop;
    QFrame* pnlTitle;
    QLabel* lblTitle;
    QTabWidget* PageControl;
    QWidget* tabCompany;
    QWidget* tabCrashes;
    QWidget* tabInspections;
    QWidget* tabDrivers;
    QWidget* tabVehicles;
    QFrame* pnlCompany;
    Query* qyCompany;
    Query* qyCrashes;
    Query* qyCrashDrivers;
    Query* qyCrashVehicles;
    Query* qyRatings;
    Query* qyEnforcements;
    Query* qyInspections;
    Query* qyInspectionDrivers;
    Query* qyInspectionVehicles;
    Query* qyInsurance;

    // The page's name without "tab" in the title panel.
    void TabShow(QWidget* page);
    void fillCompany();
    QList<Query*> queries() const;

    QString m_revKey;
    QHash<QString, QLabel*> m_companyValues;
};
