#pragma once

#include <QPointer>
#include <QStyledItemDelegate>
#include <functional>

#include "platform/db/Dataset.h"
#include "review/ReviewHooks.h"

// A carrier import dialog as the new-review wizard embeds it: the dialog
// (a TbaseDataTransferDialog with EmbeddedOk) in embedded mode, its listing,
// and where it leaves the new review's key.
template <class Dialog>
class EmbeddedDialogImport final : public ReviewHooks::EmbeddedImport {
public:
    EmbeddedDialogImport(Dialog* dialog, Dataset* listing, std::function<QString()> newKey)
        : m_dialog(dialog), m_listing(listing), m_newKey(std::move(newKey)) {
        m_dialog->Embedded = true;
    }
    ~EmbeddedDialogImport() override {
        if (m_dialog)
            m_dialog->deleteLater();
    }
    QWidget* widget() override { return m_dialog; }
    void executeEmbedded() override { m_dialog->Execute(); }
    void ok() override { m_dialog->EmbeddedOk(); }
    int previewRowCount() override {
        return m_dialog && m_listing->isActive() ? m_listing->recordCount() : 0;
    }
    bool selectionMade() override { return m_dialog && m_dialog->SelectionMade; }
    void clearSelectionMade() override {
        if (m_dialog)
            m_dialog->SelectionMade = false;
    }
    QString newReviewKey() override { return m_dialog ? m_newKey() : QString(); }
    void close() override {
        if (m_dialog)
            m_dialog->close();
    }

private:
    QPointer<Dialog> m_dialog;
    Dataset* m_listing;
    std::function<QString()> m_newKey;
};

// Draws the text of the rows that isRed names in red; a highlighted row keeps
// the style's colours.
class RedRowDelegate : public QStyledItemDelegate {
public:
    RedRowDelegate(std::function<bool(int row)> isRed, QObject* parent)
        : QStyledItemDelegate(parent), m_isRed(std::move(isRed)) {}

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
        QStyledItemDelegate::initStyleOption(option, index);
        if (!(option->state & QStyle::State_Selected) && m_isRed(index.row()))
            option->palette.setColor(QPalette::Text, Qt::red);
    }

private:
    std::function<bool(int)> m_isRed;
};
