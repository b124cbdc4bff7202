#pragma once

#include <cstddef>
#include <functional>
#include <string>

namespace conversion {

// What the one who starts a run or an undo learns of it while it goes, and how it ends it early.
struct RunHooks {
    // Once, before the first file, with how many files it goes through.
    std::function<void(std::size_t files)> starting = [](std::size_t) {};
    // Before each file's rename, with the file's path (the folder, "/", its name).
    std::function<void(const std::string& path)> beforeFile = [](const std::string&) {};
    // After each file that got its new name (in a preview: would get it), with both names.
    std::function<void(const std::string& oldName, const std::string& newName)> renamed =
        [](const std::string&, const std::string&) {};
    // After each file, with how many are done.
    std::function<void(std::size_t done)> afterFile = [](std::size_t) {};
    // Asked before each file; true ends it there, after the file in hand.
    std::function<bool()> shouldStop = [] { return false; };
};

} // namespace conversion
