#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class SpellSession;

// The spell-check dialog: shows each misspelt word with its suggestions and
// lets the user ignore it (once or everywhere), replace it (once or
// everywhere) or add it to the personal word list.
class TdlgSpellCheck : public QDialog {
    Q_OBJECT
public:
    explicit TdlgSpellCheck(QWidget* parent = nullptr);

    // Walks the session to its end. Accepted when the check ran through,
    // Rejected when the user cancelled it (changes made so far are kept).
    // Returns Accepted at once, without showing, when nothing is misspelt.
    int Check(SpellSession& session);

    QLineEdit* edtWord() const { return m_word; }
    QListWidget* lstSuggestions() const { return m_suggestions; }
    QPushButton* button(const QString& objectName) const;

private:
    void showCurrent();
    void advance();
    template <typename F>
    void act(F f);

    SpellSession* m_session = nullptr;
    QLabel* m_notFound;
    QLineEdit* m_word;
    QListWidget* m_suggestions;
};
