#include "exchange/profile/ProfileRegistration.h"

#include <QPointer>

#include "app/forms/TbaseForm.h"
#include "app/shell/CommandRegistry.h"
#include "exchange/profile/TdlgXmlProfileImport.h"
#include "exchange/profile/TdmImportXMLCompanyProfile.h"
#include "exchange/profile/TfrmProfileQuickView.h"
#include "platform/db/MemTable.h"
#include "review/ReviewHooks.h"

namespace {

// The dialog as the new-review wizard embeds it.
class EmbeddedProfileImport final : public ReviewHooks::EmbeddedImport {
public:
    explicit EmbeddedProfileImport(QWidget* owner) : m_dialog(new TdlgXmlProfileImport(owner)) {
        m_dialog->Embedded = true;
    }
    ~EmbeddedProfileImport() override {
        if (m_dialog)
            m_dialog->deleteLater();
    }
    QWidget* widget() override { return m_dialog; }
    void executeEmbedded() override { m_dialog->Execute(); }
    void ok() override { m_dialog->EmbeddedOk(); }
    int previewRowCount() override {
        return m_dialog && m_dialog->cdsProfiles->isActive() ? m_dialog->cdsProfiles->recordCount()
                                                             : 0;
    }
    bool selectionMade() override { return m_dialog && m_dialog->SelectionMade; }
    void clearSelectionMade() override {
        if (m_dialog)
            m_dialog->SelectionMade = false;
    }
    QString newReviewKey() override { return m_dialog->Importer()->NewRevKey; }
    void close() override {
        if (m_dialog)
            m_dialog->close();
    }

private:
    QPointer<TdlgXmlProfileImport> m_dialog;
};

}  // namespace

void RegisterProfileImport() {
    CommandRegistry::registerCommand(QStringLiteral("acImportXMLProfile"), [] {
        (new TdlgXmlProfileImport(TbaseForm::MainForm()))->Execute();
    });
    ReviewHooks::registerImportDialog(QStringLiteral("TdlgXmlProfileImport"),
                                      [](QWidget* owner) -> ReviewHooks::EmbeddedImport* {
                                          return new EmbeddedProfileImport(owner);
                                      });
    ReviewHooks::registerReviewTarget(
        QStringLiteral("TfrmProfileQuickView"), [](const ReviewHooks::ReviewContext& review) {
            auto* view = new TfrmProfileQuickView(TbaseForm::MainForm());
            view->ShowProfile(review.revKey);
        });
}
