// Apple Help: the program's user guide in a help window of the system's
// (the front end's) own, beside the application window and not modal.
//
// Implemented: AHGotoPage with a book name (the window's title) and a page,
// a resource file written in Markdown (docs/guide.md compiled in).
// Left out: anchors, searching, help books registered by bundles.
#pragma once

#include "MacTypes.h"
#include "cf/CoreFoundation.h"

// Shows the page `path` (a resource file name such as "guide.md") under the
// title `bookname`; an anchor is not looked at. -43 (file not found) when the
// page cannot be read, paramErr for a missing name.
OSStatus AHGotoPage(CFStringRef bookname, CFStringRef path, CFStringRef anchor);
