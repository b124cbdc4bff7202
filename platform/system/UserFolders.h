#pragma once

#include <string>

namespace platform {

// The user's settings folder: $XDG_CONFIG_HOME where it names an absolute path, else ~/.config
// (the home from $HOME, else from the password entry). No final "/".
std::string configHome();

// The user's state folder, for what a program keeps from one run to the next: $XDG_STATE_HOME
// where it names an absolute path, else ~/.local/state. No final "/".
std::string stateHome();

// A folder (links followed) that this user owns and may create files in. A folder of another
// user is never one, also for root, who may write anywhere.
bool isOwnWritableFolder(const std::string& path);

// Creates the folder and the missing ones above it, each with mode 0700 as XDG asks of a
// settings folder; folders already there keep their mode. False where one cannot be made.
bool makeUserFolders(const std::string& path);

} // namespace platform
