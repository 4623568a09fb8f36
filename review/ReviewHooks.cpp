#include "review/ReviewHooks.h"

#include <QHash>

#include "app/forms/TbasePartForm.h"

namespace ReviewHooks {
namespace {

struct PartEntry {
    PartFactory factory;
    PartOpener open;
};

struct Registry {
    QHash<QString, PartEntry> parts;
    QHash<QString, TargetOpener> targets;
    QHash<QString, ReportRunner> reports;
    QHash<QString, ImportFactory> imports;
    std::function<void()> uploadErrors;
};

Registry& registry() {
    static Registry r;
    return r;
}

void changed() {
    emit notifier()->changed();
}

}  // namespace

Notifier* notifier() {
    static Notifier n;
    return &n;
}

void registerPartWindow(const QString& className, PartFactory factory, PartOpener open) {
    registry().parts.insert(className, PartEntry{std::move(factory), std::move(open)});
    changed();
}

bool hasPartWindow(const QString& className) {
    return registry().parts.contains(className);
}

TbasePartForm* createPartWindow(const QString& className, QWidget* owner) {
    auto it = registry().parts.constFind(className);
    if (it == registry().parts.constEnd() || !it->factory)
        return nullptr;
    return it->factory(owner);
}

void openPartWindow(const QString& className, TbasePartForm* part, const ReviewContext& review) {
    if (!part)
        return;
    auto it = registry().parts.constFind(className);
    if (it != registry().parts.constEnd() && it->open)
        it->open(part, review);
    else
        part->OpenPartData();
}

void registerReviewTarget(const QString& className, TargetOpener opener) {
    registry().targets.insert(className, std::move(opener));
    changed();
}

bool hasReviewTarget(const QString& className) {
    return registry().targets.contains(className);
}

bool openReviewTarget(const QString& className, const ReviewContext& review) {
    auto it = registry().targets.constFind(className);
    if (it == registry().targets.constEnd() || !*it)
        return false;
    (*it)(review);
    return true;
}

void registerReport(const QString& className, ReportRunner runner) {
    registry().reports.insert(className, std::move(runner));
    changed();
}

bool hasReport(const QString& className) {
    return registry().reports.contains(className);
}

bool runReport(const QString& className, const QString& revKey, QWidget* owner,
               const ReportRequest& request) {
    auto it = registry().reports.constFind(className);
    if (it == registry().reports.constEnd() || !*it)
        return false;
    return (*it)(revKey, owner, request);
}

void registerImportDialog(const QString& className, ImportFactory factory) {
    registry().imports.insert(className, std::move(factory));
    changed();
}

bool hasImportDialog(const QString& className) {
    return registry().imports.contains(className);
}

EmbeddedImport* createImportDialog(const QString& className, QWidget* owner) {
    auto it = registry().imports.constFind(className);
    if (it == registry().imports.constEnd() || !*it)
        return nullptr;
    return (*it)(owner);
}

QStringList registeredNames() {
    QStringList names = registry().parts.keys();
    names += registry().targets.keys();
    names += registry().reports.keys();
    names += registry().imports.keys();
    names.sort();
    return names;
}

void registerUploadErrorsWindow(std::function<void()> open) {
    registry().uploadErrors = std::move(open);
    changed();
}

bool openUploadErrorsWindow() {
    if (!registry().uploadErrors)
        return false;
    registry().uploadErrors();
    return true;
}

void clear() {
    registry() = Registry{};
    changed();
}

}  // namespace ReviewHooks
