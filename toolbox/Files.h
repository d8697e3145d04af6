// File services the writers share: where a path finally leads, so that a
// file reached through a symbolic link is replaced in place of its target
// and the link stays a link.
// Leaves out: links among the folders of a path, which the system follows
// for every call anyway.
#pragma once

#include <string>

namespace tb {

// The name the path's last part finally stands for once each symbolic link
// there is followed (a chain too, and one whose target does not exist yet).
// A path that is no link is its own target. False with errno ELOOP for a
// loop or a chain of more than 40 links, or readlink's errno.
bool followLinks(const std::string& path, std::string& target);

}  // namespace tb
