/*
 * Runs a spelling check over the text of one editing widget. CheckSpelling takes a plain-text
 * copy, picks an apply function for the widget's type and gives both to a SpellSession, which a
 * modal TdlgSpellCheck drives. The Hunspeller made in the constructor serves every check, and a
 * null one marks the service as unavailable.
 */
#include "app/services/TSpellCheckServices.h"

#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <QTextEdit>

#include "app/services/TdlgSpellCheck.h"
#include "platform/io/ProgramFolder.h"
#include "platform/io/RavloError.h"
#include "platform/services/Hunspeller.h"
#include "platform/services/SpellSession.h"

namespace {

const QString kUnavailable = QStringLiteral("Unable to initialize Spell Check services.");

// For start 4 and length 3 in "the teh cat" the anchor stays at 4 and the cursor moves to 7, so
// the insert overwrites "teh".
void replaceInDocument(QTextDocument* doc, int start, int length, const QString& with) {
    QTextCursor c(doc);
    c.setPosition(start);
    c.setPosition(start + length, QTextCursor::KeepAnchor);
    c.insertText(with);  // keeps the format of the replaced text
}

}  // namespace

TSpellCheckServices::TSpellCheckServices(const QString& dictionaryBase, QObject* parent)
    : QObject(parent) {
    try {
        m_speller = std::make_unique<Hunspeller>(dictionaryBase);
        m_speller->setPersonalFile(ProgramFolder::file(QStringLiteral("UserWords.dic")));
    } catch (const RavloError&) {
        // An error from setPersonalFile arrives with the speller already made, so it is dropped
        // here and isAvailable answers false.
        m_speller.reset();
    }
}

// Defined here because unique_ptr needs the complete Hunspeller type to delete it.
TSpellCheckServices::~TSpellCheckServices() = default;

int TSpellCheckServices::CheckSpelling(QWidget* control) {
    if (!m_speller) {
        QMessageBox::critical(QApplication::activeWindow(), QStringLiteral("Ravlo"), kUnavailable);
        return 0;
    }
    if (!control)
        return 0;

    QString text;
    std::function<void(int, int, const QString&)> apply;
    if (auto* le = qobject_cast<QLineEdit*>(control)) {
        text = le->text();
        apply = [le](int start, int length, const QString& with) {
            // insert replaces the selection and keeps the undo history, which setText would clear.
            le->setSelection(start, length);
            le->insert(with);
        };
    } else if (auto* te = qobject_cast<QTextEdit*>(control)) {
        // toPlainText gives one character per document position, with a line feed for each
        // paragraph break, so offsets in text serve as cursor positions.
        text = te->document()->toPlainText();
        apply = [te](int start, int length, const QString& with) {
            replaceInDocument(te->document(), start, length, with);
        };
    } else if (auto* pe = qobject_cast<QPlainTextEdit*>(control)) {
        text = pe->document()->toPlainText();
        apply = [pe](int start, int length, const QString& with) {
            replaceInDocument(pe->document(), start, length, with);
        };
    } else {
        return 0;
    }

    SpellSession session(*m_speller, text);
    session.onReplace = apply;
    TdlgSpellCheck dlg(control->window());
    m_dialog = &dlg;
    const int result = dlg.Check(session);
    m_dialog = nullptr;
    if (result == QDialog::Accepted && m_showCompleted)
        QMessageBox::information(control->window(), QStringLiteral("Spell Check"),
                                 QStringLiteral("The spelling check is complete."));
    return result;
}

TSpellCheckServices& SpellCheckServices() {
    static TSpellCheckServices* service = [] {
        auto* s = new TSpellCheckServices;
        if (!s->isAvailable())
            QMessageBox::critical(nullptr, QStringLiteral("Ravlo"), kUnavailable);
        return s;
    }();
    return *service;
}
