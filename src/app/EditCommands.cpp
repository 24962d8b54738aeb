// The Edit menu, the editing commands of the map's context menu and the
// elevation modifiers.
#include "app/CChildFrame.h"
#include "app/CMainFrame.h"
#include "app/CVaskDoc.h"
#include "app/CommandIds.h"
#include "app/Commands.h"
#include "app/SelectionClipboard.h"
#include "dialogs/ElementProperties.h"
#include "dialogs/GroupChangesDialog.h"
#include "dialogs/GroupObjectPropertiesDialog.h"
#include "dialogs/SelectionLightsDialog.h"
#include "dialogs/UserPrompts.h"
#include "editing/Edit.h"
#include "editing/ElementRemoval.h"
#include "editing/GroupModification.h"
#include "editing/LevelFragment.h"
#include "editing/PointMerging.h"
#include "model/DefaultRecords.h"
#include "tools/KeyCommands.h"
#include "view/CVaskView.h"
#include "view/ToolAdapter.h"

namespace vask {

namespace {

// Without modifiers the result is the bare key, as Raise Polygon uses for Page Up.
QKeySequence Key(Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    return QKeySequence(QKeyCombination(mods, key));
}

// Messages of an operation go to message boxes over the frame.
class FrameMessages : public MessageSink {
public:
    // Keeps a reference, so the object must not outlive the frame; Merge Selected Points makes one
    // on its stack for a single operation.
    explicit FrameMessages(CMainFrame& frame) : frame_(frame) {}
    void Message(const std::string& text) override {
        UserPrompts().Message(&frame_, QString::fromStdString(text));
    }

private:
    CMainFrame& frame_;
};

// Raises or lowers the selection's floors or ceilings as one step named
// like the command and confirms it on the status line.
Command Elevation(int id, HeightCommand what, const char* text, const char* prompt, QKeySequence key) {
    // The same text serves as the command's text and as the name of the undo step, which is why it
    // carries no & mnemonic. The handler keeps only the pointer, so pass a string literal or
    // another string that lives as long as the registry. No menu is set: these commands are
    // reached by toolbar button and shortcut.
    return {.id = id,
            .text = text,
            .prompt = prompt,
            .shortcuts = {key},
            .icon = true,
            .run =
                [what, text](const CommandContext& c) {
                    // NeedsView enables the command for a window without a level too, so this
                    // check stops it there and shows the message.
                    if (!rule::HasLevel(c)) return;
                    std::string status;
                    // The text from RunHeightCommand is carried out of the operation through the
                    // captured reference and shown in pane 0 after Apply returns.
                    c.document->Apply(text, [&](Edit& edit) { status = RunHeightCommand(edit, what); });
                    c.frame.SetPaneText(0, QString::fromStdString(status));
                },
            .state = rule::NeedsView};
}

// Shared by Cut, Copy and Duplicate. A missing view, document or level yields null, and the
// selection is examined only when there is a level.
CommandState SelectionToCopy(const CommandContext& c) {
    const Level* level = c.view ? c.CurrentLevel() : nullptr;
    return {level && HasCopyableSelection(*level), false};
}

// Copies the current level's selection and shows the error when that fails. It dereferences the
// level without a test, so callers check rule::HasLevel first; the result lets Cut stop before it
// deletes.
bool CopyToClipboard(const CommandContext& c) {
    QString error;
    if (CopySelectionToClipboard(*c.CurrentLevel(), error)) return true;
    UserPrompts().Message(&c.frame, error);
    return false;
}

// One undo step; the copy lands on the current layer, selected.
void PasteCopy(const CommandContext& c, const char* name, const Level& fragment, int32_t dx, int32_t dy) {
    // Filled inside the operation and read after Apply returns, so a refusal is reported once the
    // edit is over.
    PasteResult result;
    c.document->Apply(name,
                      [&](Edit& edit) { result = PasteFragment(edit, fragment, dx, dy, CurrentLayer()); });
    if (!result.pasted) UserPrompts().Message(&c.frame, QString::fromStdString(result.error));
}

QString StepLabel(const char* verb, const QString& name) {
    // An empty name gives "&Undo", the name Delete gives "&Undo Delete". Passing both arguments in
    // one arg call keeps a %1 inside a step name from being replaced.
    return name.isEmpty() ? QString("&%1").arg(verb) : QString("&%1 %2").arg(verb, name);
}

}  // namespace

void DeclareEditCommands(CommandRegistry& r) {
    const auto ctrl = Qt::ControlModifier;
    const auto shift = Qt::ShiftModifier;
    r.Declare({.id = cmd::EditUndo,
               .text = "&Undo",
               .prompt = "Undo the last action",
               .tooltip = "Undo",
               .shortcuts = {Key(Qt::Key_Z, ctrl), Key(Qt::Key_Backspace, Qt::AltModifier)},
               .menu = "&Edit",
               .run = [](const CommandContext& c) { c.document->Undo(); },
               .state =
                   [](const CommandContext& c) {
                       return CommandState{c.document && c.document->CanUndo(), false};
                   },
               .label =
                   [](const CommandContext& c) {
                       // Works without a document too: the empty name then leaves the plain verb.
                       return StepLabel("Undo", c.document ? c.document->UndoName() : QString());
                   }});
    r.Declare({.id = cmd::EditRedo,
               .text = "&Redo",
               .prompt = "Do again what was undone",
               .tooltip = "Redo",
               .shortcuts = {Key(Qt::Key_Z, ctrl | shift), Key(Qt::Key_Y, ctrl)},
               .menu = "&Edit",
               .run = [](const CommandContext& c) { c.document->Redo(); },
               .state =
                   [](const CommandContext& c) {
                       return CommandState{c.document && c.document->CanRedo(), false};
                   },
               .label =
                   [](const CommandContext& c) {
                       return StepLabel("Redo", c.document ? c.document->RedoName() : QString());
                   }});
    r.Declare({.id = cmd::EditCut,
               .text = "Cu&t",
               .prompt = "Cut the selection",
               .tooltip = "Cut",
               .shortcuts = {Key(Qt::Key_X, ctrl), Key(Qt::Key_Delete, shift)},
               .icon = true,
               .menu = "&Edit",
               .separatorBefore = true,
               .run =
                   [](const CommandContext& c) {
                       // Copying comes before deleting: if either test fails, nothing is deleted
                       // and the selection is not lost.
                       if (!rule::HasLevel(c) || !CopyToClipboard(c)) return;
                       c.document->Apply("Cut", [](Edit& edit) { DeleteSelections(edit); });
                   },
               .state = SelectionToCopy});
    r.Declare({.id = cmd::EditCopy,
               .text = "&Copy",
               .prompt = "Copy the selection",
               .tooltip = "Copy",
               .shortcuts = {Key(Qt::Key_C, ctrl), Key(Qt::Key_Insert, ctrl)},
               .icon = true,
               .menu = "&Edit",
               .run =
                   [](const CommandContext& c) {
                       // CopyToClipboard reports its own failure, so the result is not needed
                       // here.
                       if (rule::HasLevel(c)) CopyToClipboard(c);
                   },
               .state = SelectionToCopy});
    r.Declare({.id = cmd::EditPaste,
               .text = "&Paste",
               .prompt = "Insert what was copied",
               .tooltip = "Paste",
               .shortcuts = {Key(Qt::Key_V, ctrl), Key(Qt::Key_Insert, shift)},
               .icon = true,
               .menu = "&Edit",
               .run =
                   [](const CommandContext& c) {
                       if (!rule::HasLevel(c)) return;
                       QString error;
                       // The clipboard is read here even though the rule has already looked at it,
                       // because its content may have changed since or may not be usable; the
                       // error is then shown and nothing is edited.
                       auto fragment = CopyFromClipboard(error);
                       if (!fragment) {
                           UserPrompts().Message(&c.frame, error);
                           return;
                       }
                       int32_t dx, dy;
                       PasteOffset(*c.view, *fragment, dx, dy);
                       PasteCopy(c, "Paste", *fragment, dx, dy);
                   },
               .state =
                   [](const CommandContext& c) {
                       // Needs a level to paste into and a clipboard that holds a copy, but no
                       // selection.
                       return CommandState{c.view && c.CurrentLevel() && ClipboardHoldsCopy(), false};
                   }});
    r.Declare({.id = cmd::EditDuplicate,
               .text = "&Duplicate",
               .prompt = "Copy the selection one grid step down and to the right",
               .tooltip = "Duplicate",
               .shortcuts = {Key(Qt::Key_D, ctrl)},
               .menu = "&Edit",
               .run =
                   [](const CommandContext& c) {
                       if (!rule::HasLevel(c)) return;
                       // Takes the fragment straight from the level to PasteCopy, without the
                       // clipboard functions that Copy and Paste go through.
                       auto fragment = CopySelection(*c.CurrentLevel());
                       if (!fragment) return;
                       // A spacing of 0 becomes 1, so the offset is never zero and the copy does
                       // not lie exactly on the original; a spacing of 512 gives an offset of 512
                       // on both axes.
                       const auto step = int32_t(std::max<uint32_t>(c.view->GridSpacing(), 1));
                       PasteCopy(c, "Duplicate", *fragment, step, step);
                   },
               .state = SelectionToCopy});
    r.Declare({.id = cmd::MergePoints,
               .text = "&Merge Selected Points",
               .prompt = "Merge selected points into a single point",
               .tooltip = "Merge Selected Points",
               .menu = "&Edit",
               .separatorBefore = true,
               .run =
                   [](const CommandContext& c) {
                       if (!rule::HasLevel(c)) return;
                       FrameMessages messages(c.frame);
                       c.document->Apply("Merge Selected Points",
                                         [&](Edit& edit) { MergeSelectedPoints(edit, messages); });
                   },
               .state = rule::NeedsView});
    r.Declare({.id = cmd::SelectionProperties,
               .text = "&Selection properties...",
               .prompt = "Object Properties",
               .menu = "&Edit",
               .run =
                   [](const CommandContext& c) {
                       // The view can be used untested because NeedsView has required it;
                       // RequireLevel still has to confirm a level before the selection is edited.
                       if (c.view->RequireLevel())
                           EditSelectionProperties(c.view, *c.view->Document(), c.view->DisplayFlags());
                   },
               .state = rule::NeedsView});
    r.Declare({.id = cmd::OpenEditorSettings,
               .text = "&Editor Settings...",
               .prompt = "Map statistics, snap settings, etc.",
               .menu = "&Edit",
               .separatorBefore = true,
               // With a window the view and its level take part; without one only the settings.
               .run = [](const CommandContext& c) {
                   // This command has no state rule and so is always enabled, which means the
                   // child window can be null here.
                   if (c.child)
                       c.child->OnEditorSettings();
                   else
                       c.frame.OnEditorSettings();
               }});

    // From here on the commands have no menu title and so stay out of the Edit menu; the context
    // menu takes this one by its number.
    r.Declare({.id = cmd::DeleteSelection,
               .text = "Delete Selections",
               .prompt = "Delete Selected Objects",
               .run = [](const CommandContext& c) { c.view->DeleteSelection(); },
               .state = rule::NeedsView});
    r.Declare({.id = cmd::SetSelectionLightsources,
               .text = "Set Selection Lightsources...",
               .prompt = "Set the lightsources of the selection",
               .run =
                   [](const CommandContext& c) {
                       if (c.view->RequireLevel()) SetSelectionLightsources(c.view, *c.view->Document());
                   },
               .state = rule::NeedsView});
    r.Declare({.id = cmd::SetGroupTextures,
               .text = "Set Group Texture/Heights...",
               .prompt = "Change textures of selected surfaces",
               .tooltip = "Change textures of selected surfaces",
               .run =
                   [](const CommandContext& c) {
                       if (c.view->RequireLevel()) SetGroupTexturesAndHeights(c.view, *c.view->Document());
                   },
               .state = rule::NeedsView});
    r.Declare({.id = cmd::SetGroupItemProperties,
               .text = "Set Group Item Properties...",
               .prompt = "Edit the selected objects together",
               .run =
                   [](const CommandContext& c) {
                       if (c.view->RequireLevel()) SetGroupObjectProperties(c.view, *c.view->Document());
                   },
               .state = rule::NeedsView});
    // The numbers come from the table because they are not consecutive: n = 0 is None, 32846, and
    // n = 5 is 32835. n is captured by value since the handler runs long after the loop. The
    // repeated text does not show in the context menu, whose layout supplies None and 1 to 8.
    for (int n = 0; n <= 8; ++n)
        r.Declare({.id = cmd::SelectionLayer[n],
                   .text = n == 0 ? "Selection to no layer" : "Selection to layer",
                   .prompt = "Put the selection on this layer",
                   .run = [n](const CommandContext& c) { c.view->SetSelectionLayer(n); },
                   .state = rule::NeedsView});

    // Page Up raises and Page Down lowers; Shift picks the ceiling, Ctrl the floor and no modifier
    // both.
    r.Declare(Elevation(cmd::RaiseCeiling, HeightCommand::RaiseCeiling, "Raise Ceiling",
                        "Raise ceiling height by 128 units", Key(Qt::Key_PageUp, shift)));
    r.Declare(Elevation(cmd::RaiseFloor, HeightCommand::RaiseFloor, "Raise Floor",
                        "Raise floor height by 128 units", Key(Qt::Key_PageUp, ctrl)));
    r.Declare(Elevation(cmd::RaisePolygon, HeightCommand::RaisePolygon, "Raise Polygon",
                        "Raise ceiling and floor height by 128 units", Key(Qt::Key_PageUp)));
    r.Declare(Elevation(cmd::LowerFloor, HeightCommand::LowerFloor, "Lower Floor",
                        "Lower floor height by 128 units", Key(Qt::Key_PageDown, ctrl)));
    r.Declare(Elevation(cmd::LowerCeiling, HeightCommand::LowerCeiling, "Lower Ceiling",
                        "Lower ceiling height by 128 units", Key(Qt::Key_PageDown, shift)));
    r.Declare(Elevation(cmd::LowerPolygon, HeightCommand::LowerPolygon, "Lower Polygon",
                        "Lower ceiling and floor height by 128 units", Key(Qt::Key_PageDown)));
}

}  // namespace vask
