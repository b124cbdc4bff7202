#pragma once

#include <string>

namespace stress {

// A second, read-only path onto a folder (a read-only bind mount): the program works through
// it and every rename is refused, while other processes still change the folder itself.
class ReadOnlyView {
public:
    ReadOnlyView(const std::string& folder, std::string view); // throws where refused
    ~ReadOnlyView();
    ReadOnlyView(const ReadOnlyView&) = delete;
    ReadOnlyView& operator=(const ReadOnlyView&) = delete;

    const std::string& path() const { return view_; }

private:
    std::string view_;
};

} // namespace stress
