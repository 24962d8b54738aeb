// "Terminal Properties": the current level's computer terminals, edited in
// place one page at a time. The page shown is written back whenever the user
// leaves it (another page or terminal, a page added or deleted, Done), each
// time as one undo step, and only the fields the user changed; Cancel takes
// back every step the dialog made. The text is shown as Unicode and stored in
// the game's character set; a character the set lacks is refused by name.
#pragma once

#include <QDialog>
#include <QString>
#include <cstdint>
#include <functional>
#include <string>

class QCheckBox;
class QLabel;
class QListWidget;
class QPlainTextEdit;
class QPushButton;

namespace vask {

class Edit;
class MapDocument;
class NumberEdit;
struct Terminal;

// The label over the permutation field and the description of a page type
// (empty for types without one).
QString PermutationLabelOf(int pageType);
QString PageTypeDescriptionOf(int pageType);

// Stored page text (CR LF line ends, game character set) to what the text box
// shows, and back; false with the message naming a character the set lacks.
QString PageTextToShown(const std::string& bytes);
bool ShownToPageText(const QString& shown, std::string& bytes, QString* message);

class TerminalDialog : public QDialog {
    Q_OBJECT
public:
    explicit TerminalDialog(MapDocument& document, QWidget* parent = nullptr);

    // -1 when there is none.
    int CurrentTerminal() const { return terminal_; }
    int CurrentPage() const { return page_; }
    // Undo steps the dialog has made so far.
    int Steps() const { return steps_; }

    void accept() override;
    void reject() override;

    QListWidget* terminalList = nullptr;
    QLabel* pageNumber = nullptr;
    QLabel* pageCount = nullptr;
    QLabel* terminalFlags = nullptr;
    QPushButton* previousButton = nullptr;
    QPushButton* nextButton = nullptr;
    QPlainTextEdit* text = nullptr;
    NumberEdit* pageFlags = nullptr;
    NumberEdit* pageType = nullptr;
    NumberEdit* permutation = nullptr;
    NumberEdit* maximumLines = nullptr;
    QLabel* permutationLabel = nullptr;
    QLabel* typeDescription = nullptr;
    QCheckBox* encrypted = nullptr;
    QPushButton* addTerminalButton = nullptr;
    QPushButton* addPageButton = nullptr;
    QPushButton* insertPageButton = nullptr;
    QPushButton* deletePageButton = nullptr;

    // The buttons' actions, also for tests.
    void SelectTerminal(int index);
    void PreviousPage();
    void NextPage();
    void AddTerminal();
    void AddPage();
    void InsertPage();
    void DeletePage();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    const Terminal* Shown() const;
    bool HasPage() const;
    void FillList();
    void Load();
    // Writes the controls' changes into the terminal and page shown; false
    // (with the message, nothing written) when a field is refused.
    bool Apply();
    void ShowTypeLabels(int type);
    // One undo step; counts it when it changed the level.
    bool Step(const char* name, const std::function<bool(Edit&)>& change);

    MapDocument& document_;
    int terminal_ = -1;
    int page_ = -1;
    int steps_ = 0;
    bool loading_ = false;
    QString shownText_;
    bool shownEncrypted_ = false;
};

// The Scenario menu's "&Terminals/Consoles..." on the current level; true
// when the level was left changed.
bool RunTerminalEditor(QWidget* parent, MapDocument& document);

}  // namespace vask
