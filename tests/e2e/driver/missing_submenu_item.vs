# status: 1
# stderr: :3: expected an item "gone.vantor" in submenu "Open Recent" enabled, found the items
menu "File" "Open Recent" "gone.vantor"
