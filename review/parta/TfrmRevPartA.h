#pragma once

#include <QDate>
#include <QStringList>
#include <functional>

#include "app/forms/TbasePartForm.h"

class PageNavigator;
class PartAState;
class QTabWidget;
class WindowPage;

// Part A of a review: the carrier's identification sheet, one page control
// with the pages Identification, Address, Cargo/HM, Driver/Vehicle,
// Performance and Misc over the open review's REVIEW row and child tables.
// Each page is a class of its own over the shared PartAState; the window
// opens, navigates (a PageNavigator over the tabs), saves and closes.
class TfrmRevPartA : public TbasePartForm {
    Q_OBJECT

    // Made first: the members below refer to it.
    PartAState* m_state;

public:
    explicit TfrmRevPartA(QWidget* owner = nullptr);
    ~TfrmRevPartA() override;

    QObject* FindPartComponent(const QString& name) override;
    void LocateRecord(const QStringList& keyFields, const QVariantList& keyValues) override;
    bool SaveAndValidate() override;
    bool SaveAndValidateQuietly() override;
    void SaveData(bool reopen) override;
    // The CTFR part keeps the review's CTFR row: the CT number follows it.
    void UseSharedRow(const QString& table, DataSource* source) override;

    // Today, as the date rules of the pages read it when they check a date
    // (tests move it): the state's Today.
    std::function<QDate()>& Today;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void FormShow();
    void FillShowDefaults();
    void DefaultCountry();

    QTabWidget* pgcPartA;
    PageNavigator* m_pages;
    // The pages a review type may hide.
    WindowPage *m_cargoPage, *m_driverVehiclePage, *m_performancePage;
};
