/*
 * Moves selections between a level and the system clipboard. Copying extracts a fragment, checks
 * it, encodes it as bytes and JSON and offers both forms; reading takes the bytes back through the
 * decoder. A cached answer about the clipboard's contents is shared by copying, querying and
 * forgetting.
 */
#include "app/SelectionClipboard.h"

#include <QByteArray>
#include <QClipboard>
#include <QCursor>
#include <QGuiApplication>
#include <QMimeData>

#include "editing/FragmentBytes.h"
#include "editing/LevelFragment.h"
#include "model/Level.h"
#include "view/CVaskView.h"

namespace vask {

namespace {

struct ClipboardKnowledge {
    bool known = false;
    bool holdsCopy = false;
};

// One answer for the whole process, created on first use.
ClipboardKnowledge& Known() {
    static ClipboardKnowledge knowledge;
    return knowledge;
}

}  // namespace

void ForgetClipboardContents() {
    Known().known = false;
}

bool CopySelectionToClipboard(const Level& level, QString& error) {
    auto fragment = CopySelection(level);
    if (!fragment) {
        error = "Nothing that can be copied is selected.";
        return false;
    }
    // A damaged level gives a copy that could not be pasted.
    if (std::string problem = FragmentProblem(*fragment); !problem.empty()) {
        error = QString("The selection cannot be copied: %1. \"Auto-fix detected bugs\" repairs the level.")
                    .arg(QString::fromStdString(problem));
        return false;
    }
    FragmentForms forms;
    std::string why;
    if (!EncodeFragment(*fragment, forms, why)) {
        error = QString("The selection cannot be copied: %1").arg(QString::fromStdString(why));
        return false;
    }
    // The clipboard takes ownership of the mime data, so it is not deleted here.
    auto* data = new QMimeData;
    data->setData(kFragmentMimeType, QByteArray(reinterpret_cast<const char*>(forms.bytes.data()),
                                                qsizetype(forms.bytes.size())));
    data->setText(QString::fromStdString(forms.json));
    QGuiApplication::clipboard()->setMimeData(data);
    // Set after setMimeData, so that a change notice arriving during that call cannot leave the
    // answer forgotten.
    Known() = {true, true};
    return true;
}

bool ClipboardHoldsCopy() {
    ClipboardKnowledge& k = Known();
    if (!k.known) {
        const QMimeData* data = QGuiApplication::clipboard()->mimeData();
        k = {true, data && data->hasFormat(kFragmentMimeType)};
    }
    return k.holdsCopy;
}

std::unique_ptr<Level> CopyFromClipboard(QString& error) {
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    if (!data || !data->hasFormat(kFragmentMimeType)) {
        error = "The clipboard holds nothing copied from a map.";
        return nullptr;
    }
    const QByteArray bytes = data->data(kFragmentMimeType);
    std::string why;
    auto fragment =
        DecodeFragment(reinterpret_cast<const uint8_t*>(bytes.constData()), size_t(bytes.size()), why);
    // On failure `fragment` is already null, so the caller gets nullptr together with the reason.
    if (!fragment) error = QString::fromStdString(why);
    return fragment;
}

void PasteOffset(const CVaskView& view, const Level& fragment, int32_t& dx, int32_t& dy) {
    QPoint at = view.mapFromGlobal(QCursor::pos());
    if (!view.rect().contains(at)) at = view.rect().center();
    int32_t x, y;
    view.DeviceToMap(at, x, y);
    view.Snap(x, y);
    const MapRect b = FragmentBounds(fragment);
    // The sum is made in 64 bits because two large coordinates can overflow 32. With left 0 and
    // right 101 the middle is (0 + 101 - 1) / 2 = 50.
    int32_t cx = int32_t((int64_t(b.left) + b.right - 1) / 2);
    int32_t cy = int32_t((int64_t(b.top) + b.bottom - 1) / 2);
    // Snapping both ends keeps a copy drawn on the grid on the grid.
    view.Snap(cx, cy);
    // The difference may exceed 32 bits: x = INT32_MAX with cx = -1 gives 2147483648, which is
    // clamped to INT32_MAX.
    dx = int32_t(std::clamp<int64_t>(int64_t(x) - cx, INT32_MIN, INT32_MAX));
    dy = int32_t(std::clamp<int64_t>(int64_t(y) - cy, INT32_MIN, INT32_MAX));
}

}  // namespace vask
