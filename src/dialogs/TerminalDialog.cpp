/*
 * Edits the terminals of the current level one page at a time. The widgets hold the page named by
 * terminal_ and page_; Apply writes what was changed in them to the level, and Load fills them
 * again. Moving to another page, adding, inserting and deleting all run Apply first and give up if
 * it refuses, so typed work is not lost on the way. Changes go through Step, which counts the
 * edits made so that Cancel can undo exactly those. loading_ is set while code fills the widgets,
 * so that their signals are not taken for user actions.
 */
#include "dialogs/TerminalDialog.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>
#include <vector>

#include "dialogs/DialogRunner.h"
#include "dialogs/ElementEdit.h"
#include "dialogs/GameTextField.h"
#include "dialogs/NumberEdit.h"
#include "dialogs/UserPrompts.h"
#include "document/Document.h"
#include "document/History.h"
#include "editing/Edit.h"
#include "editing/TerminalEdits.h"
#include "model/Level.h"
#include "model/Terminal.h"
#include "scenario/TerminalCodec.h"
#include "view/CVaskView.h"
#include "view/MapDocument.h"

namespace vask {

namespace {

// What the dialog says about one page type: the caption over the permutation field and the text
// under the fields.
struct PageTypeText {
    int type;
    const char* permutation;
    const char* description;
};

// The type numbers have gaps (3, 4 and 9 to 11 are absent), so the table is searched by type and
// not indexed.
constexpr PageTypeText kPageTypes[] = {
    {0, "picture ID", "Sign-on text, with beep-- often moves to next page without being seen"},
    {1, "no funtion/unknown", "Begin terminal section for display when level is not completed"},
    {2, "no funtion/unknown", "Begin terminal section for display when level is completed"},
    {5, "no funtion/unknown", "End terminal section for display when level is not completed"},
    {6, "next level (256=exit game)",
     "Level completion teleport, no text displayed-- teleport to next level (or exit game)"},
    {7, "polygon destination", "Teleport, no text displayed"},
    {8, "warning-- not implemented", "Terminal map, not implemented-- Do not use"},
    {12, "picture ID", "Standard page of text with picture"},
    {13, "picture ID", "Sign-off text, with beep-- moves to next page after a short delay"},
};

// Null for a type without an entry; both callers below then fall back to a text of their own.
const PageTypeText* FindType(int type) {
    for (const PageTypeText& t : kPageTypes)
        if (t.type == type) return &t;
    return nullptr;
}

// The page that "Add Page" and "Insert Page" put in, with type 1 from the table above and a short
// text to replace.
TerminalPage NewPage() {
    TerminalPage p;
    p.flags = 0;
    p.type = 1;
    p.permutation = 0;
    p.maximumLineCount = 22;
    p.SetText("New Page");
    return p;
}

// The labels hold changing values, so each gets a fixed accessible name that says what the value
// is.
QLabel* ShownLabel(const QString& text, QWidget* parent, const QString& name) {
    auto* label = new QLabel(text, parent);
    label->setAccessibleName(name);
    return label;
}

}  // namespace

// An unlisted type gets the same caption as the types whose permutation has no use; Load passes -1
// to get it when there is no page.
QString PermutationLabelOf(int pageType) {
    const PageTypeText* t = FindType(pageType);
    return t ? t->permutation : "no funtion/unknown";
}

QString PageTypeDescriptionOf(int pageType) {
    const PageTypeText* t = FindType(pageType);
    return t ? t->description : "";
}

// Stored pages end lines with CR LF, while the text box works with LF alone. ShownToPageText goes
// the other way.
QString PageTextToShown(const std::string& bytes) {
    QString shown = GameTextToQString(bytes);
    shown.replace("\r\n", "\n");
    return shown;
}

bool ShownToPageText(const QString& shown, std::string& bytes, QString* message) {
    QString text = shown;
    // Existing CR LF pairs are reduced first, otherwise the next line would turn "\r\n" into
    // "\r\r\n".
    text.replace("\r\n", "\n");
    text.replace('\n', "\r\n");
    return QStringToGameText(text, bytes, message);
}

TerminalDialog::TerminalDialog(MapDocument& document, QWidget* parent)
    : QDialog(parent), document_(document) {
    setWindowTitle("Terminal Properties");
    auto* layout = new QHBoxLayout(this);

    auto* left = new QVBoxLayout;
    layout->addLayout(left);
    auto* listLabel = new QLabel("Terminal IDs", this);
    left->addWidget(listLabel);
    terminalList = new QListWidget(this);
    terminalList->setAccessibleName("Terminal IDs");
    terminalList->setMaximumWidth(120);
    listLabel->setBuddy(terminalList);
    left->addWidget(terminalList, 1);
    addTerminalButton = new QPushButton("Add Terminal", this);
    left->addWidget(addTerminalButton);

    auto* middle = new QVBoxLayout;
    layout->addLayout(middle, 1);
    auto* navigation = new QHBoxLayout;
    middle->addLayout(navigation);
    previousButton = new QPushButton("Previous", this);
    nextButton = new QPushButton("Next", this);
    pageNumber = ShownLabel("", this, "page");
    pageCount = ShownLabel("", this, "pages:");
    navigation->addWidget(previousButton);
    navigation->addWidget(new QLabel("page", this));
    navigation->addWidget(pageNumber);
    navigation->addWidget(new QLabel("pages:", this));
    navigation->addWidget(pageCount);
    navigation->addWidget(nextButton);
    navigation->addStretch();
    navigation->addWidget(new QLabel("flags:", this));
    terminalFlags = ShownLabel("", this, "Terminal flags");
    navigation->addWidget(terminalFlags);

    text = new QPlainTextEdit(this);
    text->setAccessibleName("Page text");
    text->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    text->setMinimumSize(420, 260);
    text->setLineWrapMode(QPlainTextEdit::NoWrap);
    middle->addWidget(text, 1);

    auto* fields = new QGridLayout;
    middle->addLayout(fields);
    pageFlags = NumberEdit::For<TerminalPage>("flags", this);
    pageFlags->setAccessibleName("Page flags");
    pageType = NumberEdit::For<TerminalPage>("type", this);
    pageType->setAccessibleName("Page type");
    permutation = NumberEdit::For<TerminalPage>("permutation", this);
    permutation->setAccessibleName("Permutation");
    maximumLines = NumberEdit::For<TerminalPage>("maximumLineCount", this);
    maximumLines->setAccessibleName("Maximum line count");
    permutationLabel = ShownLabel("", this, "Permutation label");
    typeDescription = ShownLabel("", this, "Page type description");
    typeDescription->setWordWrap(true);
    fields->addWidget(new QLabel("flags:", this), 0, 0);
    fields->addWidget(pageFlags, 1, 0);
    fields->addWidget(new QLabel("Page type:", this), 0, 1);
    fields->addWidget(pageType, 1, 1);
    fields->addWidget(permutationLabel, 0, 2);
    fields->addWidget(permutation, 1, 2);
    fields->addWidget(new QLabel("max lines:", this), 0, 3);
    fields->addWidget(maximumLines, 1, 3);
    fields->addWidget(typeDescription, 2, 0, 1, 4);

    encrypted = new QCheckBox("Write terminal text \"encrypted\" in map file", this);
    middle->addWidget(encrypted);

    auto* pageButtons = new QHBoxLayout;
    middle->addLayout(pageButtons);
    addPageButton = new QPushButton("Add Page", this);
    insertPageButton = new QPushButton("Insert Page", this);
    deletePageButton = new QPushButton("Delete Page", this);
    pageButtons->addWidget(addPageButton);
    pageButtons->addWidget(insertPageButton);
    pageButtons->addWidget(deletePageButton);
    pageButtons->addStretch();

    auto* right = new QVBoxLayout;
    layout->addLayout(right);
    auto* legend = new QGroupBox("Font Representation: \\Fan", this);
    auto* legendLines = new QVBoxLayout(legend);
    for (const char* line :
         {"a=style, n=color", "", "Styles a:", "A = normal", "B = Bold", "C = Italic", "",
          "Colors, n:", "0 = green", "1 = white", "2 = red", "3 = dark green", "4 = sky blue", "5 = yellow",
          "6 = dark red", "7 = blue", "", "Example: text following \\FB5", "will be bold yellow"})
        legendLines->addWidget(new QLabel(line, legend));
    legendLines->addStretch();
    right->addWidget(legend, 1);
    auto* buttons = new QDialogButtonBox(this);
    buttons->addButton("Done", QDialogButtonBox::AcceptRole);
    buttons->addButton(QDialogButtonBox::Cancel);
    right->addWidget(buttons);

    connect(buttons, &QDialogButtonBox::accepted, this, &TerminalDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &TerminalDialog::reject);
    // FillList and SelectTerminal also move the current row; loading_ keeps those moves from
    // switching terminals.
    connect(terminalList, &QListWidget::currentRowChanged, this, [this](int row) {
        if (!loading_) SelectTerminal(row);
    });
    connect(previousButton, &QPushButton::clicked, this, &TerminalDialog::PreviousPage);
    connect(nextButton, &QPushButton::clicked, this, &TerminalDialog::NextPage);
    connect(addTerminalButton, &QPushButton::clicked, this, &TerminalDialog::AddTerminal);
    connect(addPageButton, &QPushButton::clicked, this, &TerminalDialog::AddPage);
    connect(insertPageButton, &QPushButton::clicked, this, &TerminalDialog::InsertPage);
    connect(deletePageButton, &QPushButton::clicked, this, &TerminalDialog::DeletePage);
    // The labels follow the type as it is typed; the type itself is written
    // when the page is left, so typing makes no step per key.
    connect(pageType, &QLineEdit::textEdited, this, [this] {
        int64_t type = 0;
        // Text that does not give a number leaves the labels as they were.
        if (!loading_ && pageType->Peek(type)) ShowTypeLabels(int(type));
    });

    const Level* level = document_.CurrentLevel();
    // -1 stands for no terminal. It has to be set before FillList, which selects this row.
    terminal_ = level && !level->terminals.empty() ? 0 : -1;
    page_ = 0;
    FillList();
    Load();
}

// Looks the terminal up anew at each call. The pointer leads into the level's vector, which a step
// may rearrange, so it must not be kept across Step.
const Terminal* TerminalDialog::Shown() const {
    const Level* level = document_.CurrentLevel();
    if (!level || terminal_ < 0 || size_t(terminal_) >= level->terminals.size()) return nullptr;
    return &level->terminals[size_t(terminal_)];
}

// page_ can be -1 after the only page was deleted, so both ends of the range are tested.
bool TerminalDialog::HasPage() const {
    const Terminal* t = Shown();
    return t && page_ >= 0 && size_t(page_) < t->pages.size();
}

void TerminalDialog::FillList() {
    // Clearing and filling the list changes its current row, which would otherwise reach
    // SelectTerminal.
    loading_ = true;
    terminalList->clear();
    const Level* level = document_.CurrentLevel();
    const size_t count = level ? level->terminals.size() : 0;
    if (count == 0) {
        // A placeholder row in a disabled list; it stands for no terminal.
        terminalList->addItem("No Terminals");
        terminalList->setCurrentRow(0);
    } else {
        for (size_t i = 0; i < count; ++i) terminalList->addItem(QString::number(i));
        terminalList->setCurrentRow(terminal_);
    }
    terminalList->setEnabled(count > 0);
    loading_ = false;
}

void TerminalDialog::ShowTypeLabels(int type) {
    permutationLabel->setText(PermutationLabelOf(type));
    typeDescription->setText(PageTypeDescriptionOf(type));
}

// Shows the current terminal and page, or placeholders where there is none, and records what was
// shown so that Apply can tell what the user changed.
void TerminalDialog::Load() {
    loading_ = true;
    const Terminal* t = Shown();
    const bool page = HasPage();
    for (NumberEdit* f : {pageFlags, pageType, permutation, maximumLines}) f->setEnabled(page);
    text->setReadOnly(!page);
    encrypted->setEnabled(t != nullptr);
    // "Add Terminal" and "Delete Page" are not in this list: the first must work without
    // terminals, and the second answers with a message when there is nothing to delete.
    for (QPushButton* b : {previousButton, nextButton, addPageButton, insertPageButton})
        b->setEnabled(t != nullptr);
    if (!t) {
        text->setPlainText("<< No Terminals >>");
        pageCount->setText("0");
        terminalFlags->setText("0x0");
        encrypted->setChecked(false);
    } else {
        pageCount->setText(QString::number(t->pages.size()));
        terminalFlags->setText("0x" + QString::number(t->flags, 16).toUpper());
        encrypted->setChecked(t->flags & TerminalFlags::Encrypted);
    }
    // Pages are numbered from 0, and a page_ of -1 is shown as 0 too.
    pageNumber->setText(QString::number(std::max(page_, 0)));
    if (page) {
        const TerminalPage& p = t->pages[size_t(page_)];
        pageFlags->SetValue(p.flags);
        pageType->SetValue(p.type);
        permutation->SetValue(p.permutation);
        maximumLines->SetValue(p.maximumLineCount);
        text->setPlainText(PageTextToShown(p.Text()));
        ShowTypeLabels(p.type);
    } else {
        if (t) text->setPlainText("<< No Pages >>");
        for (NumberEdit* f : {pageFlags, pageType, permutation, maximumLines}) f->SetValue(0);
        permutationLabel->setText(PermutationLabelOf(-1));
        typeDescription->clear();
    }
    // What the box reports, so an untouched text never counts as edited.
    shownText_ = text->toPlainText();
    // Apply compares the box with this, so the flag is rewritten only after the user has switched
    // it.
    shownEncrypted_ = encrypted->isChecked();
    loading_ = false;
}

// An edit that reports no change is not counted, because reject undoes one history step for each
// count.
bool TerminalDialog::Step(const char* name, const std::function<bool(Edit&)>& change) {
    const bool written = EditCurrentLevel(document_, name, change);
    if (written) ++steps_;
    return written;
}

// Writes the shown page to the level as one step. Returns true when the caller may go on, which
// includes having nothing to write, and false when a value was refused and the page must stay.
// Changes gather in a copy of the terminal, so a refusal halfway leaves the level as it was.
bool TerminalDialog::Apply() {
    const Terminal* shown = Shown();
    if (!shown) return true;
    Terminal changed = *shown;
    if (encrypted->isChecked() != shownEncrypted_) {
        // Only the bit the box stands for; the others are kept as stored.
        changed.flags = uint16_t((changed.flags & ~TerminalFlags::Encrypted) |
                                 (encrypted->isChecked() ? TerminalFlags::Encrypted : 0));
    }
    if (HasPage()) {
        TerminalPage& p = changed.pages[size_t(page_)];
        int64_t v = 0;
        if (!pageFlags->Read(this, v)) return false;
        // A value is taken over only if its field was edited; otherwise the copy keeps the stored
        // one. The three fields below work the same way.
        if (pageFlags->Edited()) p.flags = uint16_t(v);
        if (!pageType->Read(this, v)) return false;
        if (pageType->Edited()) p.type = int16_t(v);
        if (!permutation->Read(this, v)) return false;
        if (permutation->Edited()) p.permutation = int16_t(v);
        if (!maximumLines->Read(this, v)) return false;
        if (maximumLines->Edited()) p.maximumLineCount = int16_t(v);
        // Untouched text is not converted back, so its stored bytes stay exactly as they are.
        if (text->toPlainText() != shownText_) {
            std::string bytes;
            QString message;
            if (!ShownToPageText(text->toPlainText(), bytes, &message)) {
                UserPrompts().Message(this, message);
                text->setFocus();
                return false;
            }
            p.SetText(bytes);
        }
        // Compares results and not just edits: a number changed and then typed back makes no undo
        // step.
        const TerminalPage& before = shown->pages[size_t(page_)];
        if (p.flags == before.flags && p.type == before.type && p.permutation == before.permutation &&
            p.maximumLineCount == before.maximumLineCount && p.lines == before.lines &&
            changed.flags == shown->flags)
            return true;
    } else if (changed.flags == shown->flags) {
        return true;
    }
    // A text the stored sizes cannot hold is refused here, not at the save.
    Terminal trial = changed;
    std::vector<uint8_t> bytes;
    std::string error;
    // Only the success of the encoding matters; the bytes are dropped.
    if (!EncodeTerminal(trial, bytes, error)) {
        UserPrompts().Message(
            this,
            QString("This page makes the terminal too long to store: %1").arg(QString::fromStdString(error)));
        text->setFocus();
        return false;
    }
    const size_t terminal = size_t(terminal_);
    // SIZE_MAX marks a terminal without pages, for which an empty page goes along and the flags
    // are what changed.
    const size_t page = HasPage() ? size_t(page_) : SIZE_MAX;
    const TerminalPage values = page == SIZE_MAX ? TerminalPage{} : changed.pages[page];
    Step("Edit Terminal",
         [&](Edit& edit) { return SetTerminalPage(edit, terminal, changed.flags, page, values); });
    return true;
}

void TerminalDialog::SelectTerminal(int index) {
    const Level* level = document_.CurrentLevel();
    if (!level || index < 0 || size_t(index) >= level->terminals.size() || index == terminal_) return;
    // The list has already moved to the new row, so a refusal puts it back on the terminal still
    // shown.
    if (!Apply()) {
        loading_ = true;
        terminalList->setCurrentRow(terminal_);
        loading_ = false;
        return;
    }
    terminal_ = index;
    page_ = 0;
    Load();
}

// On page 0 the number stays, but Load still runs, so the widgets show the values as stored.
void TerminalDialog::PreviousPage() {
    if (!Apply()) return;
    if (page_ > 0) --page_;
    Load();
}

void TerminalDialog::NextPage() {
    if (!Apply()) return;
    // Looked up after Apply, which may have changed the level. With 3 pages and page_ at 2 the
    // test is 3 < 3, so the last page stays.
    const Terminal* t = Shown();
    if (t && size_t(page_ + 1) < t->pages.size()) ++page_;
    Load();
}

// Also works in a level without terminals, since Apply has nothing to write then and returns true.
void TerminalDialog::AddTerminal() {
    if (!Apply()) return;
    size_t added = 0;
    if (!Step("Add Terminal", [&](Edit& edit) {
            // The qualifier picks the editing function; inside the class the plain name means this
            // method.
            added = vask::AddTerminal(edit, NewTerminal());
            return true;
        }))
        return;
    // terminal_ must be set before FillList, which builds the list again and selects that row.
    terminal_ = int(added);
    page_ = 0;
    FillList();
    Load();
}

void TerminalDialog::AddPage() {
    if (!Shown() || !Apply()) return;
    const size_t terminal = size_t(terminal_);
    // The page count is the position just past the last page, and once the insertion is done it is
    // the index of the new page.
    const size_t at = Shown()->pages.size();
    if (!Step("Add Terminal Page",
              [&](Edit& edit) { return InsertTerminalPage(edit, terminal, at, NewPage()); }))
        return;
    page_ = int(at);
    Load();
}

void TerminalDialog::InsertPage() {
    if (!Shown() || !Apply()) return;
    const size_t terminal = size_t(terminal_);
    // The new page goes in front of the shown one and is shown in its place. For a terminal
    // emptied by deletion page_ is -1, which the clamp turns into 0.
    const size_t at = size_t(std::clamp(page_, 0, int(Shown()->pages.size())));
    if (!Step("Insert Terminal Page",
              [&](Edit& edit) { return InsertTerminalPage(edit, terminal, at, NewPage()); }))
        return;
    page_ = int(at);
    Load();
}

void TerminalDialog::DeletePage() {
    // Pending changes become a step of their own before the page goes, so undoing just the
    // deletion brings the page back with them.
    if (!Apply()) return;
    if (!Shown()) {
        UserPrompts().Message(this, "No terminals from which to delete pages");
        return;
    }
    if (!HasPage()) {
        UserPrompts().Message(this, "No pages to delete");
        return;
    }
    const size_t terminal = size_t(terminal_);
    const size_t at = size_t(page_);
    // Decided before the step, while the page count is still the old one. Deleting page 2 of 0 to
    // 2 moves back to page 1; deleting page 1 keeps the number and shows the page that followed.
    // Deleting a sole page leaves page_ at -1.
    const bool last = at + 1 == Shown()->pages.size();
    if (Step("Delete Terminal Page", [&](Edit& edit) { return DeleteTerminalPage(edit, terminal, at); }) &&
        last)
        --page_;
    Load();
}

// A refused page keeps the dialog open, with the text still there to correct.
void TerminalDialog::accept() {
    if (Apply()) QDialog::accept();
}

// Changes still in the widgets are simply dropped. Undoing runs from the newest step back and
// stops after the dialog's own count, so edits made before it opened remain.
void TerminalDialog::reject() {
    // Everything the dialog did goes back: each of its steps is undone.
    if (Document* d = document_.EditDocument())
        for (; steps_ > 0 && d->GetHistory().CanUndo(); --steps_) d->GetHistory().Undo();
    QDialog::reject();
}

void TerminalDialog::closeEvent(QCloseEvent* event) {
    // Closing the window keeps the page shown, as "Done" does.
    event->ignore();
    accept();
}

bool RunTerminalEditor(QWidget* parent, MapDocument& document) {
    if (!document.CurrentLevel()) {
        UserPrompts().Message(parent, kNoMapsMessage);
        return false;
    }
    TerminalDialog dialog(document, parent);
    // True means the dialog ended with "Done" and at least one step was made; after Cancel the
    // result is false.
    return RunDialog(dialog) == QDialog::Accepted && dialog.Steps() > 0;
}

}  // namespace vask
