#pragma once

#include <QByteArray>

namespace tk {

// The person's folders, as file-system paths (bytes).

// The home folder: $HOME when it is an absolute path, else the password database's entry;
// empty when neither gives one.
QByteArray homeFolder();

// The file that names the person's folders: $XDG_CONFIG_HOME/user-dirs.dirs, with
// ~/.config standing for XDG_CONFIG_HOME when it is unset or not absolute.
QByteArray userDirsFile();

// The person's pictures folder, as XDG_PICTURES_DIR in `userDirsFile` names it (the file
// `xdg-user-dir PICTURES` reads): "$HOME/..." or an absolute path, shell escapes undone.
// Empty when the file does not name one, names the home folder itself (what xdg-user-dirs
// writes for a folder the person removed), or names something that is no folder. Only the
// first 64 KiB of the file are read.
QByteArray picturesFolder(const QByteArray &userDirsFile = tk::userDirsFile());

// The folder a person starts in when nothing else says where: the pictures folder, else
// the home folder, else "/".
QByteArray startFolder(const QByteArray &userDirsFile = tk::userDirsFile());

} // namespace tk
