#pragma once

#include <QObject>
#include <memory>

class Hunspeller;
class QWidget;
class TdlgSpellCheck;

// Checks the spelling of a control's text in the spell-check dialog, which
// corrects the text in place. Works on line edits and plain or rich text
// editors (rich text keeps its formatting). The dictionary is the system's
// en_US hunspell dictionary; words the user adds are kept in "UserWords.dic"
// in the program folder.
class TSpellCheckServices : public QObject {
    Q_OBJECT
public:
    explicit TSpellCheckServices(
        const QString& dictionaryBase = QStringLiteral("/usr/share/hunspell/en_US"),
        QObject* parent = nullptr);
    ~TSpellCheckServices() override;

    bool isAvailable() const { return bool(m_speller); }
    Hunspeller* speller() const { return m_speller.get(); }

    // The dialog's result: QDialog::Accepted when the check ran through,
    // Rejected when cancelled; 0 when the service is not available.
    virtual int CheckSpelling(QWidget* control);
    void SetShowCompletedDialog(bool show) { m_showCompleted = show; }
    bool showCompletedDialog() const { return m_showCompleted; }

    // The dialog of the check in progress (none between checks).
    TdlgSpellCheck* dialog() const { return m_dialog; }

private:
    std::unique_ptr<Hunspeller> m_speller;
    TdlgSpellCheck* m_dialog = nullptr;
    bool m_showCompleted = true;
};

// The global spell-check service, made on first use. When the dictionary
// cannot be loaded the user is told ("Unable to initialize Spell Check
// services.") and every check repeats the message instead of failing.
TSpellCheckServices& SpellCheckServices();
