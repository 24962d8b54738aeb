#pragma once

#include <QIcon>

namespace vask {

// The toolbar pictures, drawn in code on a 16 by 16 grid. A command
// without a picture of its own gets a lettered button.
QIcon CommandIcon(int id);

}  // namespace vask
