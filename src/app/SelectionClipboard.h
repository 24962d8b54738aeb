// The selection on the system clipboard: our own bytes under our MIME type
// and, beside them, the JSON text of the copied records for other programs.
// Pasting reads only our bytes, which come back from outside and are checked
// before anything of them reaches a level.
#pragma once

#include <QString>
#include <cstdint>
#include <memory>

namespace vask {

class CVaskView;
class Level;

// Puts a copy of the level's selection on the clipboard. False with `error`
// when nothing copyable is selected or the copy cannot be stored.
bool CopySelectionToClipboard(const Level& level, QString& error);

// Whether the clipboard holds a copy made by vask. The answer is kept until
// ForgetClipboardContents, so the command states, which ask after every
// change, do not query another program's clipboard each time.
bool ClipboardHoldsCopy();
// The clipboard changed (QClipboard::dataChanged).
void ForgetClipboardContents();

// The copy on the clipboard, or nullptr with `error` saying why.
std::unique_ptr<Level> CopyFromClipboard(QString& error);

// How far to move the copy so that its middle comes under the mouse (the
// view's centre when the mouse is elsewhere), snapped as the view snaps.
void PasteOffset(const CVaskView& view, const Level& fragment, int32_t& dx, int32_t& dy);

}  // namespace vask
