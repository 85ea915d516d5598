// The user's own folders, as the desktop names them (XDG), for the files the
// user keeps: the program's folder and the start folder are never written.
#pragma once

#include <string>

// $HOME, else the password entry's home; empty when neither is known.
std::string HomeFolder();

// $XDG_DATA_HOME, else ~/.local/share, with "/kelvo/" added: the tool log.
std::string UserDataFolder();

// The pictures folder: $XDG_PICTURES_DIR, else the one user-dirs.dirs names
// (as xdg-user-dir reads it), else ~/Pictures; ends with '/'.
std::string UserPicturesFolder();
