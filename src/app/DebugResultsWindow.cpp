/*
 * Shows report lines in a list and turns those that name a map element into links. SetSource is
 * called before the lines it covers: it records the document and level, and AddLine stores both in
 * each item it can link. Double-clicking a link reads them back and emits ElementRequested,
 * leaving the selecting to the receiver. A destroyed document loses its links, but its lines stay
 * as plain text.
 */
#include "app/DebugResultsWindow.h"

#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace vask {

namespace {

// Item data of a linking line.
constexpr int kDocumentRole = Qt::UserRole;
constexpr int kLevelRole = Qt::UserRole + 1;
constexpr int kKindRole = Qt::UserRole + 2;
constexpr int kIndexRole = Qt::UserRole + 3;

const QString kLevelHeader = "***************** Debugging map <";

void MarkAsLink(QListWidgetItem* item, bool link) {
    QFont font = item->font();
    font.setUnderline(link);
    item->setFont(font);
    if (link) {
        item->setForeground(QColor(0x1a, 0x4f, 0xc4));
    } else {
        // An empty variant gives the text back its default colour, and clearing the document role
        // is what makes IsLink and Activate treat the line as plain.
        item->setData(Qt::ForegroundRole, QVariant());
        item->setToolTip(QString());
        item->setData(kDocumentRole, QVariant());
    }
}

}  // namespace

DebugResultsWindow::DebugResultsWindow(QWidget* parent)
    : QDialog(parent), list_(new QListWidget(this)), autoFix_(new QPushButton("Auto-fix", this)) {
    setWindowTitle("Debug Results");
    setWindowFlags(Qt::Tool);
    setModal(false);
    list_->setUniformItemSizes(true);
    list_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    list_->setAccessibleName("Debug Results");
    connect(list_, &QListWidget::itemDoubleClicked, this, &DebugResultsWindow::Activate);
    autoFix_->setObjectName("autofix");
    // Keeps Enter in this dialog from pressing the button.
    autoFix_->setAutoDefault(false);
    autoFix_->setToolTip("Repair what the check finds in the current level (one undo step)");
    connect(autoFix_, &QPushButton::clicked, this, &DebugResultsWindow::AutoFixRequested);
    auto* hide = new QPushButton("Hide", this);
    hide->setObjectName("hide");
    hide->setAutoDefault(false);
    connect(hide, &QPushButton::clicked, this, &QWidget::hide);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(autoFix_);
    buttons->addStretch();
    buttons->addWidget(hide);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(list_, 1);
    layout->addLayout(buttons);
    resize(560, 300);
    list_->clear();
}

void DebugResultsWindow::ReportLine(const std::string& text, bool bringUp) {
    AddLine(QString::fromStdString(text), bringUp);
}

void DebugResultsWindow::SetSource(QObject* document, int level, const QString& heading) {
    std::lock_guard<std::recursive_mutex> hold(lock_);
    if (!heading.isEmpty()) {
        // The count before adding is the position the heading will get.
        runStart_ = list_->count();
        auto* item = new QListWidgetItem(heading);
        QFont font = item->font();
        font.setBold(true);
        item->setFont(font);
        list_->addItem(item);
        Trim();
    }
    // One connection per document, however many runs it has. After destruction the pointer serves
    // only for comparison with the stored ones; removing it from the set lets a new document at
    // the same address be watched again.
    if (document && !watched_.contains(document)) {
        watched_.insert(document);
        connect(document, &QObject::destroyed, this, [this, document] {
            watched_.remove(document);
            DropLinksOf(document);
        });
    }
    sourceDocument_ = document;
    sourceLevel_ = level;
    headersSeen_ = 0;
}

void DebugResultsWindow::AddLine(const QString& text, bool bringUp) {
    std::lock_guard<std::recursive_mutex> hold(lock_);
    if (bringUp && !isVisible()) show();
    auto* item = new QListWidgetItem(text);
    int level = sourceLevel_;
    // Each header raises the count first, so the header line itself already belongs to its level:
    // the first gives 1 - 1 = 0. Lines before any header get -1 and do not link.
    if (sourceLevel_ == kLevelsInTurn) {
        if (text.startsWith(kLevelHeader)) ++headersSeen_;
        level = headersSeen_ - 1;
    }
    if (sourceDocument_ && level >= 0) {
        if (auto target = FindReportTarget(text.toStdString())) {
            item->setData(kDocumentRole, QVariant::fromValue(static_cast<QObject*>(sourceDocument_.data())));
            item->setData(kLevelRole, level);
            item->setData(kKindRole, int(target->kind));
            item->setData(kIndexRole, target->index);
            item->setToolTip(
                QString("Double-click to select %1").arg(QString::fromStdString(DescribeTarget(*target))));
            MarkAsLink(item, true);
        }
    }
    list_->addItem(item);
    Trim();
    list_->scrollToBottom();
}

// Deletes from the top and moves runStart_ along with the heading. With 505 lines and the heading
// at 3, three lines go and 502 remain, because the heading has reached 0. Before the first run
// runStart_ is -1, so the list is simply held at 500.
void DebugResultsWindow::Trim() {
    // Lines before the latest run go first; the run itself stays whole.
    while (list_->count() > kMaxLines && runStart_ != 0) {
        // takeItem gives up the list's ownership, so the item must be deleted here.
        delete list_->takeItem(0);
        if (runStart_ > 0) --runStart_;
    }
}

int DebugResultsWindow::LineCount() const {
    return list_->count();
}

QString DebugResultsWindow::Line(int position) const {
    auto* item = list_->item(position);
    return item ? item->text() : QString();
}

bool DebugResultsWindow::IsLink(int position) const {
    auto* item = list_->item(position);
    return item && item->data(kDocumentRole).isValid();
}

void DebugResultsWindow::ActivateLine(int position) {
    Activate(list_->item(position));
}

void DebugResultsWindow::Activate(QListWidgetItem* item) {
    // A position outside the list arrives here as null from ActivateLine.
    if (!item || !item->data(kDocumentRole).isValid()) return;
    auto* document = item->data(kDocumentRole).value<QObject*>();
    const ReportTarget target{ReportElement(item->data(kKindRole).toInt()), item->data(kIndexRole).toInt()};
    emit ElementRequested(document, item->data(kLevelRole).toInt(), target);
}

void DebugResultsWindow::DropLinksOf(QObject* document) {
    for (int i = 0; i < list_->count(); ++i) {
        QListWidgetItem* item = list_->item(i);
        if (item->data(kDocumentRole).value<QObject*>() == document) MarkAsLink(item, false);
    }
}

}  // namespace vask
