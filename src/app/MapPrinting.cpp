/*
 * Prints, previews or exports the map as one page. Each entry point prepares a paged device and
 * passes it to PaintViewPage, which lets the view draw into the device's full pixel area.
 */
#include "app/MapPrinting.h"

#include <QFileInfo>
#include <QPainter>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>

#include "view/CVaskView.h"

namespace vask {

void PaintViewPage(CVaskView& view, QPagedPaintDevice& device) {
    QPainter painter(&device);
    // QPainter is inactive if the device could not be started.
    if (!painter.isActive()) return;
    const QRect page(0, 0, device.width(), device.height());
    view.PaintInto(painter, page);
}

void PrintView(CVaskView& view, bool direct) {
    if (!view.RequireLevel()) return;
    QPrinter printer(QPrinter::HighResolution);
    if (!direct) {
        QPrintDialog dialog(&printer, &view);
        if (dialog.exec() != QDialog::Accepted) return;
    }
    PaintViewPage(view, printer);
}

void PreviewView(CVaskView& view) {
    if (!view.RequireLevel()) return;
    QPrinter printer(QPrinter::HighResolution);
    QPrintPreviewDialog dialog(&printer, &view);
    // The preview may ask for the page repeatedly.
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested,
                     [&view](QPrinter* p) { PaintViewPage(view, *p); });
    dialog.exec();
}

bool PrintViewToPdf(CVaskView& view, const QString& path) {
    {
        // The inner scope destroys the writer, finishing the file before its size is read.
        QPdfWriter writer(path);
        writer.setResolution(300);
        PaintViewPage(view, writer);
    }
    return QFileInfo(path).size() > 0;
}

}  // namespace vask
