#pragma once

#include <string>
#include <vector>

class TForm1;

namespace stress {

// Keeps the program to itself: Qt on the offscreen platform, and a trace client that finds no
// viewer and starts none (an empty private runtime folder, viewer settings files that do not
// exist). Set before the application and the trace client exist; child processes inherit it.
void isolateFromDesktop(const std::string& scratchFolder);

// Error boxes go to standard output, "box: " and the text on one line (" | " between its lines),
// as nobody is there to close a modal box.
void printErrorBoxes();

// The main window as the program builds it, the folder selected in its tree.
// Needs a QApplication and the trace client.
class OffscreenWindow {
public:
    explicit OffscreenWindow(const std::string& folder);
    ~OffscreenWindow();
    OffscreenWindow(const OffscreenWindow&) = delete;
    OffscreenWindow& operator=(const OffscreenWindow&) = delete;

    // A click on "Lettrix!" with the case chosen.
    void run(bool lowerCase);
    // What the file list shows.
    const std::vector<std::string>& listed() const;

private:
    TForm1* window_;
};

} // namespace stress
