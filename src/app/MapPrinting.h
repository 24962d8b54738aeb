// Printing the map: the view draws the page as it draws the screen.
#pragma once

#include <QString>

class QPagedPaintDevice;

namespace vask {

class CVaskView;

// Paints the view onto every page of `device` (one page), scaled to fit.
void PaintViewPage(CVaskView& view, QPagedPaintDevice& device);
// "&Print...": asks for a printer first unless `direct`.
void PrintView(CVaskView& view, bool direct);
// "Print Pre&view".
void PreviewView(CVaskView& view);
// Writes the page to a PDF file; false when it could not be written.
bool PrintViewToPdf(CVaskView& view, const QString& path);

}  // namespace vask
