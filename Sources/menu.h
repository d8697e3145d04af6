// The menus and their commands.
#pragma once

#include "../maps.h"

enum { kAppleMenu = 128, kFileMenu = 129, kEditMenu = 130, kMapMenu = 131, kPlotMenu = 132, kParamMenu = 133,
       kWindowMenu = 134, kHelpMenu = 135, kRecentMenu = 136 };

void SetupMenus();
void doCommand(long mResult);
void doApple(int theItem);
void doFile(int theItem);
void doMap(int theItem);
void doParam(int theItem);
void doWindow(int theItem);
void doHelp(int theItem);
void updateMenus();
// The Plot menu's item of the parameter plane; 0 when there is none.
short planeMenuItem();
// The Plot menu's Analyse Here; 0 when there is none.
short analyseMenuItem();
// The Plot menu's plot type or show flag of an item (found by their texts
// beyond the first ones), and the item of one; 0 when there is none.
plotEnum plotMenuChoice(short item);
short plotMenuItem(plotEnum choice);
