/*
 * Runs changes to a document's current level as edits, using a transaction where the document
 * offers one and Apply otherwise.
 */
#include "dialogs/ElementEdit.h"

#include "document/Transaction.h"
#include "editing/Edit.h"
#include "editing/Selection.h"
#include "view/MapDocument.h"

namespace vask {

bool EditCurrentLevel(MapDocument& document, const std::string& stepName,
                      const std::function<bool(Edit&)>& write) {
    if (Document* d = document.EditDocument()) {
        Transaction t(*d, stepName);
        if (!write(t.edit())) {
            t.Cancel();
            return false;
        }
        t.Commit();
        return true;
    }
    // Without a history the document runs the edit itself.
    bool written = false;
    // The lambda hands Apply no result, so the outcome travels through the captured variable; it
    // stays false if the edit is not run.
    document.Apply(stepName, [&](Edit& edit) { written = write(edit); });
    return written;
}

bool ReplaceSelection(MapDocument& document, const std::function<void(Edit&)>& query) {
    if (!document.CurrentLevel()) return false;
    // Deselecting and querying share one edit, and the query starts from an empty selection.
    return document.Apply(
        "Select",
        [&](Edit& edit) {
            DeselectAll(edit);
            query(edit);
        },
        EditOptions{.recorded = false, .mergeKey = ""});
}

}  // namespace vask
