/*
 * Steps the user through the misspelt words of a SpellSession. Check fetches the first word and
 * runs the modal loop; each button except Cancel goes through act, which applies one operation to
 * the session and then calls advance to show the next word or accept the dialog when none is left.
 * The session belongs to the caller and is held only by pointer.
 */
#include "app/services/TdlgSpellCheck.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/io/RavloError.h"
#include "platform/services/SpellSession.h"

TdlgSpellCheck::TdlgSpellCheck(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("dlgSpellCheck"));
    setWindowTitle(QStringLiteral("Spell Check"));

    m_notFound = new QLabel(this);
    m_notFound->setObjectName(QStringLiteral("lblNotFound"));
    m_notFound->setTextFormat(Qt::PlainText);
    m_word = new QLineEdit(this);
    m_word->setObjectName(QStringLiteral("edtWord"));
    m_suggestions = new QListWidget(this);
    m_suggestions->setObjectName(QStringLiteral("lstSuggestions"));
    // Selecting a suggestion copies it to the word box, so both replace buttons need to read only
    // that box, whether the text was typed or picked.
    connect(m_suggestions, &QListWidget::currentTextChanged, m_word, &QLineEdit::setText);

    auto makeButton = [this](const QString& name, const QString& caption) {
        auto* b = new QPushButton(caption, this);
        b->setObjectName(name);
        // With auto-default on, Enter would press whichever button has the focus; with it off,
        // Enter presses Replace, the default button.
        b->setAutoDefault(false);
        return b;
    };
    QPushButton* ignore = makeButton(QStringLiteral("btnIgnore"), QStringLiteral("&Ignore"));
    QPushButton* ignoreAll =
        makeButton(QStringLiteral("btnIgnoreAll"), QStringLiteral("I&gnore All"));
    QPushButton* replace = makeButton(QStringLiteral("btnReplace"), QStringLiteral("&Replace"));
    QPushButton* replaceAll =
        makeButton(QStringLiteral("btnReplaceAll"), QStringLiteral("Replace A&ll"));
    QPushButton* add = makeButton(QStringLiteral("btnAdd"), QStringLiteral("&Add"));
    QPushButton* cancel = makeButton(QStringLiteral("btnCancel"), QStringLiteral("&Cancel"));
    replace->setDefault(true);
    connect(ignore, &QPushButton::clicked, this,
            [this] { act([](SpellSession& s) { s.ignore(); }); });
    connect(ignoreAll, &QPushButton::clicked, this,
            [this] { act([](SpellSession& s) { s.ignoreAll(); }); });
    connect(replace, &QPushButton::clicked, this,
            [this] { act([this](SpellSession& s) { s.replace(m_word->text()); }); });
    connect(replaceAll, &QPushButton::clicked, this,
            [this] { act([this](SpellSession& s) { s.replaceAll(m_word->text()); }); });
    connect(add, &QPushButton::clicked, this, [this] { act([](SpellSession& s) { s.add(); }); });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto* grid = new QGridLayout(this);
    grid->addWidget(new QLabel(QStringLiteral("Not in dictionary:"), this), 0, 0);
    grid->addWidget(m_notFound, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Change to:"), this), 1, 0);
    grid->addWidget(m_word, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("Suggestions:"), this), 2, 0, Qt::AlignTop);
    grid->addWidget(m_suggestions, 2, 1, 2, 1);
    auto* column = new QVBoxLayout;
    for (QPushButton* b : {ignore, ignoreAll, replace, replaceAll, add, cancel})
        column->addWidget(b);
    column->addStretch();
    grid->addLayout(column, 0, 2, 4, 1);
    resize(460, 260);
}

QPushButton* TdlgSpellCheck::button(const QString& objectName) const {
    return findChild<QPushButton*>(objectName);
}

int TdlgSpellCheck::Check(SpellSession& session) {
    m_session = &session;
    // next must come before showCurrent, which reads the session's current word.
    if (!session.next())
        return QDialog::Accepted;
    showCurrent();
    const int result = exec();
    m_session = nullptr;
    return result;
}

void TdlgSpellCheck::showCurrent() {
    const QStringList suggestions = m_session->suggestions();
    m_notFound->setText(m_session->current().text);
    // Clearing the list can report an empty current text, which blanks the word box through the
    // connection above. The box is therefore filled afterwards: by selecting row 0 when there are
    // suggestions, else with the misspelt word itself.
    m_suggestions->clear();
    m_suggestions->addItems(suggestions);
    if (suggestions.isEmpty())
        m_word->setText(m_session->current().text);
    else
        m_suggestions->setCurrentRow(0);
    // Focus and a full selection let the user type a correction straight over the proposed word.
    m_word->setFocus();
    m_word->selectAll();
}

template <typename F>
void TdlgSpellCheck::act(F f) {
    if (!m_session)
        return;
    try {
        f(*m_session);
    } catch (const RavloError& e) {
        // After a failed operation the session is not advanced, so the same word stays up and the
        // user can choose again.
        QMessageBox::warning(this, windowTitle(), e.message());
        return;
    }
    advance();
}

void TdlgSpellCheck::advance() {
    // When no word is left, accept ends the exec loop in Check, which then returns Accepted.
    if (m_session->next())
        showCurrent();
    else
        accept();
}
