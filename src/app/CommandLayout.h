// Where the registry's commands appear besides their menus: the menu bar's
// order, the five toolbars and the map's context menu.
#pragma once

#include <QString>
#include <Qt>
#include <vector>

namespace vask {

struct MenuBarEntry {
    const char* title;
    bool needsDocument;  // hidden while no document is open
};
const std::vector<MenuBarEntry>& MenuBarLayout();

// 0 is a separator.
struct ToolbarLayout {
    int resource;
    const char* title;
    Qt::ToolBarArea area;
    std::vector<int> buttons;
};
const std::vector<ToolbarLayout>& ToolbarLayouts();

// One line of the context menu: a command (with the text the context menu
// gives it), a separator (id 0, no submenu) or a submenu.
struct ContextMenuItem {
    int id;
    const char* text;
    std::vector<ContextMenuItem> submenu = {};
};
const std::vector<ContextMenuItem>& ContextMenuLayout();

}  // namespace vask
