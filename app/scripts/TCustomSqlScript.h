#pragma once

#include <QObject>
#include <QStringList>

class QWidget;

// Runs an SQL script statement by statement with variables, a progress
// window with Cancel and, afterwards, a log of the statements that failed.
// The database side is supplied by a subclass (RunStatements).
class TCustomSqlScript : public QObject {
    Q_OBJECT
public:
    explicit TCustomSqlScript(QObject* parent = nullptr);

    QStringList Sql;
    QStringList Variables;
    bool ShowProgress = true;
    bool ShowErrors = true;
    QString StatementSeparator = QStringLiteral(";");
    QString VariableDelimeter = QStringLiteral("%");
    QString ProgressCaption = QStringLiteral("Executing SQL Script...");
    QWidget* DialogParent = nullptr;

    virtual void CollectVariables();
    virtual void AskVariables();
    virtual void SplitStatements();
    virtual void SubstituteVariables();
    virtual void RunStatements() = 0;
    virtual void SaveTo(QStringList& lines) const;
    virtual void Execute();

    const QStringList& statements() const { return m_statements; }
    const QStringList& errorLog() const { return m_errorLog; }
    bool cancelled() const { return m_cancelled; }
    // Number of statements run without error by the last Execute.
    int succeeded() const { return m_succeeded; }

    // Replaces every variable (name=value entries) in text, in one pass per
    // variable: a value holding its own name is not expanded again.
    static QString substitute(const QString& text, const QStringList& variables);

protected:
    void logError(int index, const QString& error, const QString& statement);
    // Steps the progress window; returns false once the user has cancelled.
    bool step(int index, int count);

    QStringList m_statements;
    QStringList m_errorLog;
    bool m_cancelled = false;
    int m_succeeded = 0;
    class TdlgProgress* m_progress = nullptr;
};
