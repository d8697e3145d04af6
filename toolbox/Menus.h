// Menu Manager: the menu bar, its menus and their checkmarks. The bar is a
// real Qt menu bar; a choice is tracked through the layer so that a mouse
// down in the bar first reaches the program (which updates checkmarks) and
// MenuSelect then pops the menu up and returns the choice.
//
// Implemented: menus with IDs, items with text, separators, Command-key
// equivalents (shown as Ctrl) with or without Shift, function keys (F1)
// through MenuEvent, enabled state and checkmarks; MenuSelect, MenuKey,
// MenuEvent, HiliteMenu. As on other Linux programs, Alt with a title's
// underlined letter, or F10 for the first menu, pulls a menu down from the
// keyboard (the layer makes it a press on the title, so the program updates
// its checkmarks as for the mouse); the arrow keys move to the neighbouring
// menus and the items' letters choose.
// Hierarchical menus: a menu made with NewMenu and inserted with
// kInsertHierarchicalMenu is the submenu of the items given its ID
// (SetMenuItemHierarchicalID); MenuSelect returns its ID and item when a
// choice is made there. Their items are plain text (AppendMenuItemText).
// Left out: pop-up menus, Command keys in submenus, item icons and styles.
#pragma once

#include "Events.h"
#include "MacTypes.h"

struct MenuRecord;
typedef MenuRecord* MenuRef;
typedef MenuRecord** MenuHandle;
typedef short MenuItemIndex;

enum { kInsertHierarchicalMenu = -1 };

// Finds a menu of the bar or a hierarchical menu.
MenuRef GetMenuHandle(MenuID menuID);
// A new empty menu, not yet in the bar or among the hierarchical menus.
MenuRef NewMenu(MenuID menuID, ConstStr255Param menuTitle);
// Only kInsertHierarchicalMenu: the menu becomes a hierarchical menu, owned
// by the Menu Manager; a menu of that ID there before is replaced.
void InsertMenu(MenuRef menu, MenuID beforeID);
OSStatus SetMenuItemHierarchicalID(MenuRef menu, MenuItemIndex item, MenuID hierID);
// Appends an enabled item with this text, taken as it is.
void AppendMenuItemText(MenuRef menu, ConstStr255Param itemString);
void DeleteMenuItem(MenuRef menu, MenuItemIndex item);
void CheckMenuItem(MenuRef menu, short item, Boolean checked);
Boolean IsMenuItemChecked(MenuRef menu, short item);
short CountMenuItems(MenuRef menu);
void GetMenuItemText(MenuRef menu, short item, Str255 itemString);
// Returns menu ID << 16 | item, or 0 when nothing was chosen.
long MenuSelect(Point startPt);
// Only items whose equivalent needs no Shift.
long MenuKey(short ch);
// A key-down event's item: for a Command-key event with Shift held an item
// that needs Shift comes first, else the item MenuKey finds; without Command
// the item of a function key pressed alone (F1); 0 for anything else.
long MenuEvent(const EventRecord* event);
void EnableMenuItem(MenuRef menu, MenuItemIndex item);
void DisableMenuItem(MenuRef menu, MenuItemIndex item);
Boolean IsMenuItemEnabled(MenuRef menu, MenuItemIndex item);
void SetMenuItemText(MenuRef menu, short item, ConstStr255Param itemString);
void HiliteMenu(MenuID menuID);
void DrawMenuBar();
