#include "dialogs/ElementEdit.h"

#include "document/Transaction.h"
#include "editing/Edit.h"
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
    Level* level = document.CurrentLevel();
    if (!level) return false;
    Edit edit(*level);
    if (!write(edit)) return false;
    document.SetModified(true);
    document.UpdateAllViews();
    return true;
}

}  // namespace vask
